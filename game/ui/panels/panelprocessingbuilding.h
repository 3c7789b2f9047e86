#pragma once
// The panel of one processing building: the build button and its price
// with what the building's work takes and what each piece it makes will
// need, the construction's animation, progress bar, missing worker, what
// the work waits for and work sound, then the produced material's stock.
// Hovering over the finished building opens the wood-processing game, whose
// rounds convert material here; while none of its product is in stock, the
// finished building says so.
#include "game/ui/level/leveloverlaylayer.h"
#include "game/ui/widgets/window.h"

#include <memory>
#include <vector>

class TAnimatedTexture;
class TSoundInstance;
class TText;
class TTexture;

namespace core {
class CCost;
}

namespace engine {
class CLevelMapProcessing;
} // namespace engine

namespace ui {

class CButton;

class CPanelProcessingBuilding : public CWindowClass<CPanelProcessingBuilding, CWindow>,
                                 public IOverlayGraphicProvider {
public:
    static constexpr char kClassName[] = "CPanelProcessingBuilding";

    ~CPanelProcessingBuilding() override;

    void PostCreate(TWindowStyle& description) override;
    bool OnTimer() override;
    void Draw() override;
    bool OnMouseHover(TPoint point) override;
    EHandRank GetHandRank() override { return EHandRank::kProcessingPanel; }
    bool TakesCarriedWorkers() override { return true; }

    virtual void SetProcessing(engine::CLevelMapProcessing* processing);
    engine::CLevelMapProcessing* GetProcessing() const { return mProcessing; }
    // One run: the source material goes, the product comes; the product's
    // icon flies to the panel and the source's from its counter to the work
    // point (screen pixels).
    virtual void Produce(const std::shared_ptr<TTexture>& source, const std::shared_ptr<TTexture>& product, int x,
                         int y);
    // Where processed material lands, in screen pixels.
    virtual TPoint GetMaterialDropPoint();
    // The product's icon.
    virtual std::shared_ptr<TTexture> GetMaterialTarget();

    // A product's icon landed.
    void OnOverlayItemDone(int kind) override;

    void OnAction(TWindow* button) override;
    bool OnMouseMove(TPoint point) override;
    // The hand's workers go to the building's work, or back where they came
    // from when it takes none; either way the hand is empty afterwards.
    bool OnDragEnter(IWindow*, IWindow*) override { return true; }
    bool OnDragLeave(IWindow*, IWindow*) override { return true; }
    bool OnDrop(IWindow* source, IWindow* target) override;

    int GetPendingUnits() const { return mPendingUnits; }
    int GetFrame() const { return mFrame; }
    int32_t GetCost() const { return mCost; }

private:
    bool IsMouseOver() const;
    // The frame of the running step's animation by its elapsed time.
    int StepFrame() const;
    // Shows over the building under work what it waits for, if anything.
    void UpdateNeeds();
    void StopSound();
    int32_t ProductAmount() const;
    // The product's stock less the units still flying to the panel.
    int ShownStock() const;

    CFrameClock mClock;
    float mNow = 0.0f;
    float mDelta = 0.0f;
    int mPendingUnits = 0;
    int mBuilderIndex = 0;
    float mNextBuilderSwap = 0.0f;
    TWindow* mBuilders[3] = {};
    TWindow* mDisabledImage = nullptr;
    int32_t mCost = -1;
    CButton* mBuildButton = nullptr;
    engine::CLevelMapProcessing* mProcessing = nullptr;
    int mStep = -1;
    int mFrame = 0;
    std::shared_ptr<TAnimatedTexture> mAnimation;
    std::shared_ptr<TSoundInstance> mSound;
    bool mBuiltPosted = false;
    bool mProgressPosted = false;
    TWindow* mWorkersImage = nullptr;
    TWindow* mProgressBar = nullptr;
    TWindow* mProgressBackground = nullptr;
    int mProgressFullWidth = 0;
    TText* mStockText = nullptr;
    // How the game opens, shown over a finished building with nothing in
    // stock, or that it needs wood while the warehouse has too little.
    TWindow* mStartHint = nullptr;
    TText* mStartText = nullptr;
    // The sign says the sawmill needs wood rather than how its game opens.
    bool mStartSaysNoWood = false;
    // What the purchase takes besides its price and what each piece will
    // need, shown until the building is bought.
    TText* mCostText = nullptr;
    // What the work waits for, shown over the building while it does.
    TWindow* mNeedsSign = nullptr;
    TText* mNeedsText = nullptr;
    // Scratch list of what the work waits for, kept to spare allocations.
    std::vector<const core::CCost*> mMissing;
    bool mTooltipShown = false;
};

} // namespace ui
