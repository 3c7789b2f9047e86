// Animation assets.
#include "core/graphics/animatedtexture.h"

#include "core/graphics/renderer.h"
#include "core/platform/assetmanager.h"
#include "core/platform/assetmap.h"
#include "core/platform/file.h"
#include "core/platform/filesystem.h"
#include "core/platform/log.h"
#include "core/platform/xmlnode.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Everything up to and including the last '/' or '\'; empty without one.
TString FolderOf(const TString& path)
{
    // The two searches each give the last position of their separator, and the larger one wins, so
    // mixed paths work: "a/b\c.xml" gives "a/b\". The separator is kept because LoadImage joins
    // the folder and the image name directly.
    const int slash = std::max(path.FindChar('/', TString::kBackward), path.FindChar('\\', TString::kBackward));
    return slash >= 0 ? path.Substring(0, slash + 1) : TString();
}

// Frame values come from files and may be any int32: their sums wrap as
// 32-bit words instead of overflowing.
int32_t Wrap(int64_t value)
{
    // The callers add or negate in 64 bits, where two int32 values cannot overflow, and only the
    // result is cut down: 2147483648 becomes -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

} // namespace

const void* TAnimatedTexture::TypeTag()
{
    // The function's own address serves as the type's identity, so no table of type numbers has to
    // be kept.
    return reinterpret_cast<const void*>(&TAnimatedTexture::TypeTag);
}

TAnimatedTexture::TAnimatedTexture(const TString& name)
{
    // Only the path is stored. The frames stay empty until Load and the image until LoadImage.
    mAnimation.mPath = name;
}

bool TAnimatedTexture::IsKindOf(const void* typeId) const
{
    // Falling back to the base class lets the texture also answer to the tags of the kinds it
    // derives from.
    return typeId == TypeTag() || TTexture::IsKindOf(typeId);
}

// ---------------------------------------------------------------- factory

TString TAnimatedTexture::MakeAssetKey(const TString& name, const TString& image, const TString& mask)
{
    // Empty parts keep their colons: the name "fx/star" alone gives "fx/star::". Lookup and
    // registration must both build the key here, or a cached animation would not be found.
    return name.Concat(":").Concat(image).Concat(":").Concat(mask);
}

std::shared_ptr<TAnimatedTexture> TAnimatedTexture::Find(const TString& key)
{
    TAssetManager* manager = TAssetManager::Instance();
    // Without an asset manager this is a miss, so Get loads a new texture on each call.
    return manager ? CastFromAsset<TAnimatedTexture>(manager->Find(key)) : nullptr;
}

std::shared_ptr<TAnimatedTexture> TAnimatedTexture::Create(
    const TString& name, const TString& image, const TString& mask)
{
    auto texture = std::make_shared<TAnimatedTexture>(name);
    // Registration happens before anything is loaded. Without a manager the texture is still
    // returned, just not cached.
    if (TAssetManager* manager = TAssetManager::Instance())
        manager->Add(MakeAssetKey(name, image, mask), texture);
    return texture;
}

std::shared_ptr<TAnimatedTexture> TAnimatedTexture::Get(const TString& name, const TString& image, const TString& mask)
{
    // Image and mask are part of the key, so one animation with two different masks makes two
    // textures. A hit touches no file.
    if (auto found = Find(MakeAssetKey(name, image, mask)))
        return found;
    auto texture = Create(name, image, mask);
    // The order matters: Load fills in the folder, image and mask names that LoadImage then joins
    // into paths.
    if (!texture->Load(image, mask) || !texture->LoadImage())
        return nullptr;
    return texture;
}

std::shared_ptr<TAnimatedTexture> TAnimatedTexture::CastFromTexture(const std::shared_ptr<TTexture>& texture)
{
    return CastFromAsset<TAnimatedTexture>(texture);
}

// ---------------------------------------------------------------- loading

