#pragma once
// One medal of the medal cabinet: a plain framework button (none of the game
// button's caption, sounds or not-in-use mark) that shows the info box while
// the mouse is over it.
#include "game/ui/widgets/button.h"

#include <cstdint>

namespace ui {

class CMedal : public CWindowClass<CMedal, CButton> {
public:
    static constexpr char kClassName[] = "CMedal";

    static constexpr int kMedalCount = 25;

    // Only the framework button's set-up applies.
    void PostCreate(TWindowStyle& description) override;
    bool OnMouseMove(TPoint point) override;

    void SetMedal(int32_t medal) { mMedal = medal; }
    int32_t GetMedal() const { return mMedal; }

private:
    int32_t mMedal = 0;
};

// The text of a medal: its description label from the string table with the
// first "*" replaced by its parameter as a number.
TString GetMedalText(CWindow& window, int32_t medal);

} // namespace ui
