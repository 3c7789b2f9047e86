// The cross-sell window: its children built by a screen script and filled
// from XML files the tests write, its links opened through a recording
// address opener.
#include "core/graphics/textblock.h"
#include "core/windows/text.h"
#include "core/windows/xsellwindow.h"
#include "port/window/openaddress.h"
#include "tests/core/windows/widgetfixture.h"

#include <fstream>

namespace {

// Stands in for the system's address opener: it notes each address in call order, repeats
// included, and reports success. The tests compare the whole list, which shows both what was
// opened and that nothing else was.
class TRecordingOpener : public TAddressOpener {
public:
    bool Open(const char* address, const char*) override
    {
        mOpened.push_back(address);
        return true;
    }
    std::vector<std::string> mOpened;
};

// The colours cover three cases: six hexadecimal digits, hexadecimal but only three long, and six
// long but not hexadecimal.
const char kThreeGames[] =
    "<?xml version=\"1.0\"?>\n<xsell>\n"
    "  <gameinfo description=\"A garden game\" linktext=\"Play it\" link=\"http://example.org/one\" color=\"ff0000\"/>\n"
    "  <gameinfo description=\"A city game\" linktext=\"Build it\" link=\"https://example.org/two\" color=\"abc\"/>\n"
    "  <gameinfo description=\"A boat game\" linktext=\"Sail\" link=\"mailto:sail@example.org\" color=\"zzzzzz\"/>\n"
    "  <sitelink link=\"https://example.org/\"/>\n"
    "  <centertext text1=\"More games\" text2=\"from us\"/>\n"
    "</xsell>\n";

class XSellWindowTest : public TWidgetTest {
protected:
    void SetUp() override
    {
        TWidgetTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before a dialog is pushed.
        if (HasFatalFailure())
            return;
        PushDialog();
        SetAddressOpener(&mOpener);
    }
    void TearDown() override
    {
        // The opener is a member of this fixture, so its address is withdrawn before the fixture
        // is destroyed.
        SetAddressOpener(nullptr);
        TWidgetTest::TearDown();
    }

    // The file as a name the window can be configured with.
    std::string WriteConfig(const std::string& name, const std::string& text)
    {
        // The unnamed stream closes at the end of this statement, so the text is on disk before a
        // window reads the file.
        std::ofstream(mFolder / name) << text;
        return "::" + (mFolder / name);
    }

    // A cross-sell window at (100, 50) inside a holder of the name, with
    // every child it fills: descriptions in a column, their buttons (which
    // launch their game) at (600, 20n), the site text and the logos.
    void BuildXSell(const std::string& config, bool autoExpand, const std::string& holder = "holder")
    {
        std::string description = "Window{name = '" + holder + "', x = 0, y = 0, w = 800, h = 600,"
                                  " XSellWindow{x = 100, y = 50, w = 700, h = 550, config = '" + config +
                                  "', autoexpand = " + (autoExpand ? "true" : "false");
        for (int n = 1; n <= 8; ++n) {
            const std::string number = std::to_string(n);
            description += ", Text{name = 'descrip" + number + "', x = 0, y = " + std::to_string(40 * (n - 1)) +
                           ", w = 500, h = 40}";
            // The command makes the same LaunchGameLink call that other tests make directly, with
            // the slot's own number.
            description += ", Button{name = 'xsellbutton" + number + "', x = 600, y = " + std::to_string(20 * n) +
                           ", w = 20, h = 10, command = function() LaunchGameLink(" + number + ") end}";
        }
        // The last braces close the logo, the XSellWindow and the holder in turn, and the final ()
        // calls what the outer Window returned.
        description += ", Text{name = 'gamesite', x = 0, y = 400, w = 200, h = 20}"
                       ", Text{name = 'centertext1', x = 0, y = 430, w = 200, h = 20}"
                       ", Text{name = 'centertext2', x = 0, y = 460, w = 200, h = 20}"
                       ", Window{name = 'sitelogo', x = 300, y = 400, w = 40, h = 30}"
                       ", Window{name = 'moonquilllogo', x = 400, y = 400, w = 41, h = 31}}}()";
        Build(description);
    }

    // SetupXSell is a global script function, so with several windows built this fills the latest
    // one.
    void Fill() { mScript->DoLuaString("SetupXSell()"); }

    TString Label(const std::string& name) { return Find<TText>(name.c_str())->GetLabel(); }
    bool Shown(const std::string& name) { return Find<TWindow>(name.c_str())->GetFlags() & kWindowVisible; }
    // The position is relative to the parent: xsellbutton1 starts at (600, 20) although its place
    // on the screen is (700, 70).
    TPoint Position(const std::string& name)
    {
        const TRect& rect = Find<TWindow>(name.c_str())->GetRect();
        return {rect.mLeft, rect.mTop};
    }

    TRecordingOpener mOpener;
};

} // namespace

