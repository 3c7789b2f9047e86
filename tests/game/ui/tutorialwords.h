#pragma once
// What the words of each tutorial step name on the screen, for the layout
// check: a step's panel must stay off those windows, its arrows off their
// texts.
#include <string>
#include <vector>

class TTutorialWords
{
public:
    // The names of the shown windows that the step of the text id speaks of:
    // its buttons and tabs, the panels of the workers and the counters of
    // the materials it names, and the sites it speaks of (the level's own by
    // their number, the player's as the player's).
    static std::vector<std::string> Named(const std::string& textId);
};
