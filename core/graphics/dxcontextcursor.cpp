// The mouse cursor drawn by the display itself. The image is blended over a
// saved copy of the background; two save-unders let the background at the
// new position be taken before the old one is put back, so the cursor never
// flickers. The cursor thread draws it on the screen between frames, the
// frame presentation into the back buffer, both under the mouse mutex.
#include "core/graphics/dxcontext.h"

#include "core/graphics/displayhost.h"
#include "core/graphics/platform.h"
#include "core/graphics/texture.h"
#include "core/platform/log.h"
#include "core/platform/settings.h"
#include "core/platform/tasklist.h"
#include "core/platform/winplatform.h"
#include "port/display/faults.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>

using TMouseLock = std::unique_lock<std::recursive_timed_mutex>;

// Sets the cursor images again after a display restore.
class MouseTextureListener : public TTask {
public:
    // Registers nothing itself: SetMouseImage hands the listener to the display host and keeps the
    // pointer in mRestoreListener.
    explicit MouseTextureListener(TDXContext* context) : mContext(context) { }
    ~MouseTextureListener() override
    {
        // Clears the context's pointer back, so that ReleaseCursor does not later write through a
        // listener that is already gone.
        if (mContext)
            mContext->mRestoreListener = nullptr;
    }
    bool Run() override
    {
        // A listener whose context was released does nothing and reports false.
        if (!mContext)
            return false;
        mContext->RestoreMouseImage();
        return true;
    }

    // Null once ReleaseCursor has detached the listener, or when SetMouseImage is about to delete
    // one the host refused.
    TDXContext* mContext;
};

namespace {

// The cursor thread redraws at most this often (ms).
constexpr int kMinDrawInterval = 16;
constexpr auto kThreadWait = std::chrono::milliseconds(5);
// Colour-key pixels at least this red and blue, without green, are transparent.
constexpr uint32_t kKeyFloor = 248;

// A process-wide guard, as restores may come from the listener and the presentation.
std::atomic<bool> gRestoringMouseImage{false};

// Viewport units to display pixels, rounded to nearest. The floor keeps this right left of and
// above the origin: -2 at scale 1.2 gives -2.4 + 0.5 = -1.9 and so -2, where a plain cast would
// give -1.
int Scaled(int value, float scale)
{
    return static_cast<int>(std::floor(static_cast<float>(value) * scale + 0.5f));
}

// (alpha x channel) narrowed to the field of a channel mask and put in place.
uint16_t MaskField(uint32_t premultiplied, uint32_t mask)
{
    // The product has 16 significant bits, so shifting by 16 minus the field width keeps its top
    // bits. For the mask 0xF800 (5 bits at position 11), 255 x 255 = 65025 becomes 65025 >> 11 =
    // 31, placed as 0xF800.
    const int bits = std::popcount(mask);
    const int shift = std::countr_zero(mask);
    return static_cast<uint16_t>(((premultiplied >> (16 - bits)) << shift) & mask);
}

// Blends the spans into a locked surface.
void BlendSpans(const TCursorSpans& spans, uint8_t* bits, int pitch, const TPixelFormat& format)
{
    // Does no clipping: the surface must be at least as large as the image the spans were built
    // from. mCompose is, as it has the size of the texture's surface and BuildSpans stays within
    // that size.
    const int bytes = format.BytesPerPixel();
    for (const TCursorSpans::TSpan& span : spans.mSpans) {
        uint8_t* at = bits + static_cast<size_t>(span.mY) * pitch + static_cast<size_t>(span.mX) * bytes;
        const TCursorBlendPixel* pixel = spans.mPixels.data() + span.mFirst;
        for (uint32_t i = 0; i < span.mCount; ++i, ++pixel, at += bytes) {
            const uint32_t inverse = pixel->mInverseAlpha;
            if (bytes >= 3) {
                // Old value times (255 - alpha) plus the premultiplied channel, divided by 256.
                // With alpha 128, old 200 and new 100: (200 x 127 + 12800) >> 8 = 149. The sum is
                // at most 65025, so the byte cannot overflow; a fourth byte stays as it was.
                at[0] = static_cast<uint8_t>((at[0] * inverse + pixel->mBlue) >> 8);
                at[1] = static_cast<uint8_t>((at[1] * inverse + pixel->mGreen) >> 8);
                at[2] = static_cast<uint8_t>((at[2] * inverse + pixel->mRed) >> 8);
            } else {
                const uint32_t old = ReadPixel(at, 2);
                uint32_t value = 0;
                const uint32_t masks[3] = {format.mRedMask, format.mGreenMask, format.mBlueMask};
                const uint16_t fields[3] = {pixel->mRed, pixel->mGreen, pixel->mBlue};
                // The fields are blended in place, without shifting them down. The final mask
                // drops fraction bits that slid below the field: green 0x07E0 x 127 >> 8 is
                // 0x03E8, of which 0x03E0 belongs to green.
                for (int c = 0; c < 3; ++c)
                    value |= ((((old & masks[c]) * inverse) >> 8) + fields[c]) & masks[c];
                WritePixel(at, 2, value);
            }
        }
    }
}

bool Overlap(const TRectI& a, const TRectI& b)
{
    return !a.Intersect(b).IsEmpty();
}

} // namespace

