// Ogg Vorbis through vorbisfile, either streamed from the file or from a copy
// of the compressed bytes in memory.
#include "core/sound/oggdatasource.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "core/platform/file.h"
#include "core/platform/log.h"
#include "core/platform/settings.h"
#include "core/sound/memdatasource.h"
#include "core/sound/soundmanager.h"


// The compressed bytes of a sound that is not streamed from its file.
struct TOggDataSource::TMemoryInput {
    std::vector<uint8_t> mBytes;
    size_t mPosition = 0;
};

namespace {

// Follows fread's contract over a TFile: the result counts items, not bytes, and 0 covers both the
// end and a failed read.
size_t ReadFile(void* destination, size_t size, size_t count, void* input)
{
    auto* file = static_cast<TFile*>(input);
    if (size == 0 || count == 0)
        return 0;
    const int wanted = static_cast<int>(std::min<size_t>(size * count, 1u << 30));
    const int got = FileRead(file, destination, wanted);
    if (got <= 0)
        return 0;
    // Whole items only: give back the bytes of a partial one.
    const size_t remainder = static_cast<size_t>(got) % size;
    // With items of 4 bytes, a read of 10 steps back 2 and reports 2 items, so the next read
    // starts on an item boundary.
    if (remainder != 0)
        FileSeek(file, -static_cast<int>(remainder), kSeekCurrent);
    return static_cast<size_t>(got) / size;
}

int SeekFile(void* input, ogg_int64_t offset, int origin)
{
    int fileOrigin = kSeekStart;
    switch (origin) {
    case SEEK_SET:
        fileOrigin = kSeekStart;
        break;
    case SEEK_CUR:
        fileOrigin = kSeekCurrent;
        break;
    case SEEK_END:
        fileOrigin = kSeekEnd;
        break;
    default:
        return -1;
    }
    // FileSeek takes an int, so an offset beyond that range is refused rather than cut to a wrong
    // position.
    if (offset < INT_MIN || offset > INT_MAX)
        return -1;
    FileSeek(static_cast<TFile*>(input), static_cast<int>(offset), fileOrigin);
    return 0;
}

int CloseFile(void* input)
{
    FileClose(static_cast<TFile*>(input));
    return 0;
}

long TellFile(void* input)
{
    return FileTell(static_cast<TFile*>(input));
}

// A template because TMemoryInput is private to TOggDataSource: the member function that fills in
// the callbacks names the type for these helpers.
template <typename TInput>
size_t ReadMemory(void* destination, size_t size, size_t count, void* input)
{
    auto* memory = static_cast<TInput*>(input);
    // Cannot wrap below zero, because reading and seeking both keep mPosition within the buffer.
    const size_t left = memory->mBytes.size() - memory->mPosition;
    const size_t n = std::min(size * count, left);
    if (n != 0)
        std::memcpy(destination, memory->mBytes.data() + memory->mPosition, n);
    memory->mPosition += n;
    return n;
}

template <typename TInput>
int SeekMemory(void* input, ogg_int64_t offset, int origin)
{
    auto* memory = static_cast<TInput*>(input);
    const auto size = static_cast<ogg_int64_t>(memory->mBytes.size());
    ogg_int64_t base = 0;
    switch (origin) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = static_cast<ogg_int64_t>(memory->mPosition);
        break;
    case SEEK_END:
        base = size;
        break;
    default:
        return -1;
    }
    // Out-of-range targets stop at the ends: in 1000 bytes, 200 past position 900 lands on 1000.
    memory->mPosition = static_cast<size_t>(std::clamp<ogg_int64_t>(base + offset, 0, size));
    return 0;
}

// Frees the input that OpenMemory allocated; after a successful open, ov_clear calls this.
template <typename TInput>
int CloseMemory(void* input)
{
    delete static_cast<TInput*>(input);
    return 0;
}

template <typename TInput>
long TellMemory(void* input)
{
    return static_cast<long>(static_cast<TInput*>(input)->mPosition);
}

TOggDataSourceBuilder gOggBuilder;

}  // namespace

TOggDataSource::TOggDataSource() = default;

// ov_clear also runs the close callback, which closes the file or frees the memory copy. After a
// failed open there is nothing left to clear. Defined here, like the constructor, because the
// header only declares OggVorbis_File and unique_ptr needs the full type to delete it.
TOggDataSource::~TOggDataSource()
{
    if (mDecoderOpen)
        ov_clear(mDecoder.get());
}

