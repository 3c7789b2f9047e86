// The window of a running level.
#include "game/ui/level/level.h"

#include "core/graphics/renderer.h"
#include "core/windows/image.h"
#include "core/windows/text.h"
#include "game/core/corecontainer.h"
#include "game/core/level.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/gameevent.h"
#include "game/engine/level.h"
#include "game/engine/levelcommitable.h"
#include "game/engine/levelmapstructure.h"
#include "game/engine/structureholder.h"
#include "game/tutorials/tutorialmanager.h"
#include "game/ui/level/levelbackground.h"
#include "game/ui/level/levelchateaumark.h"
#include "game/ui/level/levelconstructionpreview.h"
#include "game/ui/level/levelfilter.h"
#include "game/ui/level/levelflow.h"
#include "game/ui/level/levelflyingappeals.h"
#include "game/ui/level/levelflyingpaydays.h"
#include "game/ui/level/levelflyingscores.h"
#include "game/ui/level/levelfruittree.h"
#include "game/ui/level/levelinvalidmark.h"
#include "game/ui/level/levelpeople.h"
#include "game/ui/level/levelrain.h"
#include "game/ui/level/levelscroller.h"
#include "game/ui/level/levelstructure.h"
#include "game/ui/level/levelstructurefireworks.h"
#include "game/ui/level/levelstructurehud.h"
#include "game/ui/level/levelstructureminihud.h"
#include "game/ui/panels/buildpanel.h"
#include "game/ui/panels/panelprocessing.h"
#include "game/ui/panels/panelwarehouse.h"
#include "game/ui/shell/windowmanager.h"
#include "game/ui/widgets/cursor.h"

#include <algorithm>
#include <cstdio>

namespace ui {

namespace {

using Slot = CWindowManager::Slot;

constexpr int kChateauType = 1;
constexpr uint32_t kMusicLoop = core::MakeId("LVLM");
constexpr uint32_t kBackgroundLoop = core::MakeId("LVLB");
constexpr uint32_t kSoundBlocked = core::MakeId("WASB");
constexpr uint32_t kSoundAppeal = core::MakeId("APPY");
constexpr uint32_t kSoundNoAppeal = core::MakeId("APPN");
// Where the view waits, out of sight, while the ending plays.
constexpr int kOutOfSightX = 5000;

engine::CGameEngine& Engine()
{
    return engine::GetGameEngine();
}

// Shows or hides a window, through the game's side when it is a game window.
void Reveal(TWindow* window, bool shown)
{
    // A game window goes through its virtual Show and Hide, so an override such as a fade still
    // runs; any other window just has its visibility set.
    if (CWindow* game = WindowCast<CWindow>(window)) {
        IWindow& side = *game;
        shown ? side.Show() : side.Hide();
    } else {
        SetWindowVisible(window, shown);
    }
}

// Does not clamp t; the callers in this file pass values already held between 0 and 1.
float Lerp(float from, float to, float t)
{
    return from + (to - from) * t;
}

// Pads to at least two digits: "structure%.2u" gives structure07 for 7 and structure123 for 123. A
// name longer than 47 characters is cut off by snprintf.
TString Numbered(const char* format, uint32_t number)
{
    char name[48];
    std::snprintf(name, sizeof name, format, number);
    return name;
}

} // namespace

CLevel::CLevel()
{
    // Reserved for the structure and obstacle limits together, so filling the list up to that size
    // does not reallocate it.
    mEntityScratch.reserve(engine::CLevelMap::kMaxStructures + engine::CLevelMap::kMaxObstacles);
    // Registers this view for Notify. The destructor must detach it again, or the engine would
    // keep a pointer to a destroyed window.
    Engine().Attach(this);
}

CLevel::~CLevel()
{
    Engine().Detach(this);
}

TWindow* CLevel::Cached(int slot) const
{
    return GetWindowManager().GetCached(static_cast<Slot>(slot));
}

bool CLevel::IsShown(int slot) const
{
    return IsWindowVisible(Cached(slot));
}

CLevelScroller* CLevel::Scroller() const
{
    return WindowCast<CLevelScroller>(GetWindowManager().GetWindow(Slot::LevelScroller));
}

// Slots outside the array give null. Slot 0 is accepted too, although it holds the hidden starting
// window and no map entity.
TWindow* CLevel::GetStructureWindow(int slot) const
{
    return slot >= 0 && slot < kStructureSlots ? mStructures[static_cast<size_t>(slot)] : nullptr;
}

// ----------------------------------------------------------------- set-up

void CLevel::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    mPlacing = false;
    // Two clocks run side by side: mClock follows game time and drives the ordinary frame step,
    // while mInterfaceClock drives the closing fade, which runs after the game has been paused.
    mClock.Start(GameTime());
    mInterfaceClock.Start(InterfaceTime());
    mClosing = false;
    // The view starts fully veiled, at 0 with alpha 1. The negative rate doubles as the mark of a
    // hidden view, which Show, Hide and the veil step all read.
    mVeil = 0.0f;
    mVeilRate = -1.0f;
    mVeilFrom = TColor(0.0f, 0.0f, 0.0f, 1.0f);
    mVeilTo = TColor(0.0f, 0.0f, 0.0f, 0.0f);
    mVeilColour = mVeilFrom;
    mClosingFade = 0.0f;
    mClosingRate = 1.0f;

    if (level)
        level->mMaterials.SetEnabled(true);
    // CreateStructureWindows makes new windows for a slot only when its structure pointer is null,
    // so pointers left here would be taken for reusable windows.
    mStructures.fill(nullptr);

