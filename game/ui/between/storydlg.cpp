// The story window of dialogues.
#include "game/ui/between/storydlg.h"

#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "core/windows/text.h"
#include "game/core/story.h"
#include "game/engine/gameengine.h"
#include "game/ui/widgets/button.h"

namespace ui {

// Plays one dialogue element line by line, with two characters and a text that follow
// mVignetteTimer. SetElement goes through the base class to ShowLine(0), which makes the line
// current and sets its text. The base class's OnTimer moves mVignetteTimer up to 1, and back to 0
// once the next line is asked for. DrawVignette turns that number into slide, shade and text
// position, measured from the resting place PostCreate stored.
void CStoryDlg::PostCreate(TWindowStyle& description)
{
    CStoryVignetteWindow::PostCreate(description);
    mChat = FindChild("Text_Chat", -1);
    if (mChat) {
        mChatX = static_cast<float>(mChat->GetRect().mLeft);
        mChatY = static_cast<float>(mChat->GetRect().mTop);
    }
}

bool CStoryDlg::KeepsPressed(const TWindow* button) const
{
    // OnAction remembers either button once clicked, and OnTimer sends it a mouse-leave when the
    // mouse is off it.
    return button && (button == static_cast<const TWindow*>(mSkip) || button == static_cast<const TWindow*>(mNext));
}

const core::CStoryDlg* CStoryDlg::Element() const
{
    return static_cast<const core::CStoryDlg*>(mElement);
}

void CStoryDlg::SetElement(const core::CStoryDlg* element, const core::CStoryVignette* previous)
{
    PrepareElement(element, previous, 1.0f);
}

void CStoryDlg::ShowLine(int index)
{
    // An index past the last line makes StartVignette close the window. For an element without
    // lines that is already index 0, hence the count test below.
    StartVignette(index);
    // The first line comes in under the element's own fade-in.
    if (index == 0 && index < GetVignetteCount())
        mVignetteTimer = 0.0f;
}

int CStoryDlg::GetVignetteCount() const
{
    // Without an element the count is 0, so ShowLine(0) counts as past the end.
    return Element() ? Element()->mVignettes.GetCount() : 0;
}

const core::CStoryVignette* CStoryDlg::GetRecord(int index) const
{
    if (!Element() || index < 0 || index >= GetVignetteCount())
        return nullptr;
    return &Element()->mVignettes[index];
}

void CStoryDlg::ShowText(const core::CStoryVignette& record)
{
    if (auto* chat = WindowCast<TText>(mChat, &TText::Create))
        chat->SetLabel(LookupString(static_cast<const core::CStoryDlgVignette&>(record).mText));
}

void CStoryDlg::DrawVignette()
{
    const core::CStoryDlg* element = Element();
    // One background, the first, serves the whole element.
    DrawBackground(element->mBackgrounds.GetCount() > 0 ? &element->mBackgrounds[0] : nullptr);
    const auto* line = static_cast<const core::CStoryDlgVignette*>(mCurrent);
    if (!line)
        return;
    const float t = mVignetteTimer;
    const core::CStoryDlgVignette* adjacent = nullptr;
    if (t < 1.0f && mVignetteRate > 0.0f)
        adjacent = static_cast<const core::CStoryDlgVignette*>(GetRecord(mVignetteIndex - 1));
    else if (t < 1.0f)
        adjacent = static_cast<const core::CStoryDlgVignette*>(GetRecord(mVignetteIndex + 1));
    for (bool right : {false, true}) {
        const core::CStoryCharacter* character = nullptr;
        const core::CStoryCharacterExpression* expression =
            element->FindExpression(right ? line->mRight : line->mLeft, &character);
        if (!expression)
            continue;
        const core::CStoryCharacter* adjacentCharacter = nullptr;
        const core::CStoryCharacterExpression* adjacentExpression =
            adjacent ? element->FindExpression(right ? adjacent->mRight : adjacent->mLeft, &adjacentCharacter)
                     : nullptr;
        // With no adjacent character the side counts as changed, which does no harm to a line at
        // rest: at t = 1 slide and shade are both 1.
        DrawCharacter(expression, adjacentExpression, right, !adjacentCharacter || adjacentCharacter != character);
    }
    if (auto* chat = WindowCast<TText>(mChat, &TText::Create)) {
        // The offset is taken from the stored position, not the current one, or the text would
        // drift from frame to frame. At t = 0 it sits 15 pixels low, at 1 in place.
        chat->MoveTo(static_cast<int>(mChatX), static_cast<int>(mChatY + (1.0f - t) * kTextRise));
        chat->SetAlpha(t);
    }
}

void CStoryDlg::DrawCharacter(const core::CStoryCharacterExpression* expression,
                              const core::CStoryCharacterExpression* adjacent, bool right, bool characterChanged)
{
    if (!expression)
        return;
    const std::shared_ptr<TTexture> texture = engine::GetGameEngine().GetAssets().GetTexture(expression->mImage);
    if (!texture)
        return;
    const float t = mVignetteTimer;
    const float slide = characterChanged ? t : 1.0f;
    const float w = static_cast<float>(texture->GetWidth());
    const float h = static_cast<float>(texture->GetHeight());
    const float regX = static_cast<float>(expression->mRegistrationX);
    const float regY = static_cast<float>(expression->mRegistrationY);
    // The registration point moves from 250 to 285 on the left and from 550 to 515 on the right.
    // The right picture is mirrored, so its registration point lies w - regX from the left edge.
    // An unchanged character has slide 1 and stays put.
    const float x = right ? kRightX - kSlide * slide - (w - regX) : kLeftX + kSlide * slide - regX;
    const float y = static_cast<float>(kBandBottom) - h - regY;
    // Squaring keeps a changed expression dark for longer: at t = 0.5 the shade is 0.25. The same
    // expression on both lines stays at full brightness.
    const float shade = expression == adjacent ? 1.0f : t * t;
    TRenderer* renderer = TRenderer::Instance();
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    TDrawParams params(TVec2(), shade, 1.0f, TDrawParams::kUsePivot | (right ? TDrawParams::kMirrorX : 0));
    params.mPivot = TVec2(-x, -y);
    params.mColor = TColor(shade, shade, shade, 1.0f);
    texture->Draw(params);
}

} // namespace ui
