// Image assets.
#include "core/graphics/texture.h"

#include "core/graphics/display.h"
#include "core/graphics/dxcontext.h"
#include "core/graphics/imagefile.h"
#include "core/graphics/platform.h"
#include "core/graphics/renderer.h"
#include "core/platform/assetmanager.h"
#include "core/platform/assetmap.h"
#include "core/platform/filesystem.h"
#include "core/platform/log.h"
#include "core/platform/settings.h"
#include "core/platform/vertex.h"

#include "port/display/displaysystem.h"
#include "port/display/surface.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps pictures in display surfaces: loads them from image files, makes blank ones, lends out
// their pixels and draws them as textured quads. TTexture is the shared asset, and its
// TTextureData holds the surface, the flags and the file names. The Get methods look in the asset
// manager first, then create a texture, set its flags and call LoadImageFile, which decodes, calls
// CreateSurface and uploads. Restore repeats the load for pictures from files and gives others a
// new, cleared surface. A successful Lock must be followed by Unlock, which writes back the pixels
// when a converted copy was lent.
int PowerOfTwoAtLeast(int value, int least)
{
    int side = least;
    // The least side must itself be a power of two: 300 with least 2 gives 512. The cap ends the
    // doubling before a signed int overflows.
    while (side < value && side < (1 << 30))
        side <<= 1;
    return side;
}

bool Contains(const TString& text, const char* part)
{
    return text.Find(part) >= 0;
}

TPlatformData* Display()
{
    TPlatform* platform = TPlatform::Instance();
    return platform ? platform->GetData() : nullptr;
}

// Null as soon as one step is missing, which lets CreateSurface carry on without a display.
TDisplaySystem* DirectDraw()
{
    TPlatform* platform = TPlatform::Instance();
    TDXContext* context = platform ? platform->GetContext() : nullptr;
    return context ? context->GetDirectDraw() : nullptr;
}

// The live texture cached under the key, if any.
std::shared_ptr<TTexture> FindTexture(const TString& key)
{
    TAssetManager* manager = TAssetManager::Instance();
    return manager ? CastFromAsset<TTexture>(manager->Find(key)) : nullptr;
}

// Gives a mipmapped texture's surface its smaller levels, down to 1 x 1, in
// its own format and memory.
TDisplayResult MakeMipLevels(TDisplaySystem& system, TSurface& base, uint32_t use)
{
    std::vector<std::shared_ptr<TSurface>> levels;
    // A base of 8 x 2 gets levels of 4 x 1, 2 x 1 and 1 x 1. They are attached after the loop, so
    // a failure part way leaves the base as it was.
    for (int w = base.Width(), h = base.Height(); w > 1 || h > 1;) {
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
        std::shared_ptr<TSurface> level;
        const TDisplayResult result = system.CreateSurface(w, h, base.Format(), use, &level);
        if (Failed(result))
            return result;
        levels.push_back(std::move(level));
    }
    base.SetMipLevels(std::move(levels));
    return TDisplayResult::kOk;
}

} // namespace

// ---------------------------------------------------------------- texture data

void TTextureData::ReleaseSurface()
{
    // The file names, flags and sizes stay, as Restore builds the surface again from them.
    mSurface.reset();
}

void TTextureData::Restore()
{
    TPlatform* platform = TPlatform::Instance();
    if (!mImageFile.IsEmpty()) {
        // This is a copy because LoadImageFile assigns mMaskFile itself.
        const TString mask = mMaskFile;
        if (LoadImageFile(mImageFile, mask.IsEmpty() ? nullptr : &mask)) {
            mRestoreFailures = 0;
            return;
        }
        if (mask.IsEmpty())
            WriteLog("TDxTextureData::Restore: Failed to restore from file %s.", mImageFile.CStr());
        else
            WriteLog("TDxTextureData::Restore: Failed to restore from file %s and %s.", mImageFile.CStr(), mask.CStr());
        // Tells whether a file is there, with the options cut off and the known extensions tried,
        // so "a?simple" finds a.png. The failure count below goes up just when the files exist,
        // because that test comes last in the condition; a successful load sets it back to 0.
        auto findable = [](const TString& name) {
            const int cut = name.FindChar('?');
            const TString base = cut >= 0 ? name.Substring(0, static_cast<unsigned>(cut)) : name;
            for (const char* suffix : {"", ".jp2", ".png", ".jpg"}) {
                if (FileExists(base.Concat(suffix)))
                    return true;
            }
            return false;
        };
        // A file that is there but never decodes would otherwise ask for
        // restores forever.
        if (findable(mImageFile) && (mask.IsEmpty() || findable(mask)) && platform
            && ++mRestoreFailures <= kMaxRestoreAttempts)
            platform->MarkBroken();
        return;
    }
    // Without a file there is nothing to read the pixels from, so the texture comes back cleared
    // and whoever filled it has to do so again.
    if (!CreateSurface(mWidth, mHeight, true)) {
        WriteLog("TDxTextureData::Restore: Failed to restore %dx%d texture (%d,%d)", mWidth, mHeight, mSurfaceWidth,
            mSurfaceHeight);
        if (platform)
            platform->MarkBroken();
    }
}