    mCompletedBitmap = WindowCast<TImage>(FindChild("Bitmap_LevelCompleted", -1), &TImage::Create);
    mCompletedText = WindowCast<TText>(
        mCompletedBitmap ? mCompletedBitmap->FindChild("Text_Description", -1) : nullptr, &TText::Create);
    SetWindowVisible(mCompletedBitmap, false);
    mChateauMark = WindowCast<CLevelChateauMark>(FindChild("LevelChateauMark", -1));
    mInvalidMark = WindowCast<CLevelInvalidMark>(FindChild("LevelInvalidMark", -1));
    if (mChateauMark)
        mChateauMark->Attach(level);
    if (mInvalidMark)
        mInvalidMark->Attach(level);
    mRain = FindChild("LevelRain", -1);
    mLevelMap = FindChild("LevelMap", -1);
    if (auto* rain = WindowCast<CLevelRain>(mRain)) {
        auto* filter = WindowCast<CLevelFilter>(FindChild("LevelFilter", -1));
        // Rain and filter are linked both ways, and either may be missing from the layout; the
        // filter is told of the rain only when both were found.
        rain->SetFilter(filter);
        if (filter)
            filter->SetRain(rain);
    }
    const core::CLevel* data = engine::CGameEngine::GetLevelData();
    if (CLevelBackground* map = WindowCast<CLevelBackground>(mLevelMap); map && data)
        map->BuildTiles(Engine().GetAssets(), data->mBackground);
    MoveTo(0, 0);
    // The view takes the size of the map window, so this has to follow BuildTiles.
    if (mLevelMap)
        SetSize(mLevelMap->GetWidth(), mLevelMap->GetHeight());

    mFlyingPaydays = FindChild("LevelFlyingPaydays", -1);
    mFlyingAppeals = FindChild("LevelFlyingAppeals", -1);
    mFlyingScores = FindChild("LevelFlyingScores", -1);

    const auto findHidden = [this](const char* name) {
        TWindow* window = FindChild(name, -1);
        Reveal(window, false);
        return window;
    };
    // Slot 0 of each array keeps a hidden window of the layout itself. It stands for no entity;
    // SortWindows uses it as the fixed start of each drawing chain, and the loops over live
    // structures begin at slot 1.
    mStructures[0] = findHidden("Structure00");
    mPeople[0].fill(findHidden("People00"));
    mSkunk = findHidden("LevelSkunk");
    mMiniHuds[0] = findHidden("StructureMiniHud00");
    mFireworks[0] = findHidden("Fireworks00");
    mHudA = FindChild("StructureHudA", -1);
    mHudB = FindChild("StructureHudB", -1);
    auto* pinned = WindowCast<CLevelStructureHud>(mHudA);
    auto* hover = WindowCast<CLevelStructureHud>(mHudB);
    // Each box learns of the other, in a different argument position, so the two calls are not
    // interchangeable.
    if (pinned)
        pinned->SetPeers(nullptr, hover);
    if (hover)
        hover->SetPeers(pinned, nullptr);

    // The count includes slot 0, so it is also the index of the next free slot: after three
    // entities it is 4 and the live slots are 1 to 3.
    mStructureCount = 1;
    if (level) {
        level->mMap.GetSortedStructuresAndObstacles(&mEntityScratch, true);
        for (engine::CStructure* entity : mEntityScratch) {
            // The mark is told of the chateau even when the chateau gets no windows below because
            // it is neither complete nor active.
            if (entity->IsStructureType(kChateauType) && mChateauMark)
                mChateauMark->SetChateau(entity);
            // An entity that is neither complete, active nor an obstacle has no window yet;
            // PlaceAt creates its windows when it is placed.
            if (entity->IsComplete() || entity->IsActive() || entity->IsKind(engine::CMapEntity::kObstacle))
                CreateStructureWindows(entity);
        }
        mFruitTreeCount = 0;
        std::vector<engine::CLevelMapFruitTree*> trees;
        level->mMap.GetFruitTrees(&trees, true);
        for (engine::CLevelMapFruitTree* tree : trees)
            CreateFruitTreeWindow(tree);
    }
    // Sorted once after structures and trees all have windows, because an entity without one is
    // left out of the chain.
    SortWindows();

    mConstructBitmap = WindowCast<TImage>(FindChild("Bitmap_Construct", -1), &TImage::Create);
    mConstructText = WindowCast<TText>(FindChild("Text_Construct", -1), &TText::Create);
    mConstructPanel = 0.0f;
    // Three units a second, so the panel needs a third of a second to slide and fade fully in or
    // out.
    mConstructPanelRate = 3.0f;
    if (mConstructBitmap)
        mConstructPanelShown = TPoint{mConstructBitmap->GetRect().mLeft, mConstructBitmap->GetRect().mTop};
    // Hidden means 20 pixels lower and transparent: a panel shown at y 500 starts from y 520.
    mConstructPanelHidden = TPoint{mConstructPanelShown.x, mConstructPanelShown.y + 20};
    mConstructPanelAt = mConstructPanelHidden;
    mConstructPanelFrom = TColor(1.0f, 1.0f, 1.0f, 0.0f);
    mConstructPanelTo = TColor(1.0f, 1.0f, 1.0f, 1.0f);
    mConstructPanelColour = mConstructPanelFrom;
    mPreview = WindowCast<CLevelConstructionPreview>(FindChild("LevelConstructionPreview", -1));

    const engine::CUiState& state = Engine().GetUiState();
    // The UI state can still carry a construction mode from before this window was created; the
    // build panel is then filled again for the stored structure type.
    if (state.mConstructionMode) {
        if (CBuildPanel* panel = WindowCast<CBuildPanel>(Cached(static_cast<int>(Slot::BuildPanel))))
            panel->FillStructureButtons(static_cast<uint32_t>(state.mStructureType));
    }

    // The base version is called on purpose: CLevel::Hide returns at once while the veil rate is
    // negative, so it would leave the window visible.
    CWindow::Hide();
    // One step by hand puts the map, the veil and the construct panel in their first state before
    // the frame timer takes over.
    OnTimer();
    StartFrameTimer(*this);
}

// ------------------------------------------------------------ show, hide

void CLevel::SetLevelSounds(bool on)
{
    engine::CGameEngine& engine = Engine();
    if (on) {
        engine.PlayMusic(kMusicLoop, true);
        engine.PlayMusic(kBackgroundLoop, true);
    } else {
        engine.StopMusic(kMusicLoop);
        engine.StopSound(kBackgroundLoop);
    }
}

