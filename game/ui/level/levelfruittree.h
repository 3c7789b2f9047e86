#pragma once
// A fruit tree on the level map: the tree with its fruit, which fades in as
// the tree ripens and out once it is picked, sparkles while the fruit hangs,
// an orange glow while the hand cursor is over it, and the target of carried
// workers (gardeners on a ripe tree ask first and start the fruit game).
#include "core/platform/vec.h"
#include "game/ui/widgets/window.h"

#include <cstdint>
#include <memory>

class TAnimatedSprite;
class TAnimatedTexture;

namespace engine {
class CLevelMapFruitTree;
}

namespace ui {

class CLevelFruitTree : public CWindowClass<CLevelFruitTree, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelFruitTree";

    CLevelFruitTree();
    ~CLevelFruitTree() override;

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    bool OnTimer() override;
    bool OnHoverChanged(bool over) override;
    // Collected by the hit test once the tree has its entity.
    bool IsHitTarget() override { return mHasEntity; }
    // Precisely: on the tree's own pixels.
    bool ContainsPoint(TPoint point, bool precise) override;
    EHandRank GetHandRank() override { return EHandRank::kFruitTree; }
    bool TakesCarriedWorkers() override { return true; }

    // Binds the window to its tree and places it around the tree's picture.
    virtual void SetEntity(engine::CLevelMapFruitTree* entity);
    // The centre of the window, in screen coordinates.
    virtual TPoint GetCentre();
    // Sends up to count workers of the type to the tree; true when any went.
    bool SendWorkers(uint32_t type, int count);

    bool OnMouseDown(TPoint point) override;
    bool OnDragEnter(IWindow* source, IWindow* target) override;
    bool OnDragLeave(IWindow* source, IWindow* target) override;
    bool OnDrop(IWindow* source, IWindow* target) override;

    engine::CLevelMapFruitTree* GetEntity() const { return mEntity; }
    const TVec2& GetScale() const { return mScale; }

private:
    CFrameClock mClock;
    float mDelta = 0.0f;
    // The window is the picture grown by 5 pixels on every side.
    TVec2 mScale{1.0f, 1.0f};
    engine::CLevelMapFruitTree* mEntity = nullptr;
    bool mHasEntity = false;
    bool mHighlighted = false;
    std::shared_ptr<TAnimatedSprite> mSprite;
    // Frame 0 the tree, frame 1 its fruit.
    std::shared_ptr<TAnimatedTexture> mTreeAnimation;
    bool mSparkling = false;
    bool mRipeBefore = true;
    std::shared_ptr<TAnimatedTexture> mSparkleAnimation;
    float mSparkleTime = 0.0f;
    int32_t mSparkleFrame = 0;
    float mSparkleFrameTime = 0.09f;
    float mFruitAlpha = 1.0f;
    float mFruitAlphaRate = 3.0f;
};

} // namespace ui
