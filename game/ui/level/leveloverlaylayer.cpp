// One layer of the level's short-lived graphics.
#include "game/ui/level/leveloverlaylayer.h"

#include "core/graphics/animatedtexture.h"
#include "core/graphics/renderer.h"
#include "game/core/corecontainer.h"
#include "game/engine/assetmanager.h"
#include "game/engine/gameengine.h"
#include "game/engine/level.h"
#include "game/ui/level/levelbackground.h"

#include <algorithm>

namespace ui {

namespace {

// Keeps short-lived animations, images and texts in fixed pools, and moves, recolours, retires and
// draws them. An Add call claims a free slot through TakeSlot, which also puts its number at the
// end of that pool's list. OnTimer walks the lists to advance mT, and Draw turns mT into a
// position and a colour. A slot's mInUse flag and its place in the list must change together. The
// single animation and the appeal message live outside the pools and last until stopped, hidden or
// replaced. PostCreate has to run first, since it sets the fonts and starts the clock and the
// frame timer.
constexpr uint32_t kPlainFont = core::MakeId("FNTP");
constexpr uint32_t kNumberFont = core::MakeId("FNTN");
constexpr uint32_t kAppealFont = core::MakeId("FNTD");
constexpr float kAppealScale = 0.7f;

// t isn't clamped here; the updates keep mT from passing 1. From 100 to 200 at t 0.25 gives 100 +
// 100 * 0.25 = 125.
float Lerp(float from, float to, float t)
{
    return from + (to - from) * t;
}

} // namespace

TVec2 CLevelOverlaylayer::TGlide::Position() const
{
    return TVec2(Lerp(mStart.x, mEnd.x, mT), Lerp(mStart.y, mEnd.y, mT));
}

// Alpha is blended like the other channels, so an item fades out when colour1 has alpha 0: from 1
// to 0 at mT 0.75 leaves 0.25.
TColor CLevelOverlaylayer::TGlide::Colour() const
{
    return TColor(Lerp(mColour0.mRed, mColour1.mRed, mT), Lerp(mColour0.mGreen, mColour1.mGreen, mT),
                  Lerp(mColour0.mBlue, mColour1.mBlue, mT), Lerp(mColour0.mAlpha, mColour1.mAlpha, mT));
}

void CLevelOverlaylayer::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mTimeScale = 1.0f;
    mClock.Start(GameTime());
    mSingle.reset();
    // The capacities match the pool sizes and a slot is listed at most once, so adding an item
    // doesn't reallocate a list.
    mAnimationList.reserve(kMaxAnimations);
    mImageList.reserve(kMaxImages);
    mTextList.reserve(kMaxTexts);
    engine::CAssetManager& assets = engine::GetGameEngine().GetAssets();
    mPlainDrawer.SetFont(assets.GetFont(kPlainFont));
    mNumberDrawer.SetFont(assets.GetFont(kNumberFont));
    mAppealDrawer.SetFont(assets.GetFont(kAppealFont));
    StartFrameTimer(*this);
}

// Scans from slot 0, so slot numbers say nothing about age; the list order does. With slots 0 and
// 2 taken, the next item gets slot 1 and goes to the end of the list.
template <class Pool>
typename Pool::value_type* CLevelOverlaylayer::TakeSlot(Pool& pool, std::vector<int>& list, const TGlide& glide)
{
    for (size_t i = 0; i < pool.size(); ++i) {
        if (!pool[i].mInUse) {
            // Clearing first puts the derived fields back to their defaults, as the assignment
            // after it touches the TGlide part alone. mInUse is set later because the clearing
            // resets it.
            pool[i] = {};
            static_cast<TGlide&>(pool[i]) = glide;
            pool[i].mInUse = true;
            list.push_back(static_cast<int>(i));
            return &pool[i];
        }
    }
    return nullptr;
}