// True does not promise a surface: a blank texture without a device, an unsupported mode and a
// platform that is not ready also return true. Callers that need pixels check mSurface as well.
bool TTextureData::CreateSurface(int width, int height, bool clear)
{
    mBorderX = mBorderY = 0;
    const bool simple = mFlags & kSimple;
    TPlatformData* display = Display();
    // A 100 x 60 picture becomes 128 x 128 with borders of 14 and 34, and the borders are taken
    // off again further down to give mWidth and mHeight.
    if (!simple && display && display->mSquareTexturesOnly && width != height) {
        const int side = std::max(PowerOfTwoAtLeast(width, 2), PowerOfTwoAtLeast(height, 2));
        mBorderX = static_cast<int>(static_cast<unsigned>(side - width) >> 1);
        mBorderY = static_cast<int>(static_cast<unsigned>(side - height) >> 1);
        width = height = side;
    }
    TDisplaySystem* system = DirectDraw();
    // With no device the sizes are still set, rounded up to powers of two, and just blank textures
    // count as created.
    if (!system || !display || !display->mDevice) {
        mWidth = PowerOfTwoAtLeast(width, 2);
        mHeight = PowerOfTwoAtLeast(height, 2);
        return (mFlags & kBlank) != 0;
    }
    const bool alpha = mFlags & kAlpha;
    TPixelFormat format;
    if (display->mDisplayBits == 16)
        format = alpha ? TPixelFormat::Argb4444() : TPixelFormat::Rgb565();
    else
        format = alpha ? TPixelFormat::Argb8888() : TPixelFormat::Xrgb8888();
    const uint32_t use = kSurfaceTexture | ((mFlags & kSystemMemory) ? static_cast<uint32_t>(kSurfaceSystemMemory) : 0u);
    std::shared_ptr<TSurface> surface;
    TDisplayResult result = system->CreateSurface(width, height, format, use, &surface);
    // Video memory may be full while system memory is not, so there is one more try there, unless
    // that was already the first choice.
    if (result == TDisplayResult::kOutOfVideoMemory && !(use & kSurfaceSystemMemory))
        result = system->CreateSurface(width, height, format, use | kSurfaceSystemMemory, &surface);
    // The sizes are stored before the result is looked at, so a later Restore knows what to ask
    // for even after a failure.
    mWidth = width - 2 * mBorderX;
    mHeight = height - 2 * mBorderY;
    if (Succeeded(result) && (mFlags & kMipmap) && !simple)
        result = MakeMipLevels(*system, *surface, use);
    // The surface is taken over once its mip levels exist too; if making them failed, the new
    // surface is dropped on return.
    if (Succeeded(result)) {
        mSurface = std::move(surface);
        mSurfaceWidth = mSurface->Width();
        mSurfaceHeight = mSurface->Height();
        if (clear)
            Clear();
        return true;
    }
    // The platform cannot be null here, since Display() got its data from it. These two cases are
    // not logged, and a surface held from before is left in place.
    if (result == TDisplayResult::kUnsupportedMode || !TPlatform::Instance()->IsReady())
        return true;
    LogDisplayError(result);
    mSurface.reset();
    return false;
}

