#pragma once
// One line of the objective list: the objective's description, its check
// mark and, for the money goal, a coin.
#include "game/ui/widgets/window.h"

class TText;

namespace engine {
class CObjective;
} // namespace engine

namespace ui {

class CObjectiveMain : public CWindowClass<CObjectiveMain, CWindow> {
public:
    static constexpr char kClassName[] = "CObjectiveMain";

    void PostCreate(TWindowStyle& description) override;
    // Shows the objective: its text by kind and its check mark, the line as
    // wide as its text. An objective whose request has not come due yet
    // hides the line.
    virtual void SetObjective(engine::CObjective* objective);
    // The middle of the check mark's bottom edge, in screen pixels.
    virtual TPoint GetCheckAnchor();
    virtual engine::CObjective* GetObjective();

    // The line's text for the objective.
    TString DescribeObjective(const engine::CObjective& objective);

private:
    // The description starts at the x; its y stays.
    void MoveDescription(int x);

    TText* mDescription = nullptr;
    TWindow* mChecked = nullptr;
    TWindow* mUnchecked = nullptr;
    TWindow* mCoin = nullptr;
    engine::CObjective* mObjective = nullptr;
};

} // namespace ui
