// The movie host and the window script's movie operations over the
// platform's main window: the system's source, which has no movie control,
// and the fake controls, which record what the host asks in order.
#include "core/windows/flashhost.h"

#include "core/platform/stringtable.h"
#include "core/script/lua.h"
#include "core/windows/windowscript.h"
#include "tests/core/windows/hostfixture.h"
#include "tests/support/sdlevents.h"

#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Adds a movie file among the assets and keeps its full path, which the expected "Movie=" calls
// are built from.
class FlashHostTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        mMoviePath = mFolder.Write("assets/intro.swf", "movie");
    }

    // Builds a spreadsheet in XML with one row per string, the label in the first cell and the
    // text in the second. Nothing is escaped, so labels and texts must not contain characters such
    // as "&" or "<".
    void LoadStrings(const std::vector<std::pair<std::string, std::string>>& rows)
    {
        std::string sheet = "<?xml version=\"1.0\"?>\n<Workbook><Worksheet><Table>\n";
        for (const auto& [label, text] : rows) {
            sheet += "<Row><Cell><Data ss:Type=\"String\">" + label + "</Data></Cell><Cell><Data ss:Type=\"String\">" +
                     text + "</Data></Cell></Row>\n";
        }
        sheet += "</Table></Worksheet></Workbook>\n";
        mPlatform->mStringTable->LoadText(sheet.data(), static_cast<unsigned>(sheet.size()));
    }

    TWindowScript& Script() { return *Manager().GetWindowScript(); }

    std::string mMoviePath;
};

TEST_F(FlashHostTest, WithoutAMovieControlNothingPlaysAndTheQueriesGiveTheirDefaults)
{
    TSystemHostControls system;
    SetHostControls(&system);
    // Hidden beforehand, so that the check in the loop shows that a failed start does not bring
    // the cursor back.
    mApplication->ShowMouseCursor(false);
    for (const bool allowInput : {true, false}) {
        EXPECT_FALSE(Script().StartMovie("intro.swf", true, allowInput));
        EXPECT_FALSE(DrawingStopped());
        EXPECT_FALSE(ClicksBlocked());
        EXPECT_FALSE(CursorShown());
    }
    // Two starts failed, yet the log has the line once: the message is not repeated for each
    // attempt.
    EXPECT_EQ(CountInLog("TFlashHost::Open: no movie control is available on this system"), 1);
    EXPECT_FALSE(Script().IsMovieReady());
    EXPECT_FALSE(Script().IsMoviePlaying());
    EXPECT_EQ(Script().GetMovieVariable("score", "7"), TString("7"));
    EXPECT_FALSE(Script().SetMovieVariable("score", "8"));
}

TEST_F(FlashHostTest, BrokenDisplayAsksForNoControl)
{
    // This setting is looked at before the controls are, so the fake records no call at all and
    // the cursor stays shown.
    SetConfig("dxbroken", "1");
    EXPECT_FALSE(Script().StartMovie("intro.swf", false, false));
    EXPECT_TRUE(mControls.mCalls.empty());
    EXPECT_TRUE(CursorShown());
}

TEST_F(FlashHostTest, TheControlMustHaveTheRequiredMajorVersion)
{
    struct Case {
        int major;
        const char* setting;
        bool translate;
        bool opens;
    };
    // The required version is the larger of the setting and the built-in need, which is 4 for
    // plain playing and 6 for translating. So 5 fails in the last case although the setting asks
    // only for 2.
    const Case cases[] = {
        {8, "9", false, false},
        {9, "9", false, true},
        {3, "", false, false},
        {4, "", false, true},
        {5, "", true, false},
        {6, "", true, true},
        // A setting below the built-in need does not lower it.
        {5, "2", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.major << " " << c.setting << " " << c.translate);
        SetConfig("flashmajorversion", c.setting);
        // The major version sits in the high 16 bits. The low bits are filled to show that they do
        // not count: 9 gives 0x91234, and shifting that down by 16 gives 9 again.
        mControls.mFlashVersion = c.major << 16 | 0x1234;
        mControls.mCalls.clear();
        // The host lives for one pass, and its end closes the movie. Without that, the case after
        // an opened one would not find zero open controls.
        TFlashHost host("intro.swf");
        EXPECT_EQ(host.Open(false, c.translate, false), c.opens);
        // Call 0 creates the control, and the version is asked for directly after it, before a
        // movie is loaded.
        EXPECT_EQ(mControls.mCalls.at(1), "FlashVersion");
        EXPECT_EQ(DrawingStopped(), c.opens);
        EXPECT_EQ(mControls.mOpen, c.opens ? 1 : 0);
        EXPECT_EQ(CursorShown(), !c.opens);
    }
}

