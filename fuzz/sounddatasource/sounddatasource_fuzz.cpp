// Feeds arbitrary bytes to the Ogg data source, once as a sound file kept in
// memory and once as a file streamed from disk, then reads each the ways the
// streams do: front to back, at jumping positions, looping through a
// spooler, and decoded into memory.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/sound/memdatasource.h"
#include "core/sound/oggdatasource.h"
#include "core/sound/streamspooler.h"
#include "fuzz/support/memorynativefile.h"

// libvorbisfile loses a serial-number list on some damaged streams while it
// opens them (inside ov_open_callbacks, before it hands anything back), so
// the loss is the library's own and nothing the game could free. Built in,
// the suppression holds wherever the target runs.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libvorbisfile.so\n";
}

namespace {

// Bounds the work per input: enough to cover many pages of a damaged file.
constexpr int64_t kMaxBytesRead = 1 << 20;
constexpr int kChunk = 4096;

void ReadAllWays(const std::shared_ptr<TOggDataSource>& source)
{
    (void)source->GetSampleRate();
    (void)source->GetDuration();
    const int64_t length = source->GetLength();

    std::vector<uint8_t> buffer(kChunk);
    int64_t position = 0;
    while (position < kMaxBytesRead) {
        const int got = source->Read(buffer.data(), position, kChunk);
        if (got <= 0)
            break;
        position += got;
    }
    // Jumps: the middle, the end, past the end, back to the start.
    for (const int64_t at : {length / 2, length - 1, length, length + kChunk, int64_t{0}})
        source->Read(buffer.data(), at, kChunk);

    TStreamSpooler spooler(source);
    int written = 0;
    for (int i = 0; i < 4; ++i)
        spooler.Fill(kChunk, buffer.data(), &written, true);

    if (length >= 0 && length <= kMaxBytesRead) {
        TMemDataSource memory(*source);
        memory.Read(buffer.data(), length / 3, kChunk);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto inMemory = std::make_shared<TOggDataSource>();
    if (inMemory->OpenMemory(std::vector<uint8_t>(data, data + size)))
        ReadAllWays(inMemory);

    static TMemoryNativeFile file;
    file.Write(data, size);
    auto streamed = std::make_shared<TOggDataSource>();
    if (streamed->Open(file.Name(), true))
        ReadAllWays(streamed);
    return 0;
}
