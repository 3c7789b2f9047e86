// The display layer's drawing state: 2-D and 3-D modes, blend modes, texture
// binding, draw windows and clip, the 2-D projection, fills, draw calls,
// render targets and the texel calibration.
#include "core/graphics/display.h"
#include "core/graphics/dxcontext.h"
#include "core/graphics/platform.h"
#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "core/platform/log.h"
#include "core/platform/settings.h"

#include "port/display/device.h"
#include "port/display/surface.h"

#include <algorithm>
#include <cstring>

namespace {

// Turns drawing requests into render states, transforms and draw calls on the device, with the
// shared state held in TPlatformData. Begin2d and Begin3d set up a known group of states that
// later setters change one by one. Changes of draw window, clip or texel offset mark the 2-D
// projection dirty, and the next draw in a 2-D block rebuilds it. Render targets are drawn in the
// back buffer and copied to the texture at the end; for target kind 4 the picture's alpha travels
// in the colour channels, so SetBlendMode, ApplyStageStates, FillRect and the copy must agree on
// that scheme.
TRect Intersect(const TRect& a, const TRect& b)
{
    TRect r;
    r.SetIntersection(a, b);
    return r;
}

TTextureAddress ToAddress(int mode)
{
    // Values other than 1 and 2 clamp, so the 0 passed by Begin2d keeps linear filtering at an
    // image's edge from mixing in texels of the opposite edge.
    return mode == 1 ? TTextureAddress::kWrap : mode == 2 ? TTextureAddress::kMirror : TTextureAddress::kClamp;
}

TDeviceColor ToDevice(const TColor& c)
{
    return {c.mRed, c.mGreen, c.mBlue, c.mAlpha};
}

TVertexKind ToKind(int kind)
{
    if (kind == 1 || kind == 2)
        return TVertexKind::kTransformed;
    return kind == TVertexArray::kScreen ? TVertexKind::kScreen : TVertexKind::kLit;
}

// A channel of a raw pixel brought to 8 bits.
uint32_t Channel8(uint32_t pixel, uint32_t mask)
{
    if (!mask)
        return 0;
    const int low = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    // The shift brings the mask's top bit to bit 7. Mask 0xF800 has low 11 and 5 bits, so it
    // shifts right by 8 and a full channel reads 0xF8; mask 0x001F gives -3 and shifts left by 3.
    const int shift = low + bits - 8;
    const uint32_t value = pixel & mask;
    return (shift >= 0 ? value >> shift : value << -shift) & 0xFF;
}

} // namespace

bool TPlatform::Begin2d()
{
    TPlatformData& d = *mData;
    if (d.mDevice) {
        TRenderStates& s = d.mDevice->States();
        s.mSpecular = false;
        s.mClipping = false;
        s.mLighting = false;
    }
    SetTextureAddress(0, 0);
    SetZEnable(false);
    SetZWrite(false);
    SetCullMode(0);
    SetBlendMode(TRenderer::kBlendNormal);
    SetTextureFiltering(1);
    SetWorldTransform(TMat4());
    SetViewTransform(TMat4());
    // The matrix is not built here: the first draw that needs it calls Rebuild2dProjection, after
    // any change of window or clip made in between.
    d.mProjectionDirty = true;
    return true;
}

bool TPlatform::Begin3d()
{
    TPlatformData& d = *mData;
    if (d.mDevice) {
        TRenderStates& s = d.mDevice->States();
        s.mSpecular = !d.mNoSpecular;
        s.mClipping = true;
    }
    SetZEnable(true);
    SetZWrite(true);
    SetTextureAddress(1, 1);
    SetCullMode(3);
    SetBlendMode(TRenderer::kBlendNormal);
    SetTextureFiltering(1);
    if (d.mDevice)
        d.mDevice->SetTransform(TTransformKind::kProjection, TDeviceMatrix());
    SetProjectionTransform(d.mProjection);
    return true;
}