// Opens whichever panel is due, lifts the veil and announces the level. Calling it on a view
// already shown skips the fade but still repeats the rest, including the opened event.
void CLevel::Show()
{
    SetLevelSounds(true);
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    // The level flow takes precedence over a started tutorial step, and the tutorial panel is
    // opened only while the level is not over.
    if (level && level->mFlow.mShowFlow)
        GetWindowManager().OpenLevelFlow(this);
    else if (engine::CTutorialStep* step = Engine().GetTutorials().GetStartedStep(); step && level && !level->IsOver())
        GetWindowManager().OpenTutorialPanel(step);
    // Read before the rate is changed below, since both blocks that depend on it need the state
    // from before this call.
    const bool hidden = mVeilRate < 0.0f;
    if (hidden) {
        // The storage panels are made after the view, so the icons learn
        // of them only now.
        CWindowManager& manager = GetWindowManager();
        mFlyingMaterials.Reset(WindowCast<CPanelWarehouse>(manager.GetWarehouse()),
                               WindowCast<CPanelProcessing>(manager.GetPanelProcessing()));
    }
    // Must follow the reset above, because it asks the flying icons which commitables they carry.
    TakeOverCommitables();
    if (hidden) {
        // The veil goes from 0 to 1 at one unit a second, turning alpha from 1 to 0; after a
        // quarter of a second the veil is 0.25 and alpha 0.75.
        mVeilRate = 1.0f;
        mVeilFrom = TColor(0.0f, 0.0f, 0.0f, 1.0f);
        mVeilTo = TColor(0.0f, 0.0f, 0.0f, 0.0f);
        // Restarted so the next step is measured from this moment and the fade does not jump ahead
        // by the time spent hidden.
        mClock.Start(GameTime());
        GetWindowManager().StartFadeIn(1.0f, true);
    }
    CWindow::Show();
    Engine().DispatchEvent(tutorials::CCustomEvent(tutorials::kEventLevelOpened, this));
}

// Deals with outcomes still pending when the view opens. Without a level there is nothing to take
// over.
void CLevel::TakeOverCommitables()
{
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    if (!level)
        return;
    Engine().GetCommitables(&mCommitableScratch, true);
    for (engine::CLevelCommitable* commitable : mCommitableScratch) {
        switch (commitable->mType) {
        // Both money kinds are handed to the level event window; nothing is added to the budget
        // here.
        case engine::CLevelCommitable::kMoney:
        case engine::CLevelCommitable::kEventMoney:
            GetWindowManager().OpenLevelEvent(commitable);
            break;
        case engine::CLevelCommitable::kMaterialGiven:
            // A refund saved while its icon flew has no structure left to
            // fly from; it goes to the stock at once.
            if (!mFlyingMaterials.IsCarrying(commitable))
                level->ApplyCommitable(commitable);
            break;
        default:
            // Thefts belong to the warehouse's burglar, who settles them
            // before a checkpoint is saved.
            break;
        }
    }
}

// Turns the veil around instead of hiding the window: alpha climbs back to 1 over a second. A view
// already hiding or hidden is left alone, so its fade is not started twice.
void CLevel::Hide()
{
    if (mVeilRate <= 0.0f)
        return;
    mVeilRate = -1.0f;
    mClock.Start(GameTime());
    GetWindowManager().StartFadeOut(-1.0f, true);
}

void CLevel::HideWithFlag()
{
    Hide();
}

// Runs the closing fade backwards. mClosing is still set from the build request, so RunClosingFade
// brings the value from 1 down to 0 and only there resumes the game.
void CLevel::ReturnFromEnding()
{
    GetWindowManager().StartFadeIn(1.0f, true);
    mClosingFade = 1.0f;
    mClosingRate = -1.0f;
    MoveTo(0, 0);
}

void CLevel::ShowHudA(TWindow* structure)
{
    if (auto* hud = WindowCast<CLevelStructureHud>(mHudA))
        hud->SetStructure(WindowCast<CLevelStructure>(structure));
    // Showing the box clears the pin, so a box opened this way counts as one that merely follows
    // the pointer, and ShowHudB may replace it.
    mHudAPinned = false;
    Reveal(mHudA, true);
}

void CLevel::PinHudA(TWindow* structure)
{
    ShowHudA(structure);
    // Has to come after ShowHudA, which clears the flag.
    mHudAPinned = true;
}

void CLevel::HideHudA()
{
    Reveal(mHudA, false);
}

void CLevel::ShowHudB(TWindow* structure)
{
    // One site's box at a time: the pointer on another site takes the
    // place of a box that only followed it.
    auto* pinned = WindowCast<CLevelStructureHud>(mHudA);
    // A pinned box stays, and so does one already showing this same site; the pointers are
    // compared as TWindow so that both sides have the same type.
    if (!mHudAPinned && pinned && IsWindowVisible(pinned)
        && static_cast<TWindow*>(pinned->GetStructure()) != structure)
        HideHudA();
    if (auto* hud = WindowCast<CLevelStructureHud>(mHudB))
        hud->SetStructure(WindowCast<CLevelStructure>(structure));
    Reveal(mHudB, true);
}

void CLevel::HideHudB()
{
    Reveal(mHudB, false);
}

void CLevel::PostDraw()
{
    // The order is the stacking: the window's own drawing first, then the flying icons, and the
    // veil last so that it darkens everything drawn before it.
    CWindow::PostDraw();
    mFlyingMaterials.Draw();
    if (mVeilColour.mAlpha <= 0.0f)
        return;
    DrawScreenCover(mVeilColour);
}

// ------------------------------------------------------------ frame step

