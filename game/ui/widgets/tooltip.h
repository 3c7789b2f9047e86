#pragma once
// The tooltip the screen manager places at the mouse.
#include "game/ui/widgets/window.h"

class TText;

namespace ui {

class CTooltip : public CWindowClass<CTooltip, CWindow> {
public:
    static constexpr char kClassName[] = "CTooltip";

    // Finds the text "Text_Message".
    void PostCreate(TWindowStyle& description) override;
    void SetText(const TString& text);

private:
    // A child, not owned.
    TText* mText = nullptr;
};

} // namespace ui