void TPlatform::End2d()
{
    // Goes through the renderer rather than the device, so that the renderer's record of the bound
    // texture is cleared as well.
    TRenderer::Instance()->SetTexture(nullptr);
    SetWorldTransform(TMat4());
    SetViewTransform(TMat4());
}

void TPlatform::End3d() { }

void TPlatform::SetTexture(const std::shared_ptr<TTexture>& texture)
{
    if (!IsReady() || !mData->mDevice)
        return;
    mData->mDevice->SetTexture(texture ? texture->GetSurface() : nullptr);
    // The stage setup for an alpha target depends on whether a texture is bound, so it must be
    // redone after each binding.
    ApplyStageStates();
}

int TPlatform::GetBlendMode() const
{
    return mData->mBlendMode;
}

void TPlatform::SetBlendMode(int mode)
{
    TPlatformData& d = *mData;
    // Recorded before the device check, so GetBlendMode reports the requested mode even with no
    // device.
    d.mBlendMode = mode;
    if (!d.mDevice)
        return;
    TRenderStates& s = d.mDevice->States();
    // Kind 4 collects alpha in the colour channels, and ApplyStageStates fixes the source alpha at
    // 1 there. Normal blending then adds: draws of alpha 0.5 and 0.25 over the cleared buffer
    // leave 0.75 in the colour channels.
    const bool alphaTarget = d.mTargetTexture && d.mTargetKind == 4;
    auto set = [&s](TBlendFactor src, TBlendFactor dst) {
        s.mBlend = true;
        s.mSrcBlend = src;
        s.mDstBlend = dst;
    };
    switch (mode) {
    case TRenderer::kBlendNormal:
        set(TBlendFactor::kSrcAlpha, alphaTarget ? TBlendFactor::kOne : TBlendFactor::kInvSrcAlpha);
        break;
    case TRenderer::kBlendOpaque:
        s.mBlend = false;
        break;
    case TRenderer::kBlendAdditive:
        set(TBlendFactor::kSrcAlpha, TBlendFactor::kOne);
        break;
    case TRenderer::kBlendSubtractive:
        // On an ordinary target the destination is scaled by one minus the source colour, so a
        // source of 0.25 keeps three quarters of it. On an alpha target, mNewSubtractive adds full
        // white wherever something is drawn; without it the source replaces the destination,
        // because the source alpha is 1.
        if (!alphaTarget)
            set(TBlendFactor::kZero, TBlendFactor::kInvSrcColor);
        else if (d.mNewSubtractive)
            set(TBlendFactor::kOne, TBlendFactor::kOne);
        else
            set(TBlendFactor::kSrcAlpha, TBlendFactor::kInvSrcAlpha);
        break;
    case TRenderer::kBlendMultiply:
        set(TBlendFactor::kZero, TBlendFactor::kSrcColor);
        break;
    default:
        break;
    }
    ApplyStageStates();
}

