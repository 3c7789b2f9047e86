#pragma once
// When a presented frame has reached the screen, for a presenter that cannot
// wait for the vertical blank itself. The display refreshes on a steady beat
// of its refresh period; a frame presented on that beat is shown at the next
// beat, so frames follow one another at the display's rate even though the
// millisecond count cannot hold the fraction of a period.
#include <cstdint>

class TFlipPacer {
public:
    // Refresh rate in Hz; 0 or less (the display gives none) is 60.
    void SetRefreshRate(int hertz);
    int GetRefreshRate() const { return mRate; }

    // A frame was presented at `now` (milliseconds).
    void Presented(uint32_t now);
    bool IsComplete(uint32_t now) const { return Wait(now) == 0; }
    // Milliseconds until the last flip completes; 0 once it has.
    uint32_t Wait(uint32_t now) const;
    // Forgets the pending flip (the presentation was made anew).
    void Reset() { mPending = false; }

private:
    static constexpr int kDefaultRate = 60;

    int mRate = kDefaultRate;
    bool mPending = false;
    // The beat the last flip completes on: whole milliseconds plus a
    // remainder counted in 1/mRate of a millisecond.
    uint32_t mDue = 0;
    int mDueFraction = 0;
};