bool CLevel::RunClosingFade(float step)
{
    // Clamping returns the bound itself, which is why the exact comparisons with 1 and 0 below are
    // reliable.
    mClosingFade = std::clamp(mClosingFade + mClosingRate * step, 0.0f, 1.0f);
    if (mClosingFade == 1.0f) {
        // The value stays at 1 for as long as the ending plays, so this check keeps the ending
        // from being opened again on each frame.
        if (!IsShown(static_cast<int>(Slot::Ending))) {
            SetLevelSounds(false);
            GetWindowManager().OpenEnding();
            MoveTo(kOutOfSightX, 0);
        }
    } else if (mClosingFade == 0.0f) {
        // Reached when the fade has run back to 0 after the ending: the view returns to its place,
        // and clearing mClosing hands the next frame back to the normal step.
        MoveTo(0, 0);
        mClosing = false;
        Engine().ResumeGame();
        SetLevelSounds(true);
    }
    if (TWindow* support = Cached(static_cast<int>(Slot::PanelSupport))) {
        if (TWindow* build = support->FindChild("Button_Build", -1))
            build->OnMouseLeave();
    }
    // The veil colours run from black to clear, so the fade is inverted: a fade of 0.25 gives t
    // 0.75 and alpha 0.25, and a full fade gives alpha 1.
    mVeilColour.mAlpha = Lerp(mVeilFrom.mAlpha, mVeilTo.mAlpha, 1.0f - mClosingFade);
    return true;
}

// The frame step of the whole view. While closing, only the fade runs: removals, placement, child
// windows and flying icons wait until the game resumes.
bool CLevel::OnTimer()
{
    // Both clocks are stepped before the early return, so neither has a long gap to catch up on
    // when the other mode takes over.
    mDt = mClock.Step(GameTime());
    const float interfaceStep = mInterfaceClock.Step(InterfaceTime());
    if (mClosing)
        return RunClosingFade(interfaceStep);

    CCursor& cursor = GetCursor();
    // A drag cannot go on beneath the pause or quit window.
    if (cursor.mAttachment.IsCarrying() && (IsShown(static_cast<int>(Slot::Paused)) || IsShown(static_cast<int>(Slot::Quit))))
        cursor.CancelDrag();

    mVeil = std::clamp(mVeil + mVeilRate * mDt, 0.0f, 1.0f);
    mVeilColour.mAlpha = Lerp(mVeilFrom.mAlpha, mVeilTo.mAlpha, mVeil);

    // The list is moved out before it is walked, so a removal queued during the loop waits for the
    // next frame instead of changing the list underfoot.
    const std::list<TWindow*> removals = std::move(mPendingRemovals);
    mPendingRemovals.clear();
    for (TWindow* window : removals)
        RemoveStructureWindows(window);

    engine::CLevel* level = engine::CGameEngine::GetLevel();
    // Scrolling moves the map window the opposite way: a view whose left edge is at 120 puts the
    // map at x -120.
    if (mLevelMap && level)
        mLevelMap->MoveTo(-level->mViewLeft, -level->mViewTop);

    // The live slots are stepped after the removals, so windows just taken out are no longer
    // touched. The people windows are not stepped here.
    for (int slot = 1; slot < mStructureCount; ++slot) {
        for (TWindow* window : {mStructures[static_cast<size_t>(slot)], mMiniHuds[static_cast<size_t>(slot)],
                                mFireworks[static_cast<size_t>(slot)]}) {
            if (window)
                window->OnTimer();
        }
    }
    for (TWindow* window : {mHudA, mHudB}) {
        if (window)
            window->OnTimer();
    }
    mFlyingMaterials.Update();
    if (mRain)
        mRain->OnTimer();

    // Comes before UpdateConstructPanel, which reads mPlacing, so a placement cancelled in this
    // frame starts sliding the panel away at once.
    UpdatePlacement();
    if (mPreview) {
        const CLevelScroller* scroller = Scroller();
        // The preview disappears while the map is being dragged, the same state in which
        // OnMouseDown refuses to place.
        SetWindowVisible(mPreview, !(scroller && scroller->IsDragStarted()));
    }
    UpdateConstructPanel();
    // Keeps the visibility bit as it is and clears every other flag of the picture while the level
    // flow is shown.
    if (mCompletedBitmap && IsShown(static_cast<int>(Slot::LevelFlow)))
        mCompletedBitmap->SetFlags(mCompletedBitmap->GetFlags() & kWindowVisible);
    UpdateCompletedPicture();
    return true;
}

// Decides each frame whether a running placement goes on, is carried out or is dropped. Its
// cancellations pass false, so no event says that the player left construction.
void CLevel::UpdatePlacement()
{
    if (!mPlacing)
        return;
    const auto shown = [this](Slot slot) { return IsShown(static_cast<int>(slot)); };
    const auto open = [this](Slot slot) {
        CWindow* window = WindowCast<CWindow>(Cached(static_cast<int>(slot)));
        return window && window->IsOpen();
    };
    // Pause and quit end both kinds of placement, so they are tested before the site placement
    // returns below.
    if (shown(Slot::Paused) || shown(Slot::Quit)) {
        CancelConstruction(false);
        return;
    }
    if (mPlaceAtSite) {
        // The view glides to the chateau first. A glide that can no longer
        // bring it nearer counts as arrived, so the click comes in any case.
        const CLevelScroller* scroller = Scroller();
        // The empty point is ignored: PlaceAt uses the entity's own position for a site placement.
        if (!scroller || !scroller->HasTarget() || scroller->IsGlideStalled())
            PlaceAt(TPoint{});
        return;
    }
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    // Only free placement gets here. Event and tutorial windows are asked whether they are open,
    // the others whether they are visible.
    if ((level && level->IsOver()) || shown(Slot::BuildPanel) || shown(Slot::Minishop) || shown(Slot::Messagebox)
        || shown(Slot::LevelFlow) || shown(Slot::LevelRequest) || open(Slot::LevelEvent) || open(Slot::Tutorial))
        CancelConstruction(false);
}

