#pragma once
// An instruction budget for the scripts a target runs, so that a loop that
// never ends is an error of the script, not a hung target. The count is
// kept for the whole process and given back for each input.
struct lua_State;

// Hooks the state (and the threads made from it later) to the budget.
void InstallScriptBudget(lua_State* L);
// A full budget for the next input.
void RefillScriptBudget();
