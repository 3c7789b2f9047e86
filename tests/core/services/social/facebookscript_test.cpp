// The social-network client's script functions and posts, run from the
// window script of a headless application on the manual time source; the
// posts go to the local fixture server, which decodes them on its own.
#include "core/graphics/renderer.h"
#include "core/platform/file.h"
#include "core/script/lua.h"
#include "core/services/social/facebookmanager.h"
#include "core/services/social/fbr_photopost.h"
#include "core/services/social/fbr_streampost.h"
#include "core/services/md5.h"
#include "core/windows/modalwindow.h"
#include "core/windows/script.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowscript.h"
#include "tests/core/services/social/facebookfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace WYFacebook;
using namespace facebookfixture;

namespace {

// Globals that exist when the "facebook" setting is on at registration. IsFacebookEnabled is left
// out because scripts can call it either way.
const char* const kGatedFunctions[] = {
    "FB_SetState",           "FB_GetScreenWidth",        "FB_GetScreenHeight",         "FB_GetTopModalWindow",
    "IsModalWindowOpen",     "GetModalWindowTime",       "Facebook_PostNewsStream",    "Facebook_PostPhoto",
    "Facebook_FriendList",   "FBPauseAudio",             "Facebook_TriggerMedalPopup", "Facebook_StartLogin",
    "Facebook_UpdateLogin",  "Facebook_StopLogin",       "Facebook_StartLogout",       "Facebook_UpdateLogout",
    "Facebook_StopLogout",   "Facebook_IsLoggedIn",      "Facebook_IsVersionTwo",      "Facebook_SaveCurrentUser",
    "Facebook_LogoutCurrentUser", "Facebook_RemoveRequest", "SetGlobalIntPreference", "GetGlobalIntPreference",
    "CommitQueuedSaves",
};

// Digest of a file's bytes as lowercase hex, to compare with the one the fixture server reports
// for an upload.
std::string Md5Hex(const std::vector<uint8_t>& bytes)
{
    MD5Context context;
    MD5Init(&context);
    MD5Update(&context, bytes.data(), bytes.size());
    uint8_t digest[16];
    MD5Final(digest, &context);
    std::string hex;
    for (uint8_t byte : digest)
        hex += TString::Format("%02x", byte).CStr();
    return hex;
}

using FacebookScriptTest = TFacebookScreenFixture;

} // namespace

TEST_F(FacebookScriptTest, FunctionsExistOnlyWithTheSetting)
{
    for (const char* name : kGatedFunctions)
        EXPECT_EQ(Eval(std::string("type(") + name + ")"), "function") << name;
    EXPECT_EQ(Eval("IsFacebookEnabled()"), "true");

    // Registration reads the setting, so it has to change before the fresh script registers its
    // functions. The fixture's own script keeps the globals it already has.
    SetConfig("facebook", "0");
    TScript script;
    TFacebookManager::RegisterScriptFunctions(script.GetState());
    lua_State* L = script.GetState();
    for (const char* name : kGatedFunctions) {
        lua_getglobal(L, name);
        EXPECT_TRUE(lua_isnil(L, -1)) << name;
        // Takes the looked-up value off again, so the stack does not grow with the list.
        lua_pop(L, 1);
    }
    script.DoLuaString("gEnabled = IsFacebookEnabled()");
    lua_getglobal(L, "gEnabled");
    // lua_toboolean gives false for nil too, so the type is checked first; otherwise a missing
    // result would pass as false.
    EXPECT_TRUE(lua_isboolean(L, -1));
    EXPECT_FALSE(lua_toboolean(L, -1));
    lua_pop(L, 1);
    // Any other name is an undefined global: calling it is a script error.
    script.DoLuaString("gCalled = pcall(function() FB_SetState('a', 'b') end)");
    lua_getglobal(L, "gCalled");
    EXPECT_TRUE(lua_isboolean(L, -1));
    EXPECT_FALSE(lua_toboolean(L, -1));
    lua_pop(L, 1);
}

