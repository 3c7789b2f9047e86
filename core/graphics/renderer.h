#pragma once
// The renderer front end through which every drawing call passes. It keeps
// the state of the current frame (inside a frame or a render target, in 2-D
// or 3-D mode), refuses and logs calls made in the wrong state, keeps the
// clip viewport stack and the bound texture, and forwards every accepted
// call to the display layer.
#include "core/platform/color.h"
#include "core/platform/mat.h"
#include "core/platform/rect.h"
#include "core/platform/string.h"
#include "core/platform/vec.h"
#include "core/platform/vertex.h"

#include <cstdint>
#include <memory>
#include <vector>

class TPlatform;
class TTextBlock;
class TTexture;

// How to draw one image (textures, animated textures, sprites).
struct TDrawParams {
    // Flag values.
    static constexpr int kMirrorX = 1;
    static constexpr int kMirrorY = 2;
    static constexpr int kUseSource = 4;
    static constexpr int kUsePivot = 8;

    TDrawParams(const TVec2& position = TVec2(), float alpha = 1.0f, float scale = 1.0f, int flags = 0);
    // Copies the transform and the pivot, then the remaining fields.
    void Assign(const TDrawParams& other);

    TMat3 mTransform;
    TVec2 mPivot;
    TColor mColor{1.0f, 1.0f, 1.0f, 1.0f};
    float mAlpha;
    TRect mSource{0, 0, 0, 0};
    int mFlags;
    int mIndex = -1;
    // The blend mode set before drawing; -1 leaves the current one.
    int mBlendMode = -1;
};

struct TTextBlockDeleter {
    void operator()(TTextBlock* block) const;
};

struct TRendererState {
    static constexpr int kFrameRing = 15;
    int mFrameIndex = 0;
    float mFps = 0.0f;
    uint32_t mFrameTimes[kFrameRing] = {};
    bool mShowOverlay = false;
    std::unique_ptr<TTextBlock, TTextBlockDeleter> mOverlayText;
    std::shared_ptr<TTexture> mTexture;
    std::vector<TRect> mViewports;
    bool mIn2d = false;
    bool mIn3d = false;
    bool mDrawing = false;
    bool mInRenderTarget = false;
    bool mFpsOption = true;
};

class TRenderer {
public:
    // Blend modes.
    enum : int { kBlendNormal = 0, kBlendOpaque = 1, kBlendAdditive = 2, kBlendSubtractive = 3, kBlendMultiply = 4 };

    // The one renderer, created (with the display layer) on the first call.
    static TRenderer* Instance();
    // Destroys the display layer and the renderer.
    static void Shutdown();

    virtual ~TRenderer();

    // Frame.
    bool BeginDraw();
    void EndDraw();
    bool IsDrawing() const { return mState->mDrawing || mState->mInRenderTarget; }
    bool IsIn2d() const { return mState->mIn2d; }
    bool IsInRenderTarget() const { return mState->mInRenderTarget; }
    bool IsIn3d() const { return mState->mIn3d; }

    // Modes.
    bool Begin2d();
    bool Begin3d();
    void End2d();
    void End3d();

    // Draw calls.
    void DrawVertices(int primitive, const TVertexArray& vertices);
    void DrawIndexedVertices(int primitive, const TVertexArray& vertices, const uint16_t* indices, int count);
    void SetTexture(const std::shared_ptr<TTexture>& texture);
    std::shared_ptr<TTexture> GetTexture() const { return mState->mTexture; }
    void FillRect(const TRect& rect, const TColor& colour, const std::shared_ptr<TTexture>& texture);
    void SetBlendMode(int mode);
    int GetBlendMode() const;
    void SetCullMode(int mode);
    void SetTextureFiltering(int mode);
    // Stage addressing per axis: 1 wrap, 2 mirror, any other value clamp.
    void SetTextureAddressMode(int u, int v);
    bool RequiresSquareTextures() const;

    // Draw windows and viewports.
    TRect GetDrawWindow() const;
    void PushDrawWindow(const TRect& rect);
    void PopDrawWindow();
    TRect GetViewport() const;
    void PushViewport(const TRect& rect);
    void SetViewport(const TRect& rect);
    void PopViewport();

    // Render targets (kinds 0-4).
    bool BeginRenderTarget(const std::shared_ptr<TTexture>& texture, int kind);
    void EndRenderTarget();

    // Options.
    void SetOption(const TString& name, const TString& value);
    TString GetOption(const TString& name) const;
    // Returns true when the overlay is now off.
    bool ToggleDebugOverlay();

    // Hands the text rasteriser its line drawing through this renderer and
    // calibrates its line end points on the display; called at the first
    // display set-up.
    void SetUpVecDraw();

    float GetFps() const { return mState->mFps; }
    // The frame-rate bookkeeping of EndDraw, at engine time `now` in ms.
    void RecordFrameTime(uint32_t now);

private:
    TRenderer();
    void DrawOverlay();

    TPlatform* Platform() const;

    std::unique_ptr<TRendererState> mState;
    mutable bool mOwnsPlatform = false;
};

// Ends 2-D mode on leaving a scope when its owner began it.
struct T2dDrawScope {
    explicit T2dDrawScope(bool began = false) : mBegan(began) { }
    ~T2dDrawScope() { End(); }
    T2dDrawScope(const T2dDrawScope&) = delete;
    T2dDrawScope& operator=(const T2dDrawScope&) = delete;
    void End();

    bool mBegan;
};