// Stage 0 after the blend factors and after every texture binding.
void TPlatform::ApplyStageStates()
{
    TPlatformData& d = *mData;
    if (!d.mDevice)
        return;
    TRenderStates& s = d.mDevice->States();
    // A factor of all ones gives kArgFactor the value 1 in each channel, which the branches below
    // use for opaque alpha and for solid white.
    s.mTextureFactor = 0xFFFFFFFF;
    const bool alphaTarget = d.mTargetTexture && d.mTargetKind == 4;
    const bool opaqueAlpha = d.mBlendMode == TRenderer::kBlendOpaque
        || (d.mBlendMode == TRenderer::kBlendSubtractive && d.mNewSubtractive);
    if (!alphaTarget) {
        s.mColorOp = TTextureOp::kModulate;
        s.mColorArg1 = kArgTexture;
        if (d.mNewRenderBlend)
            s.mColorArg2 = kArgCurrent;
        if (opaqueAlpha) {
            s.mAlphaOp = TTextureOp::kSelectArg1;
            s.mAlphaArg1 = kArgFactor;
        } else {
            s.mAlphaOp = TTextureOp::kModulate;
            s.mAlphaArg1 = kArgTexture;
            s.mAlphaArg2 = kArgCurrent;
        }
        return;
    }
    s.mAlphaOp = TTextureOp::kSelectArg1;
    s.mAlphaArg1 = kArgFactor;
    if (d.mBlendMode == TRenderer::kBlendSubtractive && d.mNewSubtractive) {
        s.mColorOp = TTextureOp::kSelectArg1;
        s.mColorArg1 = kArgFactor;
    } else if (d.mDevice->Texture()) {
        // Spreads the texture's alpha over red, green and blue, since the back buffer's colour is
        // what CopyBackBufferAlphaToTexture reads. With mNewRenderBlend it is also multiplied by
        // the vertex alpha: 0.5 in the texture and 0.5 in the vertex give 0.25.
        s.mColorArg1 = kArgTexture | kArgAlphaReplicate;
        if (d.mNewRenderBlend) {
            s.mColorOp = TTextureOp::kModulate;
            s.mColorArg2 = kArgDiffuse | kArgAlphaReplicate;
        } else {
            s.mColorOp = TTextureOp::kSelectArg1;
        }
    } else {
        s.mColorOp = TTextureOp::kSelectArg1;
        s.mColorArg1 = kArgDiffuse | kArgAlphaReplicate;
    }
}

void TPlatform::SetCullMode(int mode)
{
    if (mData->mDevice)
        mData->mDevice->States().mCull
            = mode == 2 ? TCullMode::kClockwise : mode == 3 ? TCullMode::kCounterClockwise : TCullMode::kNone;
}

void TPlatform::SetShadeMode(int mode)
{
    if (mData->mDevice)
        mData->mDevice->States().mShade = mode == 2 ? TShadeMode::kGouraud : TShadeMode::kFlat;
}

void TPlatform::SetAmbientColor(const TColor& colour)
{
    if (mData->mDevice)
        mData->mDevice->States().mAmbient = ToDevice(colour);
}

void TPlatform::SetMaterial(const TMaterial& material)
{
    if (mData->mDevice)
        mData->mDevice->States().mMaterial = {ToDevice(material.mDiffuse), ToDevice(material.mAmbient),
            ToDevice(material.mSpecular), ToDevice(material.mEmissive), material.mPower};
}

void TPlatform::SetZEnable(bool on)
{
    mData->mZEnable = on;
    if (mData->mDevice)
        mData->mDevice->States().mDepthTest = on;
}

void TPlatform::SetZWrite(bool on)
{
    mData->mZWrite = on;
    if (mData->mDevice)
        mData->mDevice->States().mDepthWrite = on;
}

void TPlatform::SetTextureFiltering(int mode)
{
    if (!mData->mDevice || (mode != 0 && mode != 1))
        return;
    mData->mDevice->States().mFilter = mode == 0 ? TTextureFilter::kPoint : TTextureFilter::kLinear;
}

void TPlatform::SetTextureAddress(int u, int v)
{
    if (!mData->mDevice)
        return;
    mData->mDevice->States().mAddressU = ToAddress(u);
    mData->mDevice->States().mAddressV = ToAddress(v);
}

void TPlatform::SetDrawWindow(const TRect& rect)
{
    TPlatformData& d = *mData;
    if (!d.mDevice)
        return;
    d.mProjectionDirty = true;
    const TRect old = d.mViewport;
    d.mViewport = rect;
    // The device gets just the part inside the clip, while mViewport keeps the whole window, so a
    // later SetClipRect can widen the visible part again. If the viewport is refused, the old
    // window comes back and is applied.
    if (!ApplyViewport(Intersect(d.mViewport, d.mClipRect))) {
        WriteLog("Bad viewport: %d, %d, %d, %d", rect.mLeft, rect.mTop, rect.mRight, rect.mBottom);
        d.mViewport = old;
        ApplyViewport(Intersect(d.mViewport, d.mClipRect));
    }
}

void TPlatform::PushDrawWindow(const TRect& rect)
{
    // Saved even when there is no device and SetDrawWindow returns at once, so the matching pop
    // still finds its entry.
    mData->mDrawWindows.push_front(mData->mViewport);
    SetDrawWindow(rect);
}

