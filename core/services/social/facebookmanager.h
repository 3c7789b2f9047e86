#pragma once
// The social-network client: the application's identity with the network,
// the logged-in user's session (stored per player profile), the queue of
// REST calls sent one at a time, the login and logout pages, and the
// counters reported to the play metrics.
#include "core/platform/animtask.h"
#include "core/platform/string.h"

#include <list>
#include <memory>

class THTMLHost;
class TPrefsDB;
class TWindowManager;
struct lua_State;

namespace WYFacebook {

class TFacebookRequest;

// Pumps the manager's queue from the event pump's idle pass.
class TFacebookAnimTask : public TAnimTask {
public:
    bool Animate() override;
};

class TFacebookManager {
public:
    enum : unsigned {
        kVersionTwo = 1,
        kMedalPosts = 2,
        kScreenshotPosts = 4,
        kAvatarPosts = 8,
        kScorePosts = 16,
    };
    // The answers of UpdateLogin and UpdateLogout.
    enum : int { kLoginPending = 0, kLoginDone = 1, kLoginFailed = 2 };

    static constexpr int kPumpPeriod = 50;

    // Created by the first call; needs the application object.
    static TFacebookManager* Instance();
    // The manager when one is alive, else null: teardown must not bring a
    // new one to life after Shutdown.
    static TFacebookManager* Existing();
    // Writes the counters as a metrics status block and destroys the
    // manager.
    static void Shutdown();

    TFacebookManager();
    ~TFacebookManager();
    TFacebookManager(const TFacebookManager&) = delete;
    TFacebookManager& operator=(const TFacebookManager&) = delete;

    // Empty identifiers fall back to the string-table labels
    // "facebook_app_id", "facebook_api_key" and "facebook_fanpage_id".
    void Init(const TString& applicationId, const TString& apiKey, const TString& fanPageId, TPrefsDB* prefs,
              unsigned flags);
    // The window types of the social screens.
    static void RegisterWindowTypes(TWindowManager* windows);
    // The functions the window scripts call: "IsFacebookEnabled" always,
    // the others only while the setting "facebook" is on.
    static void RegisterScriptFunctions(lua_State* state);

    // Cancels every request and loads the session stored for the profile.
    void SetCurrentUser(int profileRow);
    // Writes the session to the current profile without committing.
    void SaveCurrentUser();
    void LoadSession(const TString& text);
    void InitCounters();

    // The request is sent at once when the queue is empty, else when it
    // reaches the front. Kept requests stay findable by id once done.
    void AddRequest(const std::shared_ptr<TFacebookRequest>& request, bool keep);
    std::shared_ptr<TFacebookRequest> FindRequest(int id) const;
    void RemoveRequest(int id);
    void CancelAllRequests();
    void PumpRequests();

    TString GetApplicationId() const { return mApplicationId; }
    TString GetApiKey() const { return mApiKey; }
    TString GetFanPageId() const { return mFanPageId; }
    TString GetUserId() const { return mUserId; }
    TString GetSessionKey() const { return mSessionKey; }
    TString GetSessionSecret() const { return mSessionSecret; }
    bool IsLoggedIn() const { return !mSessionKey.IsEmpty(); }
    bool IsVersionTwo() const { return (mFlags & kVersionTwo) != 0; }
    // Set while the post window "fb_connect_post" is up.
    bool IsPostActive() const { return mPostActive; }
    void SetPostActive(bool active) { mPostActive = active; }

    void StartLogin(int x, int y, int alignment);
    int UpdateLogin();
    void StopLogin();
    void StartLogout(int x, int y, int alignment);
    int UpdateLogout();
    void StopLogout();
    void LogoutCurrentUser();
    // Takes the session fields found in a decoded success address.
    void TakeSession(const TString& address);

    // Integer preferences of the global row; nothing is stored and the
    // default comes back without a preferences database.
    void SetGlobalIntPreference(TString key, int value, bool commit);
    int GetGlobalIntPreference(TString key, int defaultValue);
    // Commits the preferences database with the top modal window's clock
    // held, so that window's own time does not run during a slow commit.
    void CommitQueuedSaves();

private:
    void OpenPopup(const TString& address, int x, int y, int alignment);
    void ClosePopup();
    // Success or failure page reached, or the popup closed; kLoginPending
    // while the page is elsewhere.
    int PopupOutcome() const;
    void SendFront();

    unsigned mFlags = 0;
    TString mApplicationId;
    TString mApiKey;
    TString mFanPageId;
    TString mUserId;
    TString mSessionKey;
    TString mSessionSecret;
    THTMLHost* mLoginPopup = nullptr;
    std::list<std::shared_ptr<TFacebookRequest>> mQueue;
    std::list<std::shared_ptr<TFacebookRequest>> mKept;
    TPrefsDB* mPrefs = nullptr;
    int mProfileRow = -1;
    TString mStorageKey;
    TFacebookAnimTask* mPumpTask = nullptr;
    bool mPostActive = false;
};

// Sets the game-state key to "0" when it has no value yet.
void EnsureStateKey(const TString& key);

// Runs a fixed text in the window script, through which the social windows
// report to the screen scripts.
void RunWindowScript(const TString& text);

// The free script functions.
bool IsFacebookEnabled();
// A key beginning "++" increments the counter named by the rest.
void FB_SetState(TString key, TString value);
int FB_GetScreenWidth();
int FB_GetScreenHeight();
// The name of the top modal window, empty when there is none.
TString FB_GetTopModalWindow();
// Whether a window of the name exists anywhere under the root, modal or not.
bool IsModalWindowOpen(TString name);
// The elapsed time of the named window's clock; 0 unless it is modal.
unsigned GetModalWindowTime(TString name);
// Pauses or resumes every playing stream of every sound group.
void FBPauseAudio(bool pause);
// Logged in with the feature on: calls the script's "InjectFacebookPost"
// with the medal name, the top modal window current.
void Facebook_TriggerMedalPopup(TString medalName);

} // namespace WYFacebook