// Detaches the restore listener instead of deleting it, so a run that still comes finds no context
// and returns. The textures are shared, so other holders keep theirs.
void TDXContext::ReleaseCursor()
{
    if (mRestoreListener)
        mRestoreListener->mContext = nullptr;
    mRestoreListener = nullptr;
    if (mSystemCursor)
        SDL_FreeCursor(mSystemCursor);
    mSystemCursor = nullptr;
    mCursorTexture.reset();
    mOverlayTexture.reset();
}

// Writes mCursorPos and mPosKnown, so the caller must hold the mouse mutex. The result is relative
// to the window and in unscaled units, the form CursorRects expects.
TCursorPoint TDXContext::ReadCursorPosition()
{
    int x = 0, y = 0;
    TDisplayHost& host = GetDisplayHost();
    host.GetCursorScreenPos(x, y);
    const float scale = host.GetViewportScale();
    x -= mDisplay.mWindowRect.mLeft;
    y -= mDisplay.mWindowRect.mTop;
    // The window's origin is in screen pixels and is taken off before dividing: screen x 400 in a
    // window at 100 with scale 1.5 gives 300 / 1.5 = 200. A scale of zero or less is ignored
    // rather than divided by.
    if (scale > 0.0f && scale != 1.0f) {
        x = static_cast<int>(static_cast<float>(x) / scale);
        y = static_cast<int>(static_cast<float>(y) / scale);
    }
    mCursorPos = {x, y};
    mPosKnown = true;
    return mCursorPos;
}

TCursorPoint TDXContext::GetCursorPosition()
{
    TMouseLock lock(mMouseMutex);
    return ReadCursorPosition();
}

// Forgets position and drawn state without touching the screen. A cursor still visible must be
// erased first, as its saved background is no longer put back once mCursorDrawn is false.
void TDXContext::ResetCursor()
{
    TMouseLock lock(mMouseMutex);
    mCursorPos = mDrawnPos = TCursorPoint{};
    mPosKnown = false;
    mCursorDrawn = false;
    mSaveIndex = 0;
    mDisplay.RefreshWindowRect();
}

// mHotspot holds the negated hot spot, so adding it moves from the pointed-at pixel to the image's
// corner. With hot spot 5, p.x 2, scale 1 and a 32 pixel wide image, left is -3: the destination
// becomes 0..29 and the source 3..32.
TDXContext::TCursorRects TDXContext::CursorRects(TCursorPoint p, const TSurface& target) const
{
    const float scale = GetDisplayHost().GetViewportScale();
    TCursorRects rects;
    const int left = mHotspot.x + Scaled(p.x, scale);
    const int top = mHotspot.y + Scaled(p.y, scale);
    const TRectI dest{left, top, left + mCursorSize.x, top + mCursorSize.y};
    rects.mDest = dest.Intersect(target.Bounds());
    rects.mVisible = !rects.mDest.IsEmpty();
    rects.mSource = {rects.mDest.mLeft - left, rects.mDest.mTop - top, rects.mDest.mRight - left,
        rects.mDest.mBottom - top};
    return rects;
}