bool TAnimatedTexture::Load(const TString& image, const TString& mask)
{
    TString file = mAnimation.mPath;
    // Each extension is added to the original path, not to the previous attempt. For "star" the
    // names are "star", "star.xml" and "star.anm"; the last is set as the loop ends and is tested
    // by the check after it.
    for (const char* extension : {".xml", ".anm"}) {
        if (FileExists(file))
            break;
        file = mAnimation.mPath.Concat(extension);
    }
    if (!FileExists(file))
        return false;
    bool read = false;
    // The extension in the name picks the parser, without regard to case. An existing file with
    // neither extension leaves read false and fails.
    if (file.Find(".xml", TString::kIgnoreCase) >= 0)
        read = ReadXml(file);
    else if (file.Find(".anm", TString::kIgnoreCase) >= 0)
        read = ReadAnm(file);
    if (!read)
        return false;
    // The names given by the caller are applied only after reading, because both readers write
    // mImage and mMask themselves and would overwrite them.
    mAnimation.mFolder = FolderOf(mAnimation.mPath);
    if (!image.IsEmpty())
        mAnimation.mImage = image;
    if (!mask.IsEmpty())
        mAnimation.mMask = mask;
    return true;
}

bool TAnimatedTexture::ReadXml(const TString& path)
{
    TXmlNode document;
    document.LoadFile(path);
    // A document without a sequence node is refused and logged in there, so nothing is logged
    // here.
    return mAnimation.ReadXml(document);
}

bool TAnimatedTexture::ReadAnm(const TString& path)
{
    std::vector<uint8_t> bytes;
    // This text stands when the file cannot be read, since the parser is then skipped. Otherwise
    // the parser replaces it with its own reason.
    const char* error = "the file cannot be opened";
    if (FileReadAll(path, bytes) && mAnimation.ReadAnm(bytes.data(), bytes.size(), error))
        return true;
    WriteLog("Animation %s cannot be read: %s", mAnimation.mPath.CStr(), error);
    return false;
}

bool TAnimatedTexture::LoadImage()
{
    TTextureData& data = *GetData();
    data.mFlags |= TTextureData::kAlpha;
    // The complement is computed as an int, hence the cast back to the width of the flags.
    data.mFlags &= static_cast<uint8_t>(~TTextureData::kAlphaFromImage);
    const TAnimationData& a = mAnimation;
    // With the folder "fx/" and the image "star", "fx/star" is tried first, then "star". When
    // there is a mask, both names move together, so an image from the folder is never paired with
    // a mask from elsewhere.
    if (a.mMask.IsEmpty())
        return data.LoadImageFile(a.mFolder.Concat(a.mImage), nullptr) || data.LoadImageFile(a.mImage, nullptr);
    const TString mask = a.mFolder.Concat(a.mMask);
    return data.LoadImageFile(a.mFolder.Concat(a.mImage), &mask) || data.LoadImageFile(a.mImage, &a.mMask);
}

// ---------------------------------------------------------------- frames

void TAnimatedTexture::SetCurrentFrame(int index)
{
    // With no frames loaded, -1 is the only value that passes. An ignored value leaves the
    // previous frame current.
    if (index >= -1 && index < GetFrameCount())
        mAnimation.mCurrentFrame = index;
}

int TAnimatedTexture::GetWidth() const
{
    const TAnimationFrame* frame = mAnimation.GetFrame(mAnimation.mCurrentFrame);
    return frame ? frame->mWidth : 0;
}

int TAnimatedTexture::GetHeight() const
{
    const TAnimationFrame* frame = mAnimation.GetFrame(mAnimation.mCurrentFrame);
    return frame ? frame->mHeight : 0;
}

void TAnimatedTexture::GetFrameRegistration(int index, int& x, int& y) const
{
    const TAnimationFrame* frame = mAnimation.GetFrame(index);
    x = frame ? frame->mRegX : 0;
    y = frame ? frame->mRegY : 0;
}

TRect TAnimatedTexture::GetFrameExtent(int index) const
{
    const TAnimationFrame* f = mAnimation.GetFrame(index);
    if (!f)
        return TRect{};
    // The registration point becomes the origin. A 64 by 32 frame registered at (10, 5) gives
    // (-10, -5, 54, 27).
    return TRect(Wrap(-int64_t{f->mRegX}), Wrap(-int64_t{f->mRegY}), Wrap(int64_t{f->mWidth} - f->mRegX),
        Wrap(int64_t{f->mHeight} - f->mRegY));
}