TEST_F(FacebookScriptTest, ArgumentConversions)
{
    // Texts from numbers, integers truncated toward zero, missing numbers 0,
    // missing booleans false, booleans by the script's truth rules.
    const struct {
        // Statement to run before the expression is read, or empty for none. A stored 0 counts as
        // a value: 'c' is set from a table, becomes 0, and the read returns 0, not its default of
        // 9.
        const char* run;
        const char* expression;
        const char* expected;
    } kCases[] = {
        {"SetGlobalIntPreference('a', 7.9, 1)", "GetGlobalIntPreference('a', 0)", "7"},
        {"SetGlobalIntPreference('b', -3.7)", "GetGlobalIntPreference('b', 1)", "-3"},
        {"SetGlobalIntPreference(12, '5')", "GetGlobalIntPreference('12', 0)", "5"},
        {"SetGlobalIntPreference('c', {})", "GetGlobalIntPreference('c', 9)", "0"},
        {"", "GetGlobalIntPreference('absent')", "0"},
        {"", "GetGlobalIntPreference('absent', 4.5)", "4"},
        {"FB_SetState(5, 6.5)", "FB_GetScreenWidth() .. 'x' .. FB_GetScreenHeight()", "800x600"},
        {"", "IsModalWindowOpen()", "false"},
        {"", "GetModalWindowTime(nil)", "0"},
        {"", "Facebook_IsLoggedIn(1, 2, 3)", "false"},
        {"", "Facebook_IsVersionTwo()", "true"},
        {"", "Facebook_UpdateLogin()", "2"},
    };
    for (const auto& c : kCases) {
        if (*c.run)
            Run(c.run);
        EXPECT_EQ(Eval(c.expression), c.expected) << c.run << " / " << c.expression;
    }
    // Left by the FB_SetState(5, 6.5) row above: both numbers were turned into texts, the first as
    // the key.
    EXPECT_EQ(State("5"), "6.5");
    // A call could give the expected text and still log a script error, so the log is searched
    // once after the rows have run.
    EXPECT_TRUE(mFolder.Read("logfile.txt").find("Lua Error") == std::string::npos) << mFolder.Read("logfile.txt");
}

TEST_F(FacebookScriptTest, WindowsAndClocks)
{
    // No dialog has been pushed yet, so the expected name is taken from the window manager itself.
    EXPECT_EQ(Eval("FB_GetTopModalWindow()"), mWindows->GetTopModal()->GetName().CStr());
    TModalWindow* dialog = PushModal("dialog");
    auto* panel = new TWindow;
    panel->SetName("panel");
    dialog->AddChild(panel, false);
    // The dialog's clock has been running since the push, so it must read exactly this amount
    // below.
    AdvanceManualTime(1234);

    EXPECT_EQ(Eval("FB_GetTopModalWindow()"), "dialog");
    // The search goes into a modal window's children, so the panel counts as open although it is
    // not modal itself.
    EXPECT_EQ(Eval("IsModalWindowOpen('panel')"), "true");
    EXPECT_EQ(Eval("IsModalWindowOpen('dialog')"), "true");
    EXPECT_EQ(Eval("IsModalWindowOpen('nowhere')"), "false");
    EXPECT_EQ(Eval("GetModalWindowTime('dialog')"), "1234");
    // A window that exists but is not modal has no clock of its own.
    EXPECT_EQ(Eval("GetModalWindowTime('panel')"), "0");
    EXPECT_EQ(Eval("GetModalWindowTime('nowhere')"), "0");

    // The commit holds a running clock and lets it run again...
    Run("CommitQueuedSaves()");
    EXPECT_FALSE(dialog->GetClock().IsPaused());
    AdvanceManualTime(10);
    // 1234 and 10 more: the commit neither lost nor added time.
    EXPECT_EQ(dialog->GetClock().GetElapsed(), 1244u);
    // ...and leaves a clock that was paused before paused.
    dialog->GetClock().Pause();
    Run("CommitQueuedSaves()");
    EXPECT_TRUE(dialog->GetClock().IsPaused());
    AdvanceManualTime(10);
    // Still 1244, as the last 10 passed while the clock was paused.
    EXPECT_EQ(dialog->GetClock().GetElapsed(), 1244u);
}

TEST_F(FacebookScriptTest, CountersThroughSetState)
{
    LogIn();
    EXPECT_EQ(State("FBScorePostClicks"), "0");
    // A leading ++ adds one to the number kept under the rest of the key, and the empty value is
    // ignored. The joined string is the same key as in the next call, so the two take the counter
    // from 0 to 2.
    Run("FB_SetState('++' .. 'FBScorePostClicks', '')");
    Run("FB_SetState('++FBScorePostClicks', '')");
    EXPECT_EQ(State("FBScorePostClicks"), "2");
    // Without the ++ the value replaces the number.
    Run("FB_SetState('FBScorePostClicks', '7')");
    EXPECT_EQ(State("FBScorePostClicks"), "7");
}

