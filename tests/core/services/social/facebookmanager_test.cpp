// The social-network client against the local fixture server, which
// answers the REST calls with recorded replies and checks each call on its
// own (fields, signature, call order). The queue is pumped by hand on the
// manual time source.
#include "core/services/social/facebookmanager.h"

#include "core/platform/application.h"
#include "core/platform/filesystem.h"
#include "core/platform/gamestate.h"
#include "core/platform/log.h"
#include "core/platform/prefsdb.h"
#include "core/platform/settings.h"
#include "core/platform/winplatform.h"
#include "core/script/lua.h"
#include "core/services/social/facebookrequest.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowscript.h"
#include "core/services/social/fbr_friendfeed.h"
#include "core/services/social/fbr_friendlist.h"
#include "core/windows/script.h"
#include "port/system/systemtime.h"
#include "tests/core/services/social/facebookfixture.h"
#include "tests/core/services/fixtureserver.h"
#include "tests/core/services/waitfor.h"
#include "tests/support/fakehostcontrols.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace WYFacebook;

namespace {

// A call with a method of the test's choice; "Test.stall" is never answered.
class TTestRequest : public TFacebookRequest {
public:
    // The method name selects the fixture's reply and comes back in its verdict line, so each test
    // can recognise its own calls.
    explicit TTestRequest(const char* method) { GetParameters()["method"] = method; }
    // Counts how often a reply is handed over. The tests expect one call for a good reply and none
    // for a service error or a transport failure.
    void OnResponse() override { ++mResponses; }
    int mResponses = 0;
};

using FacebookManagerTest = TFacebookFixture;
using namespace facebookfixture;

} // namespace

TEST_F(FacebookManagerTest, InitTakesIdentityAndEnsuresCounters)
{
    EXPECT_STREQ(mManager->GetApplicationId().CStr(), kAppId);
    EXPECT_STREQ(mManager->GetApiKey().CStr(), kApiKey);
    EXPECT_STREQ(mManager->GetFanPageId().CStr(), "");
    // The answer follows the flags given to Init: true with the fixture's kGameFlags, false after
    // the second Init with 0.
    EXPECT_TRUE(mManager->IsVersionTwo());
    EXPECT_FALSE(mManager->IsLoggedIn());
    // A counter that exists reads "0", while one never created reads as empty text, so the two can
    // be told apart.
    for (const char* counter :
         {"FBTriedIt", "FBLoggedIn", "FBMMConnectTry", "FBMMConnectLogin", "FBIGConnectTry", "FBIGConnectLogin"})
        EXPECT_EQ(State(counter), "0") << counter;
    // Post counters wait for a session.
    EXPECT_EQ(State("FBPostFormShown"), "");

    // Empty identifiers fall back to the string-table labels.
    mManager->Init(TString(), TString(), TString(), nullptr, 0);
    EXPECT_STREQ(mManager->GetApplicationId().CStr(), "");
    EXPECT_FALSE(mManager->IsVersionTwo());

    // SetUp chose the log folder before the first Init, so whatever Init logs is in this file, and
    // the key must not be.
    EXPECT_EQ(mFolder.Read("logfile.txt").find(kApiKey), std::string::npos);
}