void TPlatform::PopDrawWindow()
{
    TPlatformData& d = *mData;
    // An unmatched pop is a caller's fault; keep the current window.
    if (d.mDrawWindows.empty()) {
        WriteLog("PopDrawWindow called with no draw window pushed");
        return;
    }
    d.mViewport = d.mDrawWindows.front();
    d.mDrawWindows.pop_front();
    ApplyViewport(d.mViewport);
    d.mProjectionDirty = true;
}

TRect TPlatform::GetDrawWindow() const
{
    return mData->mViewport;
}

void TPlatform::SetClipRect(const TRect& rect)
{
    TPlatformData& d = *mData;
    d.mClipRect = rect;
    d.mProjectionDirty = true;
    ApplyViewport(Intersect(d.mViewport, d.mClipRect));
}

void TPlatform::Rebuild2dProjection()
{
    TPlatformData& d = *mData;
    const TRect r = Intersect(Intersect(d.mViewport, d.mTargetRect), d.mClipRect);
    const float w = static_cast<float>(std::max(0, r.mRight - r.mLeft));
    const float h = static_cast<float>(std::max(0, r.mBottom - r.mTop));
    // Vertices are measured from the draw window's corner, but the device viewport starts at the
    // clipped corner, so the projection has to skip the part cut off. A window from x 100 to 500
    // clipped at 150 has dx 50 and w 350; with t at -0.5 the projection runs from 50.5 to 400.5.
    const float dx = static_cast<float>(std::max(0, d.mClipRect.mLeft - d.mViewport.mLeft));
    const float dy = static_cast<float>(std::max(0, d.mClipRect.mTop - d.mViewport.mTop));
    const float t = d.mTexelOffset;
    const TDeviceMatrix ortho = TDeviceMatrix::OrthoOffCentre(dx - t, dx + w - t, dy + h - t, dy - t);
    TMat4 projection;
    // The raw copy needs both matrix types to hold their elements in the same layout and element
    // type.
    std::memcpy(projection.m, ortho.m, sizeof projection.m);
    SetProjectionTransform(projection);
}

