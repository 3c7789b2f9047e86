// The shipped level screen's panels as the player meets them: the build
// menu stays open once the Build button opened it, each tab's page lies
// inside the panel, and every tutorial or tip arrow that points at a
// control of the panels, the heads-up strip or the warehouse points at the
// control its step or tip is about, which the tip's box leaves in sight.
#include "game/core/level.h"
#include "game/core/structure.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/material.h"
#include "game/engine/materialmanager.h"
#include "game/engine/workermanager.h"
#include "game/tutorials/tutorialtip.h"
#include "game/tutorials/tutorialsteps.h"
#include "game/tutorials/tutorialtips.h"
#include "game/ui/panels/buildpanel.h"
#include "tests/game/ui/shippedlevelfixture.h"
#include "tests/support/supplysite.h"

#include <iterator>
#include <ostream>
#include <string>

namespace {

// An arrow of a step of the tutorials the game built: the tutorial (1 to 4),
// the step's place in it and the arrow's place in the step.
template <int kTutorial, int kStep, int kIndex>
tutorials::CHighlightSpec StepArrow()
{
    const engine::CTutorial* tutorial = engine::GetGameEngine().GetTutorials().GetTutorial(kTutorial - 1);
    const auto& step = static_cast<const tutorials::CCustomStep&>(*tutorial->GetStep(kStep));
    return *step.mHighlights.at(kIndex);
}

template <class TTip, int kIndex>
tutorials::CHighlightSpec TipArrow()
{
    TTip tip;
    return tip.mHighlights[kIndex];
}

// One arrow and the control it must point at: the window named mParent, or
// its child named mControl.
struct TArrowCase {
    const char* mWhat;
    tutorials::CHighlightSpec (*mArrow)();
    int mTab; // the build menu's open tab, 0 closed
    const char* mParent;
    const char* mControl;
};

template <int Number>
class TArrowLayoutTest : public TPlayingLevelTest<Number> {
protected:
    // The support panel's Build button; the processing panel has a button of
    // the same name that buys its building.
    TWindow* BuildButton() { return this->Find("PanelSupport")->FindChild("Button_Build", -1); }

    // Opens the build menu on the tab (1 to 4), or leaves it closed (0).
    void ShowBuildPanel(int tab)
    {
        if (tab == 0)
            return;
        this->ClickOn(BuildButton());
        this->Frames(2);
        this->ClickOn(this->Cached(TShippedLevelTest::Slot::BuildPanel)
                          ->FindChild(("Button_Tab" + std::to_string(tab)).c_str(), -1));
        this->Frames(2);
    }

    // The screen point an arrow shows at the start of its bob: its picture
    // fills its 40 x 40 window and its tip lies on the middle of the side, or
    // on the corner, it points to.
    static TPoint ArrowTip(const tutorials::CHighlightSpec& highlight, const TRect& target)
    {
        static constexpr TPoint kTips[] = {{0, 20},  {0, 0},   {20, 0}, {40, 0},
                                           {40, 20}, {40, 40}, {20, 40}, {0, 40}};
        const TPoint tip = kTips[highlight.mDirection - 1];
        return TPoint{target.mLeft + highlight.mOffsetX + tip.x, target.mTop + highlight.mOffsetY + tip.y};
    }

    // Each arrow's tip lies on its control, or at most 4 pixels short of it.
    void ExpectEachArrowOnItsControl(const TArrowCase* cases, size_t count)
    {
        constexpr int kReach = 4;
        for (size_t i = 0; i < count; ++i) {
            const TArrowCase& c = cases[i];
            SCOPED_TRACE(c.mWhat);
            ui::GetWindowManager().HideBuildPanel();
            this->Frames(2);
            ShowBuildPanel(c.mTab);
            const tutorials::CHighlightSpec highlight = c.mArrow();
            TWindow* target = this->Manager().FindWindowByName(highlight.mTargetName);
            ASSERT_NE(target, nullptr) << highlight.mTargetName.CStr();
            TWindow* control = this->Find(c.mParent);
            ASSERT_NE(control, nullptr) << c.mParent;
            if (c.mControl)
                control = control->FindChild(c.mControl, -1);
            ASSERT_NE(control, nullptr) << c.mControl;
            const TPoint tip = ArrowTip(highlight, target->GetScreenRect());
            TRect reach = control->GetScreenRect();
            reach.mLeft -= kReach;
            reach.mTop -= kReach;
            reach.mRight += kReach;
            reach.mBottom += kReach;
            EXPECT_TRUE(reach.mLeft <= tip.x && tip.x < reach.mRight && reach.mTop <= tip.y && tip.y < reach.mBottom)
                << "the arrow points at " << tip.x << "," << tip.y << ", " << (c.mControl ? c.mControl : c.mParent)
                << " is at " << Text(control->GetScreenRect());
        }
    }

