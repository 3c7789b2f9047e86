#pragma once
// The display layer: the one object that owns the display device (through
// its context) and turns the renderer's requests into device calls. It sets
// the game's display up (window, full screen or inside a host, with the
// fallbacks and messages that decide what the player gets), begins and
// presents frames, and keeps the game running when the display is lost.
#include "core/graphics/cursorpoint.h"
#include "core/graphics/displayhost.h"
#include "core/platform/color.h"
#include "core/platform/mat.h"
#include "core/platform/rect.h"
#include "core/platform/string.h"
#include "core/platform/vertex.h"

#include <list>
#include <memory>
#include <vector>

class TDXContext;
class TDisplaySystem;
class TRenderDevice;
class TSurface;
class TTexture;
class TTextureData;

struct TDisplayCaps {
    bool mHardware = false;
    bool mTransformAndLighting = false;
    int mMaxTextureWidth = 0;
    int mMaxTextureHeight = 0;
    bool mSquareTexturesOnly = false;
    bool mSeparateTextureMemory = false;
    int mDisplayBits = 0;
    uint64_t mVideoMemory = 0;
    TString mDescription;
};

// The colours and shininess lit vertices take from their surface.
struct TMaterial {
    TColor mDiffuse;
    TColor mAmbient;
    TColor mSpecular;
    TColor mEmissive;
    float mPower = 0.0f;
};

struct TPlatformData {
    TPlatformData();
    ~TPlatformData();
    TPlatformData(const TPlatformData&) = delete;
    TPlatformData& operator=(const TPlatformData&) = delete;

    // Restores a lost display in place, or sets it up anew.
    void Restore();

    TDisplaySystem* mDirectDraw = nullptr;
    TDisplaySystem* mDirect3D = nullptr;
    TRenderDevice* mDevice = nullptr;
    std::unique_ptr<TDXContext> mContext;
    TSurface* mBackBuffer = nullptr;
    std::list<TRect> mDrawWindows;
    TRect mViewport{};
    TRect mTargetRect{};
    TRect mClipRect{};
    TRect mSavedTarget{};
    TSurface* mScreenSurface = nullptr;
    bool mFullScreen = false;
    bool mWindowPlaced = false;
    int mBlendMode = -1;
    int mDisplayBits = 0;
    bool mDisplayReady = false;
    bool mBroken = false;
    bool mReconfigureNotice = false;
    bool mZWrite = false;
    bool mZEnable = false;
    int mTargetKind = 0;
    // The host's scale while a render target is drawn unscaled.
    float mSavedViewportScale = 1.0f;
    std::shared_ptr<TTexture> mTargetTexture;
    bool mInFallback = false;
    bool mFatal = false;
    bool mSeparateTextureMemory = false;
    bool mNoSpecular = false;
    bool mSquareTexturesOnly = false;
    int mWorkingCount = 0;
    unsigned mBrokenTime = 0;
    bool mHasBeenFullScreen = false;
    bool mLowMemoryVideo = false;
    bool mInSetDisplay = false;
    bool mInRestore = false;
    bool mInScene = false;
    bool mProjectionDirty = true;
    TMat4 mProjection;
    float mNear = 0.1f;
    float mFar = 1000.0f;
    bool mAntialias = false;
    bool mHintAntialias = false;
    bool mNewSubtractive = false;
    bool mNewRenderBlend = false;
    bool mTexelCalibrated = false;
    float mTexelOffset = -0.5f;
    uint16_t* mIndexArray = nullptr;
    uint16_t mIndexCount = 0;
};

class TPlatform {
public:
    // Makes the one display layer; `host` answers its questions about the
    // rest of the program (the framework's own answers when null).
    static TPlatform* Create(std::unique_ptr<TDisplayHost> host = nullptr);
    static TPlatform* Instance();
    ~TPlatform();
    TPlatform(const TPlatform&) = delete;
    TPlatform& operator=(const TPlatform&) = delete;

    TPlatformData* GetData() const { return mData.get(); }
    TDisplayHost& GetHost() const { return *mHost; }

    // Display set-up.
    void SetDisplay(int width, int height, bool fullScreen, bool force, bool quiet, bool inHost);
    bool ToggleFullScreen(bool fullScreen);
    bool IsFullScreen() const;
    void GetDisplayMode(int& width, int& height, bool& fullScreen) const;
    void ReadDesktopMode();
    void SetOption(const TString& name, const TString& value);
    TString GetOption(const TString& name) const;
    void SetVsync(bool on);
    TDisplayCaps GetDisplayCaps() const;
    void HandleOutOfVideoMemory();
    // Lets windows of the system's own controls show over the display.
    void FlipToGdi();
    // The pixel storage of a new texture.
    static std::unique_ptr<TTextureData> CreateTextureData();

