// The mini-shop over a material counter.
#include "game/ui/panels/mainpanelminishop.h"

#include "core/graphics/texture.h"
#include "core/windows/text.h"
#include "game/core/corecontainer.h"
#include "game/core/material.h"
#include "game/engine/assetmanager.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameevent.h"
#include "game/engine/level.h"
#include "game/engine/material.h"
#include "game/ui/level/leveloverlay.h"
#include "game/ui/panels/mainpanelmaterial.h"
#include "game/ui/panels/panelwarehouseburglar.h"
#include "game/ui/widgets/button.h"
#include "game/ui/widgets/cursor.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace ui {

namespace {

using Slot = CWindowManager::Slot;

constexpr uint32_t kImageShop = core::MakeId("IMGS");
// The bought material's picture floats 70 pixels down over two seconds.
constexpr int kFloatLayer = 0;
constexpr float kFloatDrop = 70.0f;
constexpr float kFloatRate = 1.0f / 2.0f;

bool IsShown(Slot slot)
{
    return IsWindowVisible(GetWindowManager().GetCached(slot));
}

engine::CGameEngine& Engine()
{
    return engine::GetGameEngine();
}

TText* CostText(TWindow* button)
{
    return button ? WindowCast<TText>(button->FindChild("Text_Cost", -1), &TText::Create) : nullptr;
}

} // namespace

// The buttons are looked up before the cost texts, since each text is a child of its button. The
// two listeners bring in mouse presses that OnMouseDown and OnRightMouseDown use to close the
// shop.
void CMainPanelMinishop::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mSelectable = true;
    mCounter = nullptr;
    mBackground = FindChild("Bitmap_Background", -1);
    mTitle = WindowCast<TText>(FindChild("Text_Title", -1), &TText::Create);
    mBuyButton = WindowCast<CButton>(BindButton("Button_Buy"));
    mBuyMoreButton = WindowCast<CButton>(BindButton("Button_BuyMore"));
    mBuyCostText = CostText(mBuyButton);
    mBuyMoreCostText = CostText(mBuyMoreButton);
    AddInputListener(kListenLeftDown);
    AddInputListener(kListenRightDown);
    StartFrameTimer(*this);
}

// Gives 0 without a counter, material or manager. The sum is worked out in 64 bits and capped:
// 3,000,000,000 becomes 2,147,483,647, where a plain cast would turn negative and make the pack
// look affordable.
int32_t CMainPanelMinishop::GetCost(int32_t units) const
{
    const engine::CMaterialManager* materials = engine::CGameEngine::GetMaterialManager();
    const engine::CMaterial* material = mCounter ? mCounter->GetMaterial() : nullptr;
    const int64_t cost = materials && material ? materials->GetPurchaseCost(material->GetId(), units) : 0;
    return static_cast<int32_t>(std::min<int64_t>(cost, INT32_MAX));
}

// The counter calls this on every frame the mouse rests on it, so it must stay cheap and
// repeatable. mCounter is set first because GetCost reads the material through it.
void CMainPanelMinishop::OpenFor(CMainPanelMaterial* counter)
{
    mCounter = counter;
    mPendingUnits = 0;
    const engine::CMaterial* material = counter ? counter->GetMaterial() : nullptr;
    const core::CMaterial* definition = material ? material->mDefinition : nullptr;
    if (!definition)
        return;
    if (mTitle)
        mTitle->SetLabel(LookupString(definition->mDescription.mDescription));
    if (mBuyMoreCostText)
        mBuyMoreCostText->SetLabel(engine::CGameEngine::FormatMoney(GetCost(definition->mMoreUnitsToBuy)));
    if (mBuyCostText)
        mBuyCostText->SetLabel(engine::CGameEngine::FormatMoney(GetCost(definition->mUnitsToBuy)));
    const TString caption = LookupString("IDS_MAIN_PANEL_MINISHOP_BUTTON_BUY");
    for (auto [button, units] : {std::pair{mBuyButton, definition->mUnitsToBuy},
                                 std::pair{mBuyMoreButton, definition->mMoreUnitsToBuy}}) {
        if (!button)
            continue;
        // Each button starts from a fresh copy of the caption; replacing in the caption itself
        // would leave no "*" for the second button.
        TString text = caption;
        text.Replace("*", engine::CGameEngine::FormatNumber(units));
        button->SetText(text);
    }
}

// Only the buttons' state follows the money here; the price labels change when OpenFor runs again.
// A price equal to the money still counts as affordable, as only a greater one sets the second
// flag.
bool CMainPanelMinishop::OnTimer()
{
    if (!IsWindowVisible(this))
        return true;
    const engine::CMaterial* material = mCounter ? mCounter->GetMaterial() : nullptr;
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    if (!material || !material->mDefinition || !level)
        return true;
    const int32_t money = level->mBudget.mMoney;
    // A market left open as the level ends sells nothing more.
    if (mBuyMoreButton)
        mBuyMoreButton->SetSpending(level->IsOver(), GetCost(material->mDefinition->mMoreUnitsToBuy) > money);
    if (mBuyButton)
        mBuyButton->SetSpending(level->IsOver(), GetCost(material->mDefinition->mUnitsToBuy) > money);
    return true;
}

