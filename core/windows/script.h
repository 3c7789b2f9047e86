#pragma once
// The object layer between native code and the script interpreter: script
// environments that run text, files and functions as resumable coroutines,
// and native references that keep script values alive in the registry.
#include "core/platform/animtask.h"
#include "core/platform/color.h"
#include "core/platform/string.h"

#include <vector>

struct lua_State;

// The text of a string or number value; empty for any other value.
TString GetLuaString(lua_State* L, int index);
void LuaPushString(lua_State* L, TString text);

// The search path of script files: "assets/?;?;../?;../../?" until
// TScript::SetLuaPath changes it.
TString GetScriptSearchPath();

// Holds the value that was on top of the stack (popping it) in the
// registry, under the wrapper's own address, for as long as it lives.
class TLuaObjectWrapper {
public:
    explicit TLuaObjectWrapper(lua_State* L);
    virtual ~TLuaObjectWrapper();
    TLuaObjectWrapper(const TLuaObjectWrapper&) = delete;
    TLuaObjectWrapper& operator=(const TLuaObjectWrapper&) = delete;

    void PushRegisteredScriptObject();
    lua_State* GetState() const { return mState; }

protected:
    lua_State* mState;
};

class TLuaFunction : public TLuaObjectWrapper {
public:
    using TLuaObjectWrapper::TLuaObjectWrapper;
    // Calls the function protected, errors going to `_ALERT`; the stack is
    // left as found.
    void Call();
};

class TLuaTable : public TLuaObjectWrapper {
public:
    using TLuaObjectWrapper::TLuaObjectWrapper;

    // A wrapper of the table at the index, owned by the state's `_SCRIPT`
    // script until that script next runs or resumes.
    static TLuaTable* FromStack(lua_State* L, int index);

    // Push the field; false (nothing pushed) when it is nil.
    bool PushField(const char* name);
    bool PushAt(double index);

    TString GetString(const char* name, const TString& fallback);
    TString GetStringAt(double index, const TString& fallback);
    double GetNumber(const char* name, double fallback);
    double GetNumberAt(double index, double fallback);
    // A new, caller-owned wrapper of the sub-table; null when not a table.
    TLuaTable* GetTableAt(double index);
    // The sub-table's entries 1..4 as red, green, blue, alpha.
    TColor GetColorAt(double index, const TColor& fallback);
    // One traversal step: *key holds the previous key's wrapper (null to
    // start) and is replaced by the next key's; returns the value's
    // wrapper, or null at the end (with *key null). Both are the caller's.
    TLuaObjectWrapper* Next(TLuaObjectWrapper** key);

private:
    // Replaces the table and key on top by the field; false (both popped,
    // nothing pushed) when it is nil.
    bool PushLookedUp();
};

// A coroutine thread sharing the globals of the state that created it.
class TLuaThread {
public:
    explicit TLuaThread(lua_State* L);
    virtual ~TLuaThread();
    TLuaThread(const TLuaThread&) = delete;
    TLuaThread& operator=(const TLuaThread&) = delete;

    lua_State* GetState() const { return mThreadState; }

private:
    TLuaObjectWrapper* mAnchor = nullptr;
    lua_State* mThreadState = nullptr;
};

class TScript : public TAnimTask {
public:
    // Opens a state of its own when none is given.
    explicit TScript(lua_State* L = nullptr);
    ~TScript() override;
    TScript(const TScript&) = delete;
    TScript& operator=(const TScript&) = delete;

    // A script on a new thread of this script's state, owning the thread.
    TScript* NewThread();
    // The search path that DoLuaString installs as LUA_PATH before it runs a
    // text, and that script files are compiled with.
    static void SetLuaPath(const TString& path);

    // Calls the function lying below its argCount arguments; 0 on success
    // with the results on the stack. A function returned as the single
    // result becomes the script's coroutine.
    int RunFunction(int argCount, int resultCount);
    void DoLuaString(const char* text, int length = -1, int resultCount = 0);
    bool RunScriptFile(const TString& fileName);
    int Resume(int argCount);
    bool IsSuspended() const;

    double PopNumber();
    TString PopString();
    // Pops the value on top of the stack as a truth value: nil and 0 are
    // false, other numbers true; a string or any other type is false, with
    // a log line.
    static bool PopBool(lua_State* L);
    void SetGlobalString(const char* name, const TString& value);

    bool Animate() override;
    // Hands a deferred closure (on top of the stack) to the caller's loop;
    // the base pops it and answers false, so it is called at once.
    virtual bool DeferCall();

    lua_State* GetState() const { return mState; }
    void AddArgumentTable(TLuaTable* table) { mArgumentTables.push_back(table); }

protected:
    // A script on the given thread, taking ownership of it.
    explicit TScript(TLuaThread* thread);

private:
    void ReleaseArgumentTables();

    lua_State* mState = nullptr;
    TLuaThread* mThread = nullptr;
    std::vector<TLuaTable*> mArgumentTables;
    // Runs and resumes in progress; argument tables are released only by
    // the outermost one.
    int mRunDepth = 0;
};
