// The modal window at the bottom of the stack, "_screen_".
#include "core/windows/screen.h"

#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "core/windows/image.h"
#include "core/windows/windowmanager.h"

#include <algorithm>
#include <vector>

namespace {

// Whether the window's drawing hides every pixel of its rectangle. A picture
// window is taken at its word only with a picture without an alpha channel,
// drawn whole at its own size.
bool PaintsItsRectangle(const TWindow& window)
{
    if (!(window.GetFlags() & kWindowOpaque) || (window.GetFlags() & kWindowModal))
        return false;
    if (!window.IsKindOf(&TImage::Create))
        return true;
    const auto& image = static_cast<const TImage&>(window);
    return image.GetTexture() && !image.GetTexture()->HasAlpha() && image.GetAlpha() == 1.0f
        && image.GetScale() == 1.0f;
}

// Leaves in `open` the parts of its rectangles that `cover` does not hold.
void TakeOut(std::vector<TRect>& open, const TRect& cover, std::vector<TRect>& scratch)
{
    scratch.clear();
    for (const TRect& o : open) {
        if (cover.mLeft >= o.mRight || o.mLeft >= cover.mRight || cover.mTop >= o.mBottom || o.mTop >= cover.mBottom) {
            scratch.push_back(o);
            continue;
        }
        const int32_t top = std::max(o.mTop, cover.mTop), bottom = std::min(o.mBottom, cover.mBottom);
        if (o.mTop < top)
            scratch.emplace_back(o.mLeft, o.mTop, o.mRight, top);
        if (bottom < o.mBottom)
            scratch.emplace_back(o.mLeft, bottom, o.mRight, o.mBottom);
        if (o.mLeft < cover.mLeft)
            scratch.emplace_back(o.mLeft, top, cover.mLeft, bottom);
        if (cover.mRight < o.mRight)
            scratch.emplace_back(cover.mRight, top, o.mRight, bottom);
    }
    open.swap(scratch);
}

// Takes out of `open` what the windows under `parent` that the draw walk
// reaches paint over completely, each clipped as the walk clips it.
void TakeOutPainted(const TWindow& parent, const TRect& clip, std::vector<TRect>& open, std::vector<TRect>& scratch)
{
    // Back to front, as drawn: the backdrop comes first and usually covers all.
    const std::list<TWindow*>& children = parent.GetChildren();
    for (auto it = children.rbegin(); it != children.rend() && !open.empty(); ++it) {
        const TWindow& child = **it;
        if (!(child.GetFlags() & kWindowVisible) || (child.GetFlags() & kWindowModal))
            continue;
        TRect inner;
        inner.SetIntersection(clip, child.GetScreenRect());
        if (inner.mLeft >= inner.mRight || inner.mTop >= inner.mBottom)
            continue;
        if (PaintsItsRectangle(child))
            TakeOut(open, inner, scratch);
        TakeOutPainted(child, inner, open, scratch);
    }
}

} // namespace

TScreen::TScreen()
{
    AddFixedFlags(kWindowCacheable | kWindowOpaque);
    SetName("_screen_");
}

TWindow* TScreen::TypeTag()
{
    return reinterpret_cast<TWindow*>(&TScreen::TypeTag);
}

TString TScreen::GetClassName() const
{
    return "TScreen";
}

bool TScreen::IsKindOf(TWindowCreator id) const
{
    return id == &TScreen::TypeTag || TModalWindow::IsKindOf(id);
}

void TScreen::Draw()
{
    TWindowManager* manager = GetWindowManager();
    TRenderer* renderer = TRenderer::Instance();
    if (!mNeverClear && (mAlwaysClear || (manager && manager->GetTopModal() == this)) && !IsPaintedOver()) {
        const TRect window = renderer->GetDrawWindow();
        renderer->FillRect(TRect(0, 0, window.mRight - window.mLeft, window.mBottom - window.mTop), mClearColor,
                           nullptr);
    }
    if (manager && manager->GetBackgroundCache())
        manager->GetBackgroundCache()->CopyRect(0, 0, nullptr, nullptr);
}

bool TScreen::IsPaintedOver() const
{
    // The background cache is copied over the clear; its windows are not
    // drawn this frame.
    TWindowManager* manager = GetWindowManager();
    if (manager && manager->GetBackgroundCache())
        return false;
    const TRect viewport = TRenderer::Instance()->GetViewport();
    std::vector<TRect> open{viewport}, scratch;
    TakeOutPainted(*this, viewport, open, scratch);
    return open.empty();
}
