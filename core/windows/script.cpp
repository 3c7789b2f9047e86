// The object layer between native code and the script interpreter.
#include "core/windows/script.h"

#include "core/platform/filesystem.h"
#include "core/platform/log.h"
#include "core/script/auxlib.h"
#include "core/script/lua.h"
#include "core/script/lualib.h"
#include "core/windows/scriptcode.h"
#include "core/windows/scriptthunk.h"

namespace {

// Templates separated by semicolons, each "?" standing for the requested name. All scripts share
// this one value, so SetLuaPath affects every one of them.
TString gScriptSearchPath("assets/?;?;../?;../../?");

// The two helpers call each other, indenting by 2 per level. DumpTable starts at 2, so levels at
// 2, 4, 6, 8 and 10 are printed and the next, at 12, becomes "...". That limit also ends the walk
// through a table that contains itself.
const char kDumpTableSource[] =
    "function _Internal_DumpEntry( k, v, indent )\n"
    "  local pad = string.rep( ' ', indent )\n"
    "  if type( v ) == 'table' then\n"
    "    return pad .. tostring( k ) .. ' -> {\\n' .. _Internal_DumpTable( v, indent + 2 ) .. pad .. '}\\n'\n"
    "  end\n"
    "  return pad .. tostring( k ) .. ' -> ' .. tostring( v ) .. '\\n'\n"
    "end\n"
    "function _Internal_DumpTable( t, indent )\n"
    "  if indent > 10 then return string.rep( ' ', indent ) .. '...\\n' end\n"
    "  local text = ''\n"
    "  table.foreach( t, function( k, v ) text = text .. _Internal_DumpEntry( k, v, indent ) end )\n"
    "  return text\n"
    "end\n"
    "function DumpTable( t )\n"
    "  DebugOut( 'Dump Table: \\n' .. _Internal_DumpTable( t, 2 ) )\n"
    "  _accumulated_table_data = ''\n"
    "end\n";

// Binds a function to its arguments and returns a function that takes none. Six arguments are
// passed on; a seventh would be dropped.
const char kGetClosureSource[] =
    "function GetClosure( f, ... ) return function() return f( arg[1], arg[2], arg[3], arg[4], arg[5], arg[6] ); end; "
    "end";

// As the error handler of lua_pcall it returns no value, so the error that pcall leaves on the
// stack is nil: the text has been logged here and is gone for later code.
int Alert(lua_State* L)
{
    WriteLog("Lua error: %s", GetLuaString(L, -1).CStr());
    return 0;
}

// Debug text has nowhere to go in this program.
void DebugOut(TString) {}

// Counts a run in progress for as long as it lasts.
class TRunScope {
public:
    explicit TRunScope(int& depth) : mDepth(depth) { ++mDepth; }
    ~TRunScope() { --mDepth; }
    TRunScope(const TRunScope&) = delete;
    TRunScope& operator=(const TRunScope&) = delete;

private:
    int& mDepth;
};

// Unpacks the array on top of the stack into separate results. The table sinks one place with each
// push, hence index -i for entry i; with 3 entries it ends at -4, where lua_remove takes it out.
int ToParams(lua_State* L)
{
    TLuaObjectWrapper table(L);
    table.PushRegisteredScriptObject();
    int count = lua_getn(L, -1);
    lua_checkstack(L, count + 1);
    for (int i = 1; i <= count; ++i)
        lua_rawgeti(L, -i, i);
    lua_remove(L, -count - 1);
    return count;
}

// Runs text that the framework itself supplies; failures go to the log.
void RunOwnText(lua_State* L, const char* text, const char* name)
{
    // A failed load and a failed run each leave one error value, popped below, so the stack height
    // is the same on success and failure.
    if (luaL_loadbuffer(L, text, std::char_traits<char>::length(text), name) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        WriteLog("Lua error: %s", GetLuaString(L, -1).CStr());
        lua_pop(L, 1);
    }
}

// Puts the handler at the very bottom, so lua_pcall can name it as index 1 whatever the number of
// arguments. Each caller must remove index 1 after its call.
void PushAlert(lua_State* L)
{
    lua_getglobal(L, "_ALERT");
    lua_insert(L, 1);
}

} // namespace

