#pragma once
// The window of a running level. It covers the level map and keeps the
// windows of the map's entities (a structure window, its mini display, its
// fireworks and three walkers per structure or obstacle, one window per
// fruit tree), turns the engine's change record into visible effects, runs
// the placement of a new building from the build panel's choice to the
// engine's placement and the new windows, draws the black veil of its fades
// and plays the level's two looping sounds.
#include "core/platform/color.h"
#include "game/engine/observer.h"
#include "game/ui/level/levelflyingmaterials.h"
#include "game/ui/widgets/window.h"

#include <array>
#include <cstdint>
#include <list>
#include <vector>

class TImage;
class TText;

namespace engine {
class CLevelCommitable;
class CLevelMapFruitTree;
class CLevelMapStructure;
class CMapEntity;
class CStructure;
}

namespace ui {

class CLevelChateauMark;
class CLevelConstructionPreview;
class CLevelInvalidMark;
class CLevelScroller;

class CLevel : public CWindowClass<CLevel, CWindow>, public patterns::IObserver {
public:
    static constexpr char kClassName[] = "CLevel";
    // Slot 0 of the structure arrays holds the templates.
    static constexpr int kStructureSlots = 500;
    static constexpr int kFruitTreeSlots = 150;
    static constexpr int kPeoplePerSlot = 3;
    // How far the construct panel rises when the pointer is low on the
    // screen, and from where.
    static constexpr int kConstructPanelRise = 325;
    static constexpr int kLowPointerY = 360;
    // Seconds the level-completed picture stays fully visible.
    static constexpr float kCompletedTime = 2.0f;

    CLevel();
    ~CLevel() override;

    void PostCreate(TWindowStyle& description) override;
    void PostDraw() override;
    bool OnTimer() override;

    void Show() override;
    void Hide() override;
    bool OnMouseDown(TPoint point) override;
    bool OnRightMouseDown(TPoint point) override;
    bool OnMouseMove(TPoint point) override;

    void Notify(const engine::CGameEngineChanges& changes) override;

    virtual void SetLevelSounds(bool on);
    // The pinned display opened by a placement or a drop goes with the
    // pointer, as the hover display does; one opened by a click on the site
    // (PinHudA) stays until the next click.
    virtual void ShowHudA(TWindow* structure);
    virtual void HideHudA();
    void PinHudA(TWindow* structure);
    bool IsHudAPinned() const { return mHudAPinned; }
    virtual void ShowHudB(TWindow* structure);
    virtual void HideHudB();
    // Puts the entity windows in the map's drawing order.
    virtual void SortWindows();

    // Starts placing the entity the player chose: 0, or the engine's reason
    // to refuse it.
    int BeginConstruction(engine::CLevelMapStructure* entity);
    void CancelConstruction(bool postEvent);
    // The windows of a new structure slot (or of a freed one); null when
    // every slot is in use or the script made no structure window.
    TWindow* CreateStructureWindows(engine::CStructure* entity);
    TWindow* CreateFruitTreeWindow(engine::CLevelMapFruitTree* tree);
    TWindow* FindStructureWindow(const engine::CStructure* entity) const;
    // The window's slot goes at the next frame step.
    void QueueStructureRemoval(TWindow* window);
    void LaunchFlyingScores();
    void ReturnFromEnding();
    void HideWithFlag();

