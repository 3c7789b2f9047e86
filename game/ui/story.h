#pragma once
// The story player between levels.
#include "game/ui/window.h"

namespace ui {

class CStory : public CWindowClass<CStory, CWindow> {
public:
    static constexpr char kClassName[] = "CStory";

    // The level, whether a chateau part was earned, whether the level
    // screen follows and whether the royal seal was earned.
    virtual void Start(int level, bool chateauPart, bool thenLevel, bool seal);

private:
    int mLevel = 0;
    bool mChateauPart = false;
    bool mThenLevel = false;
    bool mSeal = false;
};

} // namespace ui