void TPlatform::FillRect(const TRect& rect, const TColor& colour, const std::shared_ptr<TTexture>& texture)
{
    TPlatformData& d = *mData;
    TRenderer* renderer = TRenderer::Instance();
    // While drawing is open, a fill without a texture goes out as a quad, in order with the other
    // draw calls. An open 3-D block is closed first, because Begin2d refuses to start inside one,
    // and is reopened at the end.
    if (!texture && renderer->IsDrawing()) {
        const bool was3d = renderer->IsIn3d();
        if (was3d)
            renderer->End3d();
        const bool began = !renderer->IsIn2d() && renderer->Begin2d();
        const bool alphaTarget = d.mTargetTexture && d.mTargetKind == 4;
        TVertex vertices[4];
        TVec2 corners[4] = {{static_cast<float>(rect.mLeft), static_cast<float>(rect.mTop)},
            {static_cast<float>(rect.mRight), static_cast<float>(rect.mTop)},
            {static_cast<float>(rect.mRight), static_cast<float>(rect.mBottom)},
            {static_cast<float>(rect.mLeft), static_cast<float>(rect.mBottom)}};
        const TVec2 uv[2] = {{0.0f, 0.0f}, {1.0f, 1.0f}};
        const TColor solid(colour.mRed, colour.mGreen, colour.mBlue, 1.0f);
        // The rectangle is in target coordinates and 2-D vertices are relative to the draw window,
        // so the window's corner is subtracted: left 110 in a window at 100 becomes 10. The
        // colour's alpha counts just for an alpha target; elsewhere the quad is opaque.
        BuildQuadVertices(TVec2(static_cast<float>(-d.mViewport.mLeft), static_cast<float>(-d.mViewport.mTop)),
            vertices, corners, uv, TMat3(), alphaTarget ? colour.mAlpha : 1.0f, solid);
        const std::shared_ptr<TTexture> bound = renderer->GetTexture();
        renderer->SetTexture(nullptr);
        SetBlendMode(TRenderer::kBlendNormal);
        renderer->DrawVertices(6, TVertexArray(reinterpret_cast<const TVec3*>(vertices), 4));
        renderer->SetTexture(bound);
        if (began)
            renderer->End2d();
        if (was3d)
            renderer->Begin3d();
        return;
    }
    TSurface* surface = texture ? texture->GetSurface().get() : d.mBackBuffer;
    if (!surface)
        return;
    TRect bounds = texture ? TRect(0, 0, texture->GetWidth(), texture->GetHeight())
                           : Intersect(renderer->GetViewport(), d.mTargetRect);
    // The renderer reports an empty viewport stack as a zero rectangle; without this test such a
    // fill would be cut to nothing.
    if (!texture && renderer->GetViewport() == TRect(0, 0, 0, 0))
        bounds = d.mTargetRect;
    TRect cut = Intersect(rect, bounds);
    if (cut.mRight <= cut.mLeft || cut.mBottom <= cut.mTop)
        return;
    if (!texture && mHost->IsChildMode()) {
        const float s = mHost->GetViewportScale();
        cut = TRect(static_cast<int>(cut.mLeft * s), static_cast<int>(cut.mTop * s), static_cast<int>(cut.mRight * s),
            static_cast<int>(cut.mBottom * s));
    }
    const TPixelFormat& f = surface->Format();
    auto part = [](float c, uint32_t mask) {
        // Scales the mask in place and drops the bits that fall below it: 0.5 of mask 0x00FF0000
        // is 0x007F8000, masked to 0x007F0000. The channel has to lie between 0 and 1, or the
        // product leaves the mask's range.
        return static_cast<uint32_t>(static_cast<double>(c) * mask) & mask;
    };
    const uint32_t value = part(colour.mRed, f.mRedMask) + part(colour.mGreen, f.mGreenMask)
        + part(colour.mBlue, f.mBlueMask) + part(colour.mAlpha, f.mAlphaMask);
    const TRectI area{cut.mLeft, cut.mTop, cut.mRight, cut.mBottom};
    const TDisplayResult result = surface->Fill(&area, value);
    if (Failed(result))
        LogDisplayError(result);
}

void TPlatform::DrawVertices(int primitive, const TVertexArray& vertices)
{
    TPlatformData& d = *mData;
    if (d.mBroken || !d.mDevice)
        return;
    if (IsEnabled("brokenindexedverts")) {
        // With this option on, plain draws take the indexed path with indices 0, 1, 2 and so on.
        // Indices are 16-bit, so at most 65535 vertices are drawn.
        const int n = std::min(vertices.GetCount(), 65535);
        if (d.mIndexCount < n) {
            int size = d.mIndexCount ? d.mIndexCount : 1;
            // Doubling from the last size keeps regrowth rare: 100 vertices on an empty array give
            // 128 entries. The cap lets the size fit the 16-bit count.
            while (size < n)
                size = std::min(size * 2, 65535);
            delete[] d.mIndexArray;
            d.mIndexArray = new uint16_t[static_cast<size_t>(size)];
            for (int i = 0; i < size; ++i)
                d.mIndexArray[i] = static_cast<uint16_t>(i);
            d.mIndexCount = static_cast<uint16_t>(size);
        }
        DrawIndexedVertices(primitive, vertices, d.mIndexArray, n);
        return;
    }
    if (vertices.GetKind() != TVertexArray::kScreen && TRenderer::Instance()->IsIn2d() && d.mProjectionDirty)
        Rebuild2dProjection();
    const TDisplayResult result = d.mDevice->Draw(
        static_cast<TPrimitive>(primitive), ToKind(vertices.GetKind()), vertices.GetVertices(), vertices.GetCount());
    if (result == TDisplayResult::kOutOfVideoMemory) {
        WriteLog("DrawVertices out of video memory");
        HandleOutOfVideoMemory();
    } else if (Failed(result)) {
        LogDisplayError(result);
        MarkBroken();
    }
}

