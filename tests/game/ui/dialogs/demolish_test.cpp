// The demolition bubble over a finished structure: its side by the top
// strip, following the map as it scrolls, the builders left free while it
// is open, closing only once fully shown, and Accept starting the
// demolition.
#include "game/engine/levelmapstructure.h"
#include "game/ui/dialogs/demolish.h"
#include "game/ui/panels/panelsupport.h"
#include "game/ui/widgets/cursor.h"
#include "tests/game/ui/structurefixture.h"

#include <cstdint>

namespace {

// The support panel, writing down the builders it is told are reserved.
class TReservingPanel : public ui::CWindowClass<TReservingPanel, ui::CPanelSupport> {
public:
    // Has to match the name that opens the panel's line in the script run by SetUp.
    static constexpr char kClassName[] = "TReservingPanel";
    void SetReservedWorkers(uint32_t type, int value) override
    {
        // Other worker types are let through unrecorded, so a call about gardeners, say, can't
        // overwrite the builders' number.
        if (type == core::MakeId("BUIL"))
            mReserved = value;
    }
    // Stays at -1 until the panel is first told about builders, which keeps "never told" apart
    // from "told zero"; the tests below rely on that difference.
    int mReserved = -1;
};

class DemolishTest : public TStructureTest {
protected:
    void SetUp() override
    {
        TStructureTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it has to be
        // checked for here before going on.
        if (HasFatalFailure())
            return;
        // Both types are registered before the script below runs, because it creates windows of
        // these types by name.
        AddType<ui::CDemolish>();
        AddType<TReservingPanel>();
        core::CStructure& house = DefineSite("ST01", 5, {{1.0f, {Needs(kBuil)}}});
        // Builders take it down.
        house.mDemolish.mDuration = 2.0f;
        house.mDemolish.mResources.Append(Needs(kBuil));
        PlaceStructure(house, 400, 600, true);
        OpenScreen();
        // Both forms name their buttons alike, so a button has to be looked up from its form and
        // not from the dialog.
        Run("TReservingPanel{ name = 'PanelSupport', x = 0, y = 500, w = 100, h = 100 }()\n"
            "CDemolish{ name = 'Demolish', w = 120, h = 80,\n"
            "  Window{ name = 'Bitmap_Demolish_Above', w = 120, h = 80,\n"
            "    Button{ name = 'Button_Accept', w = 40, h = 20 },\n"
            "    Button{ name = 'Button_Cancel', x = 60, w = 40, h = 20 } },\n"
            "  Window{ name = 'Bitmap_Demolish_Below', w = 120, h = 80,\n"
            "    Button{ name = 'Button_Accept', w = 40, h = 20 },\n"
            "    Button{ name = 'Button_Cancel', x = 60, w = 40, h = 20 } } }()\n");
        ui::GetWindowManager().CacheWindow(ui::CWindowManager::Slot::PanelSupport);
        ui::GetWindowManager().CacheWindow(ui::CWindowManager::Slot::Demolish);
        mPanel = Find<TReservingPanel>("PanelSupport");
        mDialog = Find<ui::CDemolish>("Demolish");
        std::vector<engine::CStructure*> sites;
        Level().mMap.GetSortedStructuresAndObstacles(&sites, true);
        // With exactly one entry in the list, sites[0] can only be the house placed above, which
        // is what makes the cast below valid.
        ASSERT_EQ(sites.size(), 1u);
        mSite = static_cast<engine::CLevelMapStructure*>(sites[0]);
        mHouse = Windows(mSite).mStructure;
        mTicking.push_back(mDialog);
    }

    void Open(int workers = 3)
    {
        ui::GetWindowManager().OpenDemolish(mHouse, workers);
        ASSERT_TRUE(mDialog->IsVisible());
    }

    // Hands the button straight to the dialog's OnAction without any mouse input, so neither the
    // button's position nor its visibility matters. The parent chooses which of the two forms the
    // button is taken from.
    static void Press(ui::IWindow* dialog, TWindow* parent, const char* name)
    {
        TWindow* button = parent->FindChild(name, -1);
        ASSERT_NE(button, nullptr) << name;
        dialog->OnAction(button);
    }