void CLevelOverlaylayer::AddAnimation(std::shared_ptr<TAnimatedTexture> animation, TVec2 start, TVec2 end,
                                      TColor colour0, TColor colour1, bool mirror, bool flag, float moveRate,
                                      float frameTime, int restarts, bool screenSpace, int kind,
                                      IOverlayGraphicProvider* provider)
{
    TAnimationItem* item = TakeSlot(mAnimations, mAnimationList,
                                    {.mColour0 = colour0, .mColour1 = colour1, .mStart = start, .mEnd = end,
                                     .mMoveRate = moveRate});
    // The caller isn't told of a full pool, and the provider of a dropped item gets no
    // OnOverlayItemDone.
    if (!item)
        return;
    item->mAnimation = std::move(animation);
    item->mMirror = mirror;
    item->mFlag = flag;
    item->mFrameTime = frameTime;
    item->mRestarts = restarts;
    item->mScreenSpace = screenSpace;
    item->mKind = kind;
    // Kept as a plain pointer and called when the item ends, so the provider must live at least
    // that long.
    item->mProvider = provider;
}

void CLevelOverlaylayer::AddAnimation(std::shared_ptr<TAnimatedTexture> animation, TVec2 start, TVec2 end,
                                      TColor colour0, TColor colour1, bool mirror, bool flag, float moveRate,
                                      float frameTime, int restarts, bool screenSpace)
{
    AddAnimation(std::move(animation), start, end, colour0, colour1, mirror, flag, moveRate, frameTime, restarts,
                 screenSpace, 0, nullptr);
}

void CLevelOverlaylayer::AddImage(std::shared_ptr<TTexture> image, TVec2 start, TVec2 end, TColor colour0,
                                  TColor colour1, float moveRate, int kind, IOverlayGraphicProvider* provider)
{
    TImageItem* item = TakeSlot(mImages, mImageList,
                                {.mColour0 = colour0, .mColour1 = colour1, .mStart = start, .mEnd = end,
                                 .mMoveRate = moveRate});
    if (!item)
        return;
    item->mImage = std::move(image);
    item->mKind = kind;
    item->mProvider = provider;
}

void CLevelOverlaylayer::AddImage(std::shared_ptr<TTexture> image, TVec2 start, TVec2 end, TColor colour0,
                                  TColor colour1, float moveRate)
{
    AddImage(std::move(image), start, end, colour0, colour1, moveRate, 0, nullptr);
}

void CLevelOverlaylayer::AddText(uint32_t fontId, const TString& text, TVec2 start, TVec2 end, TColor colour0,
                                 TColor colour1, float moveRate)
{
    TTextItem* item = TakeSlot(mTexts, mTextList,
                               {.mColour0 = colour0, .mColour1 = colour1, .mStart = start, .mEnd = end,
                                .mMoveRate = moveRate});
    if (!item)
        return;
    item->mFontId = fontId;
    item->mText = text;
}

void CLevelOverlaylayer::PlaySingleAnimation(std::shared_ptr<TAnimatedTexture> animation, int x, int y,
                                             TWindow* referenceWindow)
{
    // A new request replaces a running one at once; frame and elapsed time go back to 0 so that it
    // doesn't begin midway.
    mSingle = std::move(animation);
    mSinglePoint = TPoint{x, y};
    mSingleReference = referenceWindow;
    mSingleFrame = 0;
    mSingleElapsed = 0.0f;
}

void CLevelOverlaylayer::StopSingleAnimation()
{
    mSingle.reset();
    mSingleReference = nullptr;
}

void CLevelOverlaylayer::ShowAppealMessage(int appeal, TPoint point, TColor colour)
{
    // The lines are built here once, so a changed appeal needs another call. An appeal of 0
    // already takes the other pair of lines.
    if (appeal > 0) {
        mAppealLine1 = LookupString("IDS_LEVEL_APPEAL_LINE1");
        mAppealLine1.Replace("*", engine::CGameEngine::FormatNumber(appeal), TString::kReplaceAll);
        mAppealLine2 = LookupString("IDS_LEVEL_APPEAL_LINE2");
    } else {
        mAppealLine1 = LookupString("IDS_LEVEL_NO_APPEAL_LINE1");
        mAppealLine2 = LookupString("IDS_LEVEL_NO_APPEAL_LINE2");
    }
    mAppealPoint = point;
    mAppealColour = colour;
    mAppealVisible = true;
}

void CLevelOverlaylayer::HideAppealMessage()
{
    mAppealVisible = false;
}