void TPlatform::DrawIndexedVertices(int primitive, const TVertexArray& vertices, const uint16_t* indices, int count)
{
    TPlatformData& d = *mData;
    if (d.mBroken || !d.mDevice || count <= 0)
        return;
    if (vertices.GetKind() != TVertexArray::kScreen && TRenderer::Instance()->IsIn2d() && d.mProjectionDirty)
        Rebuild2dProjection();
    TDisplayResult result;
    // Replaces the indexed draw by a plain one: each index copies its vertex, so a quad's 0, 1, 2,
    // 0, 2, 3 becomes six vertices. Each index must be below the vertex count, and the vertices
    // must have the size of TVertex.
    if (mExpandIndexed) {
        const auto* source = static_cast<const uint8_t*>(vertices.GetVertices());
        const size_t needed = static_cast<size_t>(count) * sizeof(TVertex);
        if (mExpanded.size() < needed)
            mExpanded.resize(needed);
        for (int i = 0; i < count; ++i)
            std::memcpy(&mExpanded[static_cast<size_t>(i) * sizeof(TVertex)], source + indices[i] * sizeof(TVertex),
                sizeof(TVertex));
        result = d.mDevice->Draw(
            static_cast<TPrimitive>(primitive), ToKind(vertices.GetKind()), mExpanded.data(), count);
    } else {
        result = d.mDevice->DrawIndexed(static_cast<TPrimitive>(primitive), ToKind(vertices.GetKind()),
            vertices.GetVertices(), vertices.GetCount(), indices, count);
    }
    if (result == TDisplayResult::kOutOfVideoMemory) {
        WriteLog("DrawIndexedVertices out of video memory");
        HandleOutOfVideoMemory();
    } else if (Failed(result)) {
        LogDisplayError(result);
    }
}

bool TPlatform::BeginRenderTarget(const std::shared_ptr<TTexture>& texture, int kind)
{
    TPlatformData& d = *mData;
    if (!d.mDevice || d.mBroken || !texture)
        return false;
    if (!texture->GetSurface()) {
        MarkBroken();
        return false;
    }
    d.mTargetKind = kind;
    d.mTargetTexture = texture;
    WaitForPresent();
    d.mSavedViewportScale = mHost->GetViewportScale();
    mHost->SetViewportScale(1.0f);
    const TRect area(0, 0, texture->GetWidth(), texture->GetHeight());
    PushDrawWindow(area);
    d.mSavedTarget = area;
    mHost->InvalidateWindows();
    bool ok = true;
    // Kinds 2 and 3 start from the texture's present content, copied into the back buffer's
    // top-left corner and cut to the target size.
    if (kind == 2 || kind == 3) {
        const int w = std::min(texture->GetWidth(), d.mTargetRect.mRight);
        const int h = std::min(texture->GetHeight(), d.mTargetRect.mBottom);
        const TRectI source{0, 0, w, h};
        const TDisplayResult result = d.mBackBuffer->Copy(0, 0, *texture->GetSurface(), &source);
        if (Failed(result)) {
            LogDisplayError(result);
            WriteLog("BeginRenderTarget failed because of the above DX error.");
            ok = false;
        }
    }
    // When called through the renderer, drawing is not open yet, so FillRect writes zeros straight
    // into the buffer, alpha included. A blended quad of alpha 0 would leave the old pixels
    // standing.
    if (ok && kind == 4)
        FillRect(area, TColor(0, 0, 0, 0), nullptr);
    if (ok) {
        WaitForPresent();
        ok = BeginDraw();
    }
    if (!ok) {
        // Dropping the texture makes a later EndRenderTarget return at once, so the window and
        // scale are not restored twice.
        d.mTargetTexture.reset();
        PopDrawWindow();
        mHost->SetViewportScale(d.mSavedViewportScale);
    }
    return ok;
}