    static bool Inside(const TRect& inner, const TRect& outer)
    {
        return inner.mLeft >= outer.mLeft && inner.mTop >= outer.mTop && inner.mRight <= outer.mRight &&
               inner.mBottom <= outer.mBottom;
    }
    static std::string Text(const TRect& rect)
    {
        return std::to_string(rect.mLeft) + "," + std::to_string(rect.mTop) + ".." + std::to_string(rect.mRight) +
               "," + std::to_string(rect.mBottom);
    }
};

using SidePanelLayoutTest = TArrowLayoutTest<1>;
// The tips' level: all four counters of a later level, the sawmill's
// panel and four lodgings.
using TipArrowLayoutTest = TArrowLayoutTest<22>;

} // namespace

TEST_F(SidePanelLayoutTest, TheBuildButtonOpensTheBuildPanelForGoodWithEachPageInside)
{
    TWindow* panel = Cached(Slot::BuildPanel);
    ASSERT_NE(panel, nullptr);
    ClickOn(BuildButton());
    for (int frame = 0; frame < 100; ++frame) {
        Frames(1);
        ASSERT_TRUE(ui::IsWindowVisible(panel)) << "hidden again after " << frame + 1 << " frames";
    }
    const TRect outer = panel->GetScreenRect();
    for (int tab = 1; tab <= 4; ++tab) {
        SCOPED_TRACE(tab);
        ClickOn(panel->FindChild(("Button_Tab" + std::to_string(tab)).c_str(), -1));
        Frames(2);
        TWindow* page = panel->FindChild(("Bitmap_Tab" + std::to_string(tab)).c_str(), -1);
        ASSERT_TRUE(ui::IsWindowVisible(page));
        EXPECT_TRUE(Inside(page->GetScreenRect(), outer)) << Text(page->GetScreenRect()) << " outside " << Text(outer);
    }
}

