#pragma once
// Animation assets: one image (with an optional mask) cut into frames, read
// from an XML animation file or a binary ".anm" file. The texture's size and
// drawing follow its current frame, placed by the frame's registration
// point. The file also carries the script that plays the frames, which the
// animated sprites run. Cached in the asset manager under
// MakeAssetKey(name, image, mask).
#include "core/graphics/animationdata.h"
#include "core/graphics/texture.h"

#include <memory>

class TAnimatedTexture : public TTexture {
public:
    static const void* TypeTag();

    // The animation name is the file to load, with or without its extension.
    explicit TAnimatedTexture(const TString& name);

    const char* GetClassName() const override { return "TAnimatedTexture"; }
    bool IsKindOf(const void* typeId) const override;
    // Draws the current frame (nothing for frame -1 or an empty frame): its
    // registration point goes on the origin unless the parameters give a
    // pivot, its transform applies before theirs, a source rectangle of
    // theirs is taken within the frame, and its alpha multiplies theirs.
    void Draw(const TDrawParams& params) override;
    void CopyRect(int x, int y, const TRect* rect, const std::shared_ptr<TTexture>& target) override;
    // The size of the current frame; 0 without one.
    int GetWidth() const override;
    int GetHeight() const override;

    // The cached animation of the key, else a new one loaded with its image;
    // empty when the file or the image cannot be read. Non-empty image and
    // mask names replace those the file gives.
    static std::shared_ptr<TAnimatedTexture> Get(
        const TString& name, const TString& image = TString(), const TString& mask = TString());
    // "a:b:c".
    static TString MakeAssetKey(const TString& name, const TString& image, const TString& mask);
    // The live asset of the key, trusted to be an animated texture.
    static std::shared_ptr<TAnimatedTexture> Find(const TString& key);
    // A new, empty animation registered under MakeAssetKey(name, image, mask).
    static std::shared_ptr<TAnimatedTexture> Create(const TString& name, const TString& image, const TString& mask);
    // The texture as an animated texture; empty when it is null or another kind.
    static std::shared_ptr<TAnimatedTexture> CastFromTexture(const std::shared_ptr<TTexture>& texture);

    // Finds the file as named, then with ".xml", then with ".anm", and reads it.
    bool Load(const TString& image, const TString& mask);
    bool ReadXml(const TString& path);
    bool ReadAnm(const TString& path);
    // Loads the image and mask from the animation's folder, else as named.
    bool LoadImage();
    void MakeDefaultScript() { mAnimation.MakeDefaultScript(); }

    int GetFrameCount() const { return mAnimation.GetFrameCount(); }
    // Takes -1 (nothing drawn) to count-1; ignores other values.
    void SetCurrentFrame(int index);
    int GetCurrentFrame() const { return mAnimation.mCurrentFrame; }
    // The registration point of a frame; (0, 0) outside 0..count-1.
    void GetFrameRegistration(int index, int& x, int& y) const;
    // (-regx, -regy, w - regx, h - regy); all zero outside 0..count-1.
    TRect GetFrameExtent(int index) const;
    // (x, y, x + w, y + h) in the image; all zero outside 0..count-1.
    TRect GetFrameRect(int index) const;
    // The union of every frame's extent; all zero without frames.
    TRect GetBoundingExtent() const;
    TString GetScript() const { return mAnimation.mScript; }
    TString GetFolder() const { return mAnimation.mFolder; }
    const TAnimationData& GetAnimation() const { return mAnimation; }

private:
    TAnimationData mAnimation;
};

// Makes the asset maps load ".xml" and ".anm" names as animated textures.
void RegisterAnimatedTextureAssetKind();