TEST_F(FlashHostTest, TranslatingFillsTheMovieTextsFromTheStringTablesBeforeItPlays)
{
    LoadStrings({{"a", "Text A"}, {"b", "Text B"}, {"c", "Text C"}, {"FLASH_title", "The title"},
                 {"flash1_2", "Old form"}});
    // The movie itself names the variables it wants filled, separated by semicolons.
    mControls.mVariables["textvarnames"] = "a;b;c";
    TFlashHost host("intro.swf");
    ASSERT_TRUE(host.Open(false, true, true));
    // The movie is stopped before its texts are set and played only after the last one. The names
    // a and b, each followed by a semicolon, are set, and c is not. "FLASH_title" sets the
    // variable title without its prefix, while "flash1_2" sets nothing.
    EXPECT_EQ(mControls.mCalls, (Calls{"movie popup", "FlashVersion", "Movie=" + mMoviePath, "Loop=0", "Stop",
                                       "GetVariable(textvarnames)", "SetVariable(a,Text A)", "SetVariable(b,Text B)",
                                       "SetVariable(title,The title)", "Play"}));
    EXPECT_TRUE(DrawingStopped());
    EXPECT_TRUE(ClicksBlocked());
    // Closing has to undo what opening did to drawing, clicks and the cursor.
    host.Close();
    EXPECT_FALSE(DrawingStopped());
    EXPECT_FALSE(ClicksBlocked());
    EXPECT_TRUE(CursorShown());
}