// On true the surface stays locked and the caller must unlock it. The size returned is the
// smallest of the picture, the caller's buffer and the surface, so a copy stays inside all three.
bool TTextureData::LockForCopy(int width, int height, uint8_t*& bits, int& pitch, int& w, int& h)
{
    if (!mSurface)
        return false;
    const TDisplayResult result = mSurface->Lock(&bits, &pitch);
    if (Failed(result)) {
        LogDisplayError(result);
        return false;
    }
    w = std::min({mWidth, width, mSurface->Width()});
    h = std::min({mHeight, height, mSurface->Height()});
    return true;
}

// The row length counts pixels of the source, while the surface's pitch counts bytes.
bool TTextureData::Upload(int rowLength, int rows, const uint32_t* pixels)
{
    uint8_t* bits = nullptr;
    int pitch = 0;
    int w = 0;
    int h = 0;
    if (!pixels || !LockForCopy(rowLength, rows, bits, pitch, w, h))
        return false;
    const TPixelFormat& f = mSurface->Format();
    const int bytes = f.BytesPerPixel();
    const bool alpha = mFlags & kAlpha;
    // Without the alpha flag the source's alpha is ignored: 0x40102030 becomes 0xFF102030, and is
    // stored as 0x00102030 on a surface without an alpha byte.
    const uint32_t opaque = alpha ? 0u : 0xFF000000u;
    for (int y = 0; y < h; ++y) {
        const uint32_t* in = pixels + static_cast<size_t>(y) * rowLength;
        uint8_t* out = bits + static_cast<size_t>(y) * pitch;
        if (f.IsArgbOrder()) {
            // The pictures' own layout: whole words, the alpha byte kept only
            // where the surface has one.
            const uint32_t keep = f.HasAlpha() ? 0xFFFFFFFFu : 0x00FFFFFFu;
            uint32_t* words = reinterpret_cast<uint32_t*>(out);
            for (int x = 0; x < w; ++x)
                words[x] = (in[x] | opaque) & keep;
            continue;
        }
        for (int x = 0; x < w; ++x)
            WritePixel(out + x * bytes, bytes, f.Pack(in[x] | opaque));
    }
    mSurface->Unlock();
    mSurface->Touch();
    // The smaller levels are derived from the base, so they are refreshed after the new pixels are
    // in; Unlock and Clear do the same.
    mSurface->UpdateMipLevels();
    return true;
}

// The buffer must hold width times height pixels. Those past the copied area are left as they
// were.
bool TTextureData::ReadSurface(int width, int height, uint32_t* pixels)
{
    uint8_t* bits = nullptr;
    int pitch = 0;
    int w = 0;
    int h = 0;
    if (!LockForCopy(width, height, bits, pitch, w, h))
        return false;
    const TPixelFormat& f = mSurface->Format();
    const int bytes = f.BytesPerPixel();
    const bool alpha = mFlags & kAlpha;
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = bits + static_cast<size_t>(y) * pitch;
        uint32_t* out = pixels + static_cast<size_t>(y) * width;
        for (int x = 0; x < w; ++x) {
            const uint32_t argb = f.Unpack(ReadPixel(in + x * bytes, bytes));
            out[x] = alpha ? argb : (argb | 0xFF000000u);
        }
    }
    mSurface->Unlock();
    return true;
}

// Lends the surface's own memory when its layout is already 0xAARRGGBB, and a converted copy
// otherwise. The pitch is in pixels either way, hence the division by 4 of the surface's byte
// pitch.
bool TTextureData::Lock(uint32_t*& pixels, int& pitch)
{
    if (!mSurface)
        return false;
    const TPixelFormat& f = mSurface->Format();
    if (f.IsArgbOrder() && f.mAlphaMask == 0xFF000000u) {
        uint8_t* bits = nullptr;
        int bytePitch = 0;
        if (Succeeded(mSurface->Lock(&bits, &bytePitch))) {
            pixels = reinterpret_cast<uint32_t*>(bits);
            pitch = bytePitch / 4;
            mLockedCopy = false;
            return true;
        }
    }
    // The copy starts as zeros, which is what the caller sees wherever ReadSurface writes nothing.
    mPixelCopy.assign(static_cast<size_t>(mSurface->Width()) * static_cast<size_t>(mSurface->Height()), 0u);
    ReadSurface(mSurface->Width(), mSurface->Height(), mPixelCopy.data());
    pixels = mPixelCopy.data();
    pitch = mSurface->Width();
    mLockedCopy = true;
    return true;
}

