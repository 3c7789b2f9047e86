// The renderer front end through which every drawing call passes.
#include "core/graphics/renderer.h"

#include "core/graphics/drawrecorder.h"
#include "core/graphics/platform.h"
#include "core/graphics/texture.h"
#include "core/platform/application.h"
#include "core/platform/log.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Checks and tracks the drawing state, then hands requests to the display layer. BeginDraw or
// BeginRenderTarget opens drawing, Begin2d or Begin3d opens a block inside it, and DrawVertices
// and DrawIndexedVertices refuse to run outside a block; the flags for this live in
// TRendererState. Both draw calls also report to a draw recorder if there is one. Draw windows are
// kept by the display layer, while the stack of viewports is kept here and its top is sent on as
// the clip.
TRenderer* gRenderer = nullptr;

TRect Intersect(const TRect& a, const TRect& b)
{
    TRect r;
    r.SetIntersection(a, b);
    return r;
}

// A 2-D or 3-D block (the mode, "2d" or "3d") begins only inside a frame
// or a render target and never inside another block; a refusal is logged.
bool MayBegin(const TRendererState& state, bool drawing, const char* mode)
{
    if (state.mIn2d) {
        WriteLog("Begin%s called when already in Begin2d state", mode);
        return false;
    }
    if (state.mIn3d) {
        WriteLog("Begin%s called when already in Begin3d state", mode);
        return false;
    }
    if (!drawing) {
        WriteLog("ERROR: Calling Begin%s outside of a BeginDraw or BeginRenderTarget block!", mode);
        return false;
    }
    return true;
}

// Tells the recorder where a 2-D draw call onto the frame lands.
void Record(TDrawRecorder& recorder, const TRenderer& renderer, const TVertexArray& vertices)
{
    // Only 2-D draws onto the frame land where their vertices say.
    const int kind = vertices.GetKind();
    if (!renderer.IsIn2d() || renderer.IsInRenderTarget() || vertices.GetCount() <= 0 ||
        (kind != TVertexArray::kTransformed && kind != TVertexArray::kScreen))
        return;
    const auto* first = static_cast<const TVertex*>(vertices.GetVertices());
    const TVertex* last = first + vertices.GetCount();
    float left = first->x, right = first->x, top = first->y, bottom = first->y;
    uint32_t alpha = 0;
    for (const TVertex* v = first; v != last; ++v) {
        left = std::min(left, v->x);
        right = std::max(right, v->x);
        top = std::min(top, v->y);
        bottom = std::max(bottom, v->y);
        // The diffuse colour holds alpha in its top byte; the most opaque vertex stands for the
        // whole draw.
        alpha = std::max(alpha, v->diffuse.mValue >> 24);
    }
    // Vertices of the 2-D mode lie in the draw window.
    const TRect window =
        kind == TVertexArray::kScreen ? TRect(0, 0, 0, 0) : renderer.GetDrawWindow();
    TDrawRecorder::TDrawn drawn;
    // Rounds outwards to whole pixels: with the window at 100, vertices from 10.2 to 20.5 cover
    // 110 to 121.
    drawn.mRect = TRect(window.mLeft + static_cast<int>(std::floor(left)),
                        window.mTop + static_cast<int>(std::floor(top)),
                        window.mLeft + static_cast<int>(std::ceil(right)),
                        window.mTop + static_cast<int>(std::ceil(bottom)));
    drawn.mClip = renderer.GetViewport();
    drawn.mAlpha = static_cast<float>(alpha) / 255.0f;
    if (std::shared_ptr<TTexture> texture = renderer.GetTexture()) {
        // The texture's corners follow the vertices' corners: the one at
        // the top-left vertex may lie at any corner of the texture.
        const TTextureData& data = *texture->GetData();
        const auto width = static_cast<float>(data.mSurfaceWidth);
        const auto height = static_cast<float>(data.mSurfaceHeight);
        const TVertex* topLeft = first;
        const TVertex* bottomRight = first;
        for (const TVertex* v = first; v != last; ++v) {
            // The smallest sum of x and y marks the top-left vertex of an upright rectangle and
            // the largest the bottom-right, whatever order the vertices come in. On a tie the
            // earlier vertex stays.
            if (v->x + v->y < topLeft->x + topLeft->y)
                topLeft = v;
            if (v->x + v->y > bottomRight->x + bottomRight->y)
                bottomRight = v;
        }
        drawn.mTexture = std::move(texture);
        // Texture coordinates become texels of the surface: u 0.25 on a surface 256 wide gives 64.
        drawn.mU0 = topLeft->u * width;
        drawn.mV0 = topLeft->v * height;
        drawn.mU1 = bottomRight->u * width;
        drawn.mV1 = bottomRight->v * height;
    }
    recorder.Drawn(drawn);
}

} // namespace