TEST_F(FacebookManagerTest, SessionPerProfile)
{
    // LogIn loads a session text directly and needs no server. It raises the two login counters to
    // 1 and creates the post counters at 0.
    LogIn();
    EXPECT_TRUE(mManager->IsLoggedIn());
    EXPECT_EQ(State("FBTriedIt"), "1");
    EXPECT_EQ(State("FBLoggedIn"), "1");
    for (const char* counter : {"FBPostFormShown", "FBMedalPostPrompts", "FBScreenshotPostSubmits", "FBScorePostClicks",
                                "FBRandomPostClicks", "FBReceivedFanStories"})
        EXPECT_EQ(State(counter), "0") << counter;
    // Flags 0x17 offer no avatar posts.
    EXPECT_EQ(State("FBAvatarPostClicks"), "");

    // A profile without a stored session logs out in memory and writes nothing.
    mManager->SetCurrentUser(0);
    EXPECT_FALSE(mManager->IsLoggedIn());
    EXPECT_STREQ(mManager->GetUserId().CStr(), "");
    // The fallback text comes back only when nothing is stored, so it also tells a missing entry
    // from an empty one.
    EXPECT_STREQ(mPrefs->GetString("facebook", "<absent>", 0).CStr(), "<absent>");

    // Saved for the profile, the session comes back with it.
    LogIn("77", "key-of-77");
    // The session goes to the profile chosen last, which is 0. Profile 1 has none, so moving there
    // and back must read it from the preferences again.
    mManager->SaveCurrentUser();

    mManager->SetCurrentUser(1);
    EXPECT_FALSE(mManager->IsLoggedIn());
    mManager->SetCurrentUser(0);
    EXPECT_STREQ(mManager->GetUserId().CStr(), "77");
    EXPECT_STREQ(mManager->GetSessionKey().CStr(), "key-of-77");
    EXPECT_STREQ(mManager->GetSessionSecret().CStr(), kSecret);

    // A damaged stored session loads its missing fields empty.
    mPrefs->SetString("facebook", "<session><userid>5</userid>", 2, false);
    // The text lacks both the session token and the closing tag. The user id is still read, but an
    // id without a session key does not count as logged in.
    mManager->SetCurrentUser(2);
    EXPECT_STREQ(mManager->GetUserId().CStr(), "5");
    EXPECT_FALSE(mManager->IsLoggedIn());
}

TEST_F(FacebookManagerTest, QueueSendsOneAtATime)
{
    LogIn();
    auto first = std::make_shared<TTestRequest>("Test.first");
    auto second = std::make_shared<TTestRequest>("Test.second");
    // Ids are given out at construction, not on sending, and rise by one.
    EXPECT_EQ(second->GetId(), first->GetId() + 1);
    // Nothing is in flight, so the first request is sent within AddRequest itself. The second has
    // to queue; its true flag asks the manager to keep it after it is done.
    mManager->AddRequest(first, false);
    mManager->AddRequest(second, true);
    EXPECT_TRUE(first->IsSent());
    EXPECT_FALSE(second->IsSent());
    EXPECT_EQ(second->GetStatus(), TFacebookRequest::kPending);

    // The unknown method is the service's error reply.
    EXPECT_EQ(Finish(*first), TFacebookRequest::kServiceError);
    EXPECT_EQ(first->GetErrorCode(), 3);
    EXPECT_EQ(first->mResponses, 0);
    EXPECT_FALSE(second->IsSent());
    // The idle pass takes the finished request off the queue and sends the next one.
    Pump();
    EXPECT_TRUE(second->IsSent());
    EXPECT_EQ(Finish(*second), TFacebookRequest::kServiceError);
    Pump();

    // Only the kept request is still found.
    EXPECT_EQ(mManager->FindRequest(first->GetId()), nullptr);
    EXPECT_EQ(mManager->FindRequest(second->GetId()), second);
    // A kept request stays in the manager until it is removed by id.
    mManager->RemoveRequest(second->GetId());
    EXPECT_EQ(mManager->FindRequest(second->GetId()), nullptr);

    // The verdict "ok" judges the form of the call, not its outcome, so it appears even though
    // both requests ended in a service error.
    const auto calls = RestCalls(2);
    ASSERT_EQ(calls.size(), 2u);
    // The starting call id is not fixed, so it is read from the first line; stoi stops at the
    // space. If the first line is "41 Test.first ok", the second must be "42 Test.second ok".
    const int callId = std::stoi(calls[0]);
    EXPECT_EQ(calls[0], std::to_string(callId) + " Test.first ok");
    EXPECT_EQ(calls[1], std::to_string(callId + 1) + " Test.second ok");
}