// Copies the current save-under back to where the cursor was last drawn. Having nothing to restore
// counts as success; false means there is no target or its surface was lost. It works from
// mDrawnPos, mHotspot, mCursorSize and mSaveIndex, so these must still describe the drawn cursor.
bool TDXContext::RestoreBackground(TSurface* target, bool drawn)
{
    if (mCursorSize.x <= 0 || mCursorSize.y <= 0)
        return true;
    if (!target)
        return false;
    if (!drawn || !mSaveUnder[mSaveIndex])
        return true;
    const TCursorRects rects = CursorRects(mDrawnPos, *target);
    if (!rects.mVisible)
        return true;
    const TDisplayResult result
        = target->Copy(rects.mDest.mLeft, rects.mDest.mTop, *mSaveUnder[mSaveIndex], &rects.mSource);
    // A lost surface holds no cursor any more. mCursorLost stops DrawCursor until
    // RestoreMouseImage sets the images again.
    if (result == TDisplayResult::kSurfaceLost) {
        mCursorLost = true;
        mCursorDrawn = false;
        return false;
    }
    // Other failures are logged and then treated as done, so a single bad copy does not stop the
    // cursor.
    if (Failed(result))
        LogDisplayError(result);
    return true;
}

void TDXContext::EraseCursor()
{
    // The mutex is recursive, which lets SetMouseImage and DrawCursor call this while holding it,
    // and lets this call ResetCursor.
    TMouseLock lock(mMouseMutex);
    TSurface* target = mDrawToBackBuffer ? GetBackBuffer() : GetFrontBuffer();
    if (RestoreBackground(target, mCursorDrawn) && mCursorDrawn && !mDrawToBackBuffer) {
        const TRectI erased = CursorRects(mDrawnPos, *target).mDest;
        mDisplay.ShowFront(&erased);
    }
    mCursorDrawn = false;
    // With a known position the whole state is reset and the windows are asked to repaint; without
    // one there is nothing to forget.
    if (mPosKnown) {
        ResetCursor();
        GetDisplayHost().InvalidateWindows();
    }
}

bool TDXContext::ShowSystemCursor(bool show)
{
    // The system cursor appears only in a window. In full screen it stays hidden, since the cursor
    // there is drawn by DrawCursor.
    if (show && mSystemCursor && mDisplay.mWindowed) {
        SDL_SetCursor(mSystemCursor);
        SDL_ShowCursor(SDL_ENABLE);
    } else if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_ShowCursor(SDL_DISABLE);
    }
    return true;
}

void TDXContext::ReleaseCursorImage()
{
    // The drawn cursor goes first, so that it and the arrow are not on the screen together. This
    // step also runs when SDL's video part is not initialised and the arrow cannot be shown.
    EraseCursor();
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_ShowCursor(SDL_ENABLE);
}

std::shared_ptr<TTexture> TDXContext::GetCursorTexture()
{
    TMouseLock lock(mMouseMutex);
    return mCursorTexture && mCursorSize.x > 0 && mCursorSize.y > 0 ? mCursorTexture : nullptr;
}

