#pragma once
// Sums the playing buffers into the output stream. The list of buffers has
// its own lock, taken by the mixer for a whole period and by buffers only
// when they are created or destroyed.
#include <cstdint>
#include <mutex>
#include <vector>

class TAudioBuffer;

class TAudioMixer {
public:
    explicit TAudioMixer(int periodFrames);

    // Frames the output asks for at a time; the buffers' write cursors stay
    // this far ahead of their play cursors.
    int GetPeriodFrames() const { return mPeriodFrames; }

    // Fills `frames` interleaved stereo frames at the output rate.
    void Mix(int16_t* out, int frames);

    void Attach(TAudioBuffer* buffer);
    void Detach(TAudioBuffer* buffer);

private:
    const int mPeriodFrames;
    std::mutex mMutex;
    std::vector<TAudioBuffer*> mBuffers;
    std::vector<float> mScratch;
};
