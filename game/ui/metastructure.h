#pragma once
// The estate map between levels.
#include "game/ui/window.h"

namespace ui {

class CMetaStructure : public CWindowClass<CMetaStructure, CWindow> {
public:
    static constexpr char kClassName[] = "CMetaStructure";

    // The level just completed.
    virtual void SetCompletedLevel(int level);

    // The highest level the map shows as reached.
    int32_t mReachedLevel = 0;
    // Set by a debug key: the map queues a medal in the medal popup once.
    static inline bool sQueueDebugMedal = false;

private:
    int mCompletedLevel = 0;
};

} // namespace ui
