/*
 * Counts hook calls in one process-wide counter and raises a script error past the budget.
 */
#include "fuzz/support/scriptbudget.h"

#include "core/script/lua.h"

namespace {

// Counted backward jumps and calls, in hundreds.
constexpr int kBudget = 1000;
constexpr int kHookPeriod = 100;

int gSpent = 0;

void Spend(lua_State* L, lua_Debug*)
{
    // Call 1001 raises first, at 100,100 counts; later calls raise too until a refill, even if the
    // script catches the error.
    if (++gSpent > kBudget) {
        lua_pushstring(L, "budget exhausted");
        lua_error(L);
    }
}

} // namespace

void InstallScriptBudget(lua_State* L)
{
    lua_sethook(L, Spend, LUA_MASKCOUNT, kHookPeriod);
}

void RefillScriptBudget()
{
    gSpent = 0;
}