void TTextureData::Unlock()
{
    if (!mSurface)
        return;
    // Writes went straight into the surface, so there is nothing to copy back, just the mip levels
    // to refresh.
    if (!mLockedCopy) {
        mSurface->Unlock();
        mSurface->Touch();
        mSurface->UpdateMipLevels();
        return;
    }
    mLockedCopy = false;
    // The changed pixels exist in the copy alone, so a failed upload loses them and the platform
    // is marked broken.
    if (!Upload(mSurface->Width(), mSurface->Height(), mPixelCopy.data()) && TPlatform::Instance())
        TPlatform::Instance()->MarkBroken();
    mPixelCopy.clear();
    // clear() alone would keep the buffer's memory for as long as the texture lives.
    mPixelCopy.shrink_to_fit();
}

void TTextureData::Clear()
{
    if (!mSurface)
        return;
    TDisplayResult result = mSurface->Fill(nullptr, 0);
    // A lost surface is restored and filled once more; a second failure is just logged.
    if (result == TDisplayResult::kSurfaceLost) {
        mSurface->Restore();
        result = mSurface->Fill(nullptr, 0);
    }
    if (Failed(result))
        LogDisplayError(result);
    mSurface->UpdateMipLevels();
}

// Without a target the copy goes to the back buffer, and without a rectangle it takes the
// picture's full size from its top left corner.
void TTextureData::CopyTo(int x, int y, const TRect* rect, const std::shared_ptr<TTexture>& target)
{
    if (!mSurface)
        return;
    TPlatformData* display = Display();
    TSurface* destination = target ? target->GetSurface().get() : (display ? display->mBackBuffer : nullptr);
    if (!destination) {
        if (TPlatform::Instance())
            TPlatform::Instance()->MarkBroken();
        return;
    }
    const TRectI source = rect ? TRectI{rect->mLeft, rect->mTop, rect->mRight, rect->mBottom}
                               : TRectI{0, 0, mWidth, mHeight};
    const TDisplayResult result = destination->Copy(x, y, *mSurface, &source);
    if (result == TDisplayResult::kSurfaceLost && TPlatform::Instance())
        TPlatform::Instance()->MarkBroken();
    else if (Failed(result))
        LogDisplayError(result);
}

