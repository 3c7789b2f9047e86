#pragma once
// Image assets: pictures loaded from PNG, JPEG or JPEG-2000 files (with an
// optional mask supplying the alpha), or empty pictures made at run time to
// draw into. Textures are cached in the asset manager, draw themselves as
// quads through the renderer, expose their pixels (32-bit words, blue,
// green, red, alpha in memory) and survive loss of the display device.
#include "core/graphics/minivecdraw.h"
#include "core/platform/asset.h"
#include "core/platform/rect.h"
#include "core/platform/string.h"

#include <cstdint>
#include <memory>
#include <vector>

class TSurface;
class TTexture;
struct TDrawParams;

// The pixels of a texture on a display surface.
class TTextureData {
public:
    // Flag bits.
    static constexpr uint8_t kAlpha = 0x02;
    static constexpr uint8_t kAlphaFromImage = 0x04;
    static constexpr uint8_t kMipmap = 0x08;
    static constexpr uint8_t kSimple = 0x10;
    static constexpr uint8_t kSystemMemory = 0x20;
    static constexpr uint8_t kBlank = 0x80;
    // Decodes of an existing file that may fail in a row before the texture
    // stops asking for another restore.
    static constexpr int kMaxRestoreAttempts = 3;

    void ReleaseSurface();
    void Restore();
    bool Upload(int rowLength, int rows, const uint32_t* pixels);
    bool CreateSurface(int width, int height, bool clear);
    // Copies a rectangle (all of the image when null) to (x, y) of the target, or of the back buffer.
    void CopyTo(int x, int y, const TRect* rect, const std::shared_ptr<TTexture>& target);
    void Clear();
    bool Lock(uint32_t*& pixels, int& pitch);
    void Unlock();
    bool ReadSurface(int width, int height, uint32_t* pixels);
    bool LoadImageFile(const TString& image, const TString* mask);

    const std::shared_ptr<TSurface>& GetSurface() const { return mSurface; }

    TString mImageFile;
    TString mMaskFile;
    int mWidth = 0, mHeight = 0;
    int mSurfaceWidth = 0, mSurfaceHeight = 0;
    int mBorderX = 0, mBorderY = 0;
    uint8_t mFlags = 0;

private:
    // Locks the surface for a copy of at most width x height pixels and
    // cuts that to the texture and the surface; false (logged) when it cannot.
    bool LockForCopy(int width, int height, uint8_t*& bits, int& pitch, int& w, int& h);
    std::shared_ptr<TSurface> mSurface;
    std::vector<uint32_t> mPixelCopy;
    bool mLockedCopy = false;
    int mRestoreFailures = 0;
};

// Text is drawn into a texture by blending the rasteriser's spans into its
// locked pixels.
class TTexture : public TAsset, public TVecDrawTarget {
public:
    // Flags of Get.
    static constexpr unsigned kGetMipmap = 0x01;
    static constexpr unsigned kGetAlpha = 0x02;
    static constexpr unsigned kGetNoAlpha = 0x04;

    // The pixel storage comes from the display layer.
    TTexture();

    static const void* TypeTag();
    const char* GetClassName() const override { return "TTexture"; }
    bool IsKindOf(const void* typeId) const override;
    void ReleaseResources() override;
    void Restore() override;

    static std::shared_ptr<TTexture> Get(const TString& name, unsigned flags = 0);
    static std::shared_ptr<TTexture> GetWithMask(const TString& image, const TString& mask, unsigned flags = 0);
    static std::shared_ptr<TTexture> GetSimple(const TString& name);
    static std::shared_ptr<TTexture> CreateBlank(int width, int height, bool alpha);
    static std::shared_ptr<TTexture> Create(const TString& key);
    static TString MakeAssetKey(const TString& name, bool alpha, bool mipmap, bool simple);
    static TString MakeMaskedAssetKey(const TString& image, const TString& mask, bool mipmap, bool simple);
    static TString MakeRenderTargetKey(const TTexture* texture);

    virtual void Draw(const TDrawParams& params);
    virtual void DrawAt(float x, float y, float alpha = 1.0f, float scale = 1.0f, float angle = 0.0f, int flags = 0);
    virtual void CopyRect(int x, int y, const TRect* rect, const std::shared_ptr<TTexture>& target);
    virtual int GetWidth() const { return mData ? mData->mWidth : 0; }
    virtual int GetHeight() const { return mData ? mData->mHeight : 0; }

    bool IsSimple() const { return mData && (mData->mFlags & TTextureData::kSimple); }
    bool HasAlpha() const { return mData && (mData->mFlags & TTextureData::kAlpha); }
    // Pitch in pixels.
    bool LockPixels(uint32_t*& pixels, int& pitch);
    bool LockPixels(uint32_t*& pixels, int& pitch, int& width, int& height) override;
    void UnlockPixels() override;
    void GetSurfaceSize(int& width, int& height) const;
    TString GetFileLabel() const;
    bool Save(const TString& name, float quality);

    TTextureData* GetData() const { return mData.get(); }
    const std::shared_ptr<TSurface>& GetSurface() const { return mData->GetSurface(); }

private:
    // The texture when its picture loaded, else null with a log line.
    static std::shared_ptr<TTexture> Loaded(const std::shared_ptr<TTexture>& texture, bool loaded,
                                            const TString& name);

    std::unique_ptr<TTextureData> mData;
};

// Makes asset maps load ".jpg", ".png" and ".jp2" files as textures.
void RegisterTextureAssetKinds();
