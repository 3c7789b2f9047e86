// Reads a data source's PCM from its own position, rewinding for loops.
#include "core/sound/streamspooler.h"

#include <cstring>

#include "core/sound/sounddatasource.h"

TStreamSpooler::TStreamSpooler(std::shared_ptr<TSoundDataSource> source) : mSource(std::move(source)) {}

TStreamSpooler::~TStreamSpooler() = default;

bool TStreamSpooler::Fill(int count, uint8_t* destination, int* written, bool loop)
{
    if (count > 0)
        std::memset(destination, 0, static_cast<size_t>(count));
    *written = 0;
    if (!mSource || count <= 0)
        return true;
    const int64_t length = mSource->GetLength();
    bool ended = false;
    while (!ended) {
        const int64_t startedAt = mPosition;
        int wanted = count;
        if (length < mPosition + wanted) {
            wanted = static_cast<int>(length > mPosition ? length - mPosition : 0);
            ended = true;
        }
        const int got = wanted > 0 ? mSource->Read(destination + *written, mPosition, wanted) : 0;
        if (got < wanted)
            ended = true;
        mPosition += got;
        *written += got;
        if (ended && loop) {
            mPosition = 0;
            ended = false;
        }
        if (got == count)
            return !ended;
        count -= got;
        // Nothing read ends the fill, except for a loop that stood exactly
        // at the end: it has just wrapped and reads on from the start.
        if (got <= 0 && !(loop && startedAt > 0))
            break;
    }
    return false;
}

double TStreamSpooler::GetDuration() const
{
    return mSource ? mSource->GetDuration() : 0.0;
}