void TPlatform::EndRenderTarget()
{
    TPlatformData& d = *mData;
    if (!d.mTargetTexture)
        return;
    mHost->SetViewportScale(d.mSavedViewportScale);
    EndDraw(false);
    PopDrawWindow();
    // The area is read from mSavedTarget before that is reset. A 1024 by 512 texture on an 800 by
    // 600 target copies 800 by 512.
    const TRect rect(0, 0, std::min(d.mSavedTarget.mRight, d.mTargetRect.mRight),
        std::min(d.mSavedTarget.mBottom, d.mTargetRect.mBottom));
    d.mSavedTarget = d.mTargetRect;
    const std::shared_ptr<TTexture> texture = std::move(d.mTargetTexture);
    d.mTargetTexture.reset();
    if (d.mTargetKind == 4) {
        CopyBackBufferAlphaToTexture(texture);
        return;
    }
    CopyBackBufferToTexture(texture, rect);
    if (d.mTargetKind != 1)
        MakeTextureOpaque(texture);
}

void TPlatform::CopyBackBufferToTexture(const std::shared_ptr<TTexture>& texture, const TRect& rect)
{
    TSurface* back = mData->mBackBuffer;
    if (!back || !texture)
        return;
    uint32_t* pixels = nullptr;
    int pitch = 0;
    uint8_t* source = nullptr;
    int sourcePitch = 0;
    if (Failed(back->Lock(&source, &sourcePitch)))
        return;
    if (texture->LockPixels(pixels, pitch)) {
        const TPixelFormat& f = back->Format();
        const int bytes = f.BytesPerPixel();
        const int w = std::min({texture->GetWidth(), rect.mRight - rect.mLeft, back->Width()});
        const int h = std::min({texture->GetHeight(), rect.mBottom - rect.mTop, back->Height()});
        for (int y = 0; y < h; ++y) {
            // The surface's pitch counts bytes, while the texture's pitch counts 32-bit pixels,
            // because it is added to a uint32_t pointer.
            const uint8_t* in = source + static_cast<size_t>(y) * sourcePitch;
            uint32_t* out = pixels + static_cast<size_t>(y) * pitch;
            if (f.IsArgbOrder()) {
                // Already ARGB words; only a missing alpha reads opaque.
                const uint32_t opaque = f.HasAlpha() ? 0u : 0xFF000000u;
                const uint32_t* words = reinterpret_cast<const uint32_t*>(in);
                for (int x = 0; x < w; ++x)
                    out[x] = words[x] | opaque;
                continue;
            }
            for (int x = 0; x < w; ++x) {
                const uint32_t raw = ReadPixel(in + x * bytes, bytes);
                const uint32_t alpha = f.mAlphaMask ? Channel8(raw, f.mAlphaMask) : 0xFF;
                out[x] = alpha << 24 | Channel8(raw, f.mRedMask) << 16 | Channel8(raw, f.mGreenMask) << 8
                    | Channel8(raw, f.mBlueMask);
            }
        }
        texture->UnlockPixels();
    }
    back->Unlock();
}

void TPlatform::MakeTextureOpaque(const std::shared_ptr<TTexture>& texture)
{
    uint32_t* pixels = nullptr;
    int pitch = 0;
    // The lock comes last in the test, so returning here leaves nothing locked.
    if (!texture || !texture->HasAlpha() || !texture->LockPixels(pixels, pitch))
        return;
    for (int y = 0; y < texture->GetHeight(); ++y) {
        for (int x = 0; x < texture->GetWidth(); ++x)
            pixels[static_cast<size_t>(y) * pitch + x] |= 0xFF000000u;
    }
    texture->UnlockPixels();
}

