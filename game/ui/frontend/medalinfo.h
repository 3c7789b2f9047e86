#pragma once
// The info box of the medal cabinet: the text of the medal button under the
// mouse, placed beside the button with a pointer picture on the side facing
// it. It fades in and out in a third of a second of real time.
#include "game/ui/widgets/infobox.h"

namespace ui {

class CMedal;

class CMedalInfo : public CWindowClass<CMedalInfo, CInfoBox> {
public:
    static constexpr char kClassName[] = "CMedalInfo";

    void PostCreate(TWindowStyle& description) override;

    // Fills the box with the button's medal and places it beside the button;
    // it does not show it.
    virtual void SetMedal(CMedal* medal);

private:
    // Left, up, right, down.
    TPointers mPointers{};
    TWindow* mText = nullptr;
    CMedal* mMedal = nullptr;
};

} // namespace ui
