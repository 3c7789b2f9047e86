#pragma once
// The level's build menu: four tabs of structure buttons with their costs, a
// balloon with the monthly reward and noble appeal of the structure under
// the mouse, and the three ways to start building: a structure (placed
// through the level view), a support building (bought at once) and a
// processing building.
#include "game/ui/widgets/window.h"

#include <array>
#include <cstdint>
#include <vector>

class TImage;
class TText;

namespace ui {

class CButton;

class CBuildPanel : public CWindowClass<CBuildPanel, CWindow> {
public:
    static constexpr char kClassName[] = "CBuildPanel";
    static constexpr int kTabs = 4;

    void PostCreate(TWindowStyle& description) override;
    bool OnTimer() override;
    // Escape closes the panel.
    bool OnKeyDown(int key, int flags) override;

    void Show() override;
    void OnAction(TWindow* button) override;
    // Passed on to the burglar panel while it shows; always handled.
    bool OnMouseDown(TPoint point) override;
    bool OnMouseUp(TPoint point) override;

    // Fills the panel's buttons with the structures of a type.
    virtual void FillStructureButtons(uint32_t structureType);
    // Chooses the tab (0 to 2) for a tutorial and locks the tabs.
    void PressButton(int tab);
    void SetTabsLocked(bool locked) { mTabsLocked = locked; }
    void BuildStructure(int kind);
    void BuildSupport(int kind);
    void BuildProcessing(int kind);

private:
    // One structure button of a tab and what it offers.
    struct TOffer {
        CButton* mButton = nullptr;
        TWindow* mCoin = nullptr;
        TText* mCostText = nullptr;
        int mKind = 0;
        int32_t mCost = 0;
        int32_t mReward = 0;
        int32_t mAppeal = 0;
    };

    // Binds the tab's buttons, disables them and enables one per enabled
    // definition of the tab's group.
    void FillTab(int tab);
    void SelectTab(int tab);
    // The balloon over the first enabled button of the visible tab under
    // the mouse.
    void UpdateBalloon();
    // A message box of kind 1 owned by the panel; the value, when given,
    // takes the place of the text's "*".
    void Tell(const char* title, const char* text, const char* value);

    bool mTabsLocked = false;
    std::array<TWindow*, kTabs> mTabButtons{};
    std::array<TWindow*, kTabs> mPages{};
    std::array<TWindow*, kTabs> mHeaders{};
    std::array<std::vector<TOffer>, kTabs> mOffers;
    TImage* mBalloon = nullptr;
    TText* mRewardText = nullptr;
    TText* mAppealText = nullptr;
};

} // namespace ui
