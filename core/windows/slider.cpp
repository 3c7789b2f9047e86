// A horizontal or vertical slider with a value from 0 to 1.
#include "core/windows/slider.h"

#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "core/platform/vertex.h"
#include "core/script/lua.h"
#include "core/windows/image.h"
#include "core/windows/message.h"
#include "core/windows/script.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowstyle.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Draws a rail of up to three pictures and moves a child image, the thumb, along it to show a
// value from 0 to 1. Mouse presses start a drag or ask the parent for a page step; moves during a
// drag turn the pointer position into a value, and SetValue clamps it, places the thumb and tells
// the parent. Orientation, scale and offset must be set before the pictures, because the slider's
// thickness is worked out from all of them.
std::shared_ptr<TTexture> LoadPicture(const TString& name)
{
    return name.IsEmpty() ? nullptr : TTexture::Get(name);
}

} // namespace

TSlider::TSlider() : mThumb(new TImage(true)) { }

TSlider::~TSlider()
{
    // Once attached, the thumb goes with the other children.
    if (!mThumb->GetParent())
        delete mThumb;
}

TWindow* TSlider::Create()
{
    return new TSlider;
}

TString TSlider::GetClassName() const
{
    return "TSlider";
}

bool TSlider::IsKindOf(TWindowCreator id) const
{
    return id == &TSlider::Create || TWindow::IsKindOf(id);
}

// Only the first call reads the slider's own keys; later calls stop after the base class has
// handled the description.
void TSlider::InitFromTable(TWindowStyle& description)
{
    TWindow::InitFromTable(description);
    if (mInitialised)
        return;
    mInitialised = true;
    const double width = description.GetNumber("w", 0);
    const double height = description.GetNumber("h", 0);
    // Without the key the longer side decides.
    const bool given = std::unique_ptr<TLuaTable>(description.GetTable("hslider")) != nullptr;
    // By size alone, 200 by 20 lies horizontal, while a square stands vertical.
    mHorizontal = given ? description.GetBool("hslider", false) : height < width;
    const TString railTop = description.GetString("railtop", "");
    const TString railMiddle = description.GetString("railmid", "");
    const TString railBottom = description.GetString("railbot", "");
    const TString thumb = description.GetString("sliderimage", "");
    const TString rollover = description.GetString("sliderrollimage", "");
    SetName(description.GetString("name", ""));
    mScale = static_cast<float>(description.GetNumber("scale", 1.0));
    mYOffset = description.GetInt("yoffset", 0);
    SetValue(static_cast<float>(description.GetNumber("value", 0)), true);
    SetRailParts(LoadPicture(railTop), LoadPicture(railMiddle), LoadPicture(railBottom));
    SetThumbImages(LoadPicture(thumb), LoadPicture(rollover));
    // SetValue placed the thumb before its picture was loaded; its size is known only now, so it
    // is placed again.
    PositionThumb();
}

// Unless silent, the parent is told even when the value stays the same.
void TSlider::SetValue(float value, bool silent)
{
    mValue = std::clamp(value, 0.0f, 1.0f);
    // NaN passes through the clamp and fails every comparison, so this negated test turns it into
    // 0.
    if (!(mValue >= 0.0f))
        mValue = 0.0f;
    PositionThumb();
    if (!silent)
        SendToParent(kSliderValChanged);
}

// The rail reads mAlpha when drawn, but the thumb is a window of its own and must be told.
void TSlider::SetAlpha(float alpha)
{
    mAlpha = alpha;
    mThumb->SetAlpha(alpha);
}

void TSlider::SetRailParts(const std::shared_ptr<TTexture>& top, const std::shared_ptr<TTexture>& middle,
                           const std::shared_ptr<TTexture>& bottom)
{
    mRailParts[0] = top;
    mRailParts[1] = middle;
    mRailParts[2] = bottom;
}

void TSlider::SetThumbImages(const std::shared_ptr<TTexture>& normal, const std::shared_ptr<TTexture>& rollover)
{
    mThumbImage = normal;
    mThumbRolloverImage = rollover;
    mThumb->SetImage(normal, mScale);
    // The thumb is attached once; from then on the child list owns it and the destructor leaves it
    // alone.
    if (!mThumb->GetParent())
        AddChild(mThumb, true);
    UpdateThickness();
}