    // Frame cycle and loss.
    void MarkBroken();
    void MarkBrokenThrottled();
    bool IsReady();
    bool IsActive() const;
    // The last frame's flip has completed: the display has shown it.
    bool IsPresentDone() const;
    // Milliseconds until it has; 0 once it has.
    unsigned GetFlipWait() const;
    void WaitForPresent();
    void ResetWorkingCount();
    bool BeginDraw();
    void EndDraw(bool present);
    void RestoreAssets();

    // The device states that set-up fixes.
    void SetWorldTransform(const TMat4& matrix);
    void SetViewTransform(const TMat4& matrix);
    void SetProjectionTransform(const TMat4& matrix);
    void SetPerspective(float nearPlane, float farPlane, float fieldOfView, float aspect);
    // 2 Gouraud, any other value flat.
    void SetShadeMode(int mode);
    void SetAmbientColor(const TColor& colour);
    void SetMaterial(const TMaterial& material);
    void SetZEnable(bool on);
    void SetZWrite(bool on);
    // Sets the device viewport to `rect` cut to the target; false when refused.
    bool ApplyViewport(const TRect& rect);

    // Drawing state, draw windows and draw calls (platformdraw.cpp).
    bool Begin2d();
    bool Begin3d();
    void End2d();
    void End3d();
    void SetTexture(const std::shared_ptr<TTexture>& texture);
    void SetBlendMode(int mode);
    int GetBlendMode() const;
    void SetCullMode(int mode);
    void SetTextureFiltering(int mode);
    void SetTextureAddress(int u, int v);
    void SetDrawWindow(const TRect& rect);
    void PushDrawWindow(const TRect& rect);
    void PopDrawWindow();
    TRect GetDrawWindow() const;
    void SetClipRect(const TRect& rect);
    void FillRect(const TRect& rect, const TColor& colour, const std::shared_ptr<TTexture>& texture);
    void DrawVertices(int primitive, const TVertexArray& vertices);
    void DrawIndexedVertices(int primitive, const TVertexArray& vertices, const uint16_t* indices, int count);
    // Finds the texel offset that lines texel centres up with pixel centres.
    void CalibrateTexelOffset();

    // Render targets: drawn into the back buffer's top-left corner, then
    // copied into the texture as the kind says.
    bool BeginRenderTarget(const std::shared_ptr<TTexture>& texture, int kind);
    void EndRenderTarget();
    void CopyBackBufferToTexture(const std::shared_ptr<TTexture>& texture, const TRect& rect);
    void MakeTextureOpaque(const std::shared_ptr<TTexture>& texture);
    void CopyBackBufferAlphaToTexture(const std::shared_ptr<TTexture>& texture);

    // The drawn mouse cursor, forwarded to the context (platformcursor.cpp).
    // UpdateCursor redraws it at (x, y), or where the mouse is for (-1, -1),
    // and returns where it is, x = -1 when no drawn cursor is active.
    TCursorPoint UpdateCursor(int x, int y);
    void UpdateWindowRect();
    // Puts the screen back under the drawn cursor.
    void RestoreCursor();
    void SetCursorVisible(bool visible);
    bool SetCursorImage(bool overlay, const std::shared_ptr<TTexture>& texture, int hotX, int hotY);
    // Passes the application's cursor-shown flag on; true tells the window
    // that the display handled the pointer, so it sets none of its own.
    bool ShowCursor();
    // Lets the system's own pointer show, while windows of other programs
    // lie over the display; ShowCursor takes it back.
    void ReleaseCursorImage();

    TDXContext* GetContext() const;
    TRenderDevice* GetDevice() const;

    bool mExpandIndexed = false;

private:
    explicit TPlatform(std::unique_ptr<TDisplayHost> host);
    void SetDefaultDeviceState();
    void ApplyStageStates();
    void Rebuild2dProjection();
    std::vector<uint8_t> mExpanded;
    // Shows the text in an error box and ends the process.
    void ExitWith(const char* text);

    std::unique_ptr<TDisplayHost> mHost;
    std::unique_ptr<TPlatformData> mData;
    bool mDefaultCursorSet = false;
};

// The display layer's host, or the framework's own answers before it exists.
TDisplayHost& GetDisplayHost();
