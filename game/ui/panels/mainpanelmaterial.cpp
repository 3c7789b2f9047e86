// One material counter of the heads-up display.
#include "game/ui/panels/mainpanelmaterial.h"

#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "core/windows/text.h"
#include "game/core/corecontainer.h"
#include "game/core/material.h"
#include "game/engine/assetmanager.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameevent.h"
#include "game/engine/level.h"
#include "game/engine/material.h"
#include "game/ui/panels/mainpanelminishop.h"
#include "game/ui/widgets/cursor.h"

namespace ui {

namespace {

using Slot = CWindowManager::Slot;

constexpr uint32_t kImagePanel = core::MakeId("IMGP");
// The shop opens this far left of and above the counter; it stays open
// while the mouse is within the counter's column up to this height above.
constexpr int kShopLeft = 20;
// The keep-open limit reaches 2 pixels above the shop's top edge: with the counter's top at 600
// the shop starts at 462 and the mouse may go up to 460, so moving up through the shop does not
// close it.
constexpr int kShopAbove = 138;
constexpr int kKeepOpenAbove = 140;
constexpr int kIconTop = 3;
const TColor kHoverTint(100.0f / 255.0f, 100.0f / 255.0f, 1.0f, 50.0f / 255.0f);

bool IsShown(Slot slot)
{
    return IsWindowVisible(GetWindowManager().GetCached(slot));
}

bool MaterialsUsed()
{
    const engine::CMaterialManager* materials = engine::CGameEngine::GetMaterialManager();
    return materials && materials->IsEnabled();
}

} // namespace

// A missing level counts as blocked, and that test comes first because the next one reads the
// level.
bool IsHeadsUpBlocked()
{
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    return !level || level->IsOver() || GetCursor().mAttachment.IsCarrying() || IsShown(Slot::LevelFlow)
           || IsShown(Slot::BuildPanel) || IsShown(Slot::Paused) || IsShown(Slot::Quit);
}

// The counter stays hidden until OnTimer finds both a material and the material system enabled, so
// a counter the row never fills does not appear.
void CMainPanelMaterial::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mUnitsText = WindowCast<TText>(FindChild("Text_Material_Units", -1), &TText::Create);
    mMaterial = nullptr;
    mTooltipShown = false;
    CWindow::Hide();
    AddInputListener(kListenMouseMove);
    StartFrameTimer(*this);
}

// Only the pointer is kept, so the material has to outlive its use here. With null, the timer, the
// hover and the drawing all do nothing.
void CMainPanelMaterial::SetMaterial(engine::CMaterial* material)
{
    mMaterial = material;
}

bool CMainPanelMaterial::IsMouseOver() const
{
    const CCursor& cursor = GetCursor();
    return ScreenRectContains(*this, TPoint{cursor.mX, cursor.mY});
}

// The stock and the tooltip are handled before the blocked test, so the number stays current and
// an old tooltip goes away even under the pause screen. Past that test only the shop is dealt
// with, and while blocked it is neither opened nor closed from here.
bool CMainPanelMaterial::OnTimer()
{
    if (!mMaterial)
        return true;
    if (MaterialsUsed()) {
        SetWindowVisible(this, true);
        if (mUnitsText)
            mUnitsText->SetLabel(TString::Format("%d", mMaterial->mStock));
    } else if (mUnitsText) {
        mUnitsText->SetLabel("0");
    }
    const bool burglar = IsShown(Slot::Burglar);
    const bool over = IsMouseOver();
    // The tooltip is shared through the window manager. The flag limits this to a tooltip the
    // counter itself put up; without it, each counter away from the mouse would hide other
    // windows' tooltips every frame.
    if (mTooltipShown && (burglar || !over)) {
        mTooltipShown = false;
        GetWindowManager().HideTooltip();
    }
    if (IsHeadsUpBlocked())
        return true;
    auto* shop = WindowCast<CMainPanelMinishop>(GetWindowManager().GetCached(Slot::Minishop));
    if (burglar) {
        if (shop)
            shop->Hide();
        return true;
    }
    if (over) {
        // Sent on every frame the mouse is on the counter, not just on entry. A refused event
        // keeps the shop from opening.
        tutorials::CCustomEvent event(tutorials::kEventMaterialCounterRest, this);
        event.mId = static_cast<int32_t>(mMaterial->GetId());
        if (!engine::GetGameEngine().DispatchEvent(event) || !shop)
            return true;
        GetWindowManager().ShowMinishop();
        // Repeated each frame, which keeps the shop's prices fresh and hands an open shop over
        // when the mouse slides to a neighbouring counter.
        shop->OpenFor(this);
        // A counter at (300, 600) puts the shop at (280, 462) on the screen; the parent then turns
        // that into its own coordinates, which MoveTo works in.
        TPoint place{GetScreenRect().mLeft - kShopLeft, GetScreenRect().mTop - kShopAbove};
        if (TWindow* parent = shop->GetParent())
            parent->ScreenToClient(place);
        shop->MoveTo(place.x, place.y);
        return true;
    }
    // Only the counter the shop was opened for may close it. The others also see the mouse outside
    // their columns and would shut it at once.
    if (shop && IsWindowVisible(shop) && shop->GetCounter() == this) {
        TRect column = GetScreenRect();
        column.mTop -= kKeepOpenAbove;
        const CCursor& cursor = GetCursor();
        if (cursor.mX < column.mLeft || cursor.mX > column.mRight || cursor.mY < column.mTop
            || cursor.mY > column.mBottom)
            shop->Hide();
    }
    return true;
}

bool CMainPanelMaterial::OnMouseHover(TPoint)
{
    if (!mMaterial || IsShown(Slot::Burglar))
        return false;
    mTooltipShown = true;
    GetWindowManager().ShowTooltip(
        mMaterial->mDefinition ? LookupString(mMaterial->mDefinition->mDescription.mDescription) : TString());
    return false;
}

void CMainPanelMaterial::Draw()
{
    CWindow::Draw();
    if (!mMaterial || !MaterialsUsed())
        return;
    const std::shared_ptr<TTexture> icon = GetIcon();
    if (!icon)
        return;
    TRenderer* renderer = TRenderer::Instance();
    // Begin2d is called only when the renderer is not in 2D already; otherwise the scope is given
    // false.
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    // Drawing is relative to the counter's own corner.
    TDrawParams params(TVec2(0.0f, static_cast<float>(kIconTop)), 1.0f, 1.0f, TDrawParams::kUsePivot);
    params.mBlendMode = TRenderer::kBlendNormal;
    icon->Draw(params);
    // The second pass adds a faint blue light over the icon already drawn, so it brightens the
    // picture instead of covering it.
    if (IsMouseOver()) {
        params.mColor = kHoverTint;
        params.mBlendMode = TRenderer::kBlendAdditive;
        icon->Draw(params);
    }
}

std::shared_ptr<TTexture> CMainPanelMaterial::GetIcon()
{
    if (!mMaterial)
        return nullptr;
    return engine::GetGameEngine().GetAssets().GetTexture(mMaterial->GetImageFile(kImagePanel));
}

TPoint CMainPanelMaterial::GetScreenPosition()
{
    const TRect rect = GetScreenRect();
    return TPoint{rect.mLeft, rect.mTop};
}

} // namespace ui