TEST_F(FacebookManagerTest, RemovingTheRequestInFlightSendsTheNext)
{
    LogIn();
    auto stalled = std::make_shared<TTestRequest>("Test.stall");
    auto next = std::make_shared<TTestRequest>("Fql.query");
    auto last = std::make_shared<TTestRequest>("Test.last");
    mManager->AddRequest(stalled, false);
    mManager->AddRequest(next, false);
    mManager->AddRequest(last, false);
    // Waits until the server holds the call, so that the removal below hits a request really in
    // flight.
    WaitFor([this] { return mServer.Report("/_stall") == "1 0"; });
    // A pump run while a request is pending must neither drop it nor send the next one.
    Pump();
    EXPECT_EQ(stalled->GetStatus(), TFacebookRequest::kPending);
    EXPECT_FALSE(next->IsSent());

    // Removal cancels the transfer and sends the next request at once, without a pump. Only one
    // moves up: the last stays queued behind it.
    mManager->RemoveRequest(stalled->GetId());
    EXPECT_EQ(stalled->GetStatus(), TFacebookRequest::kCancelled);
    EXPECT_TRUE(next->IsSent());
    EXPECT_FALSE(last->IsSent());
    WaitFor([this] { return mServer.Report("/_stall") == "1 1"; });
    EXPECT_EQ(mServer.Report("/_stall"), "1 1");
    // Unlike the Test methods, Fql.query has a recorded reply, so this request ends as done and
    // its handler runs.
    EXPECT_EQ(Finish(*next), TFacebookRequest::kDone);
    EXPECT_EQ(next->mResponses, 1);
    // Polling again does not read the reply again.
    EXPECT_EQ(next->GetStatus(), TFacebookRequest::kDone);
    EXPECT_EQ(next->mResponses, 1);
}

TEST_F(FacebookManagerTest, TransportFailure)
{
    LogIn();
    // The address changes after Init and still takes effect, so the manager must not hold on to
    // the one it started with. SetUp puts the server's address back for the next test.
    SetConfig("facebookapiurl", "http://127.0.0.1:9");
    auto request = std::make_shared<TTestRequest>("Test.nowhere");
    mManager->AddRequest(request, false);
    EXPECT_EQ(Finish(*request), TFacebookRequest::kTransportFailure);
    EXPECT_EQ(request->mResponses, 0);
    // A failed request that was not kept leaves the manager on the next pump, just as an answered
    // one does.
    Pump();
    EXPECT_EQ(mManager->FindRequest(request->GetId()), nullptr);
}

TEST_F(FacebookManagerTest, MultipartCallIsReadableAndSigned)
{
    LogIn();
    auto request = std::make_shared<TTestRequest>("Test.photo");
    request->SetMultipart(true);
    // Quotes and the ampersand have a meaning in headers and in form coding; as a multipart field
    // the text must arrive unchanged.
    request->GetParameters()["caption"] = "a \"quoted\" caption & more";
    TFacebookFilePart& file = request->GetFilePart("photo");
    file.mHeader = "Content-Disposition: form-data; filename=\"shot.jpg\"; name=\"photo\"\r\nContent-Type: image/jpeg";
    // The zero byte would cut the data short if it were measured as text, and the line break with
    // two dashes looks like the start of a boundary. The part has to be sent by its size.
    file.mData = {'\xff', '\xd8', '\0', '\r', '\n', '-', '-'};
    mManager->AddRequest(request, false);
    // The service does not know the method, so an error is expected here; whether the call could
    // be read and its signature matched is in the verdict below.
    EXPECT_EQ(Finish(*request), TFacebookRequest::kServiceError);
    const auto calls = RestCalls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find(" Test.photo ok"), std::string::npos) << calls[0];
}