TString GetLuaString(lua_State* L, int index)
{
    // Numbers pass lua_isstring as well and come back as text; lua_tostring converts them in place
    // on the stack. Other types give an empty string.
    const char* text = lua_isstring(L, index) ? lua_tostring(L, index) : nullptr;
    return text ? TString(text) : TString();
}

void LuaPushString(lua_State* L, TString text)
{
    lua_pushlstring(L, text.CStr(), text.Length());
}

TString GetScriptSearchPath()
{
    return gScriptSearchPath;
}

// Takes the value on top of the stack, popping it, and stores it in the registry under this
// object's own address. The entry keeps the value from being collected.
TLuaObjectWrapper::TLuaObjectWrapper(lua_State* L) : mState(L)
{
    lua_pushlightuserdata(L, this);
    lua_insert(L, -2);
    lua_settable(L, LUA_REGISTRYINDEX);
}

// Clearing the entry touches the interpreter, so a wrapper must be destroyed before its state is
// closed.
TLuaObjectWrapper::~TLuaObjectWrapper()
{
    lua_pushlightuserdata(mState, this);
    lua_pushnil(mState);
    lua_settable(mState, LUA_REGISTRYINDEX);
}

void TLuaObjectWrapper::PushRegisteredScriptObject()
{
    lua_pushlightuserdata(mState, this);
    lua_gettable(mState, LUA_REGISTRYINDEX);
}

void TLuaFunction::Call()
{
    int height = lua_gettop(mState);
    PushRegisteredScriptObject();
    // A value that is no function is passed over silently, with the stack restored.
    if (!lua_isfunction(mState, -1)) {
        lua_settop(mState, height);
        return;
    }
    lua_getglobal(mState, "_ALERT");
    // The handler goes beneath the function; with no arguments pushed it is at -2, the index given
    // to lua_pcall. The one result is discarded by lua_settop.
    lua_insert(mState, -2);
    lua_pcall(mState, 0, 1, -2);
    lua_settop(mState, height);
}

TLuaTable* TLuaTable::FromStack(lua_State* L, int index)
{
    // Wrapping pops a value, so a copy is pushed and the caller's stack entry stays in place.
    lua_pushvalue(L, index);
    auto* table = new TLuaTable(L);
    lua_getglobal(L, "_SCRIPT");
    auto* script = static_cast<TScript*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    // The script named by "_SCRIPT" takes ownership and deletes the table in
    // ReleaseArgumentTables. Without one, ownership stays with the caller.
    if (script)
        script->AddArgumentTable(table);
    return table;
}

bool TLuaTable::PushField(const char* name)
{
    PushRegisteredScriptObject();
    lua_pushstring(mState, name);
    return PushLookedUp();
}

bool TLuaTable::PushAt(double index)
{
    PushRegisteredScriptObject();
    lua_pushnumber(mState, index);
    return PushLookedUp();
}

// Expects the table and the key on top and replaces both with the value. A nil value is popped
// too, so callers have something to pop only when this returns true.
bool TLuaTable::PushLookedUp()
{
    lua_gettable(mState, -2);
    lua_remove(mState, -2);
    if (lua_isnil(mState, -1)) {
        lua_pop(mState, 1);
        return false;
    }
    return true;
}

namespace {

TString PopText(lua_State* L)
{
    TString text = GetLuaString(L, -1);
    lua_pop(L, 1);
    return text;
}

double PopValue(lua_State* L)
{
    double value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}

} // namespace

TString TLuaTable::GetString(const char* name, const TString& fallback)
{
    return PushField(name) ? PopText(mState) : fallback;
}

TString TLuaTable::GetStringAt(double index, const TString& fallback)
{
    return PushAt(index) ? PopText(mState) : fallback;
}