// Turns a texture into runs of visible pixels, already premultiplied and in the back buffer's
// format, so BlendSpans has little left to do per pixel. A change of display format therefore
// needs the spans built again, as RestoreMouseImage does through SetMouseImage. A null texture
// leaves the spans empty and succeeds.
bool TDXContext::BuildSpans(const std::shared_ptr<TTexture>& texture, bool alpha, TCursorSpans& spans)
{
    spans.mSpans.clear();
    spans.mPixels.clear();
    if (!texture)
        return true;
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (!texture->LockPixels(pixels, pitch)) {
        mCursorLost = true;
        mSaveUnderInvalid = true;
        return false;
    }
    // Without a back buffer the 32-bit layout is assumed.
    const TPixelFormat format = GetBackBuffer() ? GetBackBuffer()->Format() : TPixelFormat::Xrgb8888();
    const bool narrow = format.mBits <= 16;
    // Only the image itself: the padding of its surface is not part of the cursor.
    int surfaceWidth = 0, surfaceHeight = 0;
    texture->GetSurfaceSize(surfaceWidth, surfaceHeight);
    // The pitch counts pixels here, not bytes. The limit of 65535 keeps the coordinates within the
    // 16-bit fields of TSpan.
    const int width = std::min({texture->GetWidth(), surfaceWidth, pitch, 65535});
    const int height = std::min({texture->GetHeight(), surfaceHeight, 65535});
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * pitch;
        // Starting each row without an open run keeps runs from crossing rows, which BlendSpans
        // relies on when it steps straight through a run's pixels.
        TCursorSpans::TSpan* open = nullptr;
        for (int x = 0; x < width; ++x) {
            const uint32_t argb = row[x];
            const uint32_t red = (argb >> 16) & 0xFF, green = (argb >> 8) & 0xFF, blue = argb & 0xFF;
            uint32_t a = argb >> 24;
            if (!alpha)
                a = (red >= kKeyFloor && green == 0 && blue >= kKeyFloor) ? 0 : 255;
            // A transparent pixel closes the run. The row ..XX.XXX therefore yields two runs, at x
            // 2 with 2 pixels and at x 5 with 3.
            if (a == 0) {
                open = nullptr;
                continue;
            }
            // The pointer into mSpans stays valid while the run grows, because another push
            // happens only after the run was closed, and it then replaces the pointer.
            if (!open) {
                spans.mSpans.push_back({static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                    static_cast<uint32_t>(spans.mPixels.size()), 0});
                open = &spans.mSpans.back();
            }
            TCursorBlendPixel pixel;
            // Opaque pixels get 0 here, so nothing of the background remains under them.
            pixel.mInverseAlpha = static_cast<uint16_t>(255 - a);
            if (narrow) {
                pixel.mRed = MaskField(a * red, format.mRedMask);
                pixel.mGreen = MaskField(a * green, format.mGreenMask);
                pixel.mBlue = MaskField(a * blue, format.mBlueMask);
            } else {
                pixel.mRed = static_cast<uint16_t>(a * red);
                pixel.mGreen = static_cast<uint16_t>(a * green);
                pixel.mBlue = static_cast<uint16_t>(a * blue);
            }
            spans.mPixels.push_back(pixel);
            ++open->mCount;
        }
    }
    texture->UnlockPixels();
    return true;
}

// Makes the two save-unders and the compose surface in the back buffer's format and the cursor's
// size. It leaves either all three or none, and the old contents are lost, so a drawn cursor must
// be erased before.
bool TDXContext::MakeSaveUnders()
{
    const auto release = [this] {
        for (auto* surface : {&mSaveUnder[0], &mSaveUnder[1], &mCompose})
            surface->reset();
    };
    release();
    if (mNoSaveUnder || mCursorSize.x <= 0 || mCursorSize.y <= 0 || !GetBackBuffer()) {
        mSaveUnderInvalid = false;
        return true;
    }
    const TPixelFormat format = GetBackBuffer()->Format();
    for (auto* surface : {&mSaveUnder[0], &mSaveUnder[1], &mCompose}) {
        TDisplayResult result = mDisplay.MakeSurface(surface, mCursorSize.x, mCursorSize.y, &format, kSurfacePlain);
        // The device keeps no managed textures it could evict first: one
        // more try is all there is.
        if (result == TDisplayResult::kOutOfVideoMemory)
            result = mDisplay.MakeSurface(surface, mCursorSize.x, mCursorSize.y, &format, kSurfacePlain);
        // Running out of video memory is not an error: mNoSaveUnder makes further calls skip the
        // surfaces, DrawCursor returns without them, and ShouldDrawCursor asks for a window
        // repaint instead.
        if (result == TDisplayResult::kOutOfVideoMemory) {
            release();
            mNoSaveUnder = true;
            mSaveUnderInvalid = false;
            return true;
        }
        // Any other failure is reported to SetMouseImage, which then marks the cursor lost.
        if (Failed(result)) {
            LogDisplayError(result);
            release();
            mSaveUnderInvalid = true;
            return false;
        }
    }
    mSaveUnderInvalid = false;
    return true;
}

