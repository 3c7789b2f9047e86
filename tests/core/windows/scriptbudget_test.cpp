// Screen scripts on a time budget: a loop that never ends is stopped with an
// error that names its place, in the script and in the coroutines it makes,
// and the state goes on working; work within the budget runs whole.
#include "core/windows/scriptbudget.h"

#include "core/script/lua.h"
#include "core/windows/script.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A clock that moves on by the step each time the budget looks at it, which
// it does every 10000 backward jumps and calls.
uint32_t gNow = 0;
uint32_t gStep = 0;

uint32_t SteppingClock()
{
    return gNow += gStep;
}

class ScriptBudgetTest : public ::testing::Test {
protected:
    ~ScriptBudgetTest() override { SetScriptBudgetClock(nullptr); }

    void Watch(uint32_t step)
    {
        gStep = step;
        SetScriptBudgetClock(SteppingClock);
        WatchScriptBudget(mScript.GetState());
        // The error handler of every run: keeps the message instead of
        // logging it.
        mScript.DoLuaString("function _ALERT(m) lastError = m end");
    }

    std::string Global(const char* name)
    {
        lua_State* L = mScript.GetState();
        lua_getglobal(L, name);
        const char* text = lua_tostring(L, -1);
        std::string value = text ? text : "";
        lua_pop(L, 1);
        return value;
    }

    TScript mScript;
};

TEST_F(ScriptBudgetTest, AnEndlessLoopIsStoppedWithAnErrorNamingItsPlace)
{
    Watch(1000);
    mScript.DoLuaString("n = 0\nwhile true do n = n + 1 end");
    const std::string error = Global("lastError");
    EXPECT_NE(error.find(":2: stopped after running for more than 10 seconds"), std::string::npos)
        << error;
    EXPECT_NE(Global("n"), "0");

    // The state goes on, and a coroutine made after the watch began is
    // watched as well.
    mScript.DoLuaString("after = 1");
    EXPECT_EQ(Global("after"), "1");
    mScript.DoLuaString("return function() entered = 1 while true do end end");
    EXPECT_EQ(Global("entered"), "1");
    EXPECT_FALSE(mScript.IsSuspended());
}

TEST_F(ScriptBudgetTest, WorkWithinTheBudgetRunsWhole)
{
    Watch(0);
    mScript.DoLuaString("n = 0 for i = 1, 200000 do n = n + 1 end");
    EXPECT_EQ(Global("n"), "200000");

    // Each run below takes at most three looks at the clock, nine of the ten
    // seconds: the main loop coming round between them starts the budget
    // afresh, so none is stopped.
    gStep = 3000;
    for (int run = 0; run < 3; ++run) {
        RestartScriptBudget();
        mScript.DoLuaString("m = 0 for i = 1, 25000 do m = m + 1 end");
        EXPECT_EQ(Global("m"), "25000") << run;
    }
    EXPECT_EQ(Global("lastError"), "");
}

} // namespace
