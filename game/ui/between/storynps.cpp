// The story window of narrated pictures.
#include "game/ui/between/storynps.h"

#include "core/graphics/renderer.h"
#include "core/windows/image.h"
#include "core/windows/text.h"
#include "game/core/story.h"
#include "game/ui/widgets/button.h"

namespace ui {

namespace {

// The row from which a new picture opens, and how far it opens each way.
constexpr float kMiddleRow = 275.0f;
// Around row 275 this gives a band from row 125 to row 425.
constexpr float kHalfBand = 150.0f;

void SetText(TWindow* window, const TString& text)
{
    if (auto* label = WindowCast<TText>(window, &TText::Create))
        label->SetLabel(text);
}

} // namespace

void CStoryNps::PostCreate(TWindowStyle& description)
{
    CStoryVignetteWindow::PostCreate(description);
    mTextUp = FindChild("Text_Story_Up", -1);
    mTextDown = FindChild("Text_Story_Down", -1);
    mFrame = FindChild("Bitmap_Background", -1);
}

bool CStoryNps::KeepsPressed(const TWindow* button) const
{
    // Next is left out here, so OnAction doesn't remember it and OnTimer sends it no mouse-leave.
    return button && button == static_cast<const TWindow*>(mSkip);
}

const core::CStoryNps* CStoryNps::Element() const
{
    return static_cast<const core::CStoryNps*>(mElement);
}

void CStoryNps::SetElement(const core::CStoryNps* element, const core::CStoryVignette* previous)
{
    // The first vignette shows at once: the timer starts past full.
    PrepareElement(element, previous, 2.0f);
}

void CStoryNps::ShowVignette(int index)
{
    // Past the last vignette this closes the window instead of showing anything.
    StartVignette(index);
}

int CStoryNps::GetVignetteCount() const
{
    return Element() ? Element()->mVignettes.GetCount() : 0;
}

const core::CStoryVignette* CStoryNps::GetRecord(int index) const
{
    // The null for an index out of range is relied on by callers, which skip the text or the
    // drawing.
    if (!Element() || index < 0 || index >= GetVignetteCount())
        return nullptr;
    return &Element()->mVignettes[index];
}

void CStoryNps::ShowText(const core::CStoryVignette& record)
{
    const auto& vignette = static_cast<const core::CStoryNpsVignette&>(record);
    const TString text = LookupString(vignette.mText);
    const core::CStoryBackground* background = Element()->FindBackground(vignette.mBackground);
    // A background that isn't found counts as having no picture, just like one without layers.
    const bool picture = background && background->mLayers.GetCount() > 0;
    // Only the label about to be visible gets the text; the other keeps its old one, so the
    // visibility calls below must go with it.
    SetText(picture ? mTextDown : mTextUp, text);
    SetWindowVisible(mTextUp, !picture);
    SetWindowVisible(mTextDown, picture);
    SetWindowVisible(mFrame, picture);
}

void CStoryNps::OnVignetteTimer()
{
    // OnTimer has already clamped the timer to 0..1 here. Hidden windows get the alpha too, which
    // saves asking which layout is in use.
    SetWindowAlpha(mTextUp, mVignetteTimer);
    SetWindowAlpha(mTextDown, mVignetteTimer);
    SetWindowAlpha(mFrame, mVignetteTimer);
}

void CStoryNps::DrawVignette()
{
    const auto* record = static_cast<const core::CStoryNpsVignette*>(mCurrent);
    if (!record)
        return;
    const core::CStoryBackground* background = Element()->FindBackground(record->mBackground);
    // The opening effect needs a third or later vignette that is still coming in. The first two,
    // one at rest and one going out (negative rate) are drawn whole.
    if (mVignetteIndex < 2 || mVignetteTimer >= 1.0f || mVignetteRate <= 0.0f) {
        DrawBackground(background);
        return;
    }
    const auto* before = static_cast<const core::CStoryNpsVignette*>(GetRecord(mVignetteIndex - 1));
    // The earlier picture goes down first and in full, so that it still shows above and below the
    // opening strip.
    DrawBackground(before ? Element()->FindBackground(before->mBackground) : nullptr);
    TRenderer* renderer = TRenderer::Instance();
    const TRect view = renderer->GetViewport();
    // At a timer of 0.5 the strip runs from row 200 to row 350.
    const int top = static_cast<int>(kMiddleRow - kHalfBand * mVignetteTimer);
    const int bottom = static_cast<int>(kMiddleRow + kHalfBand * mVignetteTimer);
    renderer->SetViewport(TRect(0, top, 800, bottom));
    DrawBackground(background);
    // The old viewport must come back, or later drawing would stay clipped to the strip.
    renderer->SetViewport(view);
}

} // namespace ui