TEST_F(FlashHostTest, LoadingTheMovie)
{
    // Written beside the assets folder, not in it, so only the lookup by plain name can find it.
    mFolder.Write("bare.swf", "movie");
    struct Case {
        const char* name;
        const char* movie;
        bool translate;
        std::vector<std::string> failing;
        Calls expected;
        bool opens;
    };
    // Each failure after the control was created must end in "destroyed", so that no control is
    // left behind. A missing file is noticed before "Movie" is asked. A refused GetVariable is not
    // a failure: the movie still plays.
    const Case cases[] = {
        {"a plain movie is only loaded", "intro.swf", false, {},
         {"movie blocked", "FlashVersion", "Movie=" + mMoviePath, "Loop=1"}, true},
        {"a movie not among the assets is found by its name", "bare.swf", false, {},
         {"movie blocked", "FlashVersion", "Movie=" + (mFolder.Path() / "bare.swf").string(), "Loop=1"}, true},
        {"a movie found nowhere fails", "missing.swf", false, {}, {"movie blocked", "FlashVersion", "destroyed"},
         false},
        {"a refused movie fails", "intro.swf", false, {"Movie"},
         {"movie blocked", "FlashVersion", "Movie=" + mMoviePath, "destroyed"}, false},
        {"a refused stop fails", "intro.swf", true, {"Stop"},
         {"movie blocked", "FlashVersion", "Movie=" + mMoviePath, "Loop=1", "Stop", "destroyed"}, false},
        {"no variable names skips to the translations", "intro.swf", true, {"GetVariable"},
         {"movie blocked", "FlashVersion", "Movie=" + mMoviePath, "Loop=1", "Stop", "GetVariable(textvarnames)",
          "Play"},
         true},
        {"a refused play fails", "intro.swf", true, {"Play"},
         {"movie blocked", "FlashVersion", "Movie=" + mMoviePath, "Loop=1", "Stop", "GetVariable(textvarnames)",
          "Play", "destroyed"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also drops what the previous pass's host recorded when it was destroyed, which comes
        // after that pass's comparison.
        mControls.mCalls.clear();
        // Assigning replaces the whole set, so refusals do not carry over from one case to the
        // next.
        mControls.mFailing = {c.failing.begin(), c.failing.end()};
        TFlashHost host(c.movie);
        EXPECT_EQ(host.Open(true, c.translate, false), c.opens);
        EXPECT_EQ(mControls.mCalls, c.expected);
        EXPECT_EQ(DrawingStopped(), c.opens);
    }
}

TEST_F(FlashHostTest, VariablesReadAsTheDefaultWhenTheMovieDoesNotKnowThem)
{
    // "undefined" is an ordinary string here, but the host takes it as the movie not knowing the
    // variable and returns the default.
    mControls.mVariables = {{"score", "12"}, {"name", "undefined"}};
    TFlashHost host("intro.swf");
    // Before the movie is opened there is nothing to ask, so the default comes back even for a
    // variable that the fake knows.
    EXPECT_EQ(host.GetVariable("score", "0"), TString("0"));
    ASSERT_TRUE(host.Open(false, false, false));
    EXPECT_EQ(host.GetVariable("score", "0"), TString("12"));
    EXPECT_EQ(host.GetVariable("name", "nobody"), TString("nobody"));
    EXPECT_EQ(host.GetVariable("absent", "none"), TString("none"));
    host.SetVariable("score", "13");
    EXPECT_EQ(mControls.mCalls.back(), "SetVariable(score,13)");
    EXPECT_TRUE(host.IsPlaying());
    // The host must ask the control again on each query, since the change happens without any call
    // to the host.
    mControls.mPlaying = false;
    EXPECT_FALSE(host.IsPlaying());
}

TEST_F(FlashHostTest, TheWindowScriptKeepsOneMovieAndReachesItOnlyWhilePlaying)
{
    // An empty name is refused before a control is created.
    EXPECT_FALSE(Script().StartMovie("", false, false));
    EXPECT_TRUE(mControls.mCalls.empty());

    mControls.mVariables = {{"score", "12"}};
    ASSERT_TRUE(Script().StartMovie("intro.swf", false, false));
    EXPECT_TRUE(Script().IsMovieReady());
    EXPECT_TRUE(Script().IsMoviePlaying());
    EXPECT_EQ(Script().GetMovieVariable("score", "0"), TString("12"));
    EXPECT_TRUE(Script().SetMovieVariable("score", "13"));

    // A second start replaces the first movie.
    ASSERT_TRUE(Script().StartMovie("intro.swf", false, false));
    EXPECT_EQ(mControls.mOpen, 1);

    // Ready and playing are separate: a movie that has stopped playing is still open, but its
    // variables can no longer be read or set.
    mControls.mPlaying = false;
    EXPECT_TRUE(Script().IsMovieReady());
    EXPECT_EQ(Script().GetMovieVariable("score", "0"), TString("0"));
    EXPECT_FALSE(Script().SetMovieVariable("score", "14"));

    // The failed start has already given up the earlier movie, so nothing is open and drawing
    // resumes.
    mControls.mFailing = {"Movie"};
    EXPECT_FALSE(Script().StartMovie("intro.swf", false, false));
    EXPECT_FALSE(Script().IsMovieReady());
    EXPECT_EQ(mControls.mOpen, 0);
    EXPECT_FALSE(DrawingStopped());
}

TEST_F(FlashHostTest, ScreenScriptsReachTheMovieThroughTheirSixFunctions)
{
    mControls.mVariables = {{"score", "12"}};
    lua_State* L = Script().GetState();
    // Values a script run left on the stack stay through a stop.
    lua_pushstring(L, "kept");
    Script().DoLuaString("started = StartMovie('intro.swf', 1, 0)\n"
                         "ready, playing = IsMovieReady(), IsMoviePlaying()\n"
                         "score, set = GetMovieVariable('score', '0'), SetMovieVariable('score', '13')\n"
                         "StopMovie()\n"
                         "afterwards = IsMovieReady()\n"
                         "fallback, refused = GetMovieVariable('score', '5'), SetMovieVariable('score', '14')\n"
                         "StopMovie()");
    ASSERT_EQ(lua_gettop(L), 1);
    EXPECT_STREQ(lua_tostring(L, 1), "kept");
    lua_settop(L, 0);
    Script().DoLuaString("summary = table.concat({tostring(started), tostring(ready), tostring(playing), score, "
                         "tostring(set), tostring(afterwards), fallback, tostring(refused)}, ' ')");
    lua_getglobal(L, "summary");
    EXPECT_STREQ(lua_tostring(L, -1), "true true true 12 true false 5 false");
    lua_pop(L, 1);
    EXPECT_EQ(mControls.mCalls.back(), "destroyed");
    EXPECT_EQ(mControls.mOpen, 0);
    EXPECT_FALSE(DrawingStopped());
}

TEST_F(FlashHostTest, ACloseRequestClosesTheMovieBeforeItIsReported)
{
    ASSERT_TRUE(Script().StartMovie("intro.swf", false, true));
    PushWindow(SDL_WINDOWEVENT_CLOSE);
    bool reported = false;
    for (int i = 0; i < 5 && !reported; ++i)
        reported = Next().type == kEventCloseRequest;
    EXPECT_TRUE(reported);
    EXPECT_FALSE(Script().IsMovieReady());
    EXPECT_EQ(mControls.mOpen, 0);
    EXPECT_FALSE(DrawingStopped());
    EXPECT_FALSE(ClicksBlocked());
}

} // namespace
