#pragma once
// The level's build menu: four tabs of structure buttons with their costs, a
// balloon with the monthly reward, the noble appeal and the steps with what
// each needs of the structure under the mouse, and the three ways to start
// building: a structure (placed through the level view), a support building
// (bought at once) and a processing building, each of those two buttons
// with all it takes: the price and the materials of its work.
#include "game/ui/widgets/window.h"

#include <array>
#include <cstdint>
#include <vector>

class TImage;
class TText;

namespace core {
class CStructure;
}
namespace engine {
class CStructure;
}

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
        const core::CStructure* mDefinition = nullptr;
    };
    // A support or processing button and its balloon's words: what the
    // purchase brings and what its work will need.
    struct TBuildingOffer {
        TWindow* mButton = nullptr;
        TString mBrings;
        TString mNeeds;
    };

    // Binds the tab's buttons, disables them and enables one per enabled
    // definition of the tab's group.
    void FillTab(int tab);
    // Writes under each support and processing button that the level
    // offers what it takes, and its balloon's words; the others are off.
    void FillBuildingOffers();
    void FadeBalloon(float alpha);
    // The balloon over the button with its three lines of words.
    void ShowBalloon(TWindow* button, const TString& first, const TString& second, const TString& steps);
    void SelectTab(int tab);
    // The balloon over the first enabled button of the visible tab under
    // the mouse, or over the support or processing button under it.
    void UpdateBalloon();
    // A message box of kind 1 owned by the panel; the value, when given,
    // takes the place of the text's "*".
    void Tell(const char* title, const char* text, const char* value);
    // Why a support or processing building is not for sale, as it stands on
    // the map: not there at all, under way, or built.
    void TellNotForSale(const engine::CStructure* placed, const char* name);
    // Whether a processing building bought now would show on its panel.
    static bool ProcessingShows();

    bool mTabsLocked = false;
    std::array<TWindow*, kTabs> mTabButtons{};
    std::array<TWindow*, kTabs> mPages{};
    std::array<TWindow*, kTabs> mHeaders{};
    std::array<std::vector<TOffer>, kTabs> mOffers;
    std::vector<TBuildingOffer> mBuildingOffers;
    TImage* mBalloon = nullptr;
    TText* mRewardText = nullptr;
    TText* mAppealText = nullptr;
    TText* mStepsText = nullptr;
};

} // namespace ui
