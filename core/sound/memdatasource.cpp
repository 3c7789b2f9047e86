// A sound decoded completely into memory.
#include "core/sound/memdatasource.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "core/sound/soundmanager.h"



// Decodes a whole source once into one byte buffer, then serves reads by copying out of it. The
// buffer takes its size from the source's reported length, a negative one counting as 0.
TMemDataSource::TMemDataSource(TSoundDataSource& source)
    : mBytes(static_cast<size_t>(std::max<int64_t>(source.GetLength(), 0))),
      mChannels(source.GetChannels()),
      mSampleRate(source.GetSampleRate()),
      mDuration(source.GetDuration())
{
    size_t done = 0;
    while (done < mBytes.size()) {
        const int want = static_cast<int>(std::min<size_t>(mBytes.size() - done, INT_MAX));
        const int got = source.Read(mBytes.data() + done, static_cast<int64_t>(done), want);
        // An early end leaves the rest of the buffer zero, which is silence in signed PCM.
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
}

int TMemDataSource::Read(void* destination, int64_t position, int count)
{
    TSoundLock lock;
    const auto size = static_cast<int64_t>(mBytes.size());
    if (position < 0 || position >= size || count <= 0)
        return 0;
    // With 1000 bytes, a read of 200 at 900 gives 100.
    const int n = static_cast<int>(std::min<int64_t>(count, size - position));
    std::memcpy(destination, mBytes.data() + position, static_cast<size_t>(n));
    return n;
}