void CLevel::UpdateConstructPanel()
{
    // The panel belongs to free placement only; the chateau places itself, so its placement lets
    // the panel slide out.
    const bool freePlacement = mPlacing && !mPlaceAtSite;
    mConstructPanel = freePlacement ? std::min(mConstructPanel + mConstructPanelRate * mDt, 1.0f)
                                    : std::max(mConstructPanel - mConstructPanelRate * mDt, 0.0f);
    const float t = mConstructPanel;
    mConstructPanelColour = TColor(Lerp(mConstructPanelFrom.mRed, mConstructPanelTo.mRed, t),
                                   Lerp(mConstructPanelFrom.mGreen, mConstructPanelTo.mGreen, t),
                                   Lerp(mConstructPanelFrom.mBlue, mConstructPanelTo.mBlue, t),
                                   Lerp(mConstructPanelFrom.mAlpha, mConstructPanelTo.mAlpha, t));
    // The position follows the same t as the colour. Halfway, at 0.5, the panel is 10 pixels below
    // its shown place; the casts drop fractions.
    mConstructPanelAt = TPoint{
        static_cast<int>(Lerp(static_cast<float>(mConstructPanelHidden.x), static_cast<float>(mConstructPanelShown.x), t)),
        static_cast<int>(Lerp(static_cast<float>(mConstructPanelHidden.y), static_cast<float>(mConstructPanelShown.y), t))};
    if (mConstructBitmap)
        mConstructBitmap->SetAlpha(mConstructPanelColour.mAlpha);
    if (mConstructText)
        mConstructText->SetAlpha(mConstructPanelColour.mAlpha);
    // The rise is added to a copy, so it moves the panel at once and does not enter the slide. It
    // applies while the pointer is low on the screen or the medal window is shown.
    TPoint at = mConstructPanelAt;
    if (GetCursor().mY >= kLowPointerY || IsShown(static_cast<int>(Slot::MedalAchieved)))
        at.y -= kConstructPanelRise;
    if (mConstructBitmap)
        mConstructBitmap->MoveTo(at.x, at.y);
}

// Holds the completed picture for the time OnLevelWon set, then fades it out. It does nothing
// until the objectives are done.
void CLevel::UpdateCompletedPicture()
{
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    if (!level || !level->AreObjectivesDone())
        return;
    mCompletedTimer -= mDt;
    if (mCompletedTimer >= 0.0f)
        return;
    // Held at 0, so on the next frame any positive step makes it negative again and the fade
    // carries on.
    mCompletedTimer = 0.0f;
    // Two units a second clears the picture in half a second; a step of 0.02 takes off 0.04.
    const float alpha = std::max(mCompletedAlpha - 2.0f * mDt, 0.0f);
    if (mCompletedBitmap)
        mCompletedBitmap->SetAlpha(alpha);
    if (mCompletedText)
        mCompletedText->SetAlpha(alpha);
    mCompletedAlpha = alpha;
}

// ---------------------------------------------------------------- changes

void CLevel::Notify(const engine::CGameEngineChanges& changes)
{
    using Changes = engine::CGameEngineChanges;
    engine::CGameEngine& engine = Engine();
    // Gives null when the entity is no structure or has no window, and the launch calls below
    // receive that null as it is.
    const auto windowOf = [this](const engine::CMapEntity* entity) {
        return WindowCast<CLevelStructure>(FindStructureWindow(dynamic_cast<const engine::CStructure*>(entity)));
    };
    if (changes.mFlags & Changes::kMonthBegan) {
        engine.DispatchEvent(tutorials::CCustomEvent(tutorials::kEventBudgetChanged, this));
        if (auto* paydays = WindowCast<CLevelFlyingPaydays>(mFlyingPaydays)) {
            changes.GetPaidStructures(&mChangedScratch, true);
            for (const engine::CLevelMapStructure* structure : mChangedScratch)
                paydays->LaunchPayday(windowOf(structure));
        }
    }
    if (changes.mFlags & Changes::kStructureCompleted) {
        if (auto* appeals = WindowCast<CLevelFlyingAppeals>(mFlyingAppeals)) {
            changes.GetCompletedStructures(&mChangedScratch, true);
            for (const engine::CLevelMapStructure* structure : mChangedScratch)
                appeals->LaunchStructureAppeal(windowOf(structure));
        }
    }
    if (changes.mFlags & Changes::kMaterialsPaid) {
        // Entities and resources are paired by index, and the loop stops at the shorter list.
        for (size_t i = 0; i < changes.mPayingEntities.size() && i < changes.mPaidResources.size(); ++i)
            mFlyingMaterials.LaunchPhaseMaterials(windowOf(changes.mPayingEntities[i]), changes.mPaidResources[i]);
    }
    if (changes.mFlags & Changes::kDemolitionRefund) {
        for (engine::CLevelCommitable* commitable : changes.mNewCommitables) {
            if (commitable && commitable->mType == engine::CLevelCommitable::kMaterialGiven)
                mFlyingMaterials.LaunchCommitable(windowOf(commitable->mStructure), commitable);
        }
    }
    if (changes.mFlags & Changes::kLevelLost) {
        GetCursor().CancelDrag();
        engine.StopAllLoopSounds();
        SetLevelSounds(false);
    }
    if (changes.mFlags & Changes::kLevelWon)
        OnLevelWon();
    if (changes.mFlags & Changes::kBuildRequest) {
        // Starts the closing sequence: the game is paused, and from the next frame on OnTimer runs
        // only RunClosingFade, which opens the ending after about a second.
        engine.PauseGame();
        GetWindowManager().StartFadeOut(-1.0f, true);
        mClosingFade = 0.0f;
        mClosing = true;
        mClosingRate = 1.0f;
    }
}

