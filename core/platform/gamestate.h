#pragma once
// The game-state store: a process-wide map of text values through which the
// game tells the outside world what it is doing and outside parties answer
// back. Every stored value is offered to a list of handlers (plug-in
// modules, the portal bridge, the metrics writers), which may also replace
// values being read and answer four questions: pause, mute, restart, jump
// to the menu. Main thread only.
#include "core/platform/string.h"

#include <map>
#include <memory>
#include <vector>

class TPluginLibrary;
struct TGameStatePlugin;
struct TGameStatePluginFunctions;
struct lua_State;

class TGameStateHandler {
public:
    virtual ~TGameStateHandler() = default;
    // True when the handler took the value, hiding it from later handlers.
    virtual bool SetState(const TString& key, const TString& value) = 0;
    // The value to read for the key, given the value read so far.
    virtual TString GetState(const TString& key, const TString& value);
    virtual bool QueryRestartMode();
    virtual bool QueryJumpToMenu();
    virtual bool QueryMuteGame();
    virtual bool QueryPause();
    virtual void Close() { mClosed = true; }

    bool IsClosed() const { return mClosed; }

protected:
    bool mClosed = false;
};

class TGameState {
public:
    // The store; created by the first call once the application exists,
    // null before.
    static TGameState* Instance();
    // Closes and deletes the handlers and drops the store.
    static void Shutdown();

    TGameState();
    virtual ~TGameState();
    TGameState(const TGameState&) = delete;
    TGameState& operator=(const TGameState&) = delete;

    // A key beginning with "++" counts: the key behind it goes up by one,
    // whatever value is given. "mute" turns the sound off and on again
    // unless a handler took it.
    void SetState(const TString& key, const TString& value);
    void SetIntState(const TString& key, int value);
    // The stored value ("" when never stored) passed through every handler.
    TString GetState(const TString& key) const;

    // True when some handler says so, asked in order.
    bool QueryRestartMode() const;
    bool QueryJumpToMenu() const;
    bool QueryPause() const;
    // Also true when "mute" reads as a non-zero integer.
    bool QueryMuteGame() const;

    // The store owns the handler.
    void AddHandler(TGameStateHandler* handler);

    // Registers the script functions "GetState", "_SetState",
    // "QueryMuteGame", "QueryRestartMode" and "QueryJumpToMenu" as globals
    // of a script state, bound to this store.
    void RegisterScriptFunctions(lua_State* state);

private:
    bool AskHandlers(bool (TGameStateHandler::*question)()) const;

    std::map<TString, TString> mValues;
    float mSavedVolume = 0.0f;
    std::vector<std::unique_ptr<TGameStateHandler>> mHandlers;
};

// A handler in a plug-in module (core/platform/gamestateplugin.h). Modules
// load from the program folder only, whatever folder the name points into.
class TDllGameState : public TGameStateHandler {
public:
    TDllGameState();
    ~TDllGameState() override;

    // Loads the module of an indexed name that must exist.
    bool Load(const TString& name);

    bool SetState(const TString& key, const TString& value) override;
    TString GetState(const TString& key, const TString& value) override;
    bool QueryRestartMode() override;
    bool QueryJumpToMenu() override;
    bool QueryMuteGame() override;
    bool QueryPause() override;

private:
    using Destroy = void (*)(TGameStatePlugin*);

    // A plug-in's answer to one of the four questions; false without one.
    bool Ask(int (*TGameStatePluginFunctions::*question)(void*)) const;

    std::unique_ptr<TPluginLibrary> mModule;
    Destroy mDestroy = nullptr;
    TGameStatePlugin* mHandler = nullptr;
};