TEST_F(FacebookScriptTest, MedalPopupPassesTheNameAsAValue)
{
    // Stands in for the screen's own function. It counts its calls, keeps the name it was given
    // and renames the current window, which shows afterwards which window the call was made for.
    Run("gCalls = 0; function InjectFacebookPost(name) gCalls = gCalls + 1; gMedal = name;"
        " SetWindowName('current:' .. name) end");
    TModalWindow* dialog = PushModal("dialog");

    // Nobody is logged in yet, so the popup must not reach the script.
    Run("Facebook_TriggerMedalPopup('gold')");
    EXPECT_EQ(Eval("gCalls"), "0");

    LogIn();
    // If this name were pasted into script source, its quote and parenthesis would end the call
    // and gCalls would become 99. Passed as a value, it leaves the count at 1.
    const std::string name = "it's \"gold\"') gCalls = 99 --\\";
    lua_State* L = mScript->GetState();
    // Set through the Lua API, so the test does not have to quote the name in source text either.
    lua_pushstring(L, name.c_str());
    lua_setglobal(L, "gName");
    Run("Facebook_TriggerMedalPopup(gName)");
    EXPECT_EQ(Eval("gCalls"), "1");
    EXPECT_EQ(Eval("gMedal"), name);
    // The top modal window was the script's current window.
    EXPECT_EQ(std::string(dialog->GetName().CStr()), "current:" + name);

    // The user is still logged in and the function still registered, so this shows that the
    // setting is also looked at when the popup is triggered.
    SetConfig("facebook", "0");
    Run("Facebook_TriggerMedalPopup('gold')");
    EXPECT_EQ(Eval("gCalls"), "1");
}

TEST_F(FacebookScriptTest, StreamPostParameters)
{
    // The table's pairs, its traversal order aside, give exactly these
    // parameters.
    const struct {
        const char* table;
        // Accepted texts for each parameter. Lua may walk a table with two attachment fields in
        // either order, so such rows list both spellings.
        std::vector<std::pair<std::string, std::vector<std::string>>> expected;
    } kCases[] = {
        // Quotes escaped in the attachment; action links as given; local keys dropped.
        {"{name='say \"hi\" now', caption='cap', action_links='[{\"text\":\"Play\"}]', score=12}",
         {{"action_links", {"[{\"text\":\"Play\"}]"}},
          {"attachment", {"{\"name\":\"say \\\"hi\\\" now\", \"caption\":\"cap\"}",
                          "{\"caption\":\"cap\", \"name\":\"say \\\"hi\\\" now\"}"}}}},
        {"{score=1, level=2, dialogfile='x', filename_to_upload='y'}", {}},
        {"{count=12}", {{"attachment", {"{\"count\":\"12\"}"}}}},
        {"{target_id=42, empty=''}", {{"target_id", {"42"}}}},
        {"{media='[{\"type\":\"image\"}]'}", {{"attachment", {"{\"media\":[{\"type\":\"image\"}]}"}}}},
        {"{properties='{\"a\":1}'}", {{"attachment", {"{\"properties\":{\"a\":1}}"}}}},
        // Backslashes and control characters make complete JSON strings.
        {"{name='back\\\\', line='a\\nb\\tc\\1'}",
         {{"attachment", {"{\"name\":\"back\\\\\", \"line\":\"a\\nb\\tc\\u0001\"}",
                          "{\"line\":\"a\\nb\\tc\\u0001\", \"name\":\"back\\\\\"}"}}}},
        // Only texts and numbers count, as keys and as values.
        {"{[1]='first', flag=true, sub={}, [true]='x'}", {{"attachment", {"{\"1\":\"first\"}"}}}},
    };
    lua_State* L = mScript->GetState();
    for (const auto& c : kCases) {
        Run(std::string("gTable = ") + c.table);
        // TLuaTable is built from the table on top of the stack, so this push has to come right
        // before it.
        lua_getglobal(L, "gTable");
        TLuaTable table(L);
        // action_links and target_id become parameters of their own, and other kept pairs are
        // gathered in one JSON attachment. There media and properties go in as raw JSON while
        // plain values are quoted, so count=12 gives "12". Empty values are dropped, and with
        // nothing to gather there is no attachment at all.
        const TParameterMap parameters = MakeStreamPostParameters(&table);
        // The loop below looks up expected keys and would not notice an extra one, so the counts
        // must match first.
        ASSERT_EQ(parameters.size(), c.expected.size()) << c.table;
        for (const auto& [key, accepted] : c.expected) {
            const auto found = parameters.find(key.c_str());
            ASSERT_NE(found, parameters.end()) << c.table << " " << key;
            EXPECT_NE(std::find(accepted.begin(), accepted.end(), found->second.CStr()), accepted.end())
                << c.table << " " << key << ": " << found->second.CStr();
        }
    }
}