void TPlatform::CopyBackBufferAlphaToTexture(const std::shared_ptr<TTexture>& texture)
{
    TSurface* back = mData->mBackBuffer;
    if (!back || !texture || !texture->HasAlpha())
        return;
    uint8_t* source = nullptr;
    int sourcePitch = 0;
    if (Failed(back->Lock(&source, &sourcePitch)))
        return;
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (texture->LockPixels(pixels, pitch)) {
        const TPixelFormat& f = back->Format();
        const int bytes = f.BytesPerPixel();
        const int w = std::min(texture->GetWidth(), back->Width());
        const int h = std::min(texture->GetHeight(), back->Height());
        for (int y = 0; y < h; ++y) {
            const uint8_t* in = source + static_cast<size_t>(y) * sourcePitch;
            uint32_t* out = pixels + static_cast<size_t>(y) * pitch;
            // ApplyStageStates sent the same alpha to all three colour channels, so red alone is
            // enough. The texture's own colour stays: a red of 0x80 turns texel 0x00123456 into
            // 0x80123456.
            for (int x = 0; x < w; ++x)
                out[x] = (out[x] & 0x00FFFFFFu) | Channel8(ReadPixel(in + x * bytes, bytes), f.mRedMask) << 24;
        }
        texture->UnlockPixels();
    }
    back->Unlock();
}

// Measures which texel offset makes a 16 by 16 image land exactly on its pixels. A white probe
// with two black corners is drawn at ten offsets into a render target, and the first copy whose
// two corners both arrive black decides; if none does, -0.5 stays.
void TPlatform::CalibrateTexelOffset()
{
    TPlatformData& d = *mData;
    if (d.mTexelCalibrated)
        return;
    d.mTexelCalibrated = true;
    TRenderer* renderer = TRenderer::Instance();
    const std::shared_ptr<TTexture> probe = TTexture::CreateBlank(16, 16, false);
    if (!probe)
        return;
    FillRect(TRect(0, 0, 16, 16), TColor(1, 1, 1, 1), probe);
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (probe->LockPixels(pixels, pitch)) {
        pixels[0] &= 0xFF000000u;
        pixels[static_cast<size_t>(15) * pitch + 15] &= 0xFF000000u;
        probe->UnlockPixels();
    }
    const std::shared_ptr<TTexture> sheet = TTexture::CreateBlank(1024, 512, true);
    if (sheet) {
        // Red, so a corner pixel the probe did not cover cannot be taken for black.
        FillRect(TRect(0, 0, 512, 512), TColor(1, 0, 0, 1), sheet);
        if (!renderer->BeginRenderTarget(sheet, 0)) {
            d.mTexelCalibrated = false;
            return;
        }
        renderer->Begin2d();
        // Point sampling shows a misplaced texel as a wrong colour; linear filtering would blend
        // the corner with its neighbours.
        SetTextureFiltering(0);
        auto offsetOf = [](int i) { return static_cast<float>(i) * 0.1f - 0.5f; };
        for (int i = 0; i < 10; ++i) {
            d.mTexelOffset = offsetOf(i);
            d.mProjectionDirty = true;
            TDrawParams params(TVec2(static_cast<float>(16 * i), 0.0f), 1.0f, 1.0f, TDrawParams::kUsePivot);
            probe->Draw(params);
        }
        SetTextureFiltering(1);
        renderer->End2d();
        renderer->EndRenderTarget();
        d.mTexelOffset = -0.5f;
        if (sheet->LockPixels(pixels, pitch)) {
            for (int i = 0; i < 10; ++i) {
                // For i = 3 this tests x 48 in row 0 and x 63 in row 15, and a match sets the
                // offset to -0.2. The mask drops alpha.
                const uint32_t a = pixels[static_cast<size_t>(16 * i)] & 0xFFFFFFu;
                const uint32_t b = pixels[static_cast<size_t>(15) * pitch + 16 * i + 15] & 0xFFFFFFu;
                if (a == 0 && b == 0) {
                    d.mTexelOffset = offsetOf(i);
                    break;
                }
            }
            sheet->UnlockPixels();
        }
    }
    // Pushing the whole target as the viewport keeps an older clip from limiting the black fill
    // that covers what the test left.
    renderer->PushViewport(d.mTargetRect);
    renderer->FillRect(d.mTargetRect, TColor(0, 0, 0, 1), nullptr);
    renderer->PopViewport();
}
