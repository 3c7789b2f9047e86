#pragma once
// The game's screen manager over the framework's windows. It opens the
// game's screens by running their scripts and keeps their windows by name,
// hands the mouse events of the main window to the game windows (to the
// window under the point and to the windows listening for that kind), and
// keeps the selected window, the screen fade, the cursor image, the tooltip
// and the message boxes.
#include "core/platform/string.h"
#include "core/windows/window.h"
#include "game/ui/widgets/frameclock.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

namespace engine {
class CLevelCommitable;
class CProfile;
class CObjective;
class CProfile;
class CTutorialStep;
} // namespace engine

namespace ui {

class CFacebookQuit;
class CLevel;
class CLevelOverlay;
class CLoad;
class CMainPanelMaterial;
class CMainPanelMiniforceUpgrades;
class CMedal;
class CMessagebox;
class CWindow;
class IWindow;

// The screen manager's long press travels to the windows as this framework
// mouse-button code.
constexpr int kLongPress = 3;

// The mouse events a game window can listen for wherever they happen, by
// the number of the screen manager's list that holds its listeners.
enum EInputListener {
    kListenMouseMove = 1,
    kListenLeftDown = 2,
    kListenLeftUp = 3,
    kListenRightDown = 4,
    kListenRightUp = 5,
    kListenLongPress = 6,
};

// The images of the mouse cursor; the pressed ones ask the player to click
// to continue.
enum ECursorKind {
    kCursorNormal = 1,
    kCursorPressed = 2,
};

// A screen a click can belong to: an open game window (a scene, dialog,
// briefing, result screen or panel), or the full screen beneath them all.
// It names its window by id, which no window takes again once that one has
// gone, and carries the number of the window's latest opening: of two
// screens, the one opened later has the larger number.
struct TScreen {
    int mWindow = -1;
    uint32_t mOpening = 0;

    bool Is(const TScreen& other) const { return mWindow == other.mWindow; }
    bool OpenedBefore(const TScreen& other) const { return mOpening < other.mOpening; }
};

class CWindowManager {
public:
    // The windows the manager keeps by name, each found under the main
    // window (the social-network quit screen under the top modal window).
    enum class Slot {
        Load, MainMenu, Profiles, Name, Options, HighScores, Medals, MedalInfo, Credits, Help, Quit, Foreglance,
        Level, LevelOverlay, Warehouse, PanelSupport, PanelProcessing, BuildPanel, FruitBoost, Objectives,
        ObjectiveCompleted, MiniforceUpgrades, Minishop, Burglar, WoodProcessingMiniGame, FruitMiniGame, Tooltip,
        Messagebox, LevelContinue, LevelScroller, LevelEvent, LevelRequest, LevelFlow, Budget, Tutorial, TutorialTip,
        TipMoney, MedalAchieved, Demolish, LevelSkunk, Gathering, Paused, MetaStructure, MetaStructureLevelInfo,
        MetaReward, Story, Ending, FacebookQuit,
        Count
    };

    // The hit-test visitor: collects the game windows at a point.
    class CSpiderHitTest : public TWindowSpider {
    public:
        bool Visit(TWindow* window) override;

        std::vector<CWindow*>* mResult = nullptr;
        TPoint mPoint;
        bool mFlag = false;
    };

    CWindowManager();
    virtual ~CWindowManager();
    CWindowManager(const CWindowManager&) = delete;
    CWindowManager& operator=(const CWindowManager&) = delete;

    // The four full-screen states. Each switch first forgets the kept
    // windows, stops every sound, drops the listeners, the selection and
    // the hand cursor's drag, and deletes every window of the previous
    // state.
    void OpenMainMenu();
    // The estate map at the level (-1 for the current one); shown again
    // as it stands while it is kept.
    void OpenProgressMap(int level);
    // The running level with its tutorial, its panels and its dialogs.
    void OpenLevelScreen();
    void OpenStory(int level, bool chateauPart, bool thenLevel, bool seal);
    // What the player must know of the player data (a damaged file set
    // aside, nothing kept, no log), in a box over the screen; nothing when
    // all is well. The main window shows it once, over the first menu.
    void ShowPlayerDataNotice();
    // The picture set of the main menu for the level the player reached.
    static int GetMenuNumber(int reached);
    // The debug switch of the main window's "T" key: while "cheatmode" is
    // on, levels start without their tutorial and tips.
    void SetTutorialsSkipped(bool skipped) { mTutorialsSkipped = skipped; }
    bool AreTutorialsSkipped() const { return mTutorialsSkipped; }