// Makes a 32 x 32 system cursor from the overlay texture. After the system check it returns true
// even if no cursor results; mSystemCursor then stays null and UsesSystemCursorInWindow is false.
// A null texture just removes the old cursor.
bool TDXContext::MakeSystemCursor(const std::shared_ptr<TTexture>& texture, int hotX, int hotY)
{
    if (!IsWindowsXpOrLater())
        return false;
    // Stored before anything can fail, so RestoreMouseImage can set the overlay again later.
    mOverlayTexture = texture;
    mOverlayHotspot = {hotX, hotY};
    mSystemHotspot = {hotX, hotY};
    if (mSystemCursor)
        SDL_FreeCursor(mSystemCursor);
    mSystemCursor = nullptr;
    if (!texture || !texture->GetData())
        return true;
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!image)
        return true;
    if (texture->GetData()->ReadSurface(32, 32, static_cast<uint32_t*>(image->pixels)))
        mSystemCursor = SDL_CreateColorCursor(image, hotX, hotY);
    // SDL keeps its own copy of the pixels in the cursor, so the image can go whether or not the
    // cursor was made.
    SDL_FreeSurface(image);
    if (mSystemCursor)
        SDL_SetCursor(mSystemCursor);
    return true;
}

// Stores one of the two images, then works out size, hot spot and surfaces for whichever is now
// shown. Without a main image the size stays 0 and nothing is drawn, even with an overlay set.
bool TDXContext::SetMouseImage(std::shared_ptr<TTexture> texture, int hotX, int hotY, bool overlay)
{
    if (!mDevice)
        return false;
    TMouseLock lock(mMouseMutex);
    // Must come before any change below: erasing needs the old size, hot spot and save-under to
    // find and restore the background.
    EraseCursor();
    if (overlay && GetConfig("activex") == TString("1"))
        return MakeSystemCursor(texture, hotX, hotY);

    bool redraw;
    if (overlay) {
        // Decided before the new image is stored. A first main image, or a main image set while
        // the overlay is active, is not drawn at once.
        redraw = mOverlayActive || mCursorTexture;
        mOverlayTexture = texture;
        mOverlayHotspot = {hotX, hotY};
        BuildSpans(texture, true, mOverlaySpans);
    } else {
        redraw = mCursorTexture && !mOverlayActive;
        mCursorTexture = texture;
        mCursorHotspot = {hotX, hotY};
        BuildSpans(texture, false, mCursorSpans);
    }
    // Setting any overlay activates it and setting a null overlay deactivates it; a main image,
    // null or not, leaves the state as it is.
    if (texture)
        mOverlayActive = mOverlayActive || overlay;
    else if (overlay)
        mOverlayActive = false;

    mCursorSize = {0, 0};
    if (mCursorTexture) {
        if (!mRestoreListener) {
            mRestoreListener = new MouseTextureListener(this);
            if (!GetDisplayHost().AddRestoreListener(mRestoreListener)) {
                // Detached before deletion, so the destructor does not reach back into this
                // context.
                mRestoreListener->mContext = nullptr;
                delete mRestoreListener;
                mRestoreListener = nullptr;
            }
        }
        // The shown image decides size and hot spot, also when the other
        // image was the one set (clearing the overlay shows the main image again).
        const std::shared_ptr<TTexture>& shown = mOverlayActive ? mOverlayTexture : mCursorTexture;
        const TCursorPoint hotspot = mOverlayActive ? mOverlayHotspot : mCursorHotspot;
        if (shown) {
            // Kept negated, because CursorRects adds it to the position.
            mHotspot = {-hotspot.x, -hotspot.y};
            shown->GetSurfaceSize(mCursorSize.x, mCursorSize.y);
            if (!MakeSaveUnders()) {
                mCursorLost = true;
                mSaveUnderInvalid = true;
                return false;
            }
        }
        mDisplay.RefreshWindowRect();
        if (redraw) {
            // Drops the old drawn position, so that DrawCursor does not take an unmoved mouse as
            // already drawn and skip the new image.
            ResetCursor();
            const TCursorPoint at = ReadCursorPosition();
            DrawCursor(at.x, at.y, false);
        }
    }
    return true;
}