// Ends play and brings up the completed picture. The drag and the loop sounds are stopped first,
// and the level flow is told last, once the picture and its timer are set.
void CLevel::OnLevelWon()
{
    engine::CGameEngine& engine = Engine();
    GetCursor().CancelDrag();
    engine.DispatchEvent(tutorials::CCustomEvent(tutorials::kEventLevelWon, this));
    engine.StopAllLoopSounds();
    SetLevelSounds(false);
    GetWindowManager().ShowLevelContinue();
    if (IsWindowVisible(mHudA))
        HideHudA();
    if (IsWindowVisible(mHudB))
        HideHudB();
    // Full alpha together with the restarted timer undoes any earlier fade, since
    // UpdateCompletedPicture counts down from these two values.
    mCompletedAlpha = 1.0f;
    if (mCompletedBitmap) {
        mCompletedBitmap->SetAlpha(1.0f);
        SetWindowVisible(mCompletedBitmap, true);
    }
    if (mCompletedText)
        mCompletedText->SetAlpha(1.0f);
    mCompletedTimer = kCompletedTime;
    if (CLevelFlow* flow = WindowCast<CLevelFlow>(Cached(static_cast<int>(Slot::LevelFlow))))
        flow->OnLevelWon();
}

// -------------------------------------------------------------- placement

int CLevel::BeginConstruction(engine::CLevelMapStructure* entity)
{
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    if (!entity || !level)
        return engine::CLevel::kNotAvailable;
    const int result = level->CheckPlacement(entity);
    if (result != engine::CLevel::kDone)
        return result;
    mPlacing = true;
    mPlacedEntity = entity;
    if (entity->IsStructureType(kChateauType)) {
        // The chateau has a fixed site: input is switched off, the scroller glides to the preview,
        // and UpdatePlacement places it on arrival. CancelConstruction switches the input back on.
        GetWindowManager().SetInputDisabled(true);
        mPlaceAtSite = true;
        if (mPreview)
            mPreview->SetEntity(entity);
        if (CLevelScroller* scroller = Scroller())
            scroller->SetTarget(mPreview);
    } else {
        mPlaceAtSite = false;
        if (mPreview)
            mPreview->SetEntity(entity);
        if (mInvalidMark) {
            const core::CStructure* definition = entity->GetDefinition();
            mInvalidMark->FadeIn(definition ? definition->mCategory : 0);
        }
    }
    const CCursor& cursor = GetCursor();
    // Puts the preview in place now rather than at the next mouse move. It needs mPlacing,
    // mPlacedEntity and mPlaceAtSite, so they are set before it.
    OnMouseMove(TPoint{cursor.mX, cursor.mY});
    engine::CUiState& state = Engine().GetUiState();
    // Mirrors the placement in the shared UI state, from which PostCreate can refill the build
    // panel; CancelConstruction resets all three values.
    state.mConstructionMode = true;
    const core::CStructure* definition = entity->GetDefinition();
    state.mStructureType = definition ? definition->mType : 0;
    state.mLevelId = static_cast<int32_t>(entity->GetLevelId());
    return engine::CLevel::kDone;
}

// Moves the preview only and returns false in every case, so the move is not reported as handled.
bool CLevel::OnMouseMove(TPoint point)
{
    if (!mPlacing || !mPlacedEntity || !mPreview)
        return false;
    TPoint at;
    if (mPlaceAtSite) {
        at = mPlacedEntity->GetPosition();
    } else {
        at = point;
        if (mLevelMap)
            mLevelMap->ScreenToClient(at);
        // The pointer marks the structure's centre. At map point (300, 200) with centre offset
        // (10, 20), the structure stands at (290, 180); a registration of (5, 5) then puts the
        // preview window at (285, 175).
        at.x -= mPlacedEntity->mCenterOffset.x;
        at.y -= mPlacedEntity->mCenterOffset.y;
    }
    mPreview->MoveTo(at.x - mPlacedEntity->GetRegX(), at.y - mPlacedEntity->GetRegY());
    return false;
}

bool CLevel::OnMouseDown(TPoint point)
{
    // Any press puts the box away, pinned or not, even when nothing is being placed.
    if (IsWindowVisible(mHudA))
        HideHudA();
    if (!mPlacing)
        return true;
    const CLevelScroller* scroller = Scroller();
    // A press during a map drag belongs to the scroller and must not drop the structure.
    if (scroller && scroller->IsDragStarted())
        return true;
    PlaceAt(point);
    return true;
}

void CLevel::PlaceAt(TPoint screenPoint)
{
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    engine::CLevelMapStructure* entity = mPlacedEntity;
    if (!level || !entity)
        return;
    TPoint at;
    // The same arithmetic as in OnMouseMove, without the registration offset, so the structure
    // lands where the preview showed it. The two must change together.
    if (mPlaceAtSite) {
        at = entity->GetPosition();
    } else {
        at = screenPoint;
        if (mLevelMap)
            mLevelMap->ScreenToClient(at);
        at.x -= entity->mCenterOffset.x;
        at.y -= entity->mCenterOffset.y;
    }
    engine::CGameEngine& engine = Engine();
    const int result = level->TryPlaceStructure(entity, at);
    // The chateau is clicked for the player: a refusal ends its placement
    // once, or the click would repeat every frame with the input off.
    const bool refusedAtSite = mPlaceAtSite && result != engine::CLevel::kDone;
    // After a refusal free placement stays active and the player can try another spot. If the
    // money message box becomes visible, UpdatePlacement then ends it.
    if (result == engine::CLevel::kBlocked) {
        engine.PlaySound(kSoundBlocked, false);
        engine.DispatchEvent(tutorials::CCustomEvent(tutorials::kEventPlacementBlocked, this));
    } else if (result == engine::CLevel::kNotEnoughMoney) {
        GetWindowManager().OpenMessageBox(1, this, "IDS_MESSAGEBOX_TITLE_NOT_ENOUGH_MONEY",
                                          level->mBudget.PaydayText("IDS_MESSAGEBOX_MESSAGE_NOT_ENOUGH_MONEY"), nullptr);
    } else if (result == engine::CLevel::kDone) {
        // Asked after the placement succeeded, so the appeal is that of the structure on the map.
        const int appeal = level->mMap.GetStructureAppeal(entity);
        const core::CStructure* definition = entity->GetDefinition();
        tutorials::CCustomEvent event(tutorials::kEventStructurePlaced, this);
        event.mX = at.x;
        event.mY = at.y;
        event.mTypeId = definition ? static_cast<int32_t>(definition->mId) : 0;
        event.mAppeal = appeal;
        event.mAppealCopy = definition ? definition->mAppeal : 0;
        // The result of the event decides what follows: the windows, the sorting and the end of
        // free placement come only when it returns true. Otherwise only a site placement is
        // cancelled here.
        if (engine.DispatchEvent(event)) {
            engine.PlaySound(appeal > 0 ? kSoundAppeal : kSoundNoAppeal, false);
            TWindow* window = CreateStructureWindows(entity);
            // The new window must join the drawing order before its box is shown, as it was added
            // without regard to what stands in front of it.
            SortWindows();
            ShowHudA(window);
            CancelConstruction(false);
            return;
        }
        if (mPlaceAtSite)
            CancelConstruction(false);
        return;
    }
    if (refusedAtSite)
        CancelConstruction(false);
}

