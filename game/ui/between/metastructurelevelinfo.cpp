// The estate map's popup about one level.
#include "game/ui/between/metastructurelevelinfo.h"

#include "core/windows/text.h"
#include "game/engine/gameengine.h"
#include "game/ui/between/metastructure.h"

namespace ui {

namespace {

// Fills the estate map's popup for one level and sets it beside a window. PostCreate looks the
// child windows up once by name, and SetLevel and PlaceBeside then work on those stored pointers,
// so PostCreate has to run before either. SetLevel compares the level with the reached level,
// switches the children between two layouts and writes their texts.
void SetLabel(TWindow* window, const TString& text)
{
    if (auto* label = WindowCast<TText>(window, &TText::Create))
        label->SetLabel(text);
}

} // namespace

TString LevelTitle(CWindow& window, int level)
{
    TString title = window.LookupString("IDS_METASTRUCTURE_TITLE_LEVEL");
    // The looked-up string holds "*" where the number goes.
    title.Replace("*", engine::CGameEngine::FormatNumber(level));
    return title;
}

void CMetaStructureLevelInfo::PostCreate(TWindowStyle& description)
{
    CInfoBox::PostCreate(description);
    mPointerLeft = FindChild("Bitmap_LevelInfo_Left", -1);
    mPointerUp = FindChild("Bitmap_LevelInfo_Up", -1);
    mPointerRight = FindChild("Bitmap_LevelInfo_Right", -1);
    mPointerDown = FindChild("Bitmap_LevelInfo_Down", -1);
    mLevelText = FindChild("Text_Level", -1);
    mNobleMessage = FindChild("Text_NobleMessage", -1);
    mBestScore = FindChild("Text_BestScore", -1);
    mBestTime = FindChild("Text_BestTime", -1);
    mSealReached = FindChild("Text_RoyalSealReached", -1);
    mSealNotReached = FindChild("Text_RoyalSealNotReached", -1);
}

void CMetaStructureLevelInfo::SetLevel(int level)
{
    mLevel = level;
    SetLabel(mLevelText, LevelTitle(*this, level));
    // The reached level itself counts as played: with 7 reached, level 7 shows its records and
    // level 8 the noble's message.
    const bool played = level <= ReadReachedLevel();
    SetWindowVisible(mNobleMessage, !played);
    SetWindowVisible(mBestScore, played);
    SetWindowVisible(mBestTime, played);
    if (!played) {
        SetLabel(mNobleMessage, LookupString(TString::Format("IDS_LEVEL_%d_MESSAGE_START", level)));
        // Both seal labels are hidden here because the early return skips the lines that set them,
        // and an earlier call may have left one showing.
        SetWindowVisible(mSealReached, false);
        SetWindowVisible(mSealNotReached, false);
        return;
    }
    // These defaults stand when there is no current profile: the popup then shows a zero score and
    // the seal as not reached.
    int score = 0;
    int time = 0;
    bool quality = false;
    if (const engine::CProfile* profile = engine::GetGameEngine().GetProfiles().GetCurrentProfile())
        profile->GetLevelRecord(level, score, time, quality);
    TString best = LookupString("IDS_METASTRUCTURE_TEXT_BEST_SCORE");
    best.Replace("*", engine::CGameEngine::FormatNumber(score));
    SetLabel(mBestScore, best);
    TString bestTime = LookupString("IDS_METASTRUCTURE_TEXT_BEST_TIME");
    bestTime.Replace("*", engine::CGameEngine::FormatTime(time));
    SetLabel(mBestTime, bestTime);
    SetWindowVisible(mSealReached, quality);
    SetWindowVisible(mSealNotReached, !quality);
}

void CMetaStructureLevelInfo::PlaceBeside(TWindow* window)
{
    mBeside = window;
    // With null the popup stays where it is, though mBeside is cleared.
    if (window)
        PlaceNextTo(*window, {mPointerLeft, mPointerUp, mPointerRight, mPointerDown});
}

} // namespace ui
