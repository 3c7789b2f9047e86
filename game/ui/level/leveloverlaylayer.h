#pragma once
// One layer of the level's short-lived graphics: animations that play (and
// may travel) at a point, images and texts gliding from a start to an end
// point while their colour and alpha change, one single animation tied to a
// window, and the two-line appeal message of the placement mode. Items live
// in fixed pools and are recycled; a request finding its pool full is
// dropped. An item that ends may report to the object that asked for it.
#include "core/platform/color.h"
#include "core/platform/string.h"
#include "core/platform/vec.h"
#include "game/ui/widgets/textdrawer.h"
#include "game/ui/widgets/window.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TAnimatedTexture;
class TTexture;

namespace ui {

// Told when an overlay item it asked for has ended, with the item's kind.
class IOverlayGraphicProvider {
public:
    virtual ~IOverlayGraphicProvider() = default;
    virtual void OnOverlayItemDone(int kind) = 0;
};

class CLevelOverlaylayer : public CWindowClass<CLevelOverlaylayer, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelOverlaylayer";
    static constexpr int kMaxAnimations = 200;
    static constexpr int kMaxImages = 10;
    static constexpr int kMaxTexts = 10;
    // Seconds the single animation takes for all its frames.
    static constexpr float kSingleDuration = 0.5f;

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    bool OnTimer() override;
    bool IsHitTarget() override { return false; }

    // Plays the animation while t runs from 0 to 1 at the move rate (per
    // second), gliding from start to end and from colour0 to colour1; when t
    // reaches 1 it starts over while restarts are left, else it stays until
    // it shows its last frame. Screen-space items keep their place on the
    // screen, the others their place on the map.
    virtual void AddAnimation(std::shared_ptr<TAnimatedTexture> animation, TVec2 start, TVec2 end, TColor colour0,
                              TColor colour1, bool mirror, bool flag, float moveRate, float frameTime, int restarts,
                              bool screenSpace, int kind, IOverlayGraphicProvider* provider);
    virtual void AddAnimation(std::shared_ptr<TAnimatedTexture> animation, TVec2 start, TVec2 end, TColor colour0,
                              TColor colour1, bool mirror, bool flag, float moveRate, float frameTime, int restarts,
                              bool screenSpace);
    virtual void AddImage(std::shared_ptr<TTexture> image, TVec2 start, TVec2 end, TColor colour0, TColor colour1,
                          float moveRate, int kind, IOverlayGraphicProvider* provider);
    virtual void AddImage(std::shared_ptr<TTexture> image, TVec2 start, TVec2 end, TColor colour0, TColor colour1,
                          float moveRate);
    virtual void AddText(uint32_t fontId, const TString& text, TVec2 start, TVec2 end, TColor colour0,
                         TColor colour1, float moveRate);
    // The point is in the reference window's coordinates; the reference
    // window must outlive the animation.
    virtual void PlaySingleAnimation(std::shared_ptr<TAnimatedTexture> animation, int x, int y,
                                     TWindow* referenceWindow);
    virtual void StopSingleAnimation();
    // Two lines: the appeal the building would bring, or that it brings
    // none (0 or less).
    virtual void ShowAppealMessage(int appeal, TPoint point, TColor colour);
    virtual void HideAppealMessage();

    int CountAnimations() const { return static_cast<int>(mAnimationList.size()); }
    int CountImages() const { return static_cast<int>(mImageList.size()); }
    int CountTexts() const { return static_cast<int>(mTextList.size()); }
    // The current frame of the oldest animation; -1 when none.
    int GetFirstAnimationFrame() const;
    bool IsAppealMessageVisible() const { return mAppealVisible; }
    const TString& GetAppealLine(int line) const { return line == 0 ? mAppealLine1 : mAppealLine2; }
    TColor GetAppealColour() const { return mAppealColour; }
    TPoint GetAppealPoint() const { return mAppealPoint; }

private:
    struct TGlide {
        TColor mColour0;
        TColor mColour1;
        TVec2 mStart;
        TVec2 mEnd;
        float mT = 0.0f;
        float mMoveRate = 0.0f;

        TVec2 Position() const;
        TColor Colour() const;
    };
    struct TAnimationItem : TGlide {
        std::shared_ptr<TAnimatedTexture> mAnimation;
        float mFrameTime = 0.0f;
        float mElapsed = 0.0f;
        int mFrame = 0;
        int mKind = 0;
        bool mMirror = false;
        bool mFlag = false;
        IOverlayGraphicProvider* mProvider = nullptr;
        int mRestarts = 0;
        bool mScreenSpace = false;
        bool mInUse = false;
    };
    struct TImageItem : TGlide {
        std::shared_ptr<TTexture> mImage;
        int mKind = 0;
        IOverlayGraphicProvider* mProvider = nullptr;
        bool mInUse = false;
    };
    struct TTextItem : TGlide {
        uint32_t mFontId = 0;
        TString mText;
        bool mInUse = false;
    };

    // The first free item of the pool, cleared, set to glide as given and
    // listed last; null when the pool is full.
    template <class Pool>
    static typename Pool::value_type* TakeSlot(Pool& pool, std::vector<int>& list, const TGlide& glide);
    void UpdateImages(float step);
    void UpdateTexts(float step);
    void UpdateAnimations(float step);
    TVec2 ViewOrigin() const;

    CFrameClock mClock;
    float mTimeScale = 1.0f;
    std::array<TAnimationItem, kMaxAnimations> mAnimations;
    std::array<TImageItem, kMaxImages> mImages;
    std::array<TTextItem, kMaxTexts> mTexts;
    // The live items' slots, oldest first.
    std::vector<int> mAnimationList;
    std::vector<int> mImageList;
    std::vector<int> mTextList;

    std::shared_ptr<TAnimatedTexture> mSingle;
    TPoint mSinglePoint;
    TWindow* mSingleReference = nullptr;
    int mSingleFrame = 0;
    float mSingleElapsed = 0.0f;

    bool mAppealVisible = false;
    TString mAppealLine1;
    TString mAppealLine2;
    TPoint mAppealPoint;
    TColor mAppealColour;

    CTextDrawer mPlainDrawer;
    CTextDrawer mNumberDrawer;
    CTextDrawer mAppealDrawer;
};

} // namespace ui