// The fallback covers a missing field only. A field holding text that is no number gives 0,
// because PopValue uses what lua_tonumber returns.
double TLuaTable::GetNumber(const char* name, double fallback)
{
    return PushField(name) ? PopValue(mState) : fallback;
}

double TLuaTable::GetNumberAt(double index, double fallback)
{
    return PushAt(index) ? PopValue(mState) : fallback;
}

TLuaTable* TLuaTable::GetTableAt(double index)
{
    if (!PushAt(index))
        return nullptr;
    if (!lua_istable(mState, -1)) {
        lua_pop(mState, 1);
        return nullptr;
    }
    // The new wrapper pops the table from the stack; the caller owns it and must delete it.
    return new TLuaTable(mState);
}

TColor TLuaTable::GetColorAt(double index, const TColor& fallback)
{
    TLuaTable* sub = GetTableAt(index);
    if (!sub)
        return fallback;
    // Missing components come from the fallback one by one: {1, 0.5} with a fallback of blue 0 and
    // alpha 1 gives (1, 0.5, 0, 1).
    TColor color(static_cast<float>(sub->GetNumberAt(1, fallback.mRed)),
        static_cast<float>(sub->GetNumberAt(2, fallback.mGreen)), static_cast<float>(sub->GetNumberAt(3, fallback.mBlue)),
        static_cast<float>(sub->GetNumberAt(4, fallback.mAlpha)));
    delete sub;
    return color;
}

// Walks the table one entry per call. The caller starts with a null key, passes the same key
// variable each time and deletes each returned value. At the end both the key and the result are
// null; a caller that stops sooner must delete the key as well.
TLuaObjectWrapper* TLuaTable::Next(TLuaObjectWrapper** key)
{
    PushRegisteredScriptObject();
    if (*key) {
        (*key)->PushRegisteredScriptObject();
        // The old key is already on the stack here. Deleting it first would clear its registry
        // entry and lose the place in the walk.
        delete *key;
        *key = nullptr;
    }
    else {
        lua_pushnil(mState);
    }
    if (lua_next(mState, -2) == 0) {
        lua_pop(mState, 1);
        return nullptr;
    }
    // lua_next leaves the value above the key, so the value is wrapped first; the last pop removes
    // the table.
    auto* value = new TLuaObjectWrapper(mState);
    *key = new TLuaObjectWrapper(mState);
    lua_pop(mState, 1);
    return value;
}

TLuaThread::TLuaThread(lua_State* L)
{
    mThreadState = lua_newthread(L);
    // Pops the new thread from the parent's stack and holds it in the registry, without which the
    // collector could free it while still in use.
    mAnchor = new TLuaObjectWrapper(L);
}

TLuaThread::~TLuaThread()
{
    delete mAnchor;
}

TScript::TScript(lua_State* L) : TAnimTask(nullptr), mState(L)
{
    Stop();
    // "_SCRIPT" is set only when the state is opened here, so scripts made by NewThread leave the
    // global naming the script that opened the interpreter.
    if (!mState) {
        mState = lua_open();
        lua_pushlightuserdata(mState, this);
        lua_setglobal(mState, "_SCRIPT");
    }
    luaopen_base(mState);
    luaopen_string(mState);
    luaopen_table(mState);
    // Drops whatever the library openers left, so the stack starts empty.
    lua_settop(mState, 0);
    lua_register(mState, "_ALERT", Alert);
    RegisterScriptFunction(mState, "DebugOut", &DebugOut);
    lua_register(mState, "toparams", ToParams);
    RunOwnText(mState, kDumpTableSource, "DumpTable");
}

TScript::TScript(TLuaThread* thread) : TScript(thread->GetState())
{
    mThread = thread;
}

TScript::~TScript()
{
    // Tables go first, since their destructors write to the registry of the state that may be
    // closed below. A thread script only gives up its thread; the interpreter belongs to the
    // script that opened it.
    ReleaseArgumentTables();
    if (mThread)
        delete mThread;
    else
        lua_close(mState);
}

TScript* TScript::NewThread()
{
    return new TScript(new TLuaThread(mState));
}

void TScript::SetLuaPath(const TString& path)
{
    gScriptSearchPath = path;
}

