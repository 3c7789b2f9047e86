#pragma once
// The game-state store: a process-wide map of text values whose every change
// is offered to a list of handlers (plug-in modules, the portal bridge, the
// metrics writers). So far the store keeps values and owns its handlers.
#include "core/platform/string.h"

#include <map>
#include <memory>
#include <vector>

class TPluginLibrary;

class TGameStateHandler {
public:
    virtual ~TGameStateHandler() = default;
    // True when the handler took the value.
    virtual bool SetState(const TString& key, const TString& value) = 0;
    virtual void Close() { mClosed = true; }

protected:
    bool mClosed = false;
};

class TGameState {
public:
    // The store; created by the first call once the application exists.
    static TGameState* Instance();
    // Closes and deletes the handlers and drops the store.
    static void Shutdown();

    virtual ~TGameState();

    void SetState(const TString& key, const TString& value);
    TString GetState(const TString& key) const;
    // The store owns the handler.
    void AddHandler(TGameStateHandler* handler);

private:
    TGameState() = default;

    std::map<TString, TString> mValues;
    std::vector<std::unique_ptr<TGameStateHandler>> mHandlers;
};

// A handler in a plug-in module exporting "CreateHandler" and
// "DestroyHandler", loaded from the program folder only.
class TDllGameState : public TGameStateHandler {
public:
    TDllGameState();
    ~TDllGameState() override;

    // Loads the module named by the last part of the name.
    bool Load(const TString& name);
    bool SetState(const TString& key, const TString& value) override;

private:
    using CreateFunction = void* (*)();
    using DestroyFunction = void (*)(void*);

    std::unique_ptr<TPluginLibrary> mModule;
    DestroyFunction mDestroy = nullptr;
    void* mHandler = nullptr;
};
