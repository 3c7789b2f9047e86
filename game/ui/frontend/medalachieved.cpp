// The popup announcing a medal the moment it is earned, on the level screen and
// on the estate map.
#include "game/ui/frontend/medalachieved.h"

#include "core/platform/log.h"
#include "core/services/social/facebookmanager.h"
#include "core/windows/modalwindow.h"
#include "core/windows/text.h"
#include "core/windows/windowmanager.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameenginechanges.h"
#include "game/ui/frontend/medal.h"
#include "game/ui/level/level.h"
#include "game/ui/shell/facebookcallbackscript.h"
#include "game/ui/shell/gamemain.h"
#include "game/ui/widgets/cursor.h"

#include <algorithm>
#include <vector>

namespace ui {

namespace {

// Queues medals as the engine reports them and shows them one after another. Notify picks the
// awards out of the engine's changes and Enqueue stores them; OnTimer takes the next one while the
// popup is hidden, calls ShowMedal and then Show, and afterwards drives the fades and the display
// time until OnFadedOut hides the window again. The left-button and mouse-move handlers rest on
// IsMouseOver, so the popup claims the mouse just where it is drawn or over the post button.
constexpr float kFadeRate = 2.0f;
// From the start of the fade-in to the start of the fade-out.
constexpr float kDisplaySeconds = 7.5f;
// The popup rises this far into its place as it fades in.
constexpr float kRise = 30.0f;
constexpr char kPostButton[] = "fb_connect_post";

WYFacebook::TFacebookManager& Social()
{
    return *WYFacebook::TFacebookManager::Instance();
}

} // namespace

CMedalAchieved::CMedalAchieved()
{
    // Paired with Detach in the destructor, so the engine does not keep a pointer to a destroyed
    // popup.
    engine::GetGameEngine().Attach(this);
}

CMedalAchieved::~CMedalAchieved()
{
    engine::GetGameEngine().Detach(this);
}

void CMedalAchieved::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mContainer = FindChild("MedalAchievedContainer", -1);
    mBackground = mContainer ? mContainer->FindChild("Bitmap_Background", -1) : nullptr;
    mMessage = FindChild("Text_Message", -1);
    // A missing child is logged and the popup carries on; the code that uses these windows allows
    // for null.
    for (const auto& [window, name] : {std::pair{mContainer, "MedalAchievedContainer"},
                                       std::pair{mBackground, "Bitmap_Background"}, std::pair{mMessage, "Text_Message"}}) {
        if (!window)
            WriteLog("Medal popup: the layout has no \"%s\".", name);
    }
    mFade.SetSlide(mContainer, -kRise);
    CWindow::Hide();
    // -1 stands for no end time; OnTimer checks for it before comparing.
    mDisplayEnd = -1.0f;
    mFade.mFade = 0.0f;
    // Show restarts the fade and sets the end time only when the fade is closing, so the popup has
    // to begin in that state for its first showing to work.
    mFade.mFadeRate = -kFadeRate;
    // The timer keeps running while the popup is hidden, to serve the queue.
    StartFrameTimer(*this);
}

void CMedalAchieved::Enqueue(int32_t medal)
{
    // Awards in these builds are dropped, not kept for later.
    if (IsPreviewOrPrereleaseBuild())
        return;
    mQueue.push_back(medal);
}

void CMedalAchieved::Notify(const engine::CGameEngineChanges& changes)
{
    if (!(changes.mFlags & engine::CGameEngineChanges::kMedalAwarded))
        return;
    std::vector<int> medals;
    changes.GetAwardedMedals(&medals, true);
    for (int medal : medals)
        Enqueue(medal);
}

float CMedalAchieved::GetTime()
{
    // Real time while a MetaStructure window is cached, game time otherwise. The end time and the
    // current time both come from here, so they can be compared.
    return GetWindowManager().GetCached(CWindowManager::Slot::MetaStructure) ? InterfaceTime() : GameTime();
}

void CMedalAchieved::ShowMedal(int32_t medal)
{
    SetFacebookMedalIndex(medal);
    if (auto* text = WindowCast<TText>(mMessage, &TText::Create))
        text->SetLabel(GetMedalText(*this, medal));
}