// Fits the slider's short side to its widest part and leaves the long side alone. Rail widths
// count in both orientations, since a horizontal rail is drawn turned. With scale 0.5, a rail
// picture 33 wide gives 16; a thumb 20 across with offset -3 needs 23, so the thickness is 23.
void TSlider::UpdateThickness()
{
    int thickness = 0;
    for (const std::shared_ptr<TTexture>& part : mRailParts) {
        if (part)
            thickness = std::max(thickness, static_cast<int>(mScale * static_cast<float>(part->GetWidth())));
    }
    thickness = std::max(thickness, std::abs(mYOffset) + (mHorizontal ? mThumb->GetHeight() : mThumb->GetWidth()));
    mThickness = thickness;
    if (mHorizontal)
        SetSize(GetWidth(), mThickness);
    else
        SetSize(mThickness, GetHeight());
}

// The thumb travels the length less its own size, so at 1 it ends flush with the rail. With width
// 200, thumb 20 and value 0.25 it stands at 45.
void TSlider::PositionThumb()
{
    if (mHorizontal)
        mThumb->MoveTo(static_cast<int>(mValue * static_cast<float>(GetWidth() - mThumb->GetWidth())), mYOffset);
    else
        mThumb->MoveTo(mYOffset, static_cast<int>(mValue * static_cast<float>(GetHeight() - mThumb->GetHeight())));
}

void TSlider::SendToParent(int type)
{
    if (TWindow* parent = GetParent())
        parent->SendMessage(new TMessage(type, GetName(), nullptr));
}

// Without a rollover picture the normal one stays. The comparison avoids setting the same image
// again on every mouse move.
void TSlider::ShowRollover(bool on)
{
    const std::shared_ptr<TTexture>& picture = on && mThumbRolloverImage ? mThumbRolloverImage : mThumbImage;
    if (mThumb->GetTexture() != picture)
        mThumb->SetImage(picture, mScale);
}

bool TSlider::OnMouseDown(const TPoint& point)
{
    if (!mThumb)
        return false;
    const TRect& thumb = mThumb->GetRect();
    if (thumb.Contains(point.x, point.y)) {
        mDragging = 1;
        if (TWindowManager* manager = GetWindowManager())
            manager->AddHoverWindow(this);
        return true;
    }
    // Only the position along the slider counts, and a page request leaves the value as it is. A
    // press beside the thumb but not before its start asks for page down.
    const bool before = mHorizontal ? point.x < thumb.mLeft : point.y < thumb.mTop;
    SendToParent(before ? kSliderPageUp : kSliderPageDown);
    return true;
}

// The slider stays a hover window while the pointer is on the thumb or a drag is running. Moves
// without a drag only update the picture and are reported as not handled.
bool TSlider::OnMouseMove(const TPoint& point)
{
    const bool onThumb = mThumb->GetRect().Contains(point.x, point.y);
    ShowRollover(onThumb || mDragging);
    if (TWindowManager* manager = GetWindowManager()) {
        if (onThumb || mDragging)
            manager->AddHoverWindow(this);
        else
            manager->RemoveHoverWindow(this);
    }
    if (!mDragging)
        return false;
    const float position = static_cast<float>(mHorizontal ? point.x : point.y);
    const int length = mHorizontal ? GetWidth() : GetHeight();
    // The pointer is measured against the full length, so x 50 of 200 gives 0.25, and SetValue
    // clamps positions beyond the ends. A zero length would divide by zero.
    SetValue(length == 0 ? 0.0f : position / static_cast<float>(length), false);
    return true;
}

// Only the end of a drag is handled, so a release after a page press sends nothing. The flag is
// cleared first, so that later moves no longer change the value.
bool TSlider::OnMouseUp(const TPoint& point)
{
    if (!mDragging)
        return false;
    mDragging = 0;
    ShowRollover(mThumb->GetRect().Contains(point.x, point.y));
    if (!GetClientRect().Contains(point.x, point.y)) {
        if (TWindowManager* manager = GetWindowManager())
            manager->RemoveHoverWindow(this);
        ShowRollover(false);
    }
    SendToParent(kSliderMouseUp);
    return true;
}