// Sets both images again with their stored hot spots, which rebuilds spans and surfaces for the
// restored display. The main image goes first, as the overlay takes its size only when a main
// image exists.
void TDXContext::RestoreMouseImage()
{
    // Tested before the mutex is taken: a second caller leaves at once instead of waiting and
    // repeating the work.
    if (gRestoringMouseImage.exchange(true)) {
        WriteLog("Second concurrent call to RestoreMouseImage");
        return;
    }
    TMouseLock lock(mMouseMutex);
    // While drawing is suspended nothing is rebuilt and mCursorLost keeps its value; the cursor
    // merely counts as not drawn.
    if (GetDisplayHost().IsDrawingSuspended()) {
        mCursorDrawn = false;
    } else {
        // Setting an image again marks the cursor lost anew if it fails.
        mCursorLost = false;
        if (mCursorTexture && !UsesSystemCursorInWindow())
            SetMouseImage(mCursorTexture, mCursorHotspot.x, mCursorHotspot.y, false);
        if (mOverlayTexture && !UsesSystemCursorInWindow())
            SetMouseImage(mOverlayTexture, mOverlayHotspot.x, mOverlayHotspot.y, true);
    }
    gRestoringMouseImage = false;
}

// Decides whether a draw straight onto the screen may go ahead. "forced" means the caller gave a
// position; it skips the interval check and reads an unknown position instead of refusing.
bool TDXContext::ShouldDrawCursor(bool forced)
{
    if (UsesSystemCursorInWindow()) {
        ReadCursorPosition();
        return false;
    }
    TDisplayHost& host = GetDisplayHost();
    if (!mPosKnown) {
        if (!forced)
            return false;
        ReadCursorPosition();
    }
    if (!forced && static_cast<int>(host.GetTime() - mLastDrawTime) < kMinDrawInterval)
        return false;
    if (!mNoSaveUnder) {
        const TDesktopMode desktop = TDisplaySystem::Desktop();
        const float scale = host.GetViewportScale();
        const int left = mDisplay.mWindowRect.mLeft + mHotspot.x + Scaled(mCursorPos.x, scale);
        const int top = mDisplay.mWindowRect.mTop + mHotspot.y + Scaled(mCursorPos.y, scale);
        // The whole image must lie on the desktop. With the window at 100, hot spot 4, scale 1 and
        // the mouse at 50, left is 146 and a 32 pixel image ends at 178. Past an edge, the windows
        // are repainted instead.
        if (left >= 0 && top >= 0 && left + mCursorSize.x <= desktop.mWidth && top + mCursorSize.y <= desktop.mHeight) {
            if (forced && IsWindowsVistaOrLater())
                return !mDisplay.mWindowed && !HasPqOption();
            return true;
        }
    }
    host.InvalidateWindows();
    return false;
}