// Options after the last '?' change the texture's flags, and missing extensions are filled in by
// calling itself again. True means the picture was decoded, not that a surface exists.
bool TTextureData::LoadImageFile(const TString& image, const TString* mask)
{
    TString name = image;
    TString options;
    const int question = image.FindChar('?', TString::kBackward);
    if (question >= 0) {
        // The options keep their '?', so they can be put back behind a found extension:
        // "pic?mipmap" is tried as "pic.png?mipmap".
        options = image.Substring(static_cast<unsigned>(question));
        name = image.Substring(0, question);
    }
    if (Contains(options, "slow"))
        mFlags |= kSimple | kSystemMemory;
    if (Contains(options, "simple"))
        mFlags |= kSimple;
    // The option settles the matter, so the image's own alpha channel no longer decides.
    if (Contains(options, "alpha")) {
        mFlags &= static_cast<uint8_t>(~kAlphaFromImage);
        mFlags |= kAlpha;
    }
    if (Contains(options, "mipmap"))
        mFlags |= kMipmap;

    if (!FileExists(name)) {
        // A name that already has an extension fails at once, which also ends the recursion below.
        if (Contains(name, ".png") || Contains(name, ".jpg") || Contains(name, ".jp2"))
            return false;
        bool result = false;
        for (const char* extension : {".png", ".jpg", ".jp2"}) {
            // The inner call stores the name that worked, so a restore goes straight to that file.
            result = LoadImageFile(name.Concat(extension).Concat(options), mask);
            if (result)
                break;
        }
        return result;
    }
    if (mask && !FileExists(*mask)) {
        if (Contains(*mask, ".png") || Contains(*mask, ".jpg"))
            return false;
        bool result = false;
        for (const char* extension : {".jpg", ".png"}) {
            const TString found = mask->Concat(extension);
            // The options are left off here because their flags are already set on this object.
            result = LoadImageFile(name, &found);
            if (result)
                break;
        }
        return result;
    }

    TDecodedImage decoded;
    TString maskName = mask ? *mask : TString();
    bool ok;
    if (Contains(name, ".png")) {
        ok = LoadPng(name, decoded);
    } else if (Contains(name, ".jpg")) {
        ok = LoadJpeg(name, decoded);
        if (ok && IsEnabled("automergemask")) {
            // For "pic.jpg" this looks for "pic.mask.png", which then replaces a mask the caller
            // gave.
            const int at = name.Find(".jpg", TString::kBackward);
            const TString merged = name.Substring(0, at >= 0 ? at : -1).Concat(".mask.png");
            if (FileExists(merged)) {
                maskName = merged;
                mFlags &= static_cast<uint8_t>(~kAlphaFromImage);
                mFlags |= kAlpha;
            }
        }
    } else if (Contains(name, ".jp2")) {
        ok = LoadJpeg2000(name, decoded);
    } else {
        return false;
    }
    if (!ok)
        return false;
    // A picture that turns out to have no alpha gets a surface format without it. JPEG files skip
    // this and keep the flags they came with.
    if (!Contains(name, ".jpg") && (mFlags & kAlphaFromImage)) {
        if (decoded.mHasAlpha)
            mFlags |= kAlpha;
        else
            mFlags &= static_cast<uint8_t>(~kAlpha);
    }
    if (!maskName.IsEmpty()) {
        TDecodedImage maskImage;
        bool maskOk = true;
        if (Contains(maskName, ".png"))
            maskOk = LoadPng(maskName, maskImage);
        else if (Contains(maskName, ".jpg"))
            maskOk = LoadJpeg(maskName, maskImage);
        if (!maskOk)
            return false;
        // A mask whose side differs from the picture's is ignored, as the two are matched pixel by
        // pixel.
        if (maskImage.mPixels && maskImage.mSide == decoded.mSide) {
            const size_t count = static_cast<size_t>(decoded.mSide) * static_cast<size_t>(decoded.mSide);
            // The mask's red becomes the alpha: pixel 0x00112233 with mask 0x00804020 gives
            // 0x80112233.
            for (size_t i = 0; i < count; ++i)
                decoded.mPixels[i] = (decoded.mPixels[i] & 0x00FFFFFFu) | (maskImage.mPixels[i] & 0x00FF0000u) << 8;
        }
    }
    const int side = decoded.mSide;
    int surfaceWidth = side, surfaceHeight = side;
    if ((mFlags & kSimple) || !TRenderer::Instance()->RequiresSquareTextures()) {
        surfaceWidth = PowerOfTwoAtLeast(decoded.mWidth, 1);
        surfaceHeight = PowerOfTwoAtLeast(decoded.mHeight, 1);
    }
    // The limit is on the rounded size, so a width of 1025 counts as 2048 and is refused unless
    // the surface is in system memory.
    if ((surfaceWidth > 1024 || surfaceHeight > 1024) && !(mFlags & kSystemMemory))
        return false;
    // The names are stored before the surface is made, so if that fails Restore can still load the
    // picture later.
    mImageFile = image;
    mMaskFile = maskName;
    // The device keeps the picture's own pixels only: the padding of the
    // surface would double the memory of most pictures, and sampling reads
    // it as the zeros it would hold (TSurface::SetExtent).
    const bool created = CreateSurface(decoded.mWidth, decoded.mHeight, false);
    if (created && mSurface)
        mSurface->SetExtent(std::max(surfaceWidth, mSurface->Width()), std::max(surfaceHeight, mSurface->Height()));
    // These replace the sizes CreateSurface set: a 300 x 200 picture counts as 512 x 256 with
    // borders of 106 and 28. Draw divides by these sizes for its texture coordinates, so they must
    // agree with the extent given to the surface.
    mSurfaceWidth = surfaceWidth;
    mSurfaceHeight = surfaceHeight;
    mBorderX = (surfaceWidth - decoded.mWidth) / 2;
    mBorderY = (surfaceHeight - decoded.mHeight) / 2;
    mWidth = decoded.mWidth;
    mHeight = decoded.mHeight;
    if (created && mSurface)
        Upload(side, decoded.mHeight, decoded.mPixels.get());
    return true;
}

// ---------------------------------------------------------------- texture