TEST_F(FacebookManagerTest, FriendFeedQueryText)
{
    // The requests take the user id and session key from the manager when they are built, so the
    // login must come first.
    LogIn("1234");
    // Left without its closing brace so that the second check can append the fan page's queries.
    // The comparison is exact, tabs and spaces included.
    const std::string friends =
        "\t\t{\"friends\":\"SELECT uid,name,pic_small FROM user WHERE is_app_user and uid IN (select uid2 FROM friend "
        "WHERE uid1=1234) or uid=1234\",\t\t \"streams\":\"SELECT post_id, actor_id, message, attachment, "
        "created_time FROM stream WHERE app_id=100000000000 and source_id IN (SELECT uid FROM #friends) ORDER BY "
        "created_time DESC LIMIT 12\"";
    EXPECT_EQ(std::string(TFBR_FriendFeed("", 12).GetParameters()["queries"].CStr()), friends + "}");
    // A fan page id adds three more queries to the same call, the later of them naming the result
    // of an earlier one with "#".
    EXPECT_EQ(std::string(TFBR_FriendFeed("555", 12).GetParameters()["queries"].CStr()),
              friends +
                  ",\"fanstreams\":\"SELECT post_id, actor_id, message, attachment, created_time FROM stream WHERE "
                  "source_id = 555ORDER BY created_time DESC LIMIT 12\",\"fans\":\"SELECT uid,name,pic_small FROM "
                  "user WHERE uid IN (select actor_id FROM #fanstreams)\",\"fanpage\":\"SELECT page_id,name,pic_small "
                  "FROM page WHERE page_id=555 \"}");
    TFBR_FriendFeed feed("", 3);
    EXPECT_STREQ(feed.GetParameters()["method"].CStr(), "Fql.multiquery");
    EXPECT_STREQ(feed.GetParameters()["session_key"].CStr(), "sessionkey");
    EXPECT_STREQ(feed.GetClassName(), "TFBR_FriendFeed");
    // The type check also accepts a base class, but not a sibling request type.
    EXPECT_TRUE(feed.IsKindOf(TFacebookRequest::TypeId()));
    EXPECT_TRUE(feed.IsKindOf(TFBR_FriendFeed::TypeId()));
    EXPECT_FALSE(feed.IsKindOf(TFBR_FriendList::TypeId()));
}

TEST_F(FacebookManagerTest, FriendFeedStories)
{
    LogIn();
    // The counts are what one feed adds to the state counters. They are not the number of stories
    // listed: with a limit of 2 no fan story is shown, yet the fan count still grows by 2.
    struct Case {
        int limit;
        std::vector<std::string> stories;  // "kind name time text"
        int friendCount;
        int fanCount;
    };
    // The recorded reply: Bob posted twice (1000, 900), Cy's post is empty,
    // Ann posted at 999, a stranger at 1002, Dee a caption only at 950; on
    // the fan page Fay posted at 1200 and the page itself at 1100.
    const Case cases[] = {
        {2, {"0 Bob 1000 bob newest", "0 Ann 999 ann"}, 2, 2},
        {3, {"0 Bob 1000 bob newest", "0 Ann 999 ann", "1 Fay 1200 fan post"}, 2, 2},
        {5,
         {"0 Bob 1000 bob newest", "0 Ann 999 ann", "0 Dee 950 dee caption", "1 Fay 1200 fan post",
          "2 Game page 1100 page news"},
         3, 2},
    };
    // The state counters add up over the feeds while each case gives only its own share: friends
    // reach 2, 4 and 7, fans 2, 4 and 6.
    int friendTotal = 0;
    int fanTotal = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        auto feed = std::make_shared<TFBR_FriendFeed>("99", c.limit);
        mManager->AddRequest(feed, false);
        ASSERT_EQ(Finish(*feed), TFacebookRequest::kDone);
        // Clears the finished feed from the queue so that the next round's request is sent when it
        // is added.
        Pump();
        std::vector<std::string> stories;
        for (const TFeedStory& story : feed->GetStories()) {
            // Message and caption are joined because a story such as Dee's has only a caption; the
            // leading number tells friend (0), fan (1) and the page itself (2) apart.
            stories.push_back(std::to_string(story.mKind) + " " + story.mName.CStr() + " " +
                              story.mCreatedTime.CStr() + " " + story.mMessage.CStr() + story.mCaption.CStr());
        }
        EXPECT_EQ(stories, c.stories);
        friendTotal += c.friendCount;
        fanTotal += c.fanCount;
        EXPECT_EQ(State("FBReceivedFriendStories"), std::to_string(friendTotal));
        EXPECT_EQ(State("FBReceivedFanStories"), std::to_string(fanTotal));
    }
    const auto calls = RestCalls(3);
    for (const std::string& call : calls)
        EXPECT_NE(call.find(" Fql.multiquery ok"), std::string::npos) << call;
}