TRect TAnimatedTexture::GetFrameRect(int index) const
{
    const TAnimationFrame* f = mAnimation.GetFrame(index);
    return f ? TRect(f->mX, f->mY, Wrap(int64_t{f->mX} + f->mWidth), Wrap(int64_t{f->mY} + f->mHeight)) : TRect{};
}

TRect TAnimatedTexture::GetBoundingExtent() const
{
    // The union starts from a real frame, not from a zero rectangle, so the origin is not added to
    // the bounds by itself.
    TRect bounds = GetFrameExtent(0);
    for (int i = 1; i < GetFrameCount(); ++i)
        bounds.SetUnion(bounds, GetFrameExtent(i));
    return bounds;
}

// ---------------------------------------------------------------- drawing

void TAnimatedTexture::Draw(const TDrawParams& params)
{
    const TAnimationFrame* frame = mAnimation.GetFrame(mAnimation.mCurrentFrame);
    if (!frame)
        return;
    // The caller's parameters are const and may serve other draws, so the changes go into a copy.
    TDrawParams copy = params;
    if (!(params.mFlags & TDrawParams::kUsePivot)) {
        copy.mFlags |= TDrawParams::kUsePivot;
        // Mirroring moves the registration point to the other side of the frame: in a 64 wide
        // frame, 10 becomes 54. A pivot supplied by the caller is left as it is.
        const int x = (params.mFlags & TDrawParams::kMirrorX) ? Wrap(int64_t{frame->mWidth} - frame->mRegX) : frame->mRegX;
        const int y = (params.mFlags & TDrawParams::kMirrorY) ? Wrap(int64_t{frame->mHeight} - frame->mRegY) : frame->mRegY;
        copy.mPivot = TVec2(static_cast<float>(x), static_cast<float>(y));
    }
    if (frame->HasTransform())
        copy.mTransform = MultiplyMat3(frame->GetTransform(), params.mTransform);
    if (frame->mWidth == 0)
        return;
    const TRect rect = GetFrameRect(mAnimation.mCurrentFrame);
    if (params.mFlags & TDrawParams::kUseSource) {
        const TRect& s = params.mSource;
        // The caller's source is relative to the frame. For a frame at (100, 20), the source (0,
        // 0, 16, 16) becomes (100, 20, 116, 36) in the image; the intersection keeps neighbouring
        // frames from showing.
        copy.mSource.SetIntersection(TRect(Wrap(int64_t{s.mLeft} + frame->mX), Wrap(int64_t{s.mTop} + frame->mY),
                                         Wrap(int64_t{s.mRight} + frame->mX), Wrap(int64_t{s.mBottom} + frame->mY)),
            rect);
    } else {
        copy.mFlags |= TDrawParams::kUseSource;
        copy.mSource = rect;
    }
    copy.mAlpha *= frame->mAlpha;
    TTexture::Draw(copy);
}

void TAnimatedTexture::CopyRect(int x, int y, const TRect* rect, const std::shared_ptr<TTexture>& target)
{
    // The caller's pointer may be the last owner and go away during the copy.
    const std::shared_ptr<TTexture> held = target;
    TTexture::CopyRect(x, y, rect, held);
}

// ---------------------------------------------------------------- asset kind

void RegisterAnimatedTextureAssetKind()
{
    TAssetKind kind;
    // This must equal the key under which Get registers a texture when called with a name only, as
    // the factory below does.
    kind.mMakeKey = [](const TString& requested) { return TAnimatedTexture::MakeAssetKey(requested, TString(), TString()); };
    kind.mFactory = [](const TString& fileName) -> std::shared_ptr<TAsset> { return TAnimatedTexture::Get(fileName); };
    kind.mTypeId = TAnimatedTexture::TypeTag();
    RegisterAssetKind("xml", kind);
    RegisterAssetKind("anm", kind);
}