// The first level lays its counters out as the second, the tutorial with
// the shop: both leave the marble out, so wood, stone and plants fill the
// first three counters.
TEST_F(SidePanelLayoutTest, EachTutorialArrowPointsAtTheControlItsStepIsAbout)
{
    using namespace tutorials;
    const TArrowCase cases[] = {
        {"1/1 build", &StepArrow<1, 0, 0>, 0, "PanelSupport", "Button_Build"},
        {"1/2 decoratives", &StepArrow<1, 1, 0>, 1, "BuildPanel", "Button_Tab2"},
        {"1/3 garden", &StepArrow<1, 2, 0>, 2, "BuildPanel", "Button_Garden"},
        {"1/5 gardeners", &StepArrow<1, 5, 2>, 0, "MainPanelBuildings", "Support_G"},
        {"1/6 money", &StepArrow<1, 6, 0>, 0, "Budget", "Text_Coins"},
        {"1/6 seal", &StepArrow<1, 6, 1>, 0, "Budget", "Bitmap_Seal_Place"},
        {"1/7 build", &StepArrow<1, 7, 0>, 0, "PanelSupport", "Button_Build"},
        {"1/7 objectives", &StepArrow<1, 7, 1>, 0, "Objectives", nullptr},
        {"1/8 garden", &StepArrow<1, 8, 0>, 2, "BuildPanel", "Button_Garden"},
        {"1/8 placing", &StepArrow<1, 9, 0>, 2, "BuildPanel", "Button_Garden"},
        {"1/9 build", &StepArrow<1, 10, 0>, 0, "PanelSupport", "Button_Build"},
        {"2/1 build", &StepArrow<2, 0, 0>, 0, "PanelSupport", "Button_Build"},
        {"2/2 decoratives", &StepArrow<2, 1, 0>, 1, "BuildPanel", "Button_Tab2"},
        {"2/3 fountain", &StepArrow<2, 2, 0>, 2, "BuildPanel", "Button_Fountain"},
        {"2/3 seal", &StepArrow<2, 2, 1>, 2, "Budget", "Bitmap_Seal_Place"},
        {"2/5 architects", &StepArrow<2, 5, 1>, 0, "MainPanelBuildings", "Support_A"},
        {"2/8 time", &StepArrow<2, 8, 0>, 0, "Budget", "Bitmap_TimebarBack"},
        {"2/10 architects", &StepArrow<2, 12, 2>, 0, "MainPanelBuildings", "Support_A"},
        {"2/11 wood", &StepArrow<2, 13, 0>, 0, "MainPanelMaterials", "Material00"},
        {"2/11 plants", &StepArrow<2, 13, 1>, 0, "MainPanelMaterials", "Material02"},
        {"3/1 builders", &StepArrow<3, 0, 0>, 0, "MainPanelBuildings", "Support_B"},
        {"3/2 chateau", &StepArrow<3, 1, 0>, 1, "BuildPanel", "Button_Chateau"},
        {"3/3 architects", &StepArrow<3, 2, 1>, 0, "MainPanelBuildings", "Support_A"},
        {"3/4 builders", &StepArrow<3, 4, 1>, 0, "MainPanelBuildings", "Support_B"},
        {"3/5 ornaments", &StepArrow<3, 5, 0>, 1, "BuildPanel", "Button_Tab4"},
        {"3/6 vase", &StepArrow<3, 6, 0>, 4, "BuildPanel", "Button_Vase1"},
        {"4/1 hire", &StepArrow<4, 0, 0>, 0, "MainPanelBuildings", "Button_Hire00"},
        {"4/2 objectives", &StepArrow<4, 1, 0>, 0, "Objectives", nullptr},
        {"4/3 builders", &StepArrow<4, 3, 0>, 0, "MainPanelBuildings", "Support_B"},
        {"4/4 workforce", &StepArrow<4, 4, 0>, 0, "MiniforceUpgrades", "Button_Workforce"},
        {"4/5 builders", &StepArrow<4, 6, 1>, 0, "MainPanelBuildings", "Support_B"},
        {"tip 01 materials", &TipArrow<CTutorialTip01, 0>, 0, "MainPanelMaterials", "Material02"},
        {"tip 02 money", &TipArrow<CTutorialTip02, 0>, 0, "Budget", "Text_Coins"},
    };
    ExpectEachArrowOnItsControl(cases, std::size(cases));
}

// Every later level lays the strip out alike: four counters, the sawmill's
// panel after them, up to four lodgings.
TEST_F(TipArrowLayoutTest, EachTipArrowPointsAtTheControlItsTipIsAbout)
{
    using namespace tutorials;
    const TArrowCase cases[] = {
        {"01 materials", &TipArrow<CTutorialTip01, 0>, 0, "MainPanelMaterials", "Material02"},
        {"02 money", &TipArrow<CTutorialTip02, 0>, 0, "Budget", "Text_Coins"},
        {"04 builders", &TipArrow<CTutorialTip04, 0>, 0, "MainPanelBuildings", "Support_B"},
        {"10 workers", &TipArrow<CTutorialTip10, 0>, 0, "MainPanelBuildings", "Support_A"},
        {"11 workers", &TipArrow<CTutorialTip11, 0>, 0, "MainPanelBuildings", "Support_A"},
        {"12 sawmill", &TipArrow<CTutorialTip12, 0>, 0, "PanelProcessing", "Processing00"},
        {"13 warehouse", &TipArrow<CTutorialTip13, 0>, 0, "MainPanelMaterials", "Material00"},
        {"14 wood to saw", &TipArrow<CTutorialTip14, 0>, 0, "MainPanelMaterials", "Material00"},
    };
    ExpectEachArrowOnItsControl(cases, std::size(cases));
}