TEST_F(FacebookManagerTest, FriendListFromScript)
{
    LogIn("1234");
    TScript script;
    TFacebookManager::RegisterScriptFunctions(script.GetState());
    // The script gets only the request's id back and the manager holds the object. The field
    // "name" is given twice to show that the query asks for it once, in the order of first use.
    script.DoLuaString("requestId = Facebook_FriendList({'name', 'uid', 'name'})");
    lua_getglobal(script.GetState(), "requestId");
    const int id = static_cast<int>(lua_tonumber(script.GetState(), -1));
    lua_pop(script.GetState(), 1);

    // The cast also checks that the script call made a friend list and not some other request.
    auto list = std::dynamic_pointer_cast<TFBR_FriendList>(mManager->FindRequest(id));
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->GetParameters()["query"].CStr(),
                 "SELECT name,uid FROM user WHERE uid IN (select uid2 FROM friend WHERE uid1=1234)");
    ASSERT_EQ(Finish(*list), TFacebookRequest::kDone);
    Pump();
    // Kept: still found once done.
    EXPECT_EQ(mManager->FindRequest(id), list);
    // The second friend has no name text but still gets a row, so rows are not dropped for an
    // empty field.
    const std::vector<TFBR_FriendList::TRow> expected = {
        {{"name", "Ann"}, {"uid", "1"}},
        {{"name", ""}, {"uid", "2"}},
    };
    EXPECT_EQ(list->GetRows(), expected);
}

TEST_F(FacebookManagerTest, LoginByRedirects)
{
    // No host controls are set here, so the login follows the server's redirects itself instead of
    // showing a page.
    mManager->StartLogin(400, 300, 1);
    WaitFor([this] { return mManager->UpdateLogin() != TFacebookManager::kLoginPending; });
    EXPECT_EQ(mManager->UpdateLogin(), TFacebookManager::kLoginDone);
    // The lower-case "%2c" is no code of ours and stays.
    EXPECT_STREQ(mManager->GetSessionKey().CStr(), "3.ab%2ccd-1234");
    EXPECT_STREQ(mManager->GetSessionSecret().CStr(), "s3cr3t");
    EXPECT_STREQ(mManager->GetUserId().CStr(), "1234");
    EXPECT_TRUE(mManager->IsLoggedIn());
    // Each poll that finds the login done counts a success: one ended the wait and one was the
    // check after it, which makes 2. Another UpdateLogin before this line would change the number.
    EXPECT_EQ(State("FBConnectSuccesses"), "2");
    // Stopping ends the polling state, so a later poll reports failure, but the session taken from
    // the address stays.
    mManager->StopLogin();
    EXPECT_EQ(mManager->UpdateLogin(), TFacebookManager::kLoginFailed);

    const auto log = Lines(mServer.Report("/_log"));
    ASSERT_GE(log.size(), 3u);
    // The first request must be the login page itself, with its parameters in exactly this order;
    // the later lines are the redirects.
    EXPECT_EQ(log[0],
              std::string("GET /login.php?api_key=") + kApiKey + "&connect_display=popup&v=1.0&next=" + mServer.Base() +
                  "/connect/login_success.html&cancel_url=" + mServer.Base() +
                  "/connect/login_failure.html&fbconnect=true&return_session=true"
                  "&req_perms=publish_stream,offline_access,read_stream");
    const std::string logFile = mFolder.Read("logfile.txt");
    EXPECT_EQ(logFile.find("s3cr3t"), std::string::npos);
}

