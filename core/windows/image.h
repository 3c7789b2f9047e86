#pragma once
// A window showing one picture at a scale, optionally mirrored or turned a
// quarter turn. It sizes itself to the scaled picture and counts as opaque
// while the picture covers it completely.
#include "core/windows/window.h"

#include <cstdint>
#include <memory>

class TTexture;

class TImage : public TWindow {
public:
    // Flip bits.
    static constexpr uint32_t kFlipHorizontal = 1;
    static constexpr uint32_t kFlipVertical = 2;

    explicit TImage(bool cacheable);
    ~TImage() override;
    // The creator of "Bitmap" windows.
    static TWindow* Create();

    TString GetClassName() const override;
    bool IsKindOf(TWindowCreator id) const override;
    void InitFromTable(TWindowStyle& description) override;
    void Draw() override;

    // Sizes the window to the scaled picture (sides swapped when turned).
    void SetImage(const std::shared_ptr<TTexture>& texture, float scale);
    // Opaque only at full alpha with a picture without an alpha channel.
    void SetAlpha(float alpha);
    float GetAlpha() const { return mAlpha; }
    void SetFlip(uint32_t bits);
    void SetRotate(bool on);
    const std::shared_ptr<TTexture>& GetTexture() const { return mTexture; }
    float GetScale() const { return mScale; }

private:
    void FitToImage();

    std::shared_ptr<TTexture> mTexture;
    float mScale = 1.0f;
    float mAlpha = 1.0f;
    uint32_t mFlip = 0;
    bool mRotate = false;
};
