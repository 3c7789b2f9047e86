// The side panel's Build and the worker panels' buttons that spend, on a
// shipped level: live while the level runs, and shown unable to act once
// the level is won or lost; and sick workers, who stay in their lodging
// until the doctor cures them.
#include "core/platform/platformevent.h"
#include "core/windows/text.h"
#include "game/engine/workermanager.h"
#include "game/engine/workertyperesume.h"
#include "game/ui/panels/mainpanelbuilding.h"
#include "game/ui/widgets/button.h"
#include "tests/game/ui/shippedlevelfixture.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

class PanelSupportTest : public TPlayingLevelTest<3> {
protected:
    ui::CButton* Build() { return ui::WindowCast<ui::CButton>(Find("PanelSupport")->FindChild("Button_Build", -1)); }
    static bool Greyed(ui::CButton* button) { return IsOnScreen(button->FindChild("Bitmap_NotUse", -1)); }
};

TEST_F(PanelSupportTest, BuildShowsItCannotActOnceTheLevelIsWon)
{
    ui::CButton* build = Build();
    ASSERT_NE(build, nullptr);
    Frames(2);
    EXPECT_TRUE(build->IsEnabled());
    EXPECT_FALSE(Greyed(build));
    ClickOn(build);
    Frames(2);
    ASSERT_TRUE(ui::IsWindowVisible(Cached(Slot::BuildPanel)));
    Manager().HideBuildPanel();
    Frames(2);

    // The last objective met: Build no longer opens the menu, and says so.
    mMain->OnKeyDown('W', 0);
    Frames(20);
    ASSERT_TRUE(Level().IsOver());
    EXPECT_FALSE(build->IsEnabled());
    EXPECT_TRUE(Greyed(build));
    ExpectScreenArea("level_build_over", build->GetScreenRect());
    ClickOn(build);
    Frames(2);
    EXPECT_FALSE(ui::IsWindowVisible(Cached(Slot::BuildPanel)));
}

// How a level ends.
struct TEnding {
    const char* mName;
    void (*mEnd)(ui::CMainWindow& main, engine::CLevel& level);
};

void PrintTo(const TEnding& ending, std::ostream* out)
{
    *out << ending.mName;
}

// The first level, whose lodgings are for hire at its start.
class SpendingButtonsTest : public TPlayingLevelTest<1>, public ::testing::WithParamInterface<TEnding> {
protected:
    static bool Greyed(ui::CButton* button) { return IsOnScreen(button->FindChild("Bitmap_NotUse", -1)); }
    // The buttons of the worker panels that spend: each lodging's hire,
    // and the doctor of sick workers.
    std::vector<ui::CButton*> Spenders()
    {
        std::vector<ui::CButton*> buttons;
        for (TWindow* panel : Find("MainPanelBuildings")->GetChildren()) {
            for (TWindow* child : panel->GetChildren()) {
                const std::string name = child->GetName().CStr();
                auto* button = ui::WindowCast<ui::CButton>(child);
                if (button && IsOnScreen(button) && (name.rfind("Button_Hire", 0) == 0 || name == "Button_Doctor"))
                    buttons.push_back(button);
            }
        }
        return buttons;
    }
};