    // The set-up of a level's tutorial and tips, one per level that has
    // any.
    void SetUpLevel01Tutorials();
    void SetUpLevel02Tutorials();
    void SetUpLevel03Tutorials();
    void SetUpLevel04Tutorials();
    void SetUpLevel05Tutorials();
    void SetUpLevel06Tutorials();
    void SetUpLevel07Tutorials();
    void SetUpLevel08Tutorials();
    void SetUpLevel09Tutorials();
    void SetUpLevel10Tutorials();
    void SetUpLevel11Tutorials();
    void SetUpLevel12Tutorials();
    void SetUpLevel13Tutorials();
    void SetUpLevel14Tutorials();
    void SetUpLevel15Tutorials();
    void SetUpLevel16Tutorials();
    void SetUpLevel17Tutorials();
    void SetUpLevel18Tutorials();
    void SetUpLevel19Tutorials();
    void SetUpLevel20Tutorials();
    void SetUpLevel21Tutorials();
    void SetUpLevel22Tutorials();

    // Screens. Lazy openers run their script only while their window is not
    // kept yet; the opener window loses its hover look on the next frame.
    CLoad* OpenLoadScreen(int level, bool straightToLevel);
    void ShowLevelInfo(int level, TWindow* window);
    void HideLevelInfo();
    void OpenForeglance(TWindow* opener);
    void OpenEnding();
    void CloseEnding();
    void CloseStory();
    void OpenProfiles(TWindow* opener);
    // Renames the profile, or creates one for null.
    void OpenNameEntry(engine::CProfile* profile, int mode, TWindow* opener);
    void OpenHighScores(TWindow* opener);
    void OpenMedals(TWindow* opener);
    void ShowMedalInfo(CMedal* medal);
    void HideMedalInfo();
    // For the profile; null for the values of no profile.
    void OpenOptions(engine::CProfile* profile, TWindow* opener);
    void OpenCredits(TWindow* opener);
    void OpenHelp(TWindow* opener);
    void OpenQuit(TWindow* opener);
    void OpenFacebookQuit();
    void ShowLevelContinue();
    void RunNewStructureScript(TWindow* window);
    void RunNewFruitTreeScript(TWindow* window);
    void HideBuildPanel();
    // Shows the workforce-upgrades pop-up and answers it; null outside a
    // level.
    CMainPanelMiniforceUpgrades* ShowMiniforceUpgrades();
    void HideMiniforceUpgrades();
    void ShowMinishop();
    void ShowWoodProcessingMiniGame();
    void HideWoodProcessingMiniGame();
    void OpenFruitMiniGame(TWindow* tree);
    void OpenBurglarPanel(CMainPanelMaterial* counter, engine::CLevelCommitable* theft);
    void HideBurglarPanel();
    void OpenDemolish(TWindow* structure, int workers);
    void OpenGathering(TWindow* tree, int workers);
    void QueueMedalAchieved(int medal);
    void HideTooltip();
    // At the hand cursor, kept inside the screen's right and bottom margins.
    void ShowTooltip(const TString& text);
    void OpenTutorialPanel(engine::CTutorialStep* step);
    void HideTutorialPanel();
    // The money notice closing itself at the amount.
    void OpenTipMoney(int32_t value);
    // A purchase the money does not cover, asked for through the window:
    // the game hears of it with the price, and the money tip (or, once the
    // tip is seen, the money notice) tells the player.
    void RefusePurchase(TWindow* asker, int32_t price);
    // Only inside a level ("Paused" and "Quit" kept) and while the quit
    // screen is not up; the screen stays hidden while a social-network
    // dialog holds the game.
    void OpenPauseScreen(TWindow* opener);
    void ClosePauseScreen(TWindow* opener);
    // The objective's request over everything else of the level.
    void OpenLevelRequest(engine::CObjective* request);
    void OpenLevelFlow(TWindow* window);
    // A letter for a level event's money change.
    void OpenLevelEvent(engine::CLevelCommitable* event);
    void OpenMetaReward(int level, bool seal, bool finalLevel);
    void OpenMessageBox(int kind, IWindow* owner, const TString& titleLabel, const TString& textLabel,
                        TWindow* opener);
    // The same with every "*" of the text replaced by the value text.
    void OpenMessageBoxWithValue(int kind, IWindow* owner, const TString& titleLabel, const TString& textLabel,
                                 const TString& value, TWindow* opener);
    void ShowPanel(CWindow* panel);
    void OpenBuildPanel();
    // The kept window, else the one of that name under the main window.
    TWindow* GetWindow(Slot slot);
    CLevel* GetLevel();
    CWindow* GetWarehouse();
    CWindow* GetPanelProcessing();
    CLevelOverlay* GetLevelOverlay();
    TWindow* FindWindowByName(const TString& name);
    void SetInputDisabled(bool disabled) { mInputDisabled = disabled; }
    bool IsInputDisabled() const { return mInputDisabled; }
    // Forgets every kept window and the opener.
    void ClearCache();
    // Finds the slot's window under the main window and keeps it (the
    // screen switches fill the slots of their screens this way); logs a
    // window that is not there.
    TWindow* CacheWindow(Slot slot);
    // The window kept in the slot; null when none.
    TWindow* GetCached(Slot slot) const { return mCache[static_cast<std::size_t>(slot)]; }
    // The slot's window is kept and visible.
    bool IsShown(Slot slot) const;
    // Whether the shown screens change their picture on their own, so that
    // every frame must be drawn: a fade runs, or a shown window animates
    // (CWindow::IsStill). While the game is paused the level's own windows
    // stand still with its clock.
    bool IsAnimating() const;

