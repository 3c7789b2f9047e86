#pragma once
// The one script environment in which every window description and screen
// script runs: it registers the window API, turns window type names into
// creator functions, builds windows from description tables on a build
// stack, and hands window messages and commands to the screen coroutine,
// waking it when it waits and queueing them otherwise.
#include "core/windows/script.h"
#include "core/windows/window.h"

#include <map>
#include <memory>
#include <vector>

class TFlashHost;
class TMessage;

class TWindowScript : public TScript {
public:
    // Opens a state of its own when none is given.
    explicit TWindowScript(lua_State* L = nullptr);
    // Collects the state fully, so script-owned messages are deleted.
    ~TWindowScript() override;

    // Resumes the waiting screen coroutine with (nil, closure).
    bool DeferCall() override;

    // Defines a script creator function of the name; a later registration
    // of a name replaces the earlier creator.
    void AddWindowType(const TString& name, TWindowCreator creator);
    // Empties the build stack and makes the window (or null) its only entry.
    void SetModal(TWindow* window);
    void PushBuildWindow(TWindow* window);
    // Hands a message (owned from now on) and a command (not owned), either
    // of them null, to the screen script; true when the script took them.
    bool QueueMessage(TMessage* message, TLuaFunction* command);
    // Stops and deletes the movie, if any (the script's StopMovie).
    void CloseMovie();
    // Whether text windows translate their labels; returns the old value.
    bool SetTranslateLabels(bool translate);
    bool GetTranslateLabels() const { return mTranslateLabels; }
    // The window the description builds, added to the build stack's top
    // window and pushed on the stack; null when nothing was built.
    TWindow* CreateWindow(TLuaTable* description);

    // The window API.
    void PostCreate(TLuaTable* description, TString typeName);
    TString GetLabel(TString name);
    void RegisterHotkey(TString key, TString button);
    void SetLabel(TString name, TString text);
    TString TagHotKey(TString key, TString label, TString unused);
    void SetBitmap(TString name, TString file, float scale);
    void SetPosition(TString name, int x, int y);
    int SetCommand(lua_State* L);
    int StripKeyFromLabel(lua_State* L);
    void SetWindowName(TString name);
    void FillRect(TLuaTable* rect, TLuaTable* colour);
    void DoSelectLayer(int layer);
    bool EnableWindow(TString name, bool on);
    bool GetButtonToggleState(TString name);
    void SetButtonToggleState(TString name, bool on);
    void PopWindow();
    void RealSetFocus(TString name);
    void UpdateWindow();
    TString PushModal(TString name);
    void ClearModalChildren();
    int GetWindowDepth();
    int HandleGetMessage(lua_State* L);
    int GenericCreate(lua_State* L);
    TMessage* CreateCloseMessage();
    int PostMessage(lua_State* L);
    int PostMessageToParent(lua_State* L);
    TString GetString(TString label, TString a1, TString a2, TString a3, TString a4, TString a5);
    // The movie. Starting opens a new one in place of any before; false
    // when the name is empty or the movie cannot play.
    bool StartMovie(const TString& file, bool translate, bool allowInput);
    // True while an opened movie exists.
    bool IsMovieReady() const;
    bool IsMoviePlaying();
    // The movie's variable while a movie plays, else the default.
    TString GetMovieVariable(const TString& name, const TString& defaultValue);
    // False when no movie plays.
    bool SetMovieVariable(const TString& name, const TString& value);
    bool ImageLoaded(TString name);
    void DestroyWindow(TString name);
    void DoFitToChildren();

    // The states of delivery: set up, waiting in HandleGetMessage, and a
    // wake-up that failed.
    static constexpr int kDeliveryStarted = 1;
    static constexpr int kDeliveryWaiting = 3;
    static constexpr int kDeliveryFailed = 0;

private:
    TWindow* BuildTop() const;
    // The named window anywhere below the top modal window.
    TWindow* FindUnderTopModal(const TString& name) const;
    // Pushes the script value of a message, taking the message.
    void PushMessage(TMessage* message);
    int Post(lua_State* L, bool toParent);

    std::vector<TWindow*> mBuildStack;
    std::map<TString, TWindowCreator> mWindowTypes;
    int mDeliveryState = kDeliveryStarted;
    bool mTranslateLabels = false;
    std::unique_ptr<TFlashHost> mMovie;
};
