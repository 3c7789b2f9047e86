#pragma once
// The front door to the level's short-lived graphics: it forwards every
// request to one of the five overlay layers (siblings of this window), shows
// the workers the hand cursor carries beside the pointer and, for a moment,
// why the hand let go of them, and once the level is won fills the view
// with firework bursts until told to stop, when it opens the level result
// screen.
#include "core/platform/color.h"
#include "core/platform/string.h"
#include "core/platform/vec.h"
#include "game/ui/widgets/cursor.h"
#include "game/ui/widgets/window.h"

#include <array>
#include <cstdint>
#include <memory>

class TAnimatedTexture;
class TImage;
class TText;
class TTexture;

namespace ui {

class CLevelOverlaylayer;
class IOverlayGraphicProvider;

class CLevelOverlay : public CWindowClass<CLevelOverlay, CWindow>, public ICursorOverlay {
public:
    static constexpr char kClassName[] = "CLevelOverlay";
    static constexpr int kLayers = 5;
    // The layer of the fireworks, the modal animation and the appeal
    // message.
    static constexpr int kTopLayer = 4;

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    bool OnTimer() override;
    bool IsHitTarget() override { return false; }

    // Forwarded to the layer of the index; nothing for another index or a
    // missing layer.
    virtual void AddAnimation(int layer, std::shared_ptr<TAnimatedTexture> animation, TVec2 start, TVec2 end,
                              TColor colour0, TColor colour1, bool mirror, bool flag, float moveRate,
                              float frameTime, int restarts, bool screenSpace, int kind,
                              IOverlayGraphicProvider* provider);
    virtual void AddAnimation(int layer, std::shared_ptr<TAnimatedTexture> animation, TVec2 start, TVec2 end,
                              TColor colour0, TColor colour1, bool mirror, bool flag, float moveRate,
                              float frameTime, int restarts, bool screenSpace);
    virtual void AddImage(int layer, std::shared_ptr<TTexture> image, TVec2 start, TVec2 end, TColor colour0,
                          TColor colour1, float moveRate, int kind, IOverlayGraphicProvider* provider);
    virtual void AddImage(int layer, std::shared_ptr<TTexture> image, TVec2 start, TVec2 end, TColor colour0,
                          TColor colour1, float moveRate);
    virtual void AddText(int layer, uint32_t fontId, const TString& text, TVec2 start, TVec2 end, TColor colour0,
                         TColor colour1, float moveRate);
    // The top layer's single animation; the carried count hides meanwhile.
    void PlayModalAnimation(std::shared_ptr<TAnimatedTexture> animation, int x, int y, TWindow* referenceWindow,
                            int unused) override;
    void StopModalAnimation() override;
    virtual void ShowAppealMessage(int layer, int appeal, TPoint point, TColor colour);
    virtual void HideAppealMessage(int layer);
    void SetCarried(std::shared_ptr<TTexture> image, int count) override;
    void ClearCarried() override;
    // Beside the pointer for a few seconds, then fading.
    void ShowReason(const TString& label) override;
    // The reason's board with the text, its top-left corner at the screen
    // point, moved inside the screen: what happened where it happened.
    void ShowNote(const TString& text, TPoint at);
    virtual void StartFireworks();
    virtual void EndFireworks();

    CLevelOverlaylayer* GetLayer(int layer) const;
    bool IsPlayingModalAnimation() const { return mModalAnimation; }

private:
    void LaunchBursts();
    void FadeReason();

    CFrameClock mClock;
    float mDelta = 0.0f;
    std::array<CLevelOverlaylayer*, kLayers> mLayers{};
    bool mModalAnimation = false;
    TText* mUnitsText = nullptr;
    TImage* mUnitsBitmap = nullptr;
    std::shared_ptr<TTexture> mCarriedImage;
    TImage* mReasonBitmap = nullptr;
    TText* mReasonText = nullptr;
    // Interface time at which the reason starts to fade.
    float mReasonUntil = 0.0f;
    bool mFireworksOn = false;
    bool mFireworksEnding = false;
    std::array<std::shared_ptr<TAnimatedTexture>, 2> mBurstAnims;
};

} // namespace ui