TDrawParams::TDrawParams(const TVec2& position, float alpha, float scale, int flags) : mAlpha(alpha), mFlags(flags)
{
    if (scale != 1.0f)
        mTransform.ScaleUniform(scale);
    // Written after the scale so that the position itself is not scaled; row 2 holds the
    // translation.
    mTransform.m[2][0] = position.x;
    mTransform.m[2][1] = position.y;
    mTransform.m[2][2] = 1.0f;
}

void TDrawParams::Assign(const TDrawParams& other)
{
    *this = other;
}

void T2dDrawScope::End()
{
    if (mBegan) {
        // Cleared first, so a second End does nothing and the 2-D block is closed once.
        mBegan = false;
        TRenderer::Instance()->End2d();
    }
}

TRenderer* TRenderer::Instance()
{
    // Made on first use without a lock, so the first call must not overlap with one from another
    // thread. After Shutdown the next call makes a new renderer.
    if (!gRenderer)
        gRenderer = new TRenderer;
    return gRenderer;
}

void TRenderer::Shutdown()
{
    delete gRenderer;
    gRenderer = nullptr;
}

TRenderer::TRenderer() : mState(std::make_unique<TRendererState>()) { }

TRenderer::~TRenderer()
{
    // A display layer made elsewhere belongs to its maker and is left alone.
    if (mOwnsPlatform)
        delete TPlatform::Instance();
}

// The display layer is made on first use; a host (or a test) that made it
// already keeps it.
TPlatform* TRenderer::Platform() const
{
    if (!TPlatform::Instance()) {
        TPlatform::Create();
        mOwnsPlatform = true;
    }
    return TPlatform::Instance();
}

bool TRenderer::BeginDraw()
{
    if (TDrawRecorder* recorder = TDrawRecorder::Get())
        recorder->BeginFrame();
    mState->mDrawing = Platform()->BeginDraw();
    return mState->mDrawing;
}

void TRenderer::EndDraw()
{
    TApplication* application = TApplication::Instance();
    RecordFrameTime(application ? application->GetTimer() : 0);
    // The overlay is drawn while mDrawing is still set, because MayBegin refuses a block once it
    // is cleared.
    if (mState->mShowOverlay)
        DrawOverlay();
    mState->mDrawing = false;
    Platform()->EndDraw(true);
}

void TRenderer::RecordFrameTime(uint32_t now)
{
    TRendererState& s = *mState;
    s.mFrameTimes[s.mFrameIndex] = now;
    // The rate is worked out once per trip round the ring, when the index returns to 0. The time
    // since slot 0 is then counted as fifteen frames: 250 ms gives 60 frames a second.
    s.mFrameIndex = (s.mFrameIndex + 1) % TRendererState::kFrameRing;
    if (s.mFrameIndex != 0)
        return;
    // Fifteen frames inside one millisecond would divide by zero.
    const uint32_t elapsed = now - s.mFrameTimes[0];
    if (elapsed != 0)
        s.mFps = 15000.0f / static_cast<float>(elapsed);
}

bool TRenderer::Begin2d()
{
    if (!MayBegin(*mState, IsDrawing(), "2d"))
        return false;
    mState->mIn2d = Platform()->Begin2d();
    return mState->mIn2d;
}

bool TRenderer::Begin3d()
{
    if (!MayBegin(*mState, IsDrawing(), "3d"))
        return false;
    mState->mIn3d = Platform()->Begin3d();
    return mState->mIn3d;
}

void TRenderer::End2d()
{
    if (!mState->mIn2d) {
        WriteLog("End2d called when not in Begin2d state");
        return;
    }
    // Just logged: the block is closed all the same, so a leftover flag cannot make a later
    // Begin2d fail.
    if (!IsDrawing())
        WriteLog("ERROR: Calling End2d after EndDraw or EndRenderTarget!");
    Platform()->End2d();
    mState->mIn2d = false;
}

void TRenderer::End3d()
{
    if (!mState->mIn3d) {
        WriteLog("End3d called when not in Begin3d state");
        return;
    }
    if (!IsDrawing())
        WriteLog("Calling End3d after EndDraw or EndRenderTarget!");
    Platform()->End3d();
    mState->mIn3d = false;
}

void TRenderer::DrawVertices(int primitive, const TVertexArray& vertices)
{
    if (!mState->mIn2d && !mState->mIn3d) {
        WriteLog("DrawVertices called when not in Begin2d or Begin3d state");
        return;
    }
    if (TDrawRecorder* recorder = TDrawRecorder::Get())
        Record(*recorder, *this, vertices);
    Platform()->DrawVertices(primitive, vertices);
}