TEST_F(FacebookManagerTest, LoginInABrowser)
{
    TFakeHostControls controls;
    // With host controls set, the login opens a page in them and reads its progress from the
    // page's address.
    SetHostControls(&controls);
    mManager->StartLogin(400, 300, 1);
    ASSERT_EQ(controls.mOpen, 1);
    // The button is 80 wide and centred on the x given to StartLogin: 400 - 80 / 2 = 360. The y of
    // 300 is used as it is.
    EXPECT_NE(std::find(controls.mCalls.begin(), controls.mCalls.end(), "button Cancel 360,300 80x28"),
              controls.mCalls.end());
    EXPECT_EQ(mManager->UpdateLogin(), TFacebookManager::kLoginPending);
    controls.mLocation = mServer.Base() + "/somewhere/else";
    EXPECT_EQ(mManager->UpdateLogin(), TFacebookManager::kLoginPending);
    // The failure page is recognised although a query follows its path. It ends the login as
    // failed but is not counted as a cancel.
    controls.mLocation = mServer.Base() + "/connect/login_failure.html?reason=user";
    EXPECT_EQ(mManager->UpdateLogin(), TFacebookManager::kLoginFailed);
    EXPECT_EQ(State("FBConnectCancels"), "");

    // The cancel button counts a cancel on every poll until the page stops.
    controls.mLocation.clear();
    // The address is cleared first, so the failure that follows can come only from the button.
    controls.PressButton();
    EXPECT_EQ(mManager->UpdateLogin(), TFacebookManager::kLoginFailed);
    EXPECT_EQ(mManager->UpdateLogin(), TFacebookManager::kLoginFailed);
    EXPECT_EQ(State("FBConnectCancels"), "2");
    mManager->StopLogin();
    EXPECT_EQ(controls.mOpen, 0);
    // Once the login is stopped, a poll still fails but no longer adds to the cancel counter.
    EXPECT_EQ(mManager->UpdateLogin(), TFacebookManager::kLoginFailed);
    EXPECT_EQ(State("FBConnectCancels"), "2");
    EXPECT_FALSE(mManager->IsLoggedIn());
    // The controls live on this function's stack, so they must be unregistered before it returns.
    SetHostControls(nullptr);
}

// Builds its own server, platform and application because the shared fixture starts its server
// without the "--uid" option needed here.
TEST(FacebookLogin, UserIdMustBeANumber)
{
    TFixtureServer server({"--uid", "12x4"});
    ASSERT_NE(server.Port(), 0);
    TTempFolder folder;
    TCurrentFolder current(folder.Path());
    SetLogFolder(folder.Path().c_str());
    SetConfig("facebookweburl", server.Base().c_str());
    auto* platform = new TWinPlatform("--multiple", 1, true);
    auto* application = new TApplication(platform);
    TFacebookManager* manager = TFacebookManager::Instance();
    // A known user id is loaded first, so the check below can show that a bad one leaves it
    // unchanged while the session key is still taken over.
    manager->LoadSession("<s><userid>55</userid></s>");
    manager->StartLogin(0, 0, 0);
    WaitFor([manager] { return manager->UpdateLogin() != TFacebookManager::kLoginPending; });
    EXPECT_STREQ(manager->GetSessionKey().CStr(), "3.ab%2ccd-1234");
    EXPECT_STREQ(manager->GetUserId().CStr(), "55");
    // The manager goes before the application, as in the fixture's TearDown.
    TFacebookManager::Shutdown();
    delete application;
    const std::string log = folder.Read("logfile.txt");
    SetLogFolder(nullptr);
    EXPECT_NE(log.find("user id in the success address is not a number"), std::string::npos);
    // The log says what was wrong with the id but must not repeat it.
    EXPECT_EQ(log.find("12x4"), std::string::npos);
}