    // Input. Event types: 5 left down, 6 other button with its code, 7 left
    // up, 8 move, 10 hover. The event goes to the deepest window under the
    // point. Always true: the main window handled it.
    bool DispatchMouse(TPoint screenPoint, int type, int code);
    // A left press or long press goes to the window found under its point
    // when the press was made, which is not looked for again.
    bool DispatchMouse(TPoint screenPoint, int type, int code, TWindow& pressTarget);
    void AddListener(EInputListener kind, CWindow* window);
    void RemoveListener(EInputListener kind, CWindow* window);
    void SelectWindow(TWindow* window);
    CWindow* GetSelected() const { return mSelected; }
    // The visible game windows at the point, front to back; an open window
    // hides what lies behind it.
    const std::vector<CWindow*>& CollectWindowsAt(TPoint screenPoint, bool flag);
    bool IsWindowAt(TPoint screenPoint, const CWindow* window, bool flag);
    uint8_t GetEventSerial() const { return mEventSerial; }
    bool IsFading() const { return mFading; }
    // Each opening of a screen (TScreen) takes the next number.
    uint32_t NumberScreenOpening() { return ++mScreenOpenings; }
    uint32_t GetFullScreenOpening() const { return mFullScreenOpening; }
    // A game window going away leaves every list and slot that names it.
    void ForgetWindow(TWindow* window);

    // Frame, fade and cursor. Times are the game clock's interface time,
    // which runs while the game is paused.
    void Update();
    void StartFadeIn(float rate, bool withMusic);
    void StartFadeOut(float rate, bool withMusic);
    float GetFade() const { return mFade; }
    // Another value than the kinds keeps the images.
    void SetCursorKind(ECursorKind kind);

private:
    // The part of a screen switch after the kept windows are forgotten.
    void TearDownScreen();
    // Levels 1 to 4 run their tutorial when the player allows tutorials;
    // the money tip takes part in every level.
    void SetUpLevelTutorials(int level);
    // Runs a screen script under the main window.
    void RunScript(const TString& prelude, const TString& file);
    // A lazy slot: the script runs and the window is hidden once, only
    // while the slot is empty.
    TWindow* OpenLazily(Slot slot, const char* file);
    template <class T>
    T* Cached(Slot slot) const;
    void ShowSlot(Slot slot);
    void HideSlot(Slot slot);
    static TString SlotName(Slot slot);
    // The message box made afresh by its script, with its kind, owner and
    // title; null when the script made none.
    CMessagebox* PrepareMessageBox(int kind, IWindow* owner, const TString& titleLabel);
    void ShowMessageBox(CMessagebox* box, const TString& text, TWindow* opener);
    static std::list<CWindow*>* ListOf(std::array<std::list<CWindow*>, kListenLongPress>& lists,
                                       EInputListener kind);
    // One mouse event, to the target (null: the deepest window under the
    // point) and to the listeners of its kind; carried workers take what
    // drops or cancels them.
    void DispatchMouseTo(TWindow* target, TPoint screenPoint, int type, int code);
    static TWindow* WindowAt(TPoint screenPoint);
    // Carried workers go where the cursor drops them, never to the window
    // under the point; true when the event ends with them.
    bool DispatchToCarriedWorkers(TPoint screenPoint, int type, int code);
    // From the target through the framework's routing: its handler, then
    // what lies beneath it and its parents while unhandled.
    void RouteThroughTree(TWindow* target, TPoint screenPoint, int type, int code);
    void NotifyListeners(TPoint screenPoint, int type, int code);
    using TListenerCall = void (*)(CWindow& window, TPoint screenPoint);
    void Notify(EInputListener kind, TPoint screenPoint, TListenerCall call);

    CWindow* mSelected = nullptr;
    CFrameClock mClock;
    float mDt = 0.0f;
    bool mFading = false;
    bool mFadeMusic = false;
    float mFade = 0.0f;
    float mFadeRate = 0.0f;
    int32_t mFadeMusicVolume = 0;
    std::array<TWindow*, static_cast<std::size_t>(Slot::Count)> mCache{};
    int32_t mCursorKind = 0;
    bool mInputDisabled = false;
    bool mDispatching = false;
    uint8_t mEventSerial = 0;
    uint32_t mScreenOpenings = 0;
    uint32_t mFullScreenOpening = 0;
    // By kind, each in the order the windows joined.
    std::array<std::list<CWindow*>, kListenLongPress> mListeners;
    std::vector<CWindow*> mHits;
    CSpiderHitTest mHitTest;
    TWindow* mOpener = nullptr;
    bool mTutorialsSkipped = false;
};

// The game's one screen manager.
CWindowManager& GetWindowManager();

// Moves the window under the new parent, in front of its children.
void MoveWindowUnder(TWindow* parent, TWindow* window);

} // namespace ui