void TScript::ReleaseArgumentTables()
{
    // A binding further out may still use its tables.
    if (mRunDepth > 0)
        return;
    for (TLuaTable* table : mArgumentTables)
        delete table;
    mArgumentTables.clear();
}

bool TScript::IsSuspended() const
{
    return lua_isyielded(mState) != 0;
}

// Expects the function and its arguments on top of the stack. Returns 0 on success or for a
// deferred call, otherwise the status of lua_pcall.
int TScript::RunFunction(int argCount, int resultCount)
{
    ReleaseArgumentTables();
    // Counted only after the release above; the other way round the depth would be at least 1 and
    // no table would be released here.
    const TRunScope scope(mRunDepth);
    // While the coroutine is suspended, the call is packed into a closure without arguments that
    // DeferCall may take over. If it declines, the closure runs right away.
    if (IsSuspended() && resultCount <= 1) {
        PushAlert(mState);
        lua_getglobal(mState, "GetClosure");
        if (lua_isnil(mState, -1)) {
            lua_pop(mState, 1);
            RunOwnText(mState, kGetClosureSource, "GetClosure");
            lua_getglobal(mState, "GetClosure");
        }
        // Moves GetClosure beneath the function and its arguments: with 2 arguments there are 4
        // values, so it goes to -4 and the function becomes its first argument.
        lua_insert(mState, -(argCount + 2));
        int status = lua_pcall(mState, argCount + 1, 1, 1);
        lua_remove(mState, 1);
        if (status != 0)
            return status;
        auto* closure = new TLuaFunction(mState);
        closure->PushRegisteredScriptObject();
        if (DeferCall()) {
            delete closure;
            return 0;
        }
        // DeferCall took its copy off the stack, so the closure is pushed again before the wrapper
        // that keeps it alive is deleted.
        closure->PushRegisteredScriptObject();
        delete closure;
        argCount = 0;
    }
    PushAlert(mState);
    int status = lua_pcall(mState, argCount, resultCount, 1);
    lua_remove(mState, 1);
    if (status != 0) {
        if (resultCount > 1)
            WriteLog("TScript::RunFunction failure. Too many return results? (%d, FAILURE CODE %d)", resultCount, status);
        return status;
    }
    // A script that returns a function has it started as a coroutine. The task is scheduled so
    // that Animate can resume it after each yield.
    if (!IsSuspended() && resultCount == 1 && lua_isfunction(mState, -1)) {
        if (GetLateness() == -1)
            Schedule(0, kTimerRepeat, kTimerFromNow, kTimerSkipMissed);
        if (lua_resume(mState, 0) != 0)
            WriteLog("lua_resume error: %s", GetLuaString(mState, -1).CStr());
        // A function that finished in its first run leaves nothing to
        // resume: the task would only meet a dead coroutine.
        if (!IsSuspended())
            Stop();
    }
    return 0;
}

// The base version removes the offered closure and declines, which makes RunFunction call it at
// once.
bool TScript::DeferCall()
{
    lua_pop(mState, 1);
    return false;
}

int TScript::Resume(int argCount)
{
    ReleaseArgumentTables();
    const TRunScope scope(mRunDepth);
    int status = lua_resume(mState, argCount);
    if (status != 0) {
        WriteLog("lua_resume ERROR: %s", GetLuaString(mState, -1).CStr());
        lua_pop(mState, 1);
    }
    return status;
}

bool TScript::Animate()
{
    // A yield keeps the task scheduled for the next pass; an error or a finished function ends it.
    if (Resume(0) != 0 || !IsSuspended())
        Stop();
    return true;
}