bool TSlider::OnMouseLeave()
{
    // A drag goes on outside the slider, so the rollover picture and the hover entry are kept
    // until the button is released.
    if (mDragging)
        return true;
    ShowRollover(false);
    if (TWindowManager* manager = GetWindowManager())
        manager->RemoveHoverWindow(this);
    return true;
}

void TSlider::Draw()
{
    TRenderer* renderer = TRenderer::Instance();
    T2dDrawScope scope(renderer->Begin2d());
    renderer->SetBlendMode(TRenderer::kBlendNormal);
    renderer->SetTextureAddressMode(1, 1);
    const int length = mHorizontal ? GetWidth() : GetHeight();
    const int top = mRailParts[0] ? mRailParts[0]->GetHeight() : 0;
    const int bottom = mRailParts[2] ? mRailParts[2]->GetHeight() : 0;
    // The end pieces keep their picture height and the middle is stretched over the rest: length
    // 200 with ends of 16 leaves 168. If the ends fill the length, the middle is 0 and
    // DrawRailPart skips it.
    const int middle = std::max(0, length - top - bottom);
    DrawRailPart(mRailParts[0], 0, top);
    DrawRailPart(mRailParts[1], top, middle);
    DrawRailPart(mRailParts[2], top + middle, bottom);
}

void TSlider::DrawRailPart(const std::shared_ptr<TTexture>& part, int start, int length)
{
    if (!part || length <= 0)
        return;
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    part->GetSurfaceSize(surfaceWidth, surfaceHeight);
    // The surface may be larger than the picture, so only the used share is mapped: 20 of 32 gives
    // 0.625.
    const float u = surfaceWidth ? static_cast<float>(part->GetWidth()) / surfaceWidth : 1.0f;
    const float v = surfaceHeight ? static_cast<float>(part->GetHeight()) / surfaceHeight : 1.0f;
    // Centres the part across the slider: thickness 23 and width 16 start at 3.
    const int across = (mThickness - part->GetWidth()) / 2;
    const float a0 = static_cast<float>(start);
    const float a1 = static_cast<float>(start + length);
    const float c0 = static_cast<float>(across);
    const float c1 = static_cast<float>(across + part->GetWidth());

    // Corners top-left, top-right, bottom-right, bottom-left on the screen.
    // Lying along x, the picture is turned a quarter turn counter-clockwise:
    // its top comes to the left, its left side to the bottom.
    struct Corner {
        float x, y, u, v;
    };
    Corner corners[4];
    if (mHorizontal) {
        corners[0] = {a0, c0, u, 0.0f};
        corners[1] = {a1, c0, u, v};
        corners[2] = {a1, c1, 0.0f, v};
        corners[3] = {a0, c1, 0.0f, 0.0f};
    } else {
        corners[0] = {c0, a0, 0.0f, 0.0f};
        corners[1] = {c1, a0, u, 0.0f};
        corners[2] = {c1, a1, u, v};
        corners[3] = {c0, a1, 0.0f, v};
    }
    const TColor32 diffuse(255, 255, 255, static_cast<int>(mAlpha * 255.0f));
    const TColor32 specular(0, 0, 0, 255);
    TVertex vertices[6];
    // Two triangles that share the diagonal from corner 0 to corner 2 make up the rectangle.
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) {
        const Corner& corner = corners[order[i]];
        vertices[i].x = corner.x;
        vertices[i].y = corner.y;
        vertices[i].z = 0.1f;
        vertices[i].rhw = 0.5f;
        vertices[i].diffuse = diffuse;
        vertices[i].specular = specular;
        vertices[i].u = corner.u;
        vertices[i].v = corner.v;
    }
    TRenderer* renderer = TRenderer::Instance();
    renderer->SetTexture(part);
    renderer->DrawVertices(4, TVertexArray(reinterpret_cast<const TVec3*>(vertices), 6));
}