TEST_F(FacebookScriptTest, StreamPostReachesTheService)
{
    LogIn();
    // The four backslashes in this literal are two in the Lua source and one in the name itself;
    // the JSON that comes back from the server shows it doubled again.
    Run("gId = Facebook_PostNewsStream('Look at this', {name='The \"Big\" one\\\\', caption='a caption',"
        " href='http://example.invalid/?a=1&b=2', action_links='[{\"text\":\"Play\",\"href\":\"x\"}]',"
        " media='[{\"type\":\"image\",\"src\":\"p.jpg\"}]', score=12, iconname='medal', ingametitle='T'})");
    const int id = std::stoi(Eval("gId"));
    auto request = mManager->FindRequest(id);
    ASSERT_NE(request, nullptr);
    EXPECT_STREQ(request->GetClassName(), "TFBR_StreamPost");
    EXPECT_EQ(Finish(*request), TFacebookRequest::kDone);

    const auto posts = Posts(1);
    ASSERT_EQ(posts.size(), 1u);
    // The server reports the attachment as a decoded object with its keys sorted, so one text is
    // enough here whatever order Lua walked the table in. action_links stays a string. The field
    // list shows that score, iconname and ingametitle were not sent.
    EXPECT_EQ(posts[0],
              "{\"action_links\": \"[{\\\"text\\\":\\\"Play\\\",\\\"href\\\":\\\"x\\\"}]\", "
              "\"attachment\": {\"caption\": \"a caption\", \"href\": \"http://example.invalid/?a=1&b=2\", "
              "\"media\": [{\"src\": \"p.jpg\", \"type\": \"image\"}], \"name\": \"The \\\"Big\\\" one\\\\\"}, "
              "\"fields\": [\"action_links\", \"api_key\", \"attachment\", \"call_id\", \"message\", \"method\", "
              "\"session_key\", \"sig\", \"v\"], \"method\": \"stream.publish\", \"text\": \"Look at this\"}");
    EXPECT_NE(RestCalls(1)[0].find(" stream.publish ok"), std::string::npos);
}

TEST_F(FacebookScriptTest, PhotoPostUploadsTheScreenshot)
{
    LogIn();
    // Something to see: the screen's own drawing.
    mApplication->GetWindowManager()->FrameStep();
    ASSERT_TRUE(SaveScreenshot(mWindows->GetScreen(), 0.9f));
    std::vector<uint8_t> shot;
    // These are the bytes the upload is measured against, so they are read from the same file that
    // the post names.
    ASSERT_TRUE(FileReadAll("user:screenshot.jpg", shot));

    // filename_to_upload picks the file to send and is itself a local key, as is score; neither
    // appears among the fields the server received.
    Run("gId = Facebook_PostPhoto('My estate', {filename_to_upload='user:screenshot.jpg', score=3})");
    auto photo = mManager->FindRequest(std::stoi(Eval("gId")));
    ASSERT_NE(photo, nullptr);
    EXPECT_STREQ(photo->GetClassName(), "TFBR_PhotoPost");
    EXPECT_EQ(Finish(*photo), TFacebookRequest::kDone);
    Pump();

    // Without a file the post is still sent, with an empty file part.
    Run("gId = Facebook_PostPhoto('Nothing', {filename_to_upload='user:nothing.jpg'})");
    auto empty = mManager->FindRequest(std::stoi(Eval("gId")));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(Finish(*empty), TFacebookRequest::kDone);

    // The first photo was finished before the second was posted, so the server's list has them in
    // that order.
    const auto posts = Posts(2);
    ASSERT_EQ(posts.size(), 2u);
    // Equal digest and size show that the file arrived byte for byte, and the picture's dimensions
    // are those of the 800 by 600 screen.
    EXPECT_EQ(posts[0], "{\"fields\": [\"api_key\", \"call_id\", \"caption\", \"method\", \"session_key\", \"sig\", "
                        "\"v\"], \"file\": {\"jpeg\": [800, 600], \"md5\": \"" +
                            Md5Hex(shot) + "\", \"size\": " + std::to_string(shot.size()) +
                            "}, \"method\": \"Photos.upload\", \"text\": \"My estate\"}");
    // A missing file leaves zero bytes: the digest is that of empty input, and there is no picture
    // to take dimensions from.
    EXPECT_EQ(posts[1], "{\"fields\": [\"api_key\", \"call_id\", \"caption\", \"method\", \"session_key\", \"sig\", "
                        "\"v\"], \"file\": {\"jpeg\": null, \"md5\": \"d41d8cd98f00b204e9800998ecf8427e\", "
                        "\"size\": 0}, \"method\": \"Photos.upload\", \"text\": \"Nothing\"}");
    const auto calls = RestCalls(2);
    for (const std::string& call : calls)
        EXPECT_NE(call.find(" Photos.upload ok"), std::string::npos) << call;
}
