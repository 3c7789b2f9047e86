#pragma once
// The objective list of the level screen: up to four lines, one per
// objective the level shows, and the holder of the social-network button,
// which fades in a second after the screen comes up while the client is on.
#include "game/ui/widgets/window.h"

class TText;

namespace engine {
class CObjective;
} // namespace engine

namespace ui {

class CObjectiveMain;

class CObjectives : public CWindowClass<CObjectives, CWindow> {
public:
    static constexpr char kClassName[] = "CObjectives";
    static constexpr int kLineCount = 4;

    void PostCreate(TWindowStyle& description) override;
    bool OnTimer() override;
    // The check anchor of the line showing the objective; (0, 0) when no
    // line shows it.
    virtual TPoint GetObjectiveAnchor(engine::CObjective* objective);

    CObjectiveMain* GetLine(int index) const { return mLines[index]; }
    float GetSocialAlpha() const { return mSocialAlpha; }

private:
    // Line 0 stays; each next line follows the previous one on its row when
    // it fits in the window's width, else starts a new row.
    void LayOutLines();
    // The appeal the royal seal asks, on the row under the last line shown:
    // beside the appeal objective's own number, it says which is which.
    void ShowSeal(const CObjectiveMain* last);

    CFrameClock mClock;
    float mDelta = 0.0f;
    TWindow* mSocialHolder = nullptr;
    float mSocialDelay = -1.0f;
    float mSocialAlpha = 0.0f;
    CObjectiveMain* mLines[kLineCount] = {};
    TWindow* mTitle = nullptr;
    TText* mSeal = nullptr;
};

} // namespace ui