void CMedalAchieved::Show()
{
    // A second Show while the popup is opening or standing does not extend its time.
    if (mFade.IsClosing()) {
        mFade.mFade = 0.0f;
        mFade.mFadeRate = kFadeRate;
        // Shown at 100 seconds, the popup is fully in at about 100.5 and starts to leave after
        // 107.5.
        mDisplayEnd = GetTime() + kDisplaySeconds;
    }
    Open();
    OnTimer();
    if (TWindow* post = FindChild(kPostButton, -1)) {
        const char* handle = Facebook_Callback_GetMedalName();
        const bool offered = handle && *handle;
        if (offered)
            Social().SetPostActive(true);
        SetWindowVisible(post, offered);
    }
}

void CMedalAchieved::Hide()
{
    if (mFade.IsOpening()) {
        // The fade-out starts from full even if the fade-in was not finished: a popup hidden at
        // 0.4 jumps to 1 first. Clearing the end time keeps OnTimer from calling this again.
        mFade.mFade = 1.0f;
        mFade.mFadeRate = -kFadeRate;
        mDisplayEnd = -1.0f;
    }
}

void CMedalAchieved::OnFadedOut()
{
    CWindow::Hide();
}

bool CMedalAchieved::OnTimer()
{
    mNow = GetTime();
    mDelta = mClock.Elapsed(mNow);
    if (!IsVisible()) {
        if (!mQueue.empty()) {
            const int32_t medal = mQueue.front();
            ShowMedal(medal);
            // Removed before Show, because Show calls OnTimer again; if the window were still
            // hidden then, the same medal would be taken twice.
            mQueue.pop_front();
            Show();
        }
        return true;
    }
    if (mDisplayEnd != -1.0f && mNow > mDisplayEnd)
        Hide();
    CWindowManager& manager = GetWindowManager();
    // The level info box gives way when the mouse is on the popup.
    if (auto* info = WindowCast<CWindow>(manager.GetCached(CWindowManager::Slot::MetaStructureLevelInfo));
        info && IsUnderMouse())
        info->Hide();
    if (mFade.Advance(mDelta))
        OnFadedOut();
    mFade.Apply(mContainer);
    SetSubtreeAlpha(mFade.mFade);
    return true;
}

bool CMedalAchieved::IsMouseOver()
{
    if (!IsVisible())
        return false;
    const CCursor& cursor = GetCursor();
    const TPoint mouse{cursor.mX, cursor.mY};
    // Uses the background's rectangle, not the container's; without a background only the post
    // button counts.
    if (mBackground && mBackground->GetScreenRect().Contains(mouse.x, mouse.y))
        return true;
    return IsMouseOverPostButton(mouse);
}

bool CMedalAchieved::IsMouseOverPostButton(TPoint point)
{
    if (!Social().IsPostActive())
        return false;
    ::TWindowManager* framework = ::GetWindowManager();
    // The button is looked for in the topmost modal window, not in this popup. If it is not there
    // the post state is switched off, and later calls return early until Show switches it on
    // again.
    TModalWindow* top = framework ? framework->GetTopModal() : nullptr;
    TWindow* post = top ? top->FindChild(kPostButton, -1) : nullptr;
    if (!post) {
        Social().SetPostActive(false);
        return false;
    }
    return post->GetScreenRect().Contains(point.x, point.y);
}

bool CMedalAchieved::OnHoverChanged(bool)
{
    return true;
}

// Ignores the given point and goes by the cursor's position; a hidden popup contains nothing.
bool CMedalAchieved::ContainsPoint(TPoint, bool)
{
    return IsMouseOver();
}

bool CMedalAchieved::OnMouseDown(TPoint)
{
    // A press on the popup also ends a construction or drag in progress, so it does not carry on
    // beneath the popup.
    const bool over = IsMouseOver();
    if (over) {
        if (CLevel* level = GetWindowManager().GetLevel())
            level->CancelConstruction(true);
        GetCursor().CancelDrag();
    }
    return over;
}

bool CMedalAchieved::OnMouseUp(TPoint)
{
    return IsMouseOver();
}

bool CMedalAchieved::OnRightMouseDown(TPoint)
{
    // Right clicks are not claimed, even over the popup.
    return false;
}

bool CMedalAchieved::OnRightMouseUp(TPoint)
{
    return false;
}

bool CMedalAchieved::OnMouseMove(TPoint)
{
    return IsMouseOver();
}

} // namespace ui
