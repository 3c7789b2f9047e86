// The level's main side panel.
#include "game/ui/panels/panelsupport.h"

#include "core/windows/text.h"
#include "game/core/corecontainer.h"
#include "game/engine/assetmanager.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/gameevent.h"
#include "game/engine/level.h"
#include "game/ui/level/level.h"
#include "game/ui/level/leveloverlay.h"
#include "game/ui/panels/mainpanelbuildings.h"
#include "game/ui/shell/windowmanager.h"
#include "game/ui/widgets/button.h"

namespace ui {

namespace {

// Change-record flags the panel acts on.
constexpr uint32_t kFlagLost = 0x8;
constexpr uint32_t kFlagWon = 0x10;
constexpr uint32_t kFlagLevelEvent = 0x800;
constexpr uint32_t kFlagPlague = 0x4000;
constexpr uint32_t kFlagPlagueEased = 0x8000;
constexpr uint32_t kFlagRequest = 0x40000;
// The plague's onset, loop and recovery sounds.
constexpr uint32_t kSoundPlagueOnset = core::MakeId("PLIN");
constexpr uint32_t kSoundPlagueLoop = core::MakeId("PLND");
constexpr uint32_t kSoundPlagueEnd = core::MakeId("PLEN");
// The types whose summaries OnPlagueEased checks; sickness of a type not listed here would not
// keep the loop playing.
constexpr uint32_t kWorkerTypes[] = {core::MakeId("ARCH"), core::MakeId("BUIL"), core::MakeId("GARD"),
                                     core::MakeId("SCUL")};

engine::CGameEngine& Engine()
{
    return engine::GetGameEngine();
}

} // namespace

// ------------------------------------------------------------ plague audio

void CPanelSupport::CPlagueAudio::OnPlague()
{
    if (!mLooping && mEngine) {
        mEngine->PlaySound(kSoundPlagueLoop, false, &mLoop);
        // Registers this object as the callback with the first repeat, so that OnSoundFinished is
        // told and can queue the next one.
        if (mLoop)
            mLoop->Enqueue(this, mEngine->GetAssets().FindSound(kSoundPlagueLoop));
        mLooping = true;
    }
    if (mEngine)
        mEngine->PlaySound(kSoundPlagueOnset, false);
}

// Asks the level's summaries afresh instead of counting onsets. If ARCH and GARD were sick and
// only GARD recovered, ARCH's mSick keeps the loop going. With no level nothing counts as sick,
// and the loop stops.
void CPanelSupport::CPlagueAudio::OnPlagueEased()
{
    if (!mEngine)
        return;
    bool sick = false;
    if (engine::CLevel* level = engine::CGameEngine::GetLevel()) {
        for (uint32_t type : kWorkerTypes) {
            const engine::CWorkerTypeResume* summary = level->mWorkers.FindTypeResume(type);
            sick = sick || (summary && summary->mSick);
        }
    }
    if (!sick)
        Stop();
    mEngine->PlaySound(kSoundPlagueEnd, false);
}

void CPanelSupport::CPlagueAudio::Stop()
{
    if (mLoop)
        mLoop->Stop();
    // With the flag down, a later OnSoundFinished queues nothing, and the next OnPlague may start
    // a new loop.
    mLooping = false;
    mLoop.reset();
}

void CPanelSupport::CPlagueAudio::OnSoundFinished(const std::shared_ptr<TSoundInstance>& instance,
                                                  const std::shared_ptr<TSound>&)
{
    if (mLooping && instance && mEngine)
        instance->Enqueue(this, mEngine->GetAssets().FindSound(kSoundPlagueLoop));
}

// ------------------------------------------------------------ panel

CPanelSupport::CPanelSupport()
{
    // Observing begins at construction, before PostCreate gives mPlagueAudio its engine, so the
    // audio handlers need their test for a null mEngine.
    Engine().Attach(this);
}

CPanelSupport::~CPanelSupport()
{
    // Detaching keeps the engine from notifying a destroyed panel. The loop must stop too, because
    // its sound was queued with mPlagueAudio, a member of this panel, as the callback.
    Engine().Detach(this);
    mPlagueAudio.Stop();
}

void CPanelSupport::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mLevelOver = false;
    mBuildings = WindowCast<CMainPanelBuildings>(FindChild("MainPanelBuildings", -1));
    mBackground.Attach(FindChild("Background", -1));
    mBuild = WindowCast<CButton>(BindButton("Button_Build"));
    BindButton("Button_Menu");
    mPlagueAudio.mEngine = &Engine();
    mPlagueAudio.mLooping = false;
    if (auto* text = WindowCast<TText>(FindChild("Text_Level", -1), &TText::Create)) {
        TString label = LookupString("IDS_PANELSUPPORT_TEXT_LEVEL");
        const engine::CLevel* level = engine::CGameEngine::GetLevel();
        // The star marks the number's place: for level 7 it becomes 7, and without a level it
        // becomes 0.
        label.Replace("*", TString::Format("%d", level ? level->mLevelNumber : 0), 0);
        text->SetLabel(label);
    }
    Show();
    StartFrameTimer(*this);
}