TEST_P(SpendingButtonsTest, EveryButtonThatSpendsIsOffOnceTheLevelEnds)
{
    const int hires = static_cast<int>(Spenders().size());
    ASSERT_GT(hires, 0);
    Level().mBudget.AddMoney(5000);
    // The builders fall sick, and their panel offers the doctor.
    auto* builders = ui::WindowCast<ui::CMainPanelBuilding>(LodgingPanel(core::MakeId("BUIL")));
    ASSERT_NE(builders, nullptr);
    ASSERT_TRUE(Level().mWorkers.MakeSick(core::MakeId("BUIL")));
    Frames(2);
    const std::vector<ui::CButton*> spenders = Spenders();
    ASSERT_EQ(static_cast<int>(spenders.size()), hires + 1) << "no doctor for the sick builders";
    for (ui::CButton* button : spenders)
        EXPECT_TRUE(button->IsEnabled()) << button->GetName().CStr();

    GetParam().mEnd(*mMain, Level());
    Frames(20);
    ASSERT_TRUE(Level().IsOver());
    const int32_t coins = Level().mBudget.mMoney;
    for (ui::CButton* button : spenders) {
        SCOPED_TRACE(button->GetName().CStr());
        EXPECT_FALSE(button->IsEnabled());
        EXPECT_TRUE(Greyed(button));
        const TPoint middle = Middle(button);
        ClickAt(middle.x, middle.y);
        Frames(2);
        EXPECT_EQ(Level().mBudget.mMoney, coins);
    }
    EXPECT_FALSE(builders->mResume->mDoctorCalled);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, SpendingButtonsTest,
    ::testing::Values(TEnding{"Won", [](ui::CMainWindow& main, engine::CLevel&) { main.OnKeyDown('W', 0); }},
                      TEnding{"Lost",
                              [](ui::CMainWindow&, engine::CLevel& level) {
                                  level.mBudget.mElapsedMonths = level.mBudget.mLastMonth - 0.001f;
                              }}),
    [](const ::testing::TestParamInfo<TEnding>& info) { return std::string(info.param.mName); });

// The eleventh level, whose architects the plague may strike.
class SickWorkersTest : public TPlayingLevelTest<11> {
protected:
    static constexpr uint32_t kArchitects = core::MakeId("ARCH");

    static std::string Text(TWindow* window, const char* name)
    {
        auto* text = ui::WindowCast<TText>(window ? window->FindChild(name, -1) : nullptr, &TText::Create);
        return text && IsOnScreen(text) ? text->GetLabel().CStr() : "";
    }
    std::string Reason() { return Text(Find("LevelOverlay"), "Text_Reason"); }
    std::string Tooltip() { return Text(Cached(Slot::Tooltip), "Text_Message"); }
    static int Carried() { return ui::GetCursor().mAttachment.mCount; }
};

// Sick architects stay in their lodging: a press or a drag on their panel
// takes none and says why beside the pointer, and the count reads as it
// does with none free. The Doctor button's tooltip says what it does and
// goes with the button once the doctor comes.
TEST_F(SickWorkersTest, ArePressedAndDraggedInVainWithTheReasonAndTheDoctorTellsWhatItDoes)
{
    TWindow* architects = LodgingPanel(kArchitects);
    ASSERT_NE(architects, nullptr);
    const int hired = ui::WindowCast<ui::CMainPanelBuilding>(architects)->mResume->mTotalHired;
    ASSERT_GT(hired, 0);
    Level().mBudget.AddMoney(5000);
    ASSERT_TRUE(Level().mWorkers.MakeSick(kArchitects));
    Frames(2);
    EXPECT_EQ(Text(architects, "Text_Workers_Units"), "0/" + std::to_string(hired));

    const std::string sick = "These workers are sick. The Doctor button cures them.";
    ClickOn(architects);
    Frames(2);
    EXPECT_EQ(Carried(), 0);
    EXPECT_EQ(Reason(), sick) << "a press";
    Frames(80);
    ASSERT_EQ(Reason(), "");
    const TPoint from = Middle(architects);
    Point(from.x, from.y);
    Mouse(kEventLeftDown, from.x, from.y);
    Frames(6);
    for (int step = 1; step <= 4; ++step) {
        Point(from.x, from.y - 60 * step);
        Frames(1);
    }
    Mouse(kEventLeftUp, from.x, from.y - 240);
    Frames(2);
    EXPECT_EQ(Carried(), 0);
    EXPECT_EQ(Reason(), sick) << "a drag";

    TWindow* doctor = architects->FindChild("Button_Doctor", -1);
    ASSERT_TRUE(IsOnScreen(doctor));
    Hover(doctor);
    EXPECT_EQ(Tooltip(), "Call the doctor to cure these workers.");
    ClickOn(doctor);
    Frames(2);
    ASSERT_FALSE(IsOnScreen(doctor));
    EXPECT_EQ(Tooltip(), "") << "the tooltip stays after its button went";
    Frames(80);
    ClickOn(architects);
    Frames(2);
    EXPECT_EQ(Reason(), "The doctor is curing these workers. They work again soon.");
}

} // namespace
