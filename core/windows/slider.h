#pragma once
// A horizontal or vertical slider with a value from 0 to 1: a rail drawn
// from three pictures (top, stretched middle, bottom, authored upright) and
// a thumb image with a rollover look. Dragging the thumb changes the value;
// a click on the rail beside the thumb only asks the owner to page. Every
// change is reported to the parent as a message named after the slider.
#include "core/windows/window.h"

#include <memory>

class TImage;
class TTexture;

class TSlider : public TWindow {
public:
    TSlider();
    ~TSlider() override;
    // The creator of "Slider" windows.
    static TWindow* Create();

    TString GetClassName() const override;
    bool IsKindOf(TWindowCreator id) const override;
    // Applied once; later descriptions only place the window.
    void InitFromTable(TWindowStyle& description) override;
    void Draw() override;
    bool OnMouseDown(const TPoint& point) override;
    bool OnMouseUp(const TPoint& point) override;
    bool OnMouseMove(const TPoint& point) override;
    bool OnMouseLeave() override;

    float GetValue() const { return mValue; }
    // Held within 0..1; reported to the parent unless silent.
    void SetValue(float value, bool silent);
    void SetAlpha(float alpha);
    void SetRailParts(const std::shared_ptr<TTexture>& top, const std::shared_ptr<TTexture>& middle,
                      const std::shared_ptr<TTexture>& bottom);
    void SetThumbImages(const std::shared_ptr<TTexture>& normal, const std::shared_ptr<TTexture>& rollover);
    bool IsHorizontal() const { return mHorizontal; }
    TImage* GetThumb() const { return mThumb; }
    // The thumb is held by the mouse.
    bool IsDragging() const { return mDragging != 0; }

private:
    void UpdateThickness();
    void PositionThumb();
    void SendToParent(int type);
    // Shows the rollover look, or the normal one.
    void ShowRollover(bool on);
    void DrawRailPart(const std::shared_ptr<TTexture>& part, int start, int length);

    int32_t mDragging = 0;
    bool mInitialised = false;
    TImage* mThumb;
    std::shared_ptr<TTexture> mThumbImage;
    std::shared_ptr<TTexture> mThumbRolloverImage;
    std::shared_ptr<TTexture> mRailParts[3];
    float mValue = 0.0f;
    float mScale = 1.0f;
    float mAlpha = 1.0f;
    int32_t mYOffset = 0;
    int32_t mThickness = 0;
    bool mHorizontal = false;
};
