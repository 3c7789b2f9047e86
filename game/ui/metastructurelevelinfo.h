#pragma once
// The estate map's popup about one level: its title and either the noble's
// opening message (a level not played yet) or the best score, the best time
// and whether the royal seal was earned. It places itself beside the part
// it tells about and fades in and out quickly.
#include "game/ui/window.h"

#include <cstdint>

namespace ui {

class CMetaStructureLevelInfo : public CWindowClass<CMetaStructureLevelInfo, CWindow> {
public:
    static constexpr char kClassName[] = "CMetaStructureLevelInfo";

    void PostCreate(TWindowStyle& description) override;
    bool OnTimer() override;

    virtual void SetLevel(int level);
    // Above the window when there is room, else to its left, its right or
    // below it, with the pointer towards it.
    virtual void PlaceBeside(TWindow* window);

    void Show() override;
    void Hide() override;

    float GetFade() const { return mFade; }

private:
    float mLastTime = 0.0f;
    float mNow = 0.0f;
    float mDelta = 0.0f;
    float mFade = 0.0f;
    float mFadeRate = -3.0f;
    int32_t mLevel = 0;
    // Children, not owned.
    TWindow* mPointerLeft = nullptr;
    TWindow* mPointerUp = nullptr;
    TWindow* mPointerRight = nullptr;
    TWindow* mPointerDown = nullptr;
    TWindow* mLevelText = nullptr;
    TWindow* mNobleMessage = nullptr;
    TWindow* mBestScore = nullptr;
    TWindow* mBestTime = nullptr;
    TWindow* mSealReached = nullptr;
    TWindow* mSealNotReached = nullptr;
    TWindow* mBeside = nullptr;
};

} // namespace ui
