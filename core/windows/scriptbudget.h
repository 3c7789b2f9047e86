#pragma once
// A screen script that never returns would hold the main loop, and the
// whole game with it, for ever. The script state's count hook looks at a
// clock: a script still running when a budget of time has passed since the
// main loop last came round, or running when a signal asks the program to
// end, is stopped with an error that names its file and line, and is then
// handled as any script that failed there.
#include <cstdint>

struct lua_State;

// How long a screen script may run between two turns of the main loop.
constexpr uint32_t kScriptBudgetMilliseconds = 10000;

// Installs the hook on the state; threads it makes later inherit it. The
// budget starts afresh.
void WatchScriptBudget(lua_State* L);

// The main loop came round: the budget starts afresh.
void RestartScriptBudget();

// The clock the budget is measured on: the program's time source
// (GetSystemMilliseconds) unless a test gives its own; null gives it back.
using TScriptBudgetClock = uint32_t (*)();
void SetScriptBudgetClock(TScriptBudgetClock clock);