    bool IsPlacing() const { return mPlacing; }
    // The view fades out toward the ending, or back from it.
    bool IsClosing() const { return mClosing; }
    bool IsPlacingAtSite() const { return mPlaceAtSite; }
    int GetStructureCount() const { return mStructureCount; }
    TWindow* GetStructureWindow(int slot) const;
    float GetVeilAlpha() const { return mVeilColour.mAlpha; }
    float GetConstructPanel() const { return mConstructPanel; }
    float GetCompletedAlpha() const { return mCompletedAlpha; }
    const CLevelFlyingMaterials& GetFlyingMaterials() const { return mFlyingMaterials; }
    // The appeal tokens' window, which the screen moves in front of the top
    // strip once the level screen is built.
    TWindow* GetFlyingAppeals() const { return mFlyingAppeals; }

private:
    // The slot's windows leave the map: the later slots move down and the
    // freed windows wait, hidden, past the last slot in use.
    void RemoveStructureWindows(TWindow* window);
    void UpdatePlacement();
    void UpdateConstructPanel();
    void UpdateCompletedPicture();
    // Runs on the interface clock: the ending request pauses the game
    // before the fade starts, and the game resumes only once it is undone.
    bool RunClosingFade(float step);
    void OnLevelWon();
    // The placement click: at the chateau's own place, else at the point.
    void PlaceAt(TPoint screenPoint);
    TWindow* Cached(int slot) const;
    CLevelScroller* Scroller() const;
    bool IsShown(int slot) const;
    // The pending effects a new view takes over: letters are shown again,
    // and refunds whose flight was lost with the old view are applied.
    void TakeOverCommitables();
    // The window showing an entity of the map's draw list; null for those
    // without one.
    TWindow* FindEntityWindow(const engine::CMapEntity* entity) const;

    CLevelChateauMark* mChateauMark = nullptr;
    CLevelInvalidMark* mInvalidMark = nullptr;
    CFrameClock mClock;
    float mDt = 0.0f;
    float mVeil = 0.0f;
    float mVeilRate = -1.0f;
    TColor mVeilColour;
    TColor mVeilFrom;
    TColor mVeilTo;
    TWindow* mFlyingPaydays = nullptr;
    TWindow* mFlyingAppeals = nullptr;
    TWindow* mFlyingScores = nullptr;
    CLevelFlyingMaterials mFlyingMaterials;
    TWindow* mLevelMap = nullptr;
    TWindow* mRain = nullptr;
    int mStructureCount = 1;
    int mFruitTreeCount = 0;
    std::array<TWindow*, kStructureSlots> mStructures{};
    std::array<TWindow*, kFruitTreeSlots> mFruitTrees{};
    std::array<TWindow*, kStructureSlots> mMiniHuds{};
    std::array<TWindow*, kStructureSlots> mFireworks{};
    std::array<std::array<TWindow*, kPeoplePerSlot>, kStructureSlots> mPeople{};
    TWindow* mSkunk = nullptr;
    TWindow* mHudA = nullptr;
    TWindow* mHudB = nullptr;
    bool mHudAPinned = false;
    float mConstructPanel = 0.0f;
    float mConstructPanelRate = 3.0f;
    TPoint mConstructPanelAt;
    TPoint mConstructPanelHidden;
    TPoint mConstructPanelShown;
    TColor mConstructPanelColour;
    TColor mConstructPanelFrom;
    TColor mConstructPanelTo;
    float mCompletedTimer = 0.0f;
    float mCompletedAlpha = 0.0f;
    TImage* mCompletedBitmap = nullptr;
    TText* mCompletedText = nullptr;
    TImage* mConstructBitmap = nullptr;
    TText* mConstructText = nullptr;
    bool mPlaceAtSite = false;
    bool mPlacing = false;
    engine::CLevelMapStructure* mPlacedEntity = nullptr;
    CLevelConstructionPreview* mPreview = nullptr;
    std::list<TWindow*> mPendingRemovals;
    bool mClosing = false;
    float mClosingFade = 0.0f;
    float mClosingRate = 1.0f;
    // Steps by interface time, which runs on while the game is paused.
    CFrameClock mInterfaceClock;
    // Scratch lists of the engine's getters, kept to spare allocations.
    std::vector<engine::CStructure*> mEntityScratch;
    std::vector<engine::CMapEntity*> mDrawScratch;
    std::vector<engine::CLevelMapStructure*> mChangedScratch;
    std::vector<engine::CLevelCommitable*> mCommitableScratch;
};

} // namespace ui