// The end of the level is tested again because the buttons' state is only as fresh as the last
// timer call. BuyPack reads mCounter and its material without checks and relies on the ones made
// here.
void CMainPanelMinishop::OnAction(TWindow* button)
{
    const engine::CMaterial* material = mCounter ? mCounter->GetMaterial() : nullptr;
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    if (!button || !material || !material->mDefinition || !level || level->IsOver())
        return;
    if (button->GetName() == TString("Button_BuyMore"))
        BuyPack(material->mDefinition->mMoreUnitsToBuy);
    else if (button->GetName() == TString("Button_Buy"))
        BuyPack(material->mDefinition->mUnitsToBuy);
}

// Runs in a fixed order: announce the purchase, which a listener may refuse, then price it, buy,
// and report it only once it has succeeded.
void CMainPanelMinishop::BuyPack(int32_t units)
{
    const engine::CMaterial* material = mCounter->GetMaterial();
    tutorials::CCustomEvent pressed(tutorials::kEventBuyingMaterial, this);
    pressed.mId = static_cast<int32_t>(material->GetId());
    // The stock the purchase would lead to, sent before anything is bought: 12 in stock and a pack
    // of 10 give 22.
    pressed.mValue = material->mStock + units;
    if (!Engine().DispatchEvent(pressed))
        return;
    // Buy takes only the money as its argument and reads the units from this field, so it must be
    // set before the call.
    mPendingUnits = units;
    const int32_t cost = GetCost(units);
    if (!Buy(cost))
        return;
    tutorials::CCustomEvent bought(tutorials::kEventMaterialBought, this);
    bought.mAmount = cost;
    Engine().DispatchEvent(bought);
}

// The amount serves only to report a refusal; BuyMaterial is given the material and the pending
// units. Both outcomes clear those units, so a later call cannot repeat an old pack.
bool CMainPanelMinishop::Buy(int32_t amount)
{
    engine::CMaterialManager* materials = engine::CGameEngine::GetMaterialManager();
    engine::CMaterial* material = mCounter ? mCounter->GetMaterial() : nullptr;
    // A missing manager or material is refused in the same way as a purchase BuyMaterial turns
    // down.
    if (!materials || !material || !materials->BuyMaterial(material->GetId(), mPendingUnits)) {
        mPendingUnits = 0;
        GetWindowManager().RefusePurchase(this, amount);
        return false;
    }
    mPendingUnits = 0;
    const std::shared_ptr<TTexture> image = Engine().GetAssets().GetTexture(material->GetImageFile(kImageShop));
    CLevelOverlay* overlay = GetWindowManager().GetLevelOverlay();
    // The floating picture is decoration: without an image or overlay the purchase still stands
    // and the result is true.
    if (image && overlay) {
        const TRect rect = GetScreenRect();
        // Centres the picture on the shop: with the left edge at 280, a width of 120 and an image
        // 40 wide, it starts at 280 + 60 - 20 = 320.
        const TVec2 from(static_cast<float>(rect.mLeft + GetWidth() / 2 - image->GetWidth() / 2),
                         static_cast<float>(rect.mTop + GetHeight() / 2 - image->GetHeight() / 2));
        overlay->AddImage(kFloatLayer, image, from, TVec2(from.x, from.y + kFloatDrop), TColor(1.0f, 1.0f, 1.0f, 0.7f),
                          TColor(1.0f, 1.0f, 1.0f, 0.8f), kFloatRate);
    }
    return true;
}

void CMainPanelMinishop::Show()
{
    Open();
}

void CMainPanelMinishop::Hide()
{
    CWindow::Hide();
}

bool CMainPanelMinishop::OnMouseDown(TPoint)
{
    // A press made while the pause screen or the quit confirmation is up is meant for that window,
    // so the shop stays as it is.
    if (IsShown(Slot::Paused) || IsShown(Slot::Quit))
        return false;
    const CCursor& cursor = GetCursor();
    const TPoint mouse{cursor.mX, cursor.mY};
    // An open burglar panel gets the press first, whether or not it then closes the shop.
    if (auto* burglar = WindowCast<CPanelWarehouseBurglar>(GetWindowManager().GetCached(Slot::Burglar));
        burglar && IsWindowVisible(burglar))
        burglar->OnMouseDown(mouse);
    // The background piece marks the shop's edge when the layout has one, so a press inside the
    // window but off that piece closes it too.
    const TRect rect = mBackground ? mBackground->GetScreenRect() : GetScreenRect();
    if (!rect.Contains(mouse.x, mouse.y))
        Hide();
    return true;
}

bool CMainPanelMinishop::OnRightMouseDown(TPoint)
{
    Hide();
    return true;
}

} // namespace ui