int CLevelOverlaylayer::GetFirstAnimationFrame() const
{
    return mAnimationList.empty() ? -1 : mAnimations[static_cast<size_t>(mAnimationList.front())].mFrame;
}

TVec2 CLevelOverlaylayer::ViewOrigin() const
{
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    return level ? TVec2(static_cast<float>(level->mViewLeft), static_cast<float>(level->mViewTop)) : TVec2();
}

bool CLevelOverlaylayer::OnTimer()
{
    // One scaled step feeds the single animation and the three pools, so mTimeScale speeds up or
    // slows them alike.
    const float step = mClock.Step(GameTime()) * mTimeScale;
    if (WindowCast<CLevelBackground>(GetParent())) {
        const TVec2 origin = ViewOrigin();
        MoveTo(static_cast<int>(origin.x), static_cast<int>(origin.y));
    }
    if (mSingle) {
        mSingleElapsed += step;
        const int frames = mSingle->GetFrameCount();
        // The half second is shared out among the frames: with 10 frames each takes 0.05 s, so
        // 0.22 s shows frame 4. From 0.5 s on the last frame stays. An animation without frames
        // gives -1 and skips the division.
        mSingleFrame = mSingleElapsed >= kSingleDuration || frames <= 0
                           ? frames - 1
                           : static_cast<int>(mSingleElapsed / (kSingleDuration / static_cast<float>(frames)));
    }
    UpdateImages(step);
    UpdateTexts(step);
    UpdateAnimations(step);
    return true;
}

void CLevelOverlaylayer::UpdateImages(float step)
{
    // Finished items go before the others move, so one that reaches mT 1 in this tick keeps its
    // slot until the next and can be drawn at its end point.
    std::erase_if(mImageList, [this](int slot) {
        TImageItem& item = mImages[static_cast<size_t>(slot)];
        if (item.mT < 1.0f)
            return false;
        // The provider is told before the clearing, which wipes mProvider and mKind and frees the
        // slot.
        if (item.mProvider)
            item.mProvider->OnOverlayItemDone(item.mKind);
        item = {};
        return true;
    });
    for (int slot : mImageList) {
        TImageItem& item = mImages[static_cast<size_t>(slot)];
        // At a rate of 0.5 a step of 0.1 s adds 0.05, so the glide takes 2 s. At a rate of 0 the
        // item stays at its start and keeps its slot.
        item.mT = std::min(item.mT + item.mMoveRate * step, 1.0f);
    }
}

void CLevelOverlaylayer::UpdateTexts(float step)
{
    std::erase_if(mTextList, [this](int slot) {
        TTextItem& item = mTexts[static_cast<size_t>(slot)];
        if (item.mT < 1.0f)
            return false;
        item = {};
        return true;
    });
    for (int slot : mTextList) {
        TTextItem& item = mTexts[static_cast<size_t>(slot)];
        item.mT = std::min(item.mT + item.mMoveRate * step, 1.0f);
    }
}

void CLevelOverlaylayer::UpdateAnimations(float step)
{
    std::erase_if(mAnimationList, [this](int slot) {
        TAnimationItem& item = mAnimations[static_cast<size_t>(slot)];
        const int frames = item.mAnimation ? item.mAnimation->GetFrameCount() : 0;
        // Glide and frames must both be through: at mT 1 with 8 frames the item stays until mFrame
        // is 7. A null animation counts 0 frames and ends with its glide.
        if (item.mT < 1.0f || item.mFrame + 1 < frames || item.mRestarts > 0)
            return false;
        if (item.mProvider)
            item.mProvider->OnOverlayItemDone(item.mKind);
        item = {};
        return true;
    });
    for (int slot : mAnimationList) {
        TAnimationItem& item = mAnimations[static_cast<size_t>(slot)];
        item.mT += item.mMoveRate * step;
        if (item.mT >= 1.0f) {
            // A restart rewinds glide and frames together, so 2 restarts make 3 runs.
            if (item.mRestarts > 0) {
                --item.mRestarts;
                item.mT = 0.0f;
                item.mFrame = 0;
                item.mElapsed = 0.0f;
            } else {
                item.mT = 1.0f;
            }
        }
        item.mElapsed += step;
        const int last = item.mAnimation ? item.mAnimation->GetFrameCount() - 1 : 0;
        // A frame time of 0 or less shows the last frame at once. Otherwise 0.25 s at 0.1 s a
        // frame gives frame 2.
        const int frame = item.mFrameTime > 0.0f ? static_cast<int>(item.mElapsed / item.mFrameTime) : last;
        // Past its end the animation holds the last frame. The inner max keeps the upper bound
        // from being -1 when there are no frames, as clamp needs its bounds in order.
        item.mFrame = std::clamp(frame, 0, std::max(last, 0));
    }
}