TTexture::TTexture()
    : mData(TPlatform::CreateTextureData())
{
}

const void* TTexture::TypeTag()
{
    // The function's own address serves as the type's identity, so no list of type numbers is
    // needed.
    return reinterpret_cast<const void*>(&TTexture::TypeTag);
}

bool TTexture::IsKindOf(const void* typeId) const
{
    return typeId == TypeTag() || TAsset::IsKindOf(typeId);
}

void TTexture::ReleaseResources()
{
    if (mData)
        mData->ReleaseSurface();
}

void TTexture::Restore()
{
    if (mData)
        mData->Restore();
}

// The flags are part of the key, so one file loaded in two ways gives two textures: "a\\b.png"
// with alpha and mipmaps becomes "a/b.png:a:m:tex".
TString TTexture::MakeAssetKey(const TString& name, bool alpha, bool mipmap, bool simple)
{
    TString key = name;
    key.Replace("\\", "/", TString::kReplaceAll);
    if (alpha)
        key.Append(":a");
    if (mipmap)
        key.Append(":m");
    if (simple)
        key.Append(":s");
    key.Append(":tex");
    return key;
}

TString TTexture::MakeMaskedAssetKey(const TString& image, const TString& mask, bool mipmap, bool simple)
{
    TString key = image.Concat(":").Concat(mask);
    if (mipmap)
        key.Append(":m");
    if (simple)
        key.Append(":s");
    key.Append(":tex");
    return key;
}

TString TTexture::MakeRenderTargetKey(const TTexture* texture)
{
    return TString::Format("%lx:tex:r", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(texture)));
}

std::shared_ptr<TTexture> TTexture::Create(const TString& key)
{
    std::shared_ptr<TTexture> texture(new TTexture);
    // The texture is added under its key before anything is loaded. One made without a name is
    // keyed by its address.
    if (TAssetManager* manager = TAssetManager::Instance())
        manager->Add(key.IsEmpty() ? MakeRenderTargetKey(texture.get()) : key, texture);
    return texture;
}

std::shared_ptr<TTexture> TTexture::Loaded(const std::shared_ptr<TTexture>& texture, bool loaded, const TString& name)
{
    // Missing or damaged alike: the caller's fallback, and the file named.
    if (!loaded)
        WriteLog("ERROR: Picture %s is missing or cannot be read", name.CStr());
    return loaded ? texture : nullptr;
}

std::shared_ptr<TTexture> TTexture::Get(const TString& name, unsigned flags)
{
    const TString key = MakeAssetKey(name, flags & kGetAlpha, flags & kGetMipmap, false);
    if (auto found = FindTexture(key))
        return found;
    std::shared_ptr<TTexture> texture = Create(key);
    TTextureData& data = *texture->mData;
    // With neither alpha flag given, LoadImageFile decides from the picture itself.
    if (flags & kGetAlpha)
        data.mFlags |= TTextureData::kAlpha;
    else if (flags & kGetNoAlpha)
        data.mFlags &= static_cast<uint8_t>(~TTextureData::kAlpha);
    else
        data.mFlags |= TTextureData::kAlphaFromImage;
    if (flags & kGetMipmap)
        data.mFlags |= TTextureData::kMipmap;
    return Loaded(texture, data.LoadImageFile(name, nullptr), name);
}

std::shared_ptr<TTexture> TTexture::GetWithMask(const TString& image, const TString& mask, unsigned flags)
{
    const TString key = MakeMaskedAssetKey(image, mask, flags & kGetMipmap, false);
    if (auto found = FindTexture(key))
        return found;
    std::shared_ptr<TTexture> texture = Create(key);
    TTextureData& data = *texture->mData;
    // The alpha comes from the mask, so the flag is set without asking the image.
    data.mFlags |= TTextureData::kAlpha;
    if (flags & kGetMipmap)
        data.mFlags |= TTextureData::kMipmap;
    return Loaded(texture, data.LoadImageFile(image, &mask), image);
}

std::shared_ptr<TTexture> TTexture::GetSimple(const TString& name)
{
    const TString key = MakeAssetKey(name, false, false, true);
    if (auto found = FindTexture(key))
        return found;
    std::shared_ptr<TTexture> texture = Create(key);
    texture->mData->mFlags |= TTextureData::kSimple | TTextureData::kAlphaFromImage;
    return Loaded(texture, texture->mData->LoadImageFile(name, nullptr), name);
}