TEST_F(FacebookManagerTest, LogoutWithAPostQueued)
{
    LogIn("1234", "old-key");
    // Stores the session, so that the logout has something to clear in the preferences as well as
    // in memory.
    mManager->SaveCurrentUser();
    auto post = std::make_shared<TTestRequest>("Test.stall");
    auto waiting = std::make_shared<TTestRequest>("Test.waiting");
    mManager->AddRequest(post, false);
    mManager->AddRequest(waiting, true);
    // The stalled call must have reached the server before the logout, or it might be missing from
    // the verdicts counted below.
    WaitFor([this] { return mServer.Report("/_stall") == "1 0"; });

    // Cancels the request in flight and the queued one; the keep flag does not save the latter.
    mManager->LogoutCurrentUser();
    EXPECT_EQ(post->GetStatus(), TFacebookRequest::kCancelled);
    EXPECT_EQ(waiting->GetStatus(), TFacebookRequest::kCancelled);
    EXPECT_EQ(mManager->FindRequest(waiting->GetId()), nullptr);
    EXPECT_FALSE(mManager->IsLoggedIn());
    EXPECT_STREQ(mManager->GetUserId().CStr(), "");
    // The secret outlives the logout because the expiry call still has to be signed with it.
    EXPECT_STREQ(mManager->GetSessionSecret().CStr(), kSecret);
    // The stored session is overwritten with empty text, not removed; a removed entry would give
    // the fallback.
    EXPECT_STREQ(mPrefs->GetString("facebook", "<absent>", -1).CStr(), "");

    // The session's expiry went out at once, signed with the kept secret and
    // naming the old session.
    const auto calls = RestCalls(2);
    // Two calls are the stalled one and the expiry; the waiting request was never sent.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[1].find(" Auth.expireSession ok"), std::string::npos) << calls[1];
    // Without a user, logging out again does nothing.
    mManager->LogoutCurrentUser();
    Pump();
    // Two verdicts are already there, so this returns without waiting, and a second expiry call
    // seen by the server would raise the size to 3.
    EXPECT_EQ(RestCalls(2).size(), 2u);
}

TEST_F(FacebookManagerTest, LogoutPage)
{
    LogIn("1234", "old-key");
    // Polling before a logout has been started reports failure, not pending.
    EXPECT_EQ(mManager->UpdateLogout(), TFacebookManager::kLoginFailed);
    mManager->StartLogout(10, 20, 8);
    WaitFor([this] { return mManager->UpdateLogout() != TFacebookManager::kLoginPending; });
    EXPECT_EQ(mManager->UpdateLogout(), TFacebookManager::kLoginDone);
    mManager->StopLogout();
    EXPECT_FALSE(mManager->IsLoggedIn());
    const auto log = Lines(mServer.Report("/_log"));
    ASSERT_GE(log.size(), 1u);
    // The page address must still name the old session key, so it has to be built before the
    // session is cleared.
    EXPECT_EQ(log[0], std::string("GET /logout.php?api_key=") + kApiKey +
                          "&session_key=old-key&connect_display=popup&v=1.0&next=" + mServer.Base() +
                          "/connect/login_success.html&cancel_url=" + mServer.Base() + "/connect/login_failure.html");
}

TEST_F(FacebookManagerTest, ShutdownWritesTheStatusBlock)
{
    // Drops what SetUp recorded, so that only the writes of the shutdown are compared. TearDown
    // calls Shutdown once more, which must therefore be allowed.
    mStates.clear();
    TFacebookManager::Shutdown();
    const char* const counters[] = {
        "FBTriedIt",           "FBLoggedIn",          "FBPostFormShown",         "FBPostSubmitted",
        "FBMedalPostPrompts",  "FBMedalPostSubmits",  "FBScreenshotPostClicks",  "FBScreenshotPostSubmits",
        "FBScorePostClicks",   "FBScorePostSubmits",  "FBAvatarPostClicks",      "FBAvatarPostSubmits",
        "FBRandomPostClicks",  "FBRandomPostSubmits", "FBMMConnectTry",          "FBMMConnectLogin",
        "FBIGConnectTry",      "FBIGConnectLogin",    "FBReceivedFriendStories", "FBReceivedFanStories",
    };
    // The block is a begin line, one add-state line for each of the 20 counters in table order,
    // and an end line, 22 entries in all. No session is loaded in this test, so counters are
    // listed even if no login has created them.
    std::vector<std::pair<std::string, std::string>> expected = {{"begin-status", "SessionDataFB_V2"}};
    for (const char* counter : counters)
        expected.emplace_back("add-state", counter);
    expected.emplace_back("end-status", "SessionDataFB_V2");
    EXPECT_EQ(mStates, expected);
    // The pump task left the application's list with the manager; the
    // window script's stays.
    TTask* windowScript = mApplication->GetWindowManager()->GetWindowScript();
    // Removing the window script succeeds only if it was still listed. The list being empty
    // afterwards then shows that the manager's pump task had already gone.
    EXPECT_TRUE(mApplication->RemoveTask(windowScript));
    EXPECT_TRUE(mApplication->GetTaskList()->IsEmpty());
}