void TScript::DoLuaString(const char* text, int length, int resultCount)
{
    // The path is handed to the interpreter before each run, so a change made through SetLuaPath
    // reaches scripts that are already open.
    TString pathText = TString::Format("LUA_PATH='%s' ;", gScriptSearchPath.CStr());
    RunOwnText(mState, pathText.CStr(), pathText.CStr());
    // A negative length means the text ends at its terminating zero.
    size_t size = length < 0 ? std::char_traits<char>::length(text) : static_cast<size_t>(length);
    int height = lua_gettop(mState);
    const char* phase = "parsing";
    if (luaL_loadbuffer(mState, text, size, TString(text, static_cast<unsigned>(size)).CStr()) == 0) {
        // With 0 results wanted, one is still requested, so that a returned function can start as
        // a coroutine; the stack is then cut back to its old height.
        if (RunFunction(0, resultCount == 0 ? 1 : resultCount) == 0) {
            if (resultCount == 0)
                lua_settop(mState, height);
            return;
        }
        phase = "running";
    }
    // A parse error is still text here. A run error that went through Alert has become nil and is
    // already logged, so there is nothing left to report.
    if (!lua_isstring(mState, -1))
        return;
    TString message = TString::Format("Lua Error: %s\n\twhen %s", lua_tostring(mState, -1), phase);
    WriteLog("DoLuaString %s %s", message.CStr(), TString(text, static_cast<unsigned>(size)).CStr());
    lua_getglobal(mState, "LuaErrorMessage");
    // The hook is optional: without a LuaErrorMessage function the log entry is all that happens.
    if (lua_isnil(mState, -1)) {
        lua_pop(mState, 1);
        return;
    }
    LuaPushString(mState, message);
    // An error inside the hook itself is logged, not raised.
    if (lua_pcall(mState, 1, 0, 0) != 0) {
        WriteLog("LuaErrorMessage failed: %s", GetLuaString(mState, -1).CStr());
        lua_pop(mState, 1);
    }
}

bool TScript::RunScriptFile(const TString& fileName)
{
    int height = lua_gettop(mState);
    if (fileName.IsEmpty() || !FileExists(fileName))
        return false;
    TString error;
    std::shared_ptr<TScriptCode> code = TScriptCode::Get(fileName, GetScriptSearchPath(), &error);
    // Stays -1 when no code was obtained, so that case shares the failure path with a chunk that
    // does not parse.
    int loaded = -1;
    if (code) {
        const std::string& bytes = code->GetCode();
        loaded = luaL_loadbuffer(mState, bytes.data(), bytes.size(), fileName.CStr());
    }
    if (loaded != 0) {
        lua_getglobal(mState, "_ALERT");
        if (!code && !error.IsEmpty())
            LuaPushString(mState, error);
        else if (code)
            lua_pushvalue(mState, -2);
        else
            lua_pushstring(mState, "");
        lua_call(mState, 1, 0);
        lua_settop(mState, height);
        return false;
    }
    // One result is requested so that a file returning a function starts it as a coroutine; the
    // result itself is dropped below.
    int status = RunFunction(0, 1);
    if (status != 0)
        WriteLog("Failed to run script %s: %d", fileName.CStr(), status);
    lua_settop(mState, height);
    return status == 0;
}

double TScript::PopNumber()
{
    return PopValue(mState);
}

TString TScript::PopString()
{
    return PopText(mState);
}

// The number 0 counts as false here, although Lua treats it as true. Text gives false whatever it
// says, even "true", and is logged. The value is popped in every case.
bool TScript::PopBool(lua_State* L)
{
    bool value = false;
    const int type = lua_type(L, -1);
    switch (type) {
    case LUA_TNIL:
        break;
    case LUA_TBOOLEAN:
        value = lua_toboolean(L, -1) != 0;
        break;
    case LUA_TNUMBER:
        value = lua_tonumber(L, -1) != 0;
        break;
    case LUA_TSTRING:
        WriteLog("PopBool used on lua string %s", GetLuaString(L, -1).CStr());
        break;
    default:
        WriteLog("PopBool used on a type that isn't a number, a boolean, or nil. (type: %d)", type);
        break;
    }
    lua_pop(L, 1);
    return value;
}

void TScript::SetGlobalString(const char* name, const TString& value)
{
    lua_pushstring(mState, name);
    LuaPushString(mState, value);
    lua_settable(mState, LUA_GLOBALSINDEX);
}
