/*
 * Declares a window that holds a profile number and a full-screen choice, both set from outside
 * through virtual setters.
 */
#pragma once
// The options screen.
#include "game/ui/window.h"

namespace ui {

class COptions : public CWindowClass<COptions, CWindow> {
public:
    static constexpr char kClassName[] = "COptions";

    virtual void SetProfile(int profile);
    virtual void SetFullScreen(bool fullScreen);

private:
    int mProfile = 0;
    bool mFullScreen = false;
};

} // namespace ui
