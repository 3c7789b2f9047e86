// The pop-up over a worker panel that offers the lodging's next upgrade and
// umbrellas for its worker type, each with its price and what it takes and
// brings.
#include "game/ui/panels/mainpanelminiforceupgrades.h"

#include "game/core/level.h"
#include "game/core/support.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameevent.h"
#include "game/engine/level.h"
#include "game/engine/levelmapsupport.h"
#include "game/engine/workertyperesume.h"
#include "game/ui/panels/costs.h"
#include "game/ui/widgets/button.h"

namespace ui {

namespace {

bool Post(tutorials::EGameEvent code, TWindow* window, int32_t amount = 0)
{
    tutorials::CCustomEvent event(code, window);
    event.mAmount = amount;
    return engine::GetGameEngine().DispatchEvent(event);
}

// The button tells its price, with the materials its work takes, and below
// what it brings; a price the money does not cover shows the not-usable
// mark, and the price still, so that the player knows what to save for.
void ShowOffer(CWindow& panel, CButton* button, const char* label, int32_t price, const TString& takes,
               const TString& brings, int32_t money)
{
    if (!button)
        return;
    button->SetNotUse(price > money);
    TString text = panel.LookupString(label);
    text.Replace("*", engine::CGameEngine::FormatMoney(price), 0);
    if (takes.Length() > 0)
        text.Append(TString("\n+ ").Concat(takes));
    if (brings.Length() > 0)
        text.Append(TString("\n").Concat(brings));
    button->SetText(text);
}

int HeightOf(const TWindow* window)
{
    return window ? window->GetHeight() : 0;
}

} // namespace

void CMainPanelMiniforceUpgrades::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    // Made hidden: nothing closes, so the tutorials hear nothing.
    CWindow::Hide();
    mCollapsed = 0;
    mWorkforceButton = WindowCast<CButton>(BindButton("Button_Workforce"));
    mUmbrellasButton = WindowCast<CButton>(BindButton("Button_Umbrellas"));
    mBackTop = FindChild("Bitmap_Background_Ini", -1);
    mWorkforceRow = FindChild("Bitmap_Background_Mid00", -1);
    mUmbrellasRow = FindChild("Bitmap_Background_Mid01", -1);
    StartFrameTimer(*this);
}

void CMainPanelMiniforceUpgrades::SetSupport(engine::CStructure* entity)
{
    mSupport = entity;
    if (entity)
        Refresh();
}

void CMainPanelMiniforceUpgrades::Refresh()
{
    const auto* support = dynamic_cast<const engine::CLevelMapSupport*>(mSupport);
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    if (!support || !level)
        return;
    const int32_t money = level->mBudget.mMoney;
    const engine::CWorkerTypeResume* summary = level->mWorkers.FindTypeResume(support->GetWorkerTypeCode());
    // The next level's work takes its materials and brings its workers.
    const core::CSupport* definition = support->GetDefinition();
    const int next = support->GetNextLevel();
    const core::CSupportStep* step =
        definition && next >= 0 && next < definition->mSteps.GetCount() ? &definition->mSteps[next] : nullptr;
    const core::CWorker* worker = summary ? summary->mDefinition : nullptr;
    ShowOffer(*this, mWorkforceButton, "IDS_MAIN_PANEL_MINIFORCE_UPGRADE_BUTTON_WORKFORCE",
              support->GetNextLevelCost(), step ? MaterialsText(*this, {&step->mResources}) : TString(),
              step ? BringsText(*this, worker, step->mWorkers) : TString(), money);
    ShowOffer(*this, mUmbrellasButton, "IDS_MAIN_PANEL_MINIFORCE_UPGRADE_BUTTON_UMBRELLAS",
              level->mWorkers.GetUmbrellaCost(), TString(),
              LookupString("IDS_MAIN_PANEL_MINIFORCE_UPGRADE_UMBRELLAS_USE"), money);

    // The rows stack under the top piece; each row that does not apply is
    // hidden and the top piece comes down by its height, so the stack keeps
    // its bottom edge on the worker panel.
    const int topHeight = HeightOf(mBackTop);
    const int workforceHeight = HeightOf(mWorkforceRow);
    const int umbrellasHeight = HeightOf(mUmbrellasRow);
    if (mWorkforceRow)
        mWorkforceRow->MoveTo(mWorkforceRow->GetRect().mLeft, topHeight);
    if (mUmbrellasRow)
        mUmbrellasRow->MoveTo(mUmbrellasRow->GetRect().mLeft, topHeight + workforceHeight);
    SetWindowVisible(mWorkforceRow, true);
    SetWindowVisible(mUmbrellasRow, true);
    mCollapsed = 0;
    if (support->GetNextLevel() == support->GetPhaseCount()) {
        SetWindowVisible(mWorkforceRow, false);
        mCollapsed += workforceHeight;
    }
    const bool canRain = level->mRain.mDefinition && level->mRain.mDefinition->mProbability != 0;
    if ((summary && summary->mUmbrellas) || !canRain) {
        SetWindowVisible(mUmbrellasRow, false);
        mCollapsed += umbrellasHeight;
    }
    if (mBackTop)
        mBackTop->MoveTo(0, mCollapsed);
}

void CMainPanelMiniforceUpgrades::Show()
{
    Open();
}

void CMainPanelMiniforceUpgrades::Hide()
{
    if (Post(tutorials::kEventUpgradesClosing, this))
        CWindow::Hide();
}

bool CMainPanelMiniforceUpgrades::OnTimer()
{
    if (IsVisible())
        Refresh();
    return true;
}

bool CMainPanelMiniforceUpgrades::OnMouseDown(TPoint)
{
    return false;
}

bool CMainPanelMiniforceUpgrades::OnRightMouseDown(TPoint)
{
    Hide();
    return true;
}

bool CMainPanelMiniforceUpgrades::OnDeselected()
{
    Hide();
    return true;
}

void CMainPanelMiniforceUpgrades::OnAction(TWindow* button)
{
    if (!button || !Post(tutorials::kEventButtonPressed, button))
        return;
    auto* support = dynamic_cast<engine::CLevelMapSupport*>(mSupport);
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    const TString name = button->GetName();
    if (name == TString("Button_Workforce")) {
        // The price paid, read before the upgrade can move it on.
        const int32_t cost = support ? support->GetNextLevelCost() : 0;
        const int result = level ? level->UpgradeSupport(support) : engine::CLevel::kNotAvailable;
        if (result == engine::CLevel::kDone)
            Post(tutorials::kEventUpgradeBought, button, cost);
        else if (result == engine::CLevel::kNotEnoughMoney)
            GetWindowManager().RefusePurchase(button, cost);
        Hide();
    } else if (name == TString("Button_Umbrellas")) {
        const int32_t cost = level ? level->mWorkers.GetUmbrellaCost() : 0;
        if (level && !level->mBudget.CanAfford(cost))
            GetWindowManager().RefusePurchase(button, cost);
        else if (level && support && level->mWorkers.BuyUmbrellas(support->GetWorkerTypeCode()))
            Post(tutorials::kEventUmbrellasBought, button, cost);
        Hide();
    }
}

} // namespace ui