void TRenderer::DrawIndexedVertices(int primitive, const TVertexArray& vertices, const uint16_t* indices, int count)
{
    if (!mState->mIn2d && !mState->mIn3d) {
        WriteLog("DrawIndexedVertices called when not in Begin2d or Begin3d state");
        return;
    }
    // The recorder gets the whole vertex array, including vertices that no index picks.
    if (TDrawRecorder* recorder = TDrawRecorder::Get())
        Record(*recorder, *this, vertices);
    Platform()->DrawIndexedVertices(primitive, vertices, indices, count);
}

void TRenderer::SetTexture(const std::shared_ptr<TTexture>& texture)
{
    // A simple texture counts as none, and the state and the display layer get the same pointer,
    // so both agree that the draw is untextured.
    mState->mTexture = texture && texture->IsSimple() ? nullptr : texture;
    Platform()->SetTexture(mState->mTexture);
}

void TRenderer::FillRect(const TRect& rect, const TColor& colour, const std::shared_ptr<TTexture>& texture)
{
    // A rectangle in a texture is already in the texture's own coordinates and needs no shift.
    if (texture) {
        Platform()->FillRect(rect, colour, texture);
        return;
    }
    const TRect window = GetDrawWindow();
    // The caller's rectangle is relative to the draw window: left 10 in a window at 100 becomes
    // 110. The cut below keeps the fill inside the window.
    const TRect moved(rect.mLeft + window.mLeft, rect.mTop + window.mTop, rect.mRight + window.mLeft,
        rect.mBottom + window.mTop);
    Platform()->FillRect(Intersect(moved, window), colour, nullptr);
}

void TRenderer::SetBlendMode(int mode)
{
    Platform()->SetBlendMode(mode);
}

int TRenderer::GetBlendMode() const
{
    return Platform()->GetBlendMode();
}

void TRenderer::SetCullMode(int mode)
{
    Platform()->SetCullMode(mode);
}

void TRenderer::SetTextureFiltering(int mode)
{
    Platform()->SetTextureFiltering(mode);
}

void TRenderer::SetTextureAddressMode(int u, int v)
{
    Platform()->SetTextureAddress(u, v);
}

bool TRenderer::RequiresSquareTextures() const
{
    return Platform()->GetData()->mSquareTexturesOnly;
}

TRect TRenderer::GetDrawWindow() const
{
    return Platform()->GetDrawWindow();
}

void TRenderer::PushDrawWindow(const TRect& rect)
{
    Platform()->PushDrawWindow(rect);
}

void TRenderer::PopDrawWindow()
{
    Platform()->PopDrawWindow();
}

TRect TRenderer::GetViewport() const
{
    // The zero rectangle stands for no viewport; the display layer's FillRect tests for it and
    // then uses the whole target.
    return mState->mViewports.empty() ? TRect(0, 0, 0, 0) : mState->mViewports.back();
}

void TRenderer::PushViewport(const TRect& rect)
{
    mState->mViewports.push_back(rect);
    Platform()->SetClipRect(rect);
}

void TRenderer::SetViewport(const TRect& rect)
{
    if (mState->mViewports.empty())
        mState->mViewports.push_back(rect);
    else
        mState->mViewports.back() = rect;
    Platform()->SetClipRect(rect);
}

void TRenderer::PopViewport()
{
    // The last entry is not popped, so there is a viewport left to send to the display layer.
    if (mState->mViewports.size() < 2)
        return;
    mState->mViewports.pop_back();
    Platform()->SetClipRect(mState->mViewports.back());
}

bool TRenderer::BeginRenderTarget(const std::shared_ptr<TTexture>& texture, int kind)
{
    // Refused during a frame or another target, since the target is drawn in the same back buffer.
    if (!texture || texture->IsSimple() || IsDrawing())
        return false;
    const bool began = Platform()->BeginRenderTarget(texture, kind);
    // Setting mDrawing lets Begin2d and Begin3d pass their check while the target is open.
    mState->mInRenderTarget = mState->mDrawing = began;
    return began;
}

void TRenderer::EndRenderTarget()
{
    Platform()->EndRenderTarget();
    mState->mInRenderTarget = mState->mDrawing = false;
}

void TRenderer::SetOption(const TString& name, const TString& value)
{
    // The renderer keeps its own flag for this option, and the display layer still receives it.
    if (name == "fps")
        mState->mFpsOption = value.ToInt() != 0;
    Platform()->SetOption(name, value);
}

TString TRenderer::GetOption(const TString& name) const
{
    return Platform()->GetOption(name);
}

bool TRenderer::ToggleDebugOverlay()
{
    mState->mShowOverlay = !mState->mShowOverlay;
    // Gives the state before the switch: turning the overlay on returns false.
    return !mState->mShowOverlay;
}