// A tip and the control its words name.
struct TTipCase {
    int32_t mTip;
    const char* mParent;
    const char* mControl;
};

void PrintTo(const TTipCase& c, std::ostream* out)
{
    *out << "tip " << c.mTip;
}

// A tip queued on a fresh level each: the panel takes only a few tips a
// level.
class TipBoxLayoutTest : public TArrowLayoutTest<22>, public ::testing::WithParamInterface<TTipCase> {};

// A tip's box never covers the counter, lodging or button its words name.
TEST_P(TipBoxLayoutTest, LeavesTheControlItsWordsNameInSight)
{
    const TTipCase& c = GetParam();
    auto* panel = Cached<ui::CTutorialTip>(Slot::TutorialTip);
    ASSERT_NE(panel, nullptr);
    engine::CGameEngineChanges changes;
    changes.mFlags = engine::CGameEngineChanges::kTipShow;
    changes.mChangedTips = {Engine().GetTips().FindTip(c.mTip)};
    ASSERT_NE(changes.mChangedTips.front(), nullptr);
    panel->Notify(changes);
    TWindow* box = panel->FindChild("Bitmap_Background", -1);
    ASSERT_NE(box, nullptr);
    for (int frame = 0; frame < 600 && !IsOnScreen(box); ++frame)
        Frames(1);
    ASSERT_TRUE(IsOnScreen(box));
    TWindow* control = Find(c.mParent)->FindChild(c.mControl, -1);
    ASSERT_TRUE(control && IsOnScreen(control)) << c.mControl;
    const TRect a = box->GetScreenRect();
    const TRect b = control->GetScreenRect();
    EXPECT_FALSE(a.mLeft < b.mRight && b.mLeft < a.mRight && a.mTop < b.mBottom && b.mTop < a.mBottom)
        << "the box at " << Text(a) << " covers " << c.mControl << " at " << Text(b);
}

INSTANTIATE_TEST_SUITE_P(Tips, TipBoxLayoutTest,
                         ::testing::Values(TTipCase{1, "MainPanelMaterials", "Material02"},
                                           TTipCase{2, "Budget", "Text_Coins"},
                                           TTipCase{4, "MainPanelBuildings", "Support_B"},
                                           TTipCase{10, "MainPanelBuildings", "Support_A"},
                                           TTipCase{11, "MainPanelBuildings", "Support_A"},
                                           TTipCase{12, "PanelProcessing", "Processing00"},
                                           TTipCase{13, "MainPanelMaterials", "Material00"},
                                           TTipCase{14, "MainPanelMaterials", "Material00"}),
                         [](const ::testing::TestParamInfo<TTipCase>& info) {
                             return "Tip" + std::to_string(info.param.mTip);
                         });

namespace {

// A material a site of the tips' level lacks, and the control that counts
// its stock.
struct TLackCase {
    const char* mMaterial;
    const char* mParent;
    const char* mControl;
};

void PrintTo(const TLackCase& c, std::ostream* out)
{
    *out << c.mMaterial;
}

// The tip is seen once per player, so each material on a fresh level.
class MaterialsTipArrowTest : public TArrowLayoutTest<22>, public ::testing::WithParamInterface<TLackCase> {
protected:
    // The first step of the definition that needs the material; -1 for none.
    static int StepNeeding(const core::CStructure& definition, uint32_t material)
    {
        for (int step = 0; step < definition.mSteps.GetCount(); ++step) {
            for (const core::CCost& entry : definition.mSteps[step].mResources) {
                if (entry.mMaterial && entry.mMaterial->mId == material)
                    return step;
            }
        }
        return -1;
    }