    TReservingPanel* mPanel = nullptr;
    ui::CDemolish* mDialog = nullptr;
    engine::CLevelMapStructure* mSite = nullptr;
    ui::CLevelStructure* mHouse = nullptr;
};

TEST_F(DemolishTest, TheBubbleSitsAboveUnlessItWouldReachTheTopStripAndFollowsTheMap)
{
    const struct {
        // Scrolling the view down by 500 carries the house up the screen towards the top strip,
        // which leaves no room above it.
        int mViewTop;
        bool mBelow;
    } cases[] = {{0, false}, {500, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mViewTop);
        mScroller->SetView(TVec2(100.0f, static_cast<float>(c.mViewTop)));
        const TPoint centre = FootprintCentre(*mSite);
        Open();
        // The bubble is 120 wide, so 60 to the left of the centre puts it in the middle. Its top
        // lies 90 above the centre in the upper form and 35 below it in the lower one: a centre at
        // y 300 gives 210 or 335.
        const TPoint corner{centre.x - 60, c.mBelow ? centre.y - 40 + 75 : centre.y - 40 - 50};
        ExpectBubbleOverTheMap(*mDialog, "Bitmap_Demolish", c.mBelow, corner, TPoint{50, 20}, [this] {
            // The lower form's Cancel closes the bubble in both cases, whichever form is showing.
            Press(mDialog, mDialog->FindChild("Bitmap_Demolish_Below", -1), "Button_Cancel");
        });
    }
}

TEST_F(DemolishTest, ItReservesNoBuildersAndClosesOnlyOnceFullyShown)
{
    // The hand is filled first so that the check after opening can tell that opening the bubble
    // empties it.
    ui::GetCursor().mAttachment.mTypeCode = core::MakeId("BUIL");
    ui::GetCursor().mAttachment.mCount = 3;
    Open(3);
    EXPECT_EQ(mPanel->mReserved, -1);
    EXPECT_EQ(ui::GetCursor().mAttachment.mCount, 0);
    // A right press just after opening does not close it.
    static_cast<ui::IWindow*>(mDialog)->OnRightMouseDown(TPoint{700, 300});
    // Had the early right press begun a close, the fade would not have reached 1 after these
    // frames.
    SiteFrames(30);
    EXPECT_FLOAT_EQ(mDialog->GetFade(), 1.0f);

    // A left press outside below the top strip closes it.
    static_cast<ui::IWindow*>(mDialog)->OnMouseDown(TPoint{10, 60});
    // The press at y 60 falls in the top strip and is ignored. The fade is read again after a
    // frame, since a close would show only once the dialog has ticked.
    EXPECT_FLOAT_EQ(mDialog->GetFade(), 1.0f);
    SiteFrame();
    EXPECT_FLOAT_EQ(mDialog->GetFade(), 1.0f);
    static_cast<ui::IWindow*>(mDialog)->OnMouseDown(TPoint{10, 300});
    SiteFrames(30);
    // Still -1, so neither opening the bubble nor dismissing it told the panel anything about
    // builders.
    EXPECT_EQ(mPanel->mReserved, -1);
    EXPECT_FALSE(mDialog->IsVisible());
}

TEST_F(DemolishTest, AcceptStartsTheDemolitionAndSendsTheBuilders)
{
    // One more builder is hired than is sent, so the two workers found on the site below must come
    // from the number given to Open.
    Workers().HireWorkers(kBuil, 3);
    Open(2);
    // Accept is pressed only after the bubble has had time to show fully.
    SiteFrames(30);
    TWindow* above = mDialog->FindChild("Bitmap_Demolish_Above", -1);
    Press(mDialog, above, "Button_Accept");
    EXPECT_TRUE(mSite->IsDemolishing());
    EXPECT_EQ(mSite->GetWorkers().size(), 2u);
    // Accepting does report to the panel, with zero, where the dismissed bubble left it at -1.
    EXPECT_EQ(mPanel->mReserved, 0);
    SiteFrames(30);
    EXPECT_FALSE(mDialog->IsVisible());
}

} // namespace