TEST_F(XSellWindowTest, ThreeGamesFillTheirDescriptionsAndTheOtherSlotsAreHidden)
{
    BuildXSell(WriteConfig("three.xml", kThreeGames), true);
    Fill();
    // The anchor's id is the name of the slot's button, which is how a click on the text finds the
    // command to run.
    EXPECT_EQ(Label("descrip1"), TString("A garden game <u><font color=\"ff0000\"><a id='xsellbutton1'>Play it</a>"
                                         "</font></u>"));
    // Colours that are not six hexadecimal digits fall back.
    EXPECT_EQ(Label("descrip2"), TString("A city game <u><font color=\"003cff\"><a id='xsellbutton2'>Build it</a>"
                                         "</font></u>"));
    EXPECT_EQ(Label("descrip3"), TString("A boat game <u><font color=\"003cff\"><a id='xsellbutton3'>Sail</a>"
                                         "</font></u>"));
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(Shown("descrip" + std::to_string(n)), n <= 3) << n;
        EXPECT_EQ(Shown("xsellbutton" + std::to_string(n)), n <= 3) << n;
    }
    EXPECT_TRUE(Shown("gamesite"));
    EXPECT_EQ(Label("centertext1"), TString("More games"));
    EXPECT_EQ(Label("centertext2"), TString("from us"));
}

// Each fill subtracts half the size from the current position, so a second fill shifts the widget
// again. The 20 by 10 button at (600, 20) goes to (590, 15), then (580, 10). Without
// auto-expansion (100, 50) is added each time: 600 + 100 - 10 = 690 and 20 + 50 - 5 = 65, then 780
// and 110. Halves are whole numbers, so the 41 by 31 logo moves by 20 and 15.
TEST_F(XSellWindowTest, ButtonsAndLogosAreCentredOnTheirPositionEachTime)
{
    struct Case {
        const char* name;
        bool autoExpand;
        TPoint once;
        TPoint twice;
    };
    // Without auto-expansion the screen position (the window's own plus
    // the cross-sell window's 100, 50) becomes the new position.
    const Case cases[] = {
        {"xsellbutton1", true, {590, 15}, {580, 10}},
        {"xsellbutton1", false, {690, 65}, {780, 110}},
        // Only the first seven buttons move.
        {"xsellbutton8", true, {600, 160}, {600, 160}},
        {"moonquilllogo", true, {380, 385}, {360, 370}},
        {"sitelogo", false, {380, 435}, {460, 470}},
        {"gamesite", true, {-100, 390}, {-200, 380}},
    };
    const std::string config = WriteConfig("three.xml", kThreeGames);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildXSell(config, c.autoExpand);
        Fill();
        EXPECT_EQ(Position(c.name).x, c.once.x);
        EXPECT_EQ(Position(c.name).y, c.once.y);
        Fill();
        EXPECT_EQ(Position(c.name).x, c.twice.x);
        EXPECT_EQ(Position(c.name).y, c.twice.y);
        // Every round uses the same widget names, so the old holder has to be gone before the next
        // one is built and searched by name.
        mScript->DoLuaString("DestroyWindow('holder')");
        Idle();
    }
}

TEST_F(XSellWindowTest, AGameWithoutLinkTextShowsItsDescriptionAndNoSiteLinkHidesTheSite)
{
    BuildXSell(WriteConfig("plain.xml", "<xsell><gameinfo description=\"Just text\" link=\"http://example.org/\" "
                                        "color=\"00FF00\"/></xsell>"),
               true);
    Fill();
    // The link and the colour are both given, but without link text there is nothing to carry
    // them, so the label is the bare description with no markup.
    EXPECT_EQ(Label("descrip1"), TString("Just text"));
    EXPECT_FALSE(Shown("gamesite"));
    EXPECT_TRUE(Shown("descrip1"));
    EXPECT_FALSE(Shown("descrip2"));
    // Untouched without "centertext".
    EXPECT_EQ(Label("centertext1"), TString(""));
}

