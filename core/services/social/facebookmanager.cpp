// The social-network client.
#include "core/services/social/facebookmanager.h"

#include "core/graphics/renderer.h"
#include "core/platform/application.h"
#include "core/platform/gamestate.h"
#include "core/platform/log.h"
#include "core/platform/prefsdb.h"
#include "core/platform/settings.h"
#include "core/platform/stringtable.h"
#include "core/platform/xmlnode.h"
#include "core/services/social/facebookrequest.h"
#include "core/services/social/fbr_logout.h"
#include "core/services/social/fbui_friendfeed.h"
#include "core/services/social/fbui_friendpicker.h"
#include "core/services/social/fbui_image.h"
#include "core/services/social/fbui_response.h"
#include "core/services/social/fbui_scrollpane.h"
#include "core/services/social/fxwindow.h"
#include "core/services/social/imagefb.h"
#include "core/services/simplehttp.h"
#include "core/services/social/texteditfb.h"
#include "core/windows/htmlhost.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowscript.h"

#include <algorithm>

namespace WYFacebook {

namespace {

// Keeps the user's session with the social network and moves it between the stored profile
// preferences, the login page and the outgoing REST requests. A session arrives as stored XML
// through LoadSession or as text in the success page's address through TakeSession, and
// InitCounters then prepares the metrics keys. Requests wait in mQueue with the front one in
// flight, and a repeating task calls PumpRequests to drop a finished front and send the next.
// Login and logout share one popup, which the caller polls until it gives an answer. Instance
// creates the object held here, Init supplies identifiers and preferences, and Shutdown reports
// the counters before deleting it.
TFacebookManager* gManager = nullptr;

// Shutdown reports these keys when kVersionTwo is set. They are game-state keys, so a name must
// match the one used where the counter is raised.
const char* const kCountersVersionTwo[] = {
    "FBTriedIt",           "FBLoggedIn",          "FBPostFormShown",         "FBPostSubmitted",
    "FBMedalPostPrompts",  "FBMedalPostSubmits",  "FBScreenshotPostClicks",  "FBScreenshotPostSubmits",
    "FBScorePostClicks",   "FBScorePostSubmits",  "FBAvatarPostClicks",      "FBAvatarPostSubmits",
    "FBRandomPostClicks",  "FBRandomPostSubmits", "FBMMConnectTry",          "FBMMConnectLogin",
    "FBIGConnectTry",      "FBIGConnectLogin",    "FBReceivedFriendStories", "FBReceivedFanStories",
};

// Some names are shared with the other list, but FBConnectSuccesses and FBConnectCancels stand
// only here, although UpdateLogin raises them whatever the version.
const char* const kCountersVersionOne[] = {
    "FBConnectClicks",         "FBConnectSuccesses",     "FBConnectCancels",   "FBReceivedFriendStories",
    "FBReceivedFanStories",    "FBMedalPostPrompts",     "FBMedalPostSubmits", "FBInGameFBConnectClicks",
    "FBScreenshotPostClicks",  "FBScreenshotPostSubmits", "FBScorePostClicks", "FBScorePostSubmits",
    "FBAvatarPostClicks",      "FBAvatarPostSubmits",    "FBRandomPostClicks", "FBRandomPostSubmits",
};

constexpr char kLoginPath[] = "/login.php";
constexpr char kLogoutPath[] = "/logout.php";
// StartLogin and StartLogout name these two pages as the places to end on, and PopupOutcome looks
// for the same two in the popup's location, so both uses must stay in step.
constexpr char kSuccessPath[] = "/connect/login_success.html";
constexpr char kFailurePath[] = "/connect/login_failure.html";

TString LookupLabel(const char* label)
{
    TString text;
    TApplication::Instance()->GetStringTable()->Lookup(text, label);
    return text;
}

void SetGameState(const TString& key, const TString& value)
{
    TGameState::Instance()->SetState(key, value);
}

bool BeginsWith(const TString& text, const TString& prefix)
{
    // The position must be 0: a prefix found further inside the text, for instance within a query,
    // does not count.
    return text.Find(prefix) == 0;
}

// The text behind the marker up to the next double quote; false when the
// marker is missing.
bool TextAfter(const TString& text, const char* marker, TString& value)
{
    const TString markerText(marker);
    const int at = text.Find(markerText);
    if (at < 0)
        return false;
    // The whole rest of the text is handed over, beyond any closing quote; TakeSession cuts off
    // the end itself with CutAt.
    value = text.Substring(static_cast<unsigned>(at) + markerText.Length());
    return true;
}

TString CutAt(const TString& text, char c)
{
    // Without the character the text comes back whole. Cutting 42,"x" at the quote gives 42 with
    // its comma, and cutting that at the comma gives 42.
    const int at = text.FindChar(c);
    return at >= 0 ? text.Substring(0, at) : text;
}

bool IsDecimal(const TString& text)
{
    const char* bytes = text.CStr();
    // The test for empty text is needed because all_of is true for an empty range. A sign or a
    // space also fails, so "-5" is not decimal.
    return !text.IsEmpty() && std::all_of(bytes, bytes + text.Length(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

bool TFacebookAnimTask::Animate()
{
    TFacebookManager::Instance()->PumpRequests();
    return true;
}

// A value already present is kept, so this can be called repeatedly without resetting a counter.
void EnsureStateKey(const TString& key)
{
    if (TGameState::Instance()->GetState(key).IsEmpty())
        SetGameState(key, "0");
}

TFacebookManager* TFacebookManager::Instance()
{
    // The pointer is set only after the constructor returns, so the constructor must not call
    // Instance itself: it would find null and construct again.
    if (!gManager)
        gManager = new TFacebookManager;
    return gManager;
}

TFacebookManager* TFacebookManager::Existing()
{
    return gManager;
}

void TFacebookManager::Shutdown()
{
    if (!gManager)
        return;
    // The version is read from the manager's flags, so the block has to be written before the
    // delete below. The same block name must open and close the report, with the counters added in
    // between.
    const bool versionTwo = gManager->IsVersionTwo();
    const TString block = versionTwo ? "SessionDataFB_V2" : "SessionDataFB";
    SetGameState("begin-status", block);
    if (versionTwo) {
        for (const char* counter : kCountersVersionTwo)
            SetGameState("add-state", counter);
    } else {
        for (const char* counter : kCountersVersionOne)
            SetGameState("add-state", counter);
    }
    SetGameState("end-status", block);
    delete gManager;
    gManager = nullptr;
}

TFacebookManager::TFacebookManager() : mStorageKey("facebook")
{
    TApplication* application = TApplication::Instance();
    application->GetStringTable()->LoadFile("facebook/common/facebook_common_strings.xml");
    application->GetStringTable()->LoadFile("facebook/game/facebook_game_strings.xml");
    // The task lives as long as the manager: the application runs it, and the destructor takes it
    // back.
    mPumpTask = new TFacebookAnimTask;
    mPumpTask->Schedule(kPumpPeriod, kTimerRepeat, kTimerFromNow, kTimerSkipMissed);
    application->AddTask(mPumpTask);
}

TFacebookManager::~TFacebookManager()
{
    CancelAllRequests();
    TApplication* application = TApplication::Instance();
    // The task is deleted only once the application reports it removed, so a task still registered
    // is never freed under it.
    if (application && application->RemoveTask(mPumpTask))
        delete mPumpTask;
    ClosePopup();
}

// The order matters: flags and preferences are stored first because LoadSession further down ends
// in InitCounters, which reads mFlags.
void TFacebookManager::Init(const TString& applicationId, const TString& apiKey, const TString& fanPageId,
                            TPrefsDB* prefs, unsigned flags)
{
    TRenderer::Instance()->SetOption("fps", "0");
    mFlags = flags;
    mPrefs = prefs;
    // The constructor has already loaded the string files, so the labels can be looked up here.
    mApplicationId = applicationId.IsEmpty() ? LookupLabel("facebook_app_id") : applicationId;
    mApiKey = apiKey.IsEmpty() ? LookupLabel("facebook_api_key") : apiKey;
    mFanPageId = fanPageId.IsEmpty() ? LookupLabel("facebook_fanpage_id") : fanPageId;
    if (TWindowManager* windows = GetWindowManager()) {
        if (TWindowScript* script = windows->GetWindowScript())
            RegisterScriptFunctions(script->GetState());
        // The script functions above are registered even with the setting off, since scripts must
        // be able to ask for it; the window types are not.
        if (IsEnabled("facebook"))
            RegisterWindowTypes(windows);
    }
    // A row of 0 or more means SetCurrentUser ran before Init. It had no preferences to read then,
    // so the session is loaded now.
    if (mProfileRow >= 0 && mPrefs)
        LoadSession(mPrefs->GetString(mStorageKey, TString(), mProfileRow));
    // This comes after LoadSession on purpose. A restored version-two session has already set
    // FBTriedIt and FBLoggedIn to 1, and those stay; keys still without a value become "0".
    for (const char* counter :
         {"FBTriedIt", "FBLoggedIn", "FBMMConnectTry", "FBMMConnectLogin", "FBIGConnectTry", "FBIGConnectLogin"})
        EnsureStateKey(counter);
}

void TFacebookManager::RegisterWindowTypes(TWindowManager* windows)
{
    windows->AddWindowType("FBUI_FriendPicker", &TFBUI_FriendPicker::Create);
    windows->AddWindowType("FBUI_Image", &TFBUI_Image::Create);
    windows->AddWindowType("FBUI_Response", &TFBUI_Response::Create);
    windows->AddWindowType("FBFXWindow", &TFXWindow::Create);
    windows->AddWindowType("FBUI_FriendFeed", &TFBUI_FriendFeed::Create);
    windows->AddWindowType("FBUI_ScrollPane", &TFBUI_ScrollPane::Create);
    windows->AddWindowType("FBBitmap", &TImageFB::Create);
    windows->AddWindowType("FBTextEdit", &TTextEditFB::Create);
}

void TFacebookManager::SetGlobalIntPreference(TString key, int value, bool commit)
{
    if (mPrefs)
        mPrefs->SetInt(key, value, -1, commit);
}

int TFacebookManager::GetGlobalIntPreference(TString key, int defaultValue)
{
    return mPrefs ? mPrefs->GetInt(key, defaultValue, -1) : defaultValue;
}

void TFacebookManager::CommitQueuedSaves()
{
    TWindowManager* windows = GetWindowManager();
    TModalWindow* top = windows ? windows->GetTopModal() : nullptr;
    // Pause is taken to answer true when the clock was already stopped. Only a clock stopped by
    // this call is started again below, so a window paused for another reason stays paused.
    const bool pausedHere = top && !top->GetClock().Pause();
    if (mPrefs)
        mPrefs->Commit();
    if (pausedHere)
        top->GetClock().Start();
}

// Requests go first because Send signs with the secret the manager holds at that moment: one left
// waiting for the former user would go out signed with the new user's secret. With no preferences
// the session becomes empty.
void TFacebookManager::SetCurrentUser(int profileRow)
{
    CancelAllRequests();
    mProfileRow = profileRow;
    LoadSession(mPrefs ? mPrefs->GetString(mStorageKey, TString(), mProfileRow) : TString());
}

void TFacebookManager::SaveCurrentUser()
{
    if (!mPrefs)
        return;
    // The element is named: the reader does not take an element without a
    // name back.
    TXmlNode session("session");
    // The three child names must match those LoadSession reads.
    session.AddChild("userid")->SetText(mUserId);
    session.AddChild("sessiontoken")->SetText(mSessionKey);
    session.AddChild("sessionsecret")->SetText(mSessionSecret);
    // Nothing is committed here; CommitQueuedSaves does that. TakeSession does not call this
    // method, so a new login is stored only when the caller asks for it.
    mPrefs->SetString(mStorageKey, session.ToText(), mProfileRow, false);
}

// Replaces all three session fields. Empty text, as LogoutCurrentUser stores it, holds no element,
// so the fields become empty and the user counts as logged out.
void TFacebookManager::LoadSession(const TString& text)
{
    TXmlNode document;
    document.ParseText(text.CStr());
    // The fields are the children of the first element.
    TXmlNode* session = nullptr;
    TString name;
    TXmlNode* child = nullptr;
    document.RewindChildren();
    while (!session && document.NextChild(name, child)) {
        // Names starting with ? or ! belong to declarations and comments, not to elements, so the
        // search passes over them.
        if (name.CharAt(0) != '?' && name.CharAt(0) != '!')
            session = child;
    }
    mUserId = session ? session->GetChildText("userid") : TString();
    mSessionKey = session ? session->GetChildText("sessiontoken") : TString();
    mSessionSecret = session ? session->GetChildText("sessionsecret") : TString();
    InitCounters();
}

void TFacebookManager::InitCounters()
{
    // Without a session key the counters stay untouched, so keys a logged-out player never used
    // are not created here.
    if (!IsVersionTwo() || mSessionKey.IsEmpty())
        return;
    // Holding a session proves that a login was tried and succeeded, so both are set to 1
    // outright, also for a session restored from the preferences.
    TGameState::Instance()->SetIntState("FBTriedIt", 1);
    TGameState::Instance()->SetIntState("FBLoggedIn", 1);
    EnsureStateKey("FBPostFormShown");
    EnsureStateKey("FBPostSubmitted");
    const struct {
        unsigned flag;
        const char* clicks;
        const char* submits;
    } kPostKinds[] = {
        {kMedalPosts, "FBMedalPostPrompts", "FBMedalPostSubmits"},
        {kScreenshotPosts, "FBScreenshotPostClicks", "FBScreenshotPostSubmits"},
        {kAvatarPosts, "FBAvatarPostClicks", "FBAvatarPostSubmits"},
        {kScorePosts, "FBScorePostClicks", "FBScorePostSubmits"},
    };
    for (const auto& kind : kPostKinds) {
        // Only the kinds of post the game declared in Init get keys. Flags of 7, for example, are
        // version two with medal and screenshot posts (1 + 2 + 4), so the avatar and score keys
        // are left out.
        if (mFlags & kind.flag) {
            EnsureStateKey(kind.clicks);
            EnsureStateKey(kind.submits);
        }
    }
    for (const char* counter : {"FBRandomPostClicks", "FBRandomPostSubmits", "FBReceivedFriendStories",
                                "FBReceivedFanStories"})
        EnsureStateKey(counter);
}

void TFacebookManager::AddRequest(const std::shared_ptr<TFacebookRequest>& request, bool keep)
{
    // Must be read before the push: afterwards the queue is never empty and no first request would
    // be sent.
    const bool idle = mQueue.empty();
    mQueue.push_back(request);
    if (keep)
        mKept.push_back(request);
    if (idle)
        request->Send();
}

std::shared_ptr<TFacebookRequest> TFacebookManager::FindRequest(int id) const
{
    // A waiting or running request is found in mQueue; once PumpRequests has dropped it, only the
    // kept list still has it. Null means the id is unknown or its request was finished and not
    // kept.
    for (const auto* list : {&mQueue, &mKept}) {
        for (const auto& request : *list) {
            if (request->GetId() == id)
                return request;
        }
    }
    return nullptr;
}

void TFacebookManager::RemoveRequest(int id)
{
    // Noted before the removal, because afterwards the front is already a different request. If
    // another entry was removed, the front is still in flight and nothing has to be sent.
    const bool frontRemoved = !mQueue.empty() && mQueue.front()->GetId() == id;
    mQueue.remove_if([id](const std::shared_ptr<TFacebookRequest>& request) {
        if (request->GetId() != id)
            return false;
        request->Cancel();
        return true;
    });
    mKept.remove_if([id](const std::shared_ptr<TFacebookRequest>& request) { return request->GetId() == id; });
    if (frontRemoved)
        SendFront();
}

void TFacebookManager::CancelAllRequests()
{
    // Cancelling the queue is enough: a kept request that is no longer queued has already
    // finished.
    for (const auto& request : mQueue)
        request->Cancel();
    mQueue.clear();
    mKept.clear();
}

// Polling GetStatus is also what makes the front request read its reply. Any answer but kPending
// ends its turn, failures included, so one failed call does not block those behind it. At most one
// request is dropped per call.
void TFacebookManager::PumpRequests()
{
    if (mQueue.empty() || mQueue.front()->GetStatus() == TFacebookRequest::kPending)
        return;
    mQueue.pop_front();
    SendFront();
}

void TFacebookManager::SendFront()
{
    // The IsSent test keeps a request that is already under way from being started twice.
    if (!mQueue.empty() && !mQueue.front()->IsSent())
        mQueue.front()->Send();
}

void TFacebookManager::OpenPopup(const TString& address, int x, int y, int alignment)
{
    // An earlier attempt still open gives way to the new one.
    ClosePopup();
    mLoginPopup = new THTMLHost(address);
    mLoginPopup->Open(true, true, x, y, LookupLabel("facebook_logincancel"), alignment);
}

void TFacebookManager::ClosePopup()
{
    // Makes a second call harmless, which OpenPopup, StopLogin and the destructor rely on.
    if (!mLoginPopup)
        return;
    mLoginPopup->Close();
    delete mLoginPopup;
    mLoginPopup = nullptr;
}

void TFacebookManager::StartLogin(int x, int y, int alignment)
{
    const TString web = GetWebBaseUrl();
    const TString address = TString::Format(
        "%s%s?api_key=%s&connect_display=popup&v=1.0&next=%s%s&cancel_url=%s%s&fbconnect=true"
        "&return_session=true&req_perms=publish_stream,offline_access,read_stream",
        web.CStr(), kLoginPath, mApiKey.CStr(), web.CStr(), kSuccessPath, web.CStr(), kFailurePath);
    OpenPopup(address, x, y, alignment);
}

void TFacebookManager::StartLogout(int x, int y, int alignment)
{
    const TString web = GetWebBaseUrl();
    const TString address =
        TString::Format("%s%s?api_key=%s&session_key=%s&connect_display=popup&v=1.0&next=%s%s&cancel_url=%s%s",
                        web.CStr(), kLogoutPath, mApiKey.CStr(), mSessionKey.CStr(), web.CStr(), kSuccessPath,
                        web.CStr(), kFailurePath);
    OpenPopup(address, x, y, alignment);
}

int TFacebookManager::PopupOutcome() const
{
    if (!mLoginPopup || mLoginPopup->IsClosed())
        return kLoginFailed;
    // The base address comes from the same setting as in StartLogin and StartLogout, so the
    // prefixes match the pages asked for there. Whatever follows the path, such as the session
    // text, does not matter to the comparison.
    const TString web = GetWebBaseUrl();
    const TString location = mLoginPopup->GetLocationURL();
    if (BeginsWith(location, web.Concat(kFailurePath)))
        return kLoginFailed;
    return BeginsWith(location, web.Concat(kSuccessPath)) ? kLoginDone : kLoginPending;
}

// Meant to be called repeatedly while it answers kLoginPending. It leaves the popup in place, so
// the caller has to end with StopLogin; further calls after a final answer would count the same
// cancel or success again.
int TFacebookManager::UpdateLogin()
{
    if (!mLoginPopup)
        return kLoginFailed;
    if (mLoginPopup->IsClosed()) {
        SetGameState("++FBConnectCancels", TString());
        return kLoginFailed;
    }
    const int outcome = PopupOutcome();
    if (outcome != kLoginDone)
        return outcome;
    // The address is decoded first because TakeSession searches for markers containing plain
    // quotes, which are percent-encoded in an address.
    TakeSession(UrlDecode(mLoginPopup->GetLocationURL()));
    SetGameState("++FBConnectSuccesses", TString());
    return kLoginDone;
}

// The three fields are looked up independently and in no fixed order; one whose marker is missing
// keeps its former value.
void TFacebookManager::TakeSession(const TString& address)
{
    TString value;
    if (TextAfter(address, "\"session_key\":\"", value)) {
        mSessionKey = CutAt(value, '"');
        InitCounters();
    }
    if (TextAfter(address, "\"secret\":\"", value))
        mSessionSecret = CutAt(value, '"');
    if (TextAfter(address, "\"uid\":", value)) {
        // The id may come quoted or bare. From "42","x" the opening quote is erased and the cut at
        // the next quote leaves 42; from 42,"x" the first cut leaves 42 with a comma, which the
        // second removes.
        if (value.CharAt(0) == '"')
            value.Erase(0, 1);
        value = CutAt(CutAt(value, '"'), ',');
        // The id goes into query texts: only a number is taken.
        if (IsDecimal(value))
            mUserId = value;
        else
            WriteLog("Social network login: the user id in the success address is not a number; ignored.");
    }
}

void TFacebookManager::StopLogin()
{
    ClosePopup();
}

int TFacebookManager::UpdateLogout()
{
    return PopupOutcome();
}

// Ends the local session whatever UpdateLogout answered, so closing the popup early still logs the
// player out here.
void TFacebookManager::StopLogout()
{
    ClosePopup();
    LogoutCurrentUser();
}

void TFacebookManager::LogoutCurrentUser()
{
    if (mUserId.IsEmpty())
        return;
    CancelAllRequests();
    // The queue was just emptied, so AddRequest sends this at once, while the session fields still
    // hold the user being logged out. Clearing them has to come after it.
    AddRequest(std::make_shared<TFBR_Logout>(), false);
    mUserId = TString();
    mSessionKey = TString();
    if (mPrefs)
        mPrefs->SetString(mStorageKey, TString(), mProfileRow, false);
    InitCounters();
}

} // namespace WYFacebook