void CPanelSupport::Show()
{
    Open();
}

void CPanelSupport::Hide()
{
    CWindow::Hide();
}

bool CPanelSupport::OnTimer()
{
    // Once the level is over the build menu no longer opens: Build shows
    // that it cannot act rather than ignore the player's click.
    if (mBuild) {
        const engine::CLevel* level = engine::CGameEngine::GetLevel();
        const bool over = level && level->IsOver();
        mBuild->SetEnabled(!over);
        mBuild->SetNotUse(over);
    }
    return true;
}

void CPanelSupport::OnAction(TWindow* button)
{
    if (!button)
        return;
    const TString& name = button->GetName();
    if (name == TString("Button_Build")) {
        // The press is announced first, and the build panel opens only if DispatchEvent answers
        // true, so an event handler can hold it back. The menu button has no such condition.
        if (Engine().DispatchEvent(tutorials::CCustomEvent(tutorials::kEventButtonPressed, button)))
            GetWindowManager().OpenBuildPanel();
    } else if (name == TString("Button_Menu")) {
        GetWindowManager().OpenPauseScreen(WindowCast<CButton>(button));
    }
}

void CPanelSupport::OnMessageBoxClosed(CMessagebox*)
{
    // Boxes closed during play change nothing here; once Notify has marked the level as over,
    // closing one leads to the progress map.
    if (mLevelOver)
        GetWindowManager().OpenProgressMap(-1);
}

bool CPanelSupport::ContainsPoint(TPoint point, bool)
{
    return mBackground.Contains(point);
}

bool CPanelSupport::OnMouseDown(TPoint)
{
    return mBackground.CancelPlacement();
}

bool CPanelSupport::OnMouseUp(TPoint)
{
    return mBackground.CancelPlacement();
}

bool CPanelSupport::OnRightMouseDown(TPoint)
{
    return false;
}

bool CPanelSupport::OnRightMouseUp(TPoint)
{
    return false;
}

bool CPanelSupport::OnMouseMove(TPoint)
{
    return mBackground.IsUnderCursor();
}

int CPanelSupport::BuildSupport(engine::CLevelMapSupport* entity)
{
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    if (!level)
        return engine::CLevel::kNotOnMap;
    const int result = level->BuildSupport(entity);
    // Only a purchase that went through reaches the worker panels. With any other code they stay
    // as they were, and the caller still gets the code.
    if (result == engine::CLevel::kDone && mBuildings)
        mBuildings->AddSupport(entity);
    return result;
}

void CPanelSupport::SetReservedWorkers(uint32_t workerType, int value)
{
    if (mBuildings)
        mBuildings->SetReservedWorkers(workerType, value);
}

void CPanelSupport::EndLevelSounds()
{
    // The onset and recovery sounds are played without keeping their instances, so they are
    // stopped by id. Stop then also lowers the loop flag, without which a finished loop sound
    // would be queued again.
    for (uint32_t sound : {kSoundPlagueOnset, kSoundPlagueLoop, kSoundPlagueEnd})
        Engine().StopSound(sound);
    mPlagueAudio.Stop();
}

void CPanelSupport::Notify(const engine::CGameEngineChanges& changes)
{
    // The flags are separate bits, so one record can raise several, and each is tested on its own.
    // A value of 0xC000 holds both plague bits: the onset runs first, then the easing decides from
    // the summaries whether the loop it may have started goes on.
    const uint32_t flags = changes.mFlags;
    if (flags & kFlagPlague)
        mPlagueAudio.OnPlague();
    if (flags & kFlagPlagueEased)
        mPlagueAudio.OnPlagueEased();
    CWindowManager& manager = GetWindowManager();
    if (flags & kFlagRequest)
        manager.OpenLevelRequest(changes.mObjective);
    if (flags & kFlagLevelEvent) {
        for (engine::CLevelCommitable* entry : changes.mNewCommitables) {
            // Other kinds of new entries, and null ones, are passed over; each money event opens
            // its own letter.
            if (entry && entry->mType == engine::CLevelCommitable::kEventMoney)
                manager.OpenLevelEvent(entry);
        }
    }
    if (flags & kFlagLost) {
        // Set before any window opens, since OnMessageBoxClosed relies on it to leave for the
        // progress map. A loss also pauses the game and opens the level flow on the parent level
        // window, while a win only starts the fireworks here.
        mLevelOver = true;
        Engine().PauseGame();
        manager.OpenLevelFlow(WindowCast<CLevel>(GetParent()));
        EndLevelSounds();
    }
    if (flags & kFlagWon) {
        mLevelOver = true;
        if (CLevelOverlay* overlay = manager.GetLevelOverlay())
            overlay->StartFireworks();
        EndLevelSounds();
    }
}

} // namespace ui
