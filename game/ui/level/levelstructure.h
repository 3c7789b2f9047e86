#pragma once
// The window of one work site on the level map: a structure, a support or
// processing building, or an obstacle. It draws the site's current phase
// animation (the frame following the progress), glows orange when the
// pointer is over it, opens the heads-up displays, takes a worker back onto
// the hand cursor on a click and sends dropped workers to the site. Every
// frame it watches the site and reports shortages, steps and completion as
// game events and step sounds.
#include "core/platform/string.h"
#include "game/engine/structureholder.h"
#include "game/ui/widgets/window.h"

#include <cstdint>
#include <memory>

class TAnimatedSprite;
class TAnimatedTexture;

namespace engine {
class CStructure;
}

namespace ui {

class CLevelStructureMiniHud;

class CLevelStructure : public CWindowClass<CLevelStructure, CWindow>, public engine::IStructureHolder {
public:
    static constexpr char kClassName[] = "CLevelStructure";
    // The window reaches this far beyond the site's picture on every side.
    static constexpr int kMargin = 5;
    // Seconds of a shortage after which the game hears
    // `kEventConstructionStalled`.
    static constexpr float kLongShortage = 15.0f;

    CLevelStructure();
    ~CLevelStructure() override;

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    bool OnTimer() override;
    bool OnLongPress(TPoint point) override;
    bool OnHoverChanged(bool over) override;
    bool IsHitTarget() override { return mHitTestable; }
    // With the flag, only where the site's picture (grown like the glow) is
    // opaque enough.
    bool ContainsPoint(TPoint point, bool precise) override;
    EHandRank GetHandRank() override { return EHandRank::kStructure; }
    bool TakesCarriedWorkers() override { return true; }

    bool OnMouseDown(TPoint point) override;
    bool OnDragEnter(IWindow*, IWindow*) override { return true; }
    bool OnDragLeave(IWindow*, IWindow*) override { return true; }
    bool OnDrop(IWindow* source, IWindow* target) override;

    // Binds the window to its site and the site's mini display; called once
    // by the level view.
    virtual void Init(engine::CStructure* entity, CLevelStructureMiniHud* miniHud);
    // Starts demolishing a structure: the engine's answer (0 when started).
    virtual int Demolish();
    // The window's centre in screen pixels: where tokens start and the
    // displays anchor.
    virtual TPoint GetScreenCentre();
    virtual bool IsUntouchedObstacle() { return mUntouchedObstacle; }
    virtual bool IsDemolishableTree() { return mDemolishableTree; }
    // A building going up whose phases take no workers (a vase): it
    // refuses workers, and its displays say it builds itself.
    bool BuildsItself() const;
    // Sends the carried workers of the type to the site; false when none
    // went (the carry then ends with the refusal sound and `kEventNoValidTarget`).
    virtual bool SendWorkers(uint32_t type, int count);

    engine::CStructure* GetStructure() const override { return mEntity; }
    bool IsHovered() const { return mHovered; }
    float GetAlpha() const { return mAlpha; }
    int GetFrame() const { return mFrame; }
    CLevelStructureMiniHud* GetMiniHud() const { return mMiniHud; }
    // The two shortage states and the game time each began; the time stays
    // set until the event reporting the end has been posted.
    bool HasMaterialShortage() const { return mMaterialShortage; }
    float GetMaterialShortageStart() const { return mMaterialShortageSince; }
    bool IsWaitingForWorkers() const { return mWorkerShortage; }
    float GetWorkerWaitStart() const { return mWorkerShortageSince; }
    // The first material the phase needs that the stock falls short of; 0
    // when none does.
    uint32_t GetShortMaterial() const;
    // Whether the glow may show: a site with a picture, under work or
    // complete, no placement running, and the pointer over it or over the
    // hover display showing it.
    bool IsHighlightable();

private:
    // The name of the picture shown: the current phase's, or for a finished
    // site its last phase's (a site finished in play has no phase left).
    const char* ShownAnimation() const;
    void Place();
    void ShowFrame();
    // Hands the carried workers back with the reason (a string-table label,
    // or none) and posts `kEventNoValidTarget`.
    void RefuseWorkers(const char* reasonLabel);
    void StopLoopSound();
    bool IsShownByHud(bool pinned) const;
    bool IsMouseOverHud(bool pinned) const;

    CFrameClock mClock;
    float mNow = 0.0f;
    float mDelta = 0.0f;
    float mAlpha = 1.0f;
    float mGrowX = 1.0f;
    float mGrowY = 1.0f;
    engine::CStructure* mEntity = nullptr;
    bool mHitTestable = true;
    bool mHovered = false;
    int32_t mLastShownStep = -1;
    int32_t mFrame = 0;
    bool mUntouchedObstacle = false;
    bool mDemolishableTree = false;
    bool mMaterialShortage = false;
    float mMaterialShortageSince = -1.0f;
    bool mWorkerShortage = false;
    float mWorkerShortageSince = -1.0f;
    int32_t mLastWorkedStep = -1;
    int32_t mLastDoneStep = -1;
    float mShortageStart = -1.0f;
    float mStepStartTime = -1.0f;
    std::shared_ptr<TAnimatedSprite> mSprite;
    std::shared_ptr<TAnimatedTexture> mAnimation;
    bool mLoopSoundPlaying = false;
    TString mLoopSoundName;
    CLevelStructureMiniHud* mMiniHud = nullptr;
};

// Workers arriving at a site or tree: the arrival animation centred on the
// map point, on the overlay's arrival layer.
void PlayWorkersArrival(float x, float y);

} // namespace ui
