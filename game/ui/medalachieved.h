#pragma once
// The popup announcing a medal just earned.
#include "game/ui/window.h"

#include <deque>

namespace ui {

class CMedalAchieved : public CWindowClass<CMedalAchieved, CWindow> {
public:
    static constexpr char kClassName[] = "CMedalAchieved";

    // Queues a medal number to announce.
    virtual void Enqueue(int medal);
    // Whether the mouse lies over the popup's visible content.
    virtual bool IsMouseOver();

    const std::deque<int>& GetQueue() const { return mQueue; }

private:
    std::deque<int> mQueue;
};

} // namespace ui
