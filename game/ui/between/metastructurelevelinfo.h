#pragma once
// The estate map's popup about one level: its title and either the noble's
// opening message (a level not played yet) or the best score, the best time
// and whether the royal seal was earned. It places itself beside the part
// it tells about and fades in and out quickly.
#include "game/ui/widgets/infobox.h"

#include <cstdint>

namespace ui {

// "Level" and the number, as the estate map names a level.
TString LevelTitle(CWindow& window, int level);

class CMetaStructureLevelInfo : public CWindowClass<CMetaStructureLevelInfo, CInfoBox> {
public:
    static constexpr char kClassName[] = "CMetaStructureLevelInfo";

    void PostCreate(TWindowStyle& description) override;

    virtual void SetLevel(int level);
    // Above the window when there is room, else to its left, its right or
    // below it, with the pointer towards it.
    virtual void PlaceBeside(TWindow* window);

    float GetFade() const { return mFade; }

private:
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
