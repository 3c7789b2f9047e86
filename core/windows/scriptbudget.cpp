// The time budget of screen scripts, kept by the interpreter's count hook.
#include "core/windows/scriptbudget.h"

#include "core/script/lua.h"
#include "port/system/systemtime.h"
#include "port/system/terminationwatch.h"

#include <cstdio>

namespace {

// Backward jumps and calls between two looks at the clock: often enough to
// stop a loop within a fraction of a second, rarely enough to cost nothing.
constexpr int kHookPeriod = 10000;

TScriptBudgetClock gClock = GetSystemMilliseconds;
uint32_t gTurnStart = 0;

void CheckBudget(lua_State* L, lua_Debug*)
{
    const uint32_t now = gClock();
    // A script would hold the program past the bound of its end.
    const bool ending = IsTerminationRequested();
    if (!ending && now - gTurnStart <= kScriptBudgetMilliseconds)
        return;
    // What handles the error runs on a budget of its own.
    gTurnStart = now;
    lua_Debug activation;
    char where[LUA_IDSIZE + 16] = "a screen script";
    if (lua_getstack(L, 0, &activation) && lua_getinfo(L, "Sl", &activation))
        std::snprintf(where, sizeof(where), "%s:%d", activation.short_src, activation.currentline);
    char message[LUA_IDSIZE + 128];
    if (ending)
        std::snprintf(message, sizeof(message), "%s: stopped as the program ends", where);
    else
        std::snprintf(message, sizeof(message), "%s: stopped after running for more than %u seconds", where,
                      kScriptBudgetMilliseconds / 1000);
    lua_pushstring(L, message);
    lua_error(L);
}

} // namespace

void WatchScriptBudget(lua_State* L)
{
    lua_sethook(L, CheckBudget, LUA_MASKCOUNT, kHookPeriod);
    RestartScriptBudget();
}

void RestartScriptBudget()
{
    gTurnStart = gClock();
}

void SetScriptBudgetClock(TScriptBudgetClock clock)
{
    gClock = clock ? clock : GetSystemMilliseconds;
}