bool CLevel::OnRightMouseDown(TPoint)
{
    // Passing true announces that the player left construction. When nothing is being placed the
    // call returns before the event, so a stray right click stays silent.
    CancelConstruction(true);
    return true;
}

// The one way out of a placement, finished or abandoned; a second call does nothing. It undoes
// what BeginConstruction set and forgets the entity without deleting it.
void CLevel::CancelConstruction(bool postEvent)
{
    if (!mPlacing)
        return;
    if (postEvent)
        Engine().DispatchEvent(tutorials::CCustomEvent(tutorials::kEventConstructionLeft, this));
    GetWindowManager().SetInputDisabled(false);
    mPlacing = false;
    mPlaceAtSite = false;
    mPlacedEntity = nullptr;
    if (mInvalidMark)
        mInvalidMark->FadeOut();
    if (mPreview)
        mPreview->SetEntity(nullptr);
    engine::CUiState& state = Engine().GetUiState();
    state.mConstructionMode = false;
    state.mStructureType = 0;
    state.mLevelId = 0;
}

// -------------------------------------------------------- entity windows

TWindow* CLevel::CreateStructureWindows(engine::CStructure* entity)
{
    if (!entity || mStructureCount >= kStructureSlots)
        return nullptr;
    const size_t slot = static_cast<size_t>(mStructureCount);
    // A slot freed by RemoveStructureWindows still holds its windows, which are bound again under
    // their old names; the script runs only for a slot used for the first time.
    if (!mStructures[slot]) {
        GetWindowManager().RunNewStructureScript(mLevelMap);
        // The script gives its windows fixed names. Each is found by that name and renamed, so the
        // next run's search does not meet this one again.
        TWindow* structure = FindChild("new_structure", -1);
        if (!structure)
            return nullptr;
        // Structures created by the player share one special id, which becomes 0 in the names, so
        // names are not unique and the slot arrays are what identifies a window.
        const uint32_t id = entity->GetLevelId() == engine::CStructure::kPlayerCreatedId ? 0 : entity->GetLevelId();
        const char* people[] = {"new_people00", "new_people01", "new_people02"};
        // kPeoplePerSlot must not exceed the three names listed above.
        for (int i = 0; i < kPeoplePerSlot; ++i) {
            TWindow* person = FindChild(people[i], -1);
            if (person)
                person->SetName(Numbered("people00_%.2u", id));
            mPeople[slot][static_cast<size_t>(i)] = person;
        }
        structure->SetName(Numbered("structure%.2u", id));
        mStructures[slot] = structure;
        if (TWindow* hud = FindChild("new_ninihud", -1)) {
            hud->SetName(Numbered("ninihud%.2u", id));
            mMiniHuds[slot] = hud;
        }
        if (TWindow* firework = FindChild("new_firework", -1)) {
            firework->SetName(Numbered("firework%.2u", id));
            mFireworks[slot] = firework;
        }
    }
    std::vector<engine::CLevelMapPeople*> people;
    if (engine::CLevel* level = engine::CGameEngine::GetLevel())
        level->mMap.PopulateStructure(entity, &people, true);
    TWindow* structure = mStructures[slot];
    Reveal(structure, true);
    auto* site = WindowCast<CLevelStructure>(structure);
    auto* miniHud = WindowCast<CLevelStructureMiniHud>(mMiniHuds[slot]);
    if (site)
        site->Init(entity, miniHud);
    if (miniHud)
        miniHud->Init(site);
    // Only a site still unfinished gets its fireworks bound; a complete structure leaves them
    // untouched.
    if (auto* fireworks = WindowCast<CLevelStructureFireworks>(mFireworks[slot]); fireworks && !entity->IsComplete())
        fireworks->Init(site);
    // People beyond kPeoplePerSlot get no window, and windows beyond the number of people are left
    // unbound.
    for (size_t i = 0; i < people.size() && i < static_cast<size_t>(kPeoplePerSlot); ++i) {
        if (auto* person = WindowCast<CLevelPeople>(mPeople[slot][i]))
            person->Init(site, people[i]);
    }
    Reveal(mFireworks[slot], false);
    // Raised last, because the loops over live slots stop at this count and should not meet a
    // half-bound slot.
    ++mStructureCount;
    return structure;
}

// Adds the tree's window without sorting it in; PostCreate sorts once after the last tree. A
// missing tree, a full array or a script without result gives null.
TWindow* CLevel::CreateFruitTreeWindow(engine::CLevelMapFruitTree* tree)
{
    if (!tree || mFruitTreeCount >= kFruitTreeSlots)
        return nullptr;
    GetWindowManager().RunNewFruitTreeScript(mLevelMap);
    TWindow* window = FindChild("new_fruittree", -1);
    if (!window)
        return nullptr;
    window->SetName(Numbered("fruittree%.2u", tree->GetLevelId()));
    if (auto* fruitTree = WindowCast<CLevelFruitTree>(window))
        fruitTree->SetEntity(tree);
    mFruitTrees[static_cast<size_t>(mFruitTreeCount++)] = window;
    Reveal(window, true);
    return window;
}

