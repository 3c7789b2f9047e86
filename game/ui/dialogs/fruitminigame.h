#pragma once
// The fruit game over the level: ten fruits of the tree's own kind hang in
// it and drop one after another at random; the player moves the gardener
// with the basket left and right with the mouse to catch them before the
// time runs out. Each fruit caught is a tenth of the workforce's
// productivity boost. When the time is up the game holds a moment on what
// was gathered and the boost it brings, then fades out.
#include "core/platform/vec.h"
#include "game/ui/widgets/window.h"

#include <array>
#include <cstdint>
#include <memory>

class TAnimatedTexture;
class TText;

namespace ui {

class CLevelFruitTree;

class CFruitMiniGame : public CWindowClass<CFruitMiniGame, CWindow> {
public:
    static constexpr char kClassName[] = "CFruitMiniGame";
    static constexpr int kFruitCount = 10;
    static constexpr int kSlotCount = 7;
    // The shared animation slots: the gardener in the tree, the gardener
    // with the basket, the four trees, the fruit of the tree played for.
    enum { kTreeGardener = 0, kBasketGardener = 1, kFirstTree = 2, kFruit = 6 };

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    void PostDraw() override;
    bool OnTimer() override;

    // Prepares a game for the tree.
    virtual void SetTree(TWindow* tree);
    // Ends the game: the gardeners come back, the boost starts, `kEventFruitGameEnded`.
    virtual void OnFinished();
    virtual void UpdateFruit(float delta);
    virtual void DrawFruit();
    // Advances a shared slot by the frame delta; true when its cycle wrapped.
    virtual bool AnimateSlot(int index);
    // The slot's current frame with its registration point at (x, y).
    virtual void DrawSlot(int index, int x, int y, float alpha, bool mirror);
    // The fruit layout, the same for every tree type.
    virtual void LayoutTree1();
    virtual void LayoutTree2();
    virtual void LayoutTree3();
    virtual void LayoutTree4();

    // Starts a game with a fade-in; ends it with a fade-out.
    void Show() override;
    void Hide() override;

    // How long the result stays before the game fades out, in seconds.
    static constexpr float kResultTime = 3.0f;

    int GetCollected() const { return mCollected; }
    bool IsShowingResult() const { return mResultLeft >= 0.0f; }
    const TVec2& GetBasket() const { return mBasket; }
    bool IsCaught(int index) const { return mCaught[static_cast<size_t>(index)]; }
    // Places a fruit and the basket (tests of the catch).
    void SetFruit(int index, const TVec2& position, bool falling);
    void SetBasket(const TVec2& position) { mBasket = position; }

private:
    struct TSlot {
        std::shared_ptr<TAnimatedTexture> mAnimation;
        float mTime = 0.0f;
        float mFrameTime = 0.12f;
        int32_t mFrame = 0;
    };
    // One mini-game window exists; its animations' state is shared.
    static std::array<TSlot, kSlotCount> sSlots;

    void Layout();
    int TreeType() const;
    // The time is up: what was caught and the boost it brings.
    void ShowResult();

    CFrameClock mClock;
    float mDelta = 0.0f;
    float mFade = 0.0f;
    float mFadeRate = -3.0f;
    CLevelFruitTree* mTree = nullptr;
    TWindow* mBackground = nullptr;
    std::array<TWindow*, 4> mBackgrounds{};
    std::array<TWindow*, 2> mClouds{};
    float mCloudsOffset = 0.0f;
    TText* mTimeText = nullptr;
    TText* mCollectedText = nullptr;
    TWindow* mResult = nullptr;
    TText* mResultText = nullptr;
    TText* mBoostText = nullptr;
    // Seconds the result has still to show; below 0 while the game plays.
    float mResultLeft = -1.0f;
    float mTimeLeft = 0.0f;
    float mFallTimer = 0.0f;
    int32_t mCollected = 0;
    TVec2 mTreeGardener{390.0f, 272.0f};
    TVec2 mBasket{200.0f, 300.0f};
    std::array<TVec2, kFruitCount> mFruit{};
    std::array<bool, kFruitCount> mFalling{};
    std::array<bool, kFruitCount> mCaught{};
    std::array<float, kFruitCount> mFruitTime{};
    std::array<int32_t, kFruitCount> mFruitFrame{};
};

} // namespace ui
