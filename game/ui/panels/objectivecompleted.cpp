// The notice of a completed objective.
#include "game/ui/panels/objectivecompleted.h"

#include "core/windows/text.h"
#include "game/core/corecontainer.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameenginechanges.h"
#include "game/ui/panels/objectives.h"
#include "game/ui/widgets/screencover.h"

#include <vector>

namespace ui {

namespace {

constexpr uint32_t kSoundNotice = core::MakeId("OBJO");
// Seconds the notice stays fully shown.
constexpr float kHold = 3.0f;

} // namespace

CObjectiveCompleted::CObjectiveCompleted()
{
    // Paired with the Detach in the destructor, so the engine does not go on notifying a destroyed
    // notice.
    engine::GetGameEngine().Attach(this);
}

CObjectiveCompleted::~CObjectiveCompleted()
{
    engine::GetGameEngine().Detach(this);
}

void CObjectiveCompleted::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mClock.Start(GameTime());
    mText = WindowCast<TText>(FindChild("Text_Objective", -1), &TText::Create);
    mBackground = FindChild("Bitmap_Background", -1);
    mFadeRate = -1.0f;
    mHold = kHold;
    // The base version is called because this class's own Hide only starts a fade-out.
    CWindow::Hide();
    StartFrameTimer(*this);
}

// Only fills the queue. OnTimer takes one entry at a time, and only while the window is hidden, so
// several objectives finished in one change do not overwrite each other.
void CObjectiveCompleted::Notify(const engine::CGameEngineChanges& changes)
{
    if (!(changes.mFlags & engine::CGameEngineChanges::kObjectiveCompleted))
        return;
    std::vector<engine::CObjective*> completed;
    changes.GetCompletedObjectives(&completed, true);
    mQueue.insert(mQueue.end(), completed.begin(), completed.end());
}

void CObjectiveCompleted::Show()
{
    // The hold, the sound and the clock restart only when a new fade-in begins.
    if (StartFadeIn(mAlpha, mFadeRate, 1.0f)) {
        mHold = kHold;
        engine::GetGameEngine().PlaySound(kSoundNotice, false);
        mClock.Start(GameTime());
    }
    CWindow::Show();
    // Applies the alpha in this same call. OnTimer calls Show in turn, so the window has to be
    // visible by now for the nested call to take its fading branch.
    OnTimer();
}

void CObjectiveCompleted::Hide()
{
    StartFadeOut(mAlpha, mFadeRate, 1.0f);
}

void CObjectiveCompleted::Close()
{
    CWindow::Hide();
}

bool CObjectiveCompleted::OnTimer()
{
    mDelta = mClock.Elapsed(GameTime());
    if (IsWindowVisible(this)) {
        if (StepFade(mAlpha, mFadeRate, mDelta)) {
            // The fade-out has ended; from the next tick on the queue is looked at again.
            Close();
        } else if (mAlpha >= 1.0f) {
            // The hold runs only at full alpha. With 0.1 seconds left and a tick of 0.2 it falls
            // to -0.1, is set to 0, and the fade-out starts.
            mHold -= mDelta;
            if (mHold <= 0.0f) {
                mHold = 0.0f;
                Hide();
            }
        }
        SetSubtreeAlpha(mAlpha);
        return true;
    }
    if (mQueue.empty())
        return true;
    CObjectives* objectives = WindowCast<CObjectives>(GetWindowManager().GetCached(CWindowManager::Slot::Objectives));
    // Refreshes the lines first, because the anchor is found by comparing objective pointers with
    // what the lines hold now.
    if (objectives)
        objectives->OnTimer();
    mShown = mQueue.front();
    mQueue.pop_front();
    const TPoint anchor = objectives ? objectives->GetObjectiveAnchor(mShown) : TPoint{};
    // Centres the notice on the anchor: a width of 200 at anchor x 500 gives 400. The anchor is in
    // screen pixels, so it is converted before MoveTo.
    TPoint place{anchor.x - GetWidth() / 2, anchor.y};
    if (TWindow* parent = GetParent())
        parent->ScreenToClient(place);
    MoveTo(place.x, place.y);
    Show();
    return true;
}

} // namespace ui