TWindow* CLevel::FindStructureWindow(const engine::CStructure* entity) const
{
    if (!entity)
        return nullptr;
    // Slot 0 is skipped. The cast also gives null for an empty slot, so the holder test covers
    // both cases, and entities are matched by address.
    for (int slot = 1; slot < mStructureCount; ++slot) {
        TWindow* window = mStructures[static_cast<size_t>(slot)];
        const auto* holder = dynamic_cast<const engine::IStructureHolder*>(window);
        if (holder && holder->GetStructure() == entity)
            return window;
    }
    return nullptr;
}

// Removal shifts the slot arrays that OnTimer walks, so the window is only noted here and taken
// out at the start of a later step.
void CLevel::QueueStructureRemoval(TWindow* window)
{
    mPendingRemovals.push_back(window);
}

void CLevel::RemoveStructureWindows(TWindow* window)
{
    // Zero can mean not found because slot 0 is not searched. A window queued twice is normally
    // ignored the second time, as it then lies past the count.
    int found = 0;
    for (int slot = 1; slot < mStructureCount; ++slot) {
        if (mStructures[static_cast<size_t>(slot)] == window) {
            found = slot;
            break;
        }
    }
    if (!found)
        return;
    const size_t removed = static_cast<size_t>(found);
    TWindow* structure = mStructures[removed];
    TWindow* hud = mMiniHuds[removed];
    TWindow* firework = mFireworks[removed];
    const std::array<TWindow*, kPeoplePerSlot> people = mPeople[removed];
    // The slots in use after it move down; the freed windows take the last
    // one, which the next placement reuses. Nothing past the arrays moves.
    const size_t last = static_cast<size_t>(mStructureCount - 1);
    // With a count of 5, removing slot 2 moves slots 3 and 4 to 2 and 3, parks the freed windows
    // in slot 4 and leaves a count of 4. All four arrays must shift together, or a site would get
    // another's people or box.
    for (size_t slot = removed; slot < last; ++slot) {
        mStructures[slot] = mStructures[slot + 1];
        mMiniHuds[slot] = mMiniHuds[slot + 1];
        mFireworks[slot] = mFireworks[slot + 1];
        mPeople[slot] = mPeople[slot + 1];
    }
    mStructures[last] = structure;
    mMiniHuds[last] = hud;
    mFireworks[last] = firework;
    mPeople[last] = people;
    // The windows are hidden but kept, ready for the next entity. The list names three people and
    // must match kPeoplePerSlot.
    for (TWindow* hidden : {structure, hud, firework, people[0], people[1], people[2]})
        Reveal(hidden, false);
    --mStructureCount;
}

// Brings the windows into the map's drawing order. Structures, small boxes and fireworks form
// three separate chains, each beginning at its slot 0 window.
void CLevel::SortWindows()
{
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    if (!level)
        return;
    level->mMap.GetDrawList(&mDrawScratch, true);
    TWindow* previous = mStructures[0];
    TWindow* previousHud = mMiniHuds[0];
    TWindow* previousFirework = mFireworks[0];
    // Moves a window next to the last one placed and makes it the new end: with A and B in the
    // draw list the chain becomes Structure00, A, B. A null window is passed over without breaking
    // the chain.
    const auto place = [](TWindow* window, TWindow*& after) {
        if (!window)
            return;
        if (after)
            window->MoveNextToSibling(after);
        after = window;
    };
    for (const engine::CMapEntity* entity : mDrawScratch) {
        TWindow* window = FindEntityWindow(entity);
        if (!window)
            continue;
        place(window, previous);
        // People, trees and the skunk join the first chain only, as they have no small box or
        // fireworks.
        if (entity->IsKind(engine::CMapEntity::kPeople) || entity->IsKind(engine::CMapEntity::kFruitTree)
            || entity->IsKind(engine::CMapEntity::kSkunk))
            continue;
        for (int slot = 1; slot < mStructureCount; ++slot) {
            if (mStructures[static_cast<size_t>(slot)] == window) {
                place(mMiniHuds[static_cast<size_t>(slot)], previousHud);
                place(mFireworks[static_cast<size_t>(slot)], previousFirework);
                break;
            }
        }
    }
}

// Looks in the array that fits the entity's kind; whatever is not a skunk, person or fruit tree is
// sought among the structures, obstacles included.
TWindow* CLevel::FindEntityWindow(const engine::CMapEntity* entity) const
{
    if (entity->IsKind(engine::CMapEntity::kSkunk))
        return mSkunk;
    if (entity->IsKind(engine::CMapEntity::kPeople)) {
        for (int slot = 1; slot < mStructureCount; ++slot) {
            for (TWindow* window : mPeople[static_cast<size_t>(slot)]) {
                auto* person = WindowCast<CLevelPeople>(window);
                if (person && person->GetEntity() == entity)
                    return window;
            }
        }
        return nullptr;
    }
    if (entity->IsKind(engine::CMapEntity::kFruitTree)) {
        for (int i = 0; i < mFruitTreeCount; ++i) {
            auto* tree = WindowCast<CLevelFruitTree>(mFruitTrees[static_cast<size_t>(i)]);
            if (tree && tree->GetEntity() == entity)
                return tree;
        }
        return nullptr;
    }
    return FindStructureWindow(dynamic_cast<const engine::CStructure*>(entity));
}

void CLevel::LaunchFlyingScores()
{
    auto* scores = WindowCast<CLevelFlyingScores>(mFlyingScores);
    if (!scores)
        return;
    for (int slot = 1; slot < mStructureCount; ++slot) {
        auto* structure = WindowCast<CLevelStructure>(mStructures[static_cast<size_t>(slot)]);
        const engine::CStructure* entity = structure ? structure->GetStructure() : nullptr;
        // Only finished structures built by the player send up a score; empty slots, obstacles
        // still standing as unfinished entities and structures given with the level are passed
        // over.
        if (entity && entity->IsComplete() && entity->IsPlayerBuilt())
            scores->LaunchScore(structure);
    }
}

} // namespace ui