TEST_F(XSellWindowTest, WithoutAReadableFileEverySlotIsHiddenAndTheLogosStillMove)
{
    struct Case {
        const char* label;
        std::string config;
    };
    // The second file is well formed and has a gameinfo, but under another root element, so its
    // game must not be picked up.
    const Case cases[] = {
        {"missing file", "::" + (mFolder / "absent.xml")},
        {"no xsell element", WriteConfig("other.xml", "<other><gameinfo description=\"x\" linktext=\"y\"/></other>")},
        {"not XML", WriteConfig("noise.xml", "\x01\x02 not <xml")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        BuildXSell(c.config, true);
        Fill();
        for (int n = 1; n <= 8; ++n) {
            EXPECT_FALSE(Shown("descrip" + std::to_string(n))) << n;
            EXPECT_FALSE(Shown("xsellbutton" + std::to_string(n))) << n;
        }
        EXPECT_EQ(Label("descrip1"), TString(""));
        // The same centring as after a successful read: 400 - 20, 300 - 20 and 0 - 100.
        EXPECT_EQ(Position("moonquilllogo").x, 380);
        EXPECT_EQ(Position("sitelogo").x, 280);
        EXPECT_EQ(Position("gamesite").x, -100);
        mScript->DoLuaString("DestroyWindow('holder')");
        Idle();
    }
}

TEST_F(XSellWindowTest, LinksOpenByNumberAndOnlyTheSevenFirstGamesHaveOne)
{
    std::string games = "<xsell><sitelink link=\"https://example.org/\"/>";
    // Nine games are one more than the eight slots and two more than the seven links that can be
    // launched. They give no colour, so the fallback 003cff appears in the label.
    for (int n = 1; n <= 9; ++n) {
        games += "<gameinfo description=\"Game " + std::to_string(n) + "\" linktext=\"Go\" link=\"http://example.org/" +
                 std::to_string(n) + "\"/>";
    }
    games += "</xsell>";
    BuildXSell(WriteConfig("nine.xml", games), true);
    Fill();
    // The eighth game gets its text; there is no ninth slot to show it.
    EXPECT_EQ(Label("descrip8"), TString("Game 8 <u><font color=\"003cff\"><a id='xsellbutton8'>Go</a></font></u>"));
    EXPECT_TRUE(Shown("descrip8"));
    // Number 0 is the site link and 1 to 7 are the games. 9, -1 and 8 open nothing, and 7.9 is cut
    // to 7, so three addresses are recorded, in call order.
    mScript->DoLuaString("LaunchGameLink(0) LaunchGameLink(2) LaunchGameLink(9) LaunchGameLink(-1) "
                         "LaunchGameLink(8) LaunchGameLink(7.9)");
    EXPECT_EQ(mOpener.mOpened, (std::vector<std::string>{"https://example.org/", "http://example.org/2",
                                                         "http://example.org/7"}));
}

TEST_F(XSellWindowTest, AnEmptyOrRefusedLinkOpensNothing)
{
    BuildXSell(WriteConfig("odd.xml", "<xsell><gameinfo description=\"a\" linktext=\"b\"/>"
                                      "<gameinfo description=\"c\" linktext=\"d\" link=\"file:///etc/passwd\"/>"
                                      "</xsell>"),
               true);
    Fill();
    // Three ways to have nothing to open: 0 has no sitelink element, 1 has a game without a link,
    // and 2 has a file address, which never reaches the opener.
    mScript->DoLuaString("LaunchGameLink(0) LaunchGameLink(1) LaunchGameLink(2)");
    EXPECT_TRUE(mOpener.mOpened.empty());
}

TEST_F(XSellWindowTest, AClickOnADescriptionsLinkRunsItsButtonWhichOpensTheGame)
{
    BuildXSell(WriteConfig("three.xml", kThreeGames), true);
    Fill();
    auto* text = Find<TText>("descrip1");
    // The description lies at (100, 50) on the screen.
    const int y = 8;
    int x = 0;
    // Walks right along one row of the text until the hit test names the link, so the test doesn't
    // depend on the font's widths. The width bounds the walk if the link is never met.
    while (x < text->GetWidth() &&
           text->GetTextBlock()->GetLinkAt(TVec2(static_cast<float>(x), static_cast<float>(y)), 0) !=
               TString("xsellbutton1"))
        ++x;
    ASSERT_LT(x, text->GetWidth());
    // Button commands run in the screen coroutine.
    Build("return function() while true do WaitForMessage() end end");
    // The hit test used the text's own coordinates, while a click needs screen ones, hence the
    // added 100 and 50. Two more pixels put the click inside the link rather than on its first
    // column.
    Click(100 + x + 2, 50 + y);
    EXPECT_EQ(mOpener.mOpened, (std::vector<std::string>{"http://example.org/one"}));
}

TEST_F(XSellWindowTest, TheScriptFunctionsFollowTheLatestWindowAndDieWithIt)
{
    const std::string first = WriteConfig("first.xml", "<xsell><sitelink link=\"http://first.example.org/\"/></xsell>");
    const std::string second =
        WriteConfig("second.xml", "<xsell><sitelink link=\"http://second.example.org/\"/></xsell>");
    // Different holder names let both windows exist at once and be destroyed one at a time.
    BuildXSell(first, true, "first");
    mScript->DoLuaString("SetupXSell()");
    BuildXSell(second, true, "second");
    mScript->DoLuaString("SetupXSell() LaunchGameLink(0)");
    // The earlier window going leaves the later one's functions in place.
    mScript->DoLuaString("DestroyWindow('first')");
    Idle();
    mScript->DoLuaString("LaunchGameLink(0)");
    mScript->DoLuaString("DestroyWindow('second')");
    Idle();
    // With the latest window gone the calls must open nothing and raise no script error. The two
    // recorded addresses therefore come from the launches before and after the first window was
    // destroyed. The first window's own address is absent because nothing was launched before the
    // second was built.
    mScript->DoLuaString("SetupXSell() LaunchGameLink(0)");
    EXPECT_EQ(mOpener.mOpened, (std::vector<std::string>{"http://second.example.org/", "http://second.example.org/"}));
    EXPECT_EQ(Log().find("Lua Error"), std::string::npos) << Log();
}