    // A site placed as the player places it and worked up to its first step that needs the
    // material; null when no structure of the level needs it.
    engine::CStructure* SiteNeeding(uint32_t material)
    {
        const core::CLevel& data = *engine::CGameEngine::GetLevelData();
        int step = -1;
        engine::CLevelMapStructure* site = PlaceFirst([&](int32_t type) -> engine::CLevelMapStructure* {
            const core::CStructure* definition = data.FindStructureByType(type);
            step = definition ? StepNeeding(*definition, material) : -1;
            return step < 0 ? nullptr : PlaceThroughTheView(type);
        });
        if (!site)
            return nullptr;
        Engine().SetInstantCompletion(true);
        for (int frame = 0; frame < 60 && site->GetPhaseIndex() < step; ++frame) {
            SupplySite(Engine(), *site);
            Frames(1, 16);
        }
        Engine().SetInstantCompletion(false);
        if (site->GetPhaseIndex() != step)
            return nullptr;
        // Its workers come; the material does not.
        engine::CWorkerManager& workers = *Engine().GetWorkerManager();
        engine::CStructure::TCostList missing;
        site->GetMissingWorkers(&missing, true);
        for (const core::CCost* cost : missing) {
            workers.HireWorkers(cost->mWorker->mType, cost->mAmount);
            workers.AssignWorkers(cost->mWorker->mType, site, cost->mAmount);
        }
        return site;
    }

    // The tip's arrow as the screen shows it.
    static TWindow* ShownArrow()
    {
        for (int i = 0; i < 5; ++i) {
            TWindow* arrow = ui::GetWindowManager().FindWindowByName(TString::Format("TutorialArrow%.2d", i));
            if (arrow && IsOnScreen(arrow))
                return arrow;
        }
        return nullptr;
    }
};

} // namespace

// The missing materials tip sends the player to the counter of what the
// site lacks: the market of a bought material, the sawmill for planks.
TEST_P(MaterialsTipArrowTest, PointsAtTheCounterOfWhatTheSiteLacks)
{
    const TLackCase& c = GetParam();
    const uint32_t lacked = core::MakeId(c.mMaterial);
    // Plenty of every other material, none of this one.
    std::vector<engine::CMaterial*> materials;
    Engine().GetMaterialManager()->GetMaterials(&materials, true);
    for (engine::CMaterial* material : materials)
        material->mStock = material->GetId() == lacked ? 0 : 100;
    Engine().EnableTip(1);
    engine::CStructure* site = SiteNeeding(lacked);
    ASSERT_NE(site, nullptr) << "no site of the level needs " << c.mMaterial;
    // The tip speaks once the site has waited 40 s of game time.
    TWindow* box = Cached(Slot::TutorialTip)->FindChild("Bitmap_Background", -1);
    ASSERT_NE(box, nullptr);
    for (int frame = 0; frame < 1000 && !IsOnScreen(box); ++frame)
        Frames(1);
    ASSERT_TRUE(IsOnScreen(box));
    Frames(2);
    TWindow* arrow = ShownArrow();
    ASSERT_NE(arrow, nullptr);
    TWindow* control = Find(c.mParent)->FindChild(c.mControl, -1);
    ASSERT_NE(control, nullptr);
    // Down onto the control's top, whichever way its bob goes.
    const TRect at = arrow->GetScreenRect();
    const TRect counter = control->GetScreenRect();
    const int middle = (at.mLeft + at.mRight) / 2;
    EXPECT_TRUE(counter.mLeft <= middle && middle < counter.mRight && counter.mTop - 24 <= at.mBottom &&
                at.mBottom <= counter.mTop + 4)
        << "the arrow at " << Text(at) << ", " << c.mControl << " at " << Text(counter);
}

INSTANTIATE_TEST_SUITE_P(Materials, MaterialsTipArrowTest,
                         ::testing::Values(TLackCase{"MT01", "MainPanelMaterials", "Material00"},
                                           TLackCase{"MT03", "MainPanelMaterials", "Material02"},
                                           TLackCase{"MT05", "PanelProcessing", "Processing00"}),
                         [](const ::testing::TestParamInfo<TLackCase>& info) {
                             return std::string(info.param.mMaterial);
                         });