bool TOggDataSource::Open(const TString& fileName, bool streamFromFile)
{
    TFile* file = FileOpen(fileName, kFileReadBinary);
    if (file == nullptr)
        file = FileOpen(fileName.Concat(".ogg"), kFileReadBinary);
    if (file == nullptr)
        return false;
    // From here the file belongs to OpenDecoder: it is closed on a failed open or by the
    // destructor.
    if (streamFromFile)
        return OpenDecoder(file, true);

    FileSeek(file, 0, kSeekEnd);
    const int size = FileTell(file);
    FileSeek(file, 0, kSeekStart);
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max(size, 0)));
    const int got = bytes.empty() ? 0 : FileRead(file, bytes.data(), static_cast<int>(bytes.size()));
    // Cut to what was really read, so a short read leaves no trailing zero bytes for the decoder
    // and a failed one gives an empty input.
    bytes.resize(static_cast<size_t>(std::max(got, 0)));
    FileClose(file);
    return OpenMemory(std::move(bytes));
}

bool TOggDataSource::OpenMemory(std::vector<uint8_t> bytes)
{
    auto* input = new TMemoryInput{std::move(bytes), 0};
    return OpenDecoder(input, false);
}

// Takes ownership of input on both outcomes. fromFile must match its real type, since the
// callbacks cast it without a check.
bool TOggDataSource::OpenDecoder(void* input, bool fromFile)
{
    const ov_callbacks fileCallbacks = {&ReadFile, &SeekFile, &CloseFile, &TellFile};
    const ov_callbacks memoryCallbacks = {&ReadMemory<TMemoryInput>, &SeekMemory<TMemoryInput>,
                                          &CloseMemory<TMemoryInput>, &TellMemory<TMemoryInput>};
    mDecoder = std::make_unique<OggVorbis_File>();
    std::memset(mDecoder.get(), 0, sizeof(OggVorbis_File));
    if (ov_open_callbacks(input, mDecoder.get(), nullptr, 0, fromFile ? fileCallbacks : memoryCallbacks) != 0) {
        // The decoder leaves its input to us when it refuses to open.
        WriteLog("OGG file could not be opened");
        if (fromFile)
            CloseFile(input);
        else
            CloseMemory<TMemoryInput>(input);
        mDecoder.reset();
        return false;
    }
    mDecoderOpen = true;
    const vorbis_info* info = ov_info(mDecoder.get(), -1);
    mSampleRate = info ? static_cast<int>(info->rate) : 0;
    mChannels = info ? info->channels : 0;
    const double duration = ov_time_total(mDecoder.get(), -1);
    mDuration = duration > 0 ? duration : 0.0;
    const ogg_int64_t samples = ov_pcm_total(mDecoder.get(), -1);
    // Two bytes per sample and channel: 44100 stereo samples make 176400 bytes. An unknown total,
    // reported as negative, becomes 0.
    mTotalBytes = samples > 0 ? samples * mChannels * 2 : 0;
    ov_pcm_seek(mDecoder.get(), 0);
    mPosition = 0;
    return true;
}

int TOggDataSource::Read(void* destination, int64_t position, int count)
{
    TSoundLock lock;
    if (!mDecoderOpen || count <= 0 || mChannels <= 0)
        return 0;
    // A read that continues from the last one needs no seek. Otherwise bytes become samples: in
    // stereo, 176400 / 4 is sample 44100.
    if (position != mPosition) {
        ov_pcm_seek(mDecoder.get(), position / (2 * mChannels));
        mPosition = position;
    }
    auto* out = static_cast<char*>(destination);
    int delivered = 0;
    while (delivered < count) {
        int section = 0;
        // ov_read may return far less than asked, hence the loop. The arguments 0, 2, 1 ask for
        // little-endian, 16-bit, signed samples.
        const long got = ov_read(mDecoder.get(), out + delivered, count - delivered, 0, 2, 1, &section);
        if (got <= 0)
            break;
        delivered += static_cast<int>(got);
    }
    mPosition += delivered;
    return delivered;
}

// Picks one of three forms: streamed file, compressed bytes in memory, or fully decoded copy.
std::shared_ptr<TSoundDataSource> TOggDataSourceBuilder::Build(const TString& fileName, bool streamFromFile)
{
    auto source = std::make_shared<TOggDataSource>();
    if (!source->Open(fileName, streamFromFile))
        return nullptr;
    if (!streamFromFile && (source->GetDuration() < kMemorySoundSeconds || IsEnabled("keepogguncompressed"))) {
        // The copy is complete once constructed, so the decoder and its compressed bytes go away
        // with source on return.
        if (source->GetLength() <= kMaxDecodedBytes)
            return std::make_shared<TMemDataSource>(*source);
        WriteLog("Sound %s decodes to %lld bytes, too many to keep in memory; streaming it", fileName.CStr(),
                 static_cast<long long>(source->GetLength()));
    }
    return source;
}

// The registry keeps the bare pointer, which is why the builder is a static object.
void RegisterOggDataSourceBuilder()
{
    RegisterSoundDataSourceBuilder("ogg", &gOggBuilder);
}
