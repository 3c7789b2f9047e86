#pragma once
// The entry of a new profile name.
#include "game/ui/window.h"

namespace ui {

class CName : public CWindowClass<CName, CWindow> {
public:
    static constexpr char kClassName[] = "CName";

    virtual void SetProfile(const TString& text);
    // The screen's use: a new profile or a rename.
    virtual void SetMode(int mode);

private:
    TString mText;
    int mMode = 0;
};

} // namespace ui