TCursorPoint TDXContext::DrawCursor(int x, int y, bool presentation)
{
    const TCursorPoint given{x, y};
    // The cursor thread (no presentation, no position) waits at most 5 ms for
    // the mutex and skips this turn without it; the main thread waits.
    TMouseLock lock(mMouseMutex, std::defer_lock);
    if (presentation || x != -1)
        lock.lock();
    else if (!lock.try_lock_for(kThreadWait))
        return given;

    if (mCursorLost || (mDisplay.mWindow && (SDL_GetWindowFlags(mDisplay.mWindow) & SDL_WINDOW_MINIMIZED)))
        return given;
    if (UsesSystemCursorInWindow())
        return ReadCursorPosition();
    if (!mCursorShown)
        return given;
    // A presentation skips these checks, since it draws into the back buffer and not on the
    // screen.
    if (!presentation && !ShouldDrawCursor(x != -1))
        return x == -1 ? mCursorPos : given;
    if (mCursorSize.x <= 0 || mCursorSize.y <= 0)
        return given;

    TCursorPoint p = given;
    if (x == -1) {
        p = ReadCursorPosition();
    } else {
        mCursorPos = p;
        mPosKnown = true;
    }
    // In full screen the screen is not ours while the display is lost or a
    // flip is still running.
    if (!presentation && !mDisplay.mWindowed && mPosKnown
        && (Failed(mDisplay.mDirectDraw ? mDisplay.mDirectDraw->TestCooperativeLevel() : TDisplayResult::kNoObject)
            || TDisplayFaults::Take(TFaultSite::kPresentStatus) == TDisplayResult::kStillDrawing))
        return p;

    // Both are missing when there was no video memory for them or no image is set; the references
    // taken below need them.
    if (!mSaveUnder[0] || !mSaveUnder[1])
        return p;
    TSurface* target = presentation ? GetBackBuffer() : GetFrontBuffer();
    // The presentation draws into a back buffer that holds no cursor.
    const bool drawn = !presentation && mCursorDrawn;
    if (!target || !mCompose)
        return p;
    // An unmoved cursor that is still on the screen needs no work. Code that paints over it must
    // clear mCursorDrawn, or it would not come back.
    if (!presentation && p == mDrawnPos && mCursorDrawn && mPosKnown)
        return p;
    // A mouse outside the window takes the drawn cursor away; the position is still returned.
    if (mDisplay.mWindowed && !presentation) {
        const float scale = GetDisplayHost().GetViewportScale();
        const TRect& window = mDisplay.mWindowRect;
        if (!window.Contains(window.mLeft + Scaled(p.x, scale), window.mTop + Scaled(p.y, scale))) {
            EraseCursor();
            return ReadCursorPosition();
        }
    }

    const bool usable = !mNoSaveUnder;
    const TCursorRects next = CursorRects(p, *target);
    const TCursorRects last = CursorRects(mDrawnPos, *target);
    // The two save-unders swap roles on each completed draw: mSaveIndex names the one belonging to
    // the cursor now shown, the other is free for the new position.
    TSurface& saveNew = *mSaveUnder[1 - mSaveIndex];
    TSurface& saveOld = *mSaveUnder[mSaveIndex];
    if (usable && next.mVisible) {
        const TDisplayResult result = saveNew.Copy(next.mSource.mLeft, next.mSource.mTop, *target, &next.mDest);
        if (result == TDisplayResult::kSurfaceLost) {
            mCursorLost = true;
            mCursorDrawn = false;
            return p;
        }
    }
    if (next.mVisible) {
        if (drawn && last.mVisible && Overlap(last.mDest, next.mDest)) {
            // The screen there still shows the old cursor: its background is
            // in the old save-under.
            const TRectI common = last.mDest.Intersect(next.mDest);
            // Example with 32 pixel wide images: old cursor at 100..132, new at 110..142. The
            // common part 110..132 is columns 10..32 of the old save-under and goes to column 0 of
            // the new one. Without this the old cursor's pixels would be saved as background and
            // leave a trail.
            const TRectI from{common.mLeft - last.mDest.mLeft + last.mSource.mLeft,
                common.mTop - last.mDest.mTop + last.mSource.mTop,
                common.mRight - last.mDest.mLeft + last.mSource.mLeft,
                common.mBottom - last.mDest.mTop + last.mSource.mTop};
            saveNew.Copy(common.mLeft - next.mDest.mLeft + next.mSource.mLeft,
                common.mTop - next.mDest.mTop + next.mSource.mTop, saveOld, &from);
        }
        // Blending happens on this copy, so saveNew keeps the clean background for the next move.
        mCompose->Copy(0, 0, saveNew, nullptr);
        uint8_t* bits = nullptr;
        int pitch = 0;
        if (Succeeded(mCompose->Lock(&bits, &pitch))) {
            BlendSpans(mOverlayActive ? mOverlaySpans : mCursorSpans, bits, pitch, mCompose->Format());
            mCompose->Unlock();
        }
    }
    // The old cursor goes even when the new one falls outside the target.
    if (!RestoreBackground(target, drawn)) {
        GetDisplayHost().InvalidateWindows();
        return p;
    }
    if (next.mVisible)
        target->Copy(next.mDest.mLeft, next.mDest.mTop, *mCompose, &next.mSource);
    // Only the old and the new cursor's rectangles changed on the screen.
    if (!presentation) {
        // Erasing and drawing reach the screen in one update, so no state without a cursor is
        // shown between them.
        const TRectI changed = next.mDest.Union(drawn ? last.mDest : TRectI{});
        mDisplay.ShowFront(&changed);
    }

    // Updated only after RestoreBackground, which still needed the old position and index. A
    // cursor outside the target is recorded too; restoring it later finds nothing visible and does
    // no harm.
    mDrawnPos = p;
    mSaveIndex = 1 - mSaveIndex;
    mCursorDrawn = usable;
    mLastDrawTime = GetDisplayHost().GetTime();
    return p;
}
