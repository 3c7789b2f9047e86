#pragma once
// The mini-shop over a material counter: the material's name and two packs,
// each with its price. A purchase goes through the engine, which takes the
// money and adds the stock; the shop's picture floats down from the shop.
#include "game/ui/widgets/window.h"

#include <cstdint>

class TText;

namespace ui {

class CButton;
class CMainPanelMaterial;

class CMainPanelMinishop : public CWindowClass<CMainPanelMinishop, CWindow> {
public:
    static constexpr char kClassName[] = "CMainPanelMinishop";

    void PostCreate(TWindowStyle& description) override;
    bool OnTimer() override;

    // Serves the counter: its material's name, packs and prices.
    virtual void OpenFor(CMainPanelMaterial* counter);
    // Buys the units of the pack pressed; the game hears
    // `kEventNotAffordable` with the amount when the engine refuses.
    virtual bool Buy(int32_t amount);
    // What the engine charges for the units of the counter's material.
    int32_t GetCost(int32_t units) const;

    CMainPanelMaterial* GetCounter() const { return mCounter; }

    void Show() override;
    void Hide() override;
    void OnAction(TWindow* button) override;
    bool OnMouseDown(TPoint point) override;
    bool OnRightMouseDown(TPoint point) override;

private:
    // The pack of the units: `kEventBuyingMaterial` first, then the
    // purchase and `kEventMaterialBought`.
    void BuyPack(int32_t units);

    CMainPanelMaterial* mCounter = nullptr;
    TWindow* mBackground = nullptr;
    TText* mTitle = nullptr;
    CButton* mBuyButton = nullptr;
    CButton* mBuyMoreButton = nullptr;
    TText* mBuyCostText = nullptr;
    TText* mBuyMoreCostText = nullptr;
    int32_t mPendingUnits = 0;
};

} // namespace ui