// Null for a size that is not positive or is past kMaxImageSide. The blank flag must be set before
// CreateSurface, which otherwise reports failure when there is no device.
std::shared_ptr<TTexture> TTexture::CreateBlank(int width, int height, bool alpha)
{
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
        return nullptr;
    std::shared_ptr<TTexture> texture = Create(TString());
    TTextureData& data = *texture->mData;
    data.mFlags |= TTextureData::kBlank | (alpha ? TTextureData::kAlpha : 0);
    return data.CreateSurface(width, height, true) ? texture : nullptr;
}

void TTexture::Draw(const TDrawParams& params)
{
    TRenderer* renderer = TRenderer::Instance();
    // Simple textures are never drawn as quads, nor is anything outside 2-D mode.
    if (!mData || !renderer->IsIn2d() || IsSimple())
        return;
    const bool useSource = params.mFlags & TDrawParams::kUseSource;
    const float left = useSource ? static_cast<float>(params.mSource.mLeft) : 0.0f;
    const float top = useSource ? static_cast<float>(params.mSource.mTop) : 0.0f;
    const float right = useSource ? static_cast<float>(params.mSource.mRight) : static_cast<float>(mData->mWidth);
    const float bottom = useSource ? static_cast<float>(params.mSource.mBottom) : static_cast<float>(mData->mHeight);
    const float w = right - left, h = bottom - top;
    // Without a pivot the quad is centred on its position: a 64 x 32 picture runs from -32, -16 to
    // 32, 16.
    const TVec2 c = (params.mFlags & TDrawParams::kUsePivot) ? TVec2(-params.mPivot.x, -params.mPivot.y)
                                                             : TVec2((left - right) * 0.5f, (top - bottom) * 0.5f);
    TVec2 corners[4] = {c, TVec2(c.x + w, c.y), TVec2(c.x + w, c.y + h), TVec2(c.x, c.y + h)};
    // Mirroring swaps the corners and leaves the texture coordinates alone. The corners run
    // clockwise from the top left, so opposite corners trade y here and neighbours trade x below.
    if (params.mFlags & TDrawParams::kMirrorY) {
        std::swap(corners[0].y, corners[2].y);
        std::swap(corners[1].y, corners[3].y);
    }
    if (params.mFlags & TDrawParams::kMirrorX) {
        std::swap(corners[0].x, corners[1].x);
        std::swap(corners[2].x, corners[3].x);
    }
    // The coordinates are fractions of the surface, not of the picture: 300 pixels on a side of
    // 512 end at about 0.586. A size of 0 is replaced by 1 to avoid dividing by zero.
    const float sw = mData->mSurfaceWidth ? static_cast<float>(mData->mSurfaceWidth) : 1.0f;
    const float sh = mData->mSurfaceHeight ? static_cast<float>(mData->mSurfaceHeight) : 1.0f;
    const TVec2 uv[2] = {TVec2(left / sw, top / sh), TVec2(right / sw, bottom / sh)};
    TVertex vertices[4];
    BuildQuadVertices(TVec2(), vertices, corners, uv, params.mTransform, params.mAlpha, params.mColor);
    if (IsEnabled("softwaretextureculling")) {
        TRect view = renderer->GetViewport();
        // An empty viewport turns the culling off instead of hiding everything.
        if (view.mRight > view.mLeft) {
            const TRect window = renderer->GetDrawWindow();
            float minX = vertices[0].x, maxX = vertices[0].x, minY = vertices[0].y, maxY = vertices[0].y;
            for (const TVertex& v : vertices) {
                minX = std::min(minX, v.x);
                maxX = std::max(maxX, v.x);
                minY = std::min(minY, v.y);
                maxY = std::max(maxY, v.y);
            }
            // The vertices are relative to the draw window, so the viewport is moved there before
            // comparing. A quad that just touches the edge is still drawn.
            const float vl = static_cast<float>(view.mLeft - window.mLeft);
            const float vr = static_cast<float>(view.mRight - window.mLeft);
            const float vt = static_cast<float>(view.mTop - window.mTop);
            const float vb = static_cast<float>(view.mBottom - window.mTop);
            if (vr < minX || vl > maxX || vb < minY || vt > maxY)
                return;
        }
    }
    // shared_from_this needs the texture to be owned by a shared_ptr, which Create sees to.
    renderer->SetTexture(std::static_pointer_cast<TTexture>(shared_from_this()));
    // -1 keeps the current blend mode. A mode set here stays in force after the call.
    if (params.mBlendMode != -1)
        renderer->SetBlendMode(params.mBlendMode);
    renderer->DrawVertices(6, TVertexArray(reinterpret_cast<const TVec3*>(vertices), 4));
}