void CLevelOverlaylayer::Draw()
{
    TRenderer* renderer = TRenderer::Instance();
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    const TVec2 own(static_cast<float>(GetRect().mLeft), static_cast<float>(GetRect().mTop));

    if (mSingle && mSingleReference) {
        TPoint point = mSinglePoint;
        // Converted at each draw, through the screen into this layer's coordinates, so the
        // animation follows the reference window when that moves.
        mSingleReference->ClientToScreen(point);
        ScreenToClient(point);
        mSingle->SetCurrentFrame(mSingleFrame);
        TDrawParams params(TVec2(static_cast<float>(point.x - 25), static_cast<float>(point.y - 30)));
        mSingle->Draw(params);
    }
    if (mAppealVisible) {
        const float x = static_cast<float>(mAppealPoint.x);
        const float y = static_cast<float>(mAppealPoint.y);
        mAppealDrawer.DrawColoured(x, y - 20.0f, mAppealLine1, 1.0f, kAppealScale, mAppealColour, true);
        mAppealDrawer.DrawColoured(x, y, mAppealLine2, 1.0f, kAppealScale, mAppealColour, true);
    }

    const TVec2 view = ViewOrigin();
    for (int slot : mAnimationList) {
        TAnimationItem& item = mAnimations[static_cast<size_t>(slot)];
        if (!item.mAnimation)
            continue;
        TVec2 position = item.Position();
        position = TVec2(position.x - own.x, position.y - own.y);
        // With the layer at 0 and the view's left at 250, a map item at 900 draws at 650 and a
        // screen-space one at 900.
        if (!item.mScreenSpace)
            position = TVec2(position.x - view.x, position.y - view.y);
        const TColor colour = item.Colour();
        // Without a pivot the frame's registration point goes on the
        // position, mirrored frames keeping it too.
        TDrawParams params(position, colour.mAlpha, 1.0f, item.mMirror ? TDrawParams::kMirrorX : 0);
        // The glide's alpha already went in through the constructor, so the tint carries alpha 1.
        params.mColor = TColor(colour.mRed, colour.mGreen, colour.mBlue, 1.0f);
        params.mBlendMode = TRenderer::kBlendNormal;
        // The current frame is set on the texture, not passed with the draw, so it must be set
        // right before: items sharing one texture may be at different frames.
        item.mAnimation->SetCurrentFrame(item.mFrame);
        item.mAnimation->Draw(params);
    }
    for (int slot : mImageList) {
        const TImageItem& item = mImages[static_cast<size_t>(slot)];
        if (!item.mImage)
            continue;
        const TVec2 position = item.Position();
        // Images and texts take only the alpha of their colour; red, green and blue have no effect
        // on them.
        TDrawParams params(TVec2(position.x - own.x, position.y - own.y), item.Colour().mAlpha, 1.0f,
                           TDrawParams::kUsePivot);
        params.mBlendMode = TRenderer::kBlendNormal;
        item.mImage->Draw(params);
    }
    for (int slot : mTextList) {
        const TTextItem& item = mTexts[static_cast<size_t>(slot)];
        const TVec2 position = item.Position();
        // Any id other than kPlainFont ends up with the number font.
        CTextDrawer& drawer = item.mFontId == kPlainFont ? mPlainDrawer : mNumberDrawer;
        drawer.Draw(position.x - own.x, position.y - own.y, item.mText, item.Colour().mAlpha, 1.0f, true);
    }
}

} // namespace ui
