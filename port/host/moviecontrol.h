#pragma once
// A movie player control over the main window's client area, driven through
// its named members as an automation object: the properties "Movie" (text),
// "Loop" and "Playing" (bool), and the methods "Stop", "Play",
// "GetVariable" (name) -> text, "SetVariable" (name, value) and
// "FlashVersion" () -> integer.
#include <string>
#include <variant>
#include <vector>

// A member's value: none, a bool, an integer or UTF-8 text.
using TControlValue = std::variant<std::monostate, bool, int, std::string>;

class TMovieControl {
public:
    // Destroying the control takes its windows down.
    virtual ~TMovieControl() = default;

    // False when the control has no such property or refuses the value.
    virtual bool PutProperty(const std::string& name, const TControlValue& value) = 0;
    virtual bool GetProperty(const std::string& name, TControlValue& value) = 0;
    // Calls a method with its text arguments; result receives its answer.
    // False when the control has no such method or the call fails.
    virtual bool CallMethod(const std::string& name, const std::vector<std::string>& arguments,
                            TControlValue& result) = 0;
};