void TTexture::DrawAt(float x, float y, float alpha, float scale, float angle, int flags)
{
    if (!mData || !TRenderer::Instance()->IsIn2d())
        return;
    TDrawParams params(TVec2(x, y), alpha, scale, flags);
    params.mTransform.Rotate(angle);
    Draw(params);
}

void TTexture::CopyRect(int x, int y, const TRect* rect, const std::shared_ptr<TTexture>& target)
{
    // Surface copies are refused while the renderer is drawing.
    if (!mData || TRenderer::Instance()->IsDrawing())
        return;
    if (!rect) {
        mData->CopyTo(x, y, nullptr, target);
        return;
    }
    TRect clipped = *rect;
    clipped.mLeft = std::max(clipped.mLeft, 0);
    clipped.mTop = std::max(clipped.mTop, 0);
    // Compared as unsigned, a negative right edge looks huge and also becomes the full width; the
    // bottom works the same way.
    if (static_cast<unsigned>(clipped.mRight) > static_cast<unsigned>(mData->mWidth))
        clipped.mRight = mData->mWidth;
    if (static_cast<unsigned>(clipped.mBottom) > static_cast<unsigned>(mData->mHeight))
        clipped.mBottom = mData->mHeight;
    mData->CopyTo(x, y, &clipped, target);
}

bool TTexture::LockPixels(uint32_t*& pixels, int& pitch)
{
    return mData && mData->Lock(pixels, pitch);
}

bool TTexture::LockPixels(uint32_t*& pixels, int& pitch, int& width, int& height)
{
    // These are set even when the lock fails. Rows must be stepped by the pitch, which can be
    // larger than the width.
    width = GetWidth();
    height = GetHeight();
    return LockPixels(pixels, pitch);
}

void TTexture::UnlockPixels()
{
    if (mData)
        mData->Unlock();
}

void TTexture::GetSurfaceSize(int& width, int& height) const
{
    // Adding 1 and clearing the lowest bit rounds up to an even size: 101 becomes 102 and 100
    // stays.
    width = (mData->mWidth + 2 * mData->mBorderX + 1) & ~1;
    height = (mData->mHeight + 2 * mData->mBorderY + 1) & ~1;
}

TString TTexture::GetFileLabel() const
{
    return mData->mImageFile.Concat(".").Concat(mData->mMaskFile);
}

bool TTexture::Save(const TString& name, float quality)
{
    const bool jpeg = Contains(name, ".jpg");
    if (!jpeg && !Contains(name, ".png")) {
        WriteLog("TTexture::Save only supports .jpg and .png files");
        return false;
    }
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (!LockPixels(pixels, pitch))
        return false;
    // The pitch is in pixels and the writers are given bytes, hence the factor of 4. The quality
    // matters to JPEG alone.
    const bool saved = jpeg ? SaveJpeg(name, quality, GetWidth(), GetHeight(), pitch * 4, pixels)
                            : SavePng(name, pixels, GetWidth(), GetHeight(), pitch * 4);
    // Unlocked whether or not the file was written, or the surface would stay locked.
    UnlockPixels();
    return saved;
}

void RegisterTextureAssetKinds()
{
    TAssetKind kind;
    // This has to be the key Get builds for a request without alpha or mipmaps, so that both find
    // the same cached texture.
    kind.mMakeKey = [](const TString& requested) { return TTexture::MakeAssetKey(requested, false, false, false); };
    kind.mFactory = [](const TString& fileName) -> std::shared_ptr<TAsset> { return TTexture::Get(fileName); };
    kind.mTypeId = TTexture::TypeTag();
    for (const char* extension : {"jpg", "png", "jp2"})
        RegisterAssetKind(extension, kind);
}
