#pragma once
// The read-only view through which a window reads its description: a key
// missing from the description is taken from the table named by the global
// "gCurrentDefaultStyle", then from that table's chain of "parent" tables.
// The description's own "parent" is not followed.
#include "core/platform/string.h"

struct lua_State;
class TLuaFunction;
class TLuaTable;

class TWindowStyle {
public:
    // The description is not owned.
    explicit TWindowStyle(TLuaTable* description) : mDescription(description) { }
    virtual ~TWindowStyle() = default;
    TWindowStyle(const TWindowStyle&) = delete;
    TWindowStyle& operator=(const TWindowStyle&) = delete;

    // Each getter leaves the interpreter stack as it found it.
    double GetNumber(const TString& key, double fallback);
    // The number truncated toward zero and held in the 32-bit range.
    int GetInt(const TString& key, int fallback);
    TString GetString(const TString& key, const TString& fallback);
    // A string or a table reads as false, with a log line.
    bool GetBool(const TString& key, bool fallback);
    // New wrappers of the found value, whatever its type; the caller owns
    // them. Null when the key is found nowhere.
    TLuaTable* GetTable(const TString& key);
    TLuaFunction* GetFunction(const TString& key);

    // The deepest "parent" chain followed; a longer one is taken for a cycle.
    static constexpr int kMaxChainDepth = 64;

private:
    // Pushes the description and looks the key up; true with the value on
    // top. The caller restores the stack height.
    bool Find(lua_State* L, const TString& key);
    // Looks the key up in the candidate on top of the stack.
    bool Lookup(lua_State* L, const TString& key, bool useDefault, int depth);

    TLuaTable* mDescription;
};
