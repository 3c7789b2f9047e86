#pragma once
// The opening and closing of a dialog or screen: a fade value moving at its
// rate per second, with the veil (or the screen's cover) following it and,
// where there is one, the background sliding into its place as it opens.
#include "core/platform/color.h"
#include "core/platform/vec.h"

class TWindow;

namespace ui {

class CFrameClock;
class CWindow;

class CDialogFade {
public:
    explicit CDialogFade(float rate) : mFadeRate(rate) { }

    // The background's scripted place becomes the end of its slide; the
    // slide starts the given pixels above it (below it for a negative
    // rise).
    void SetSlide(const TWindow* background, float rise);
    // Starts opening from nothing at the rate, the veil growing to the
    // colour.
    void StartOpening(float rate, const TColor& veil);
    // Starts opening from nothing at the rate, the veil going from one
    // colour to the other.
    void StartOpening(float rate, const TColor& from, const TColor& to);
    // Starts opening a whole screen: it comes out of black at the rate.
    void StartFromBlack(float rate);
    // Opens the screen coming out of black in a second on the clock, which
    // starts now, takes the first step at once and starts the frame timer.
    void OpenFromBlack(CWindow& screen, CFrameClock& clock);
    // Advances by rate x step, at most 1; true when the value fell below 0
    // (it is then 0).
    bool Advance(float step);
    // The veil and the background's place (whole pixels) follow the value;
    // no background, nothing moves.
    void Apply(TWindow* background);
    // One frame of a dialog's fade. When the fade ends, the dialog's
    // fade-end step runs, which may hide it or take it off the screen, so
    // nothing of it is touched after; true then. Otherwise the background
    // and the alpha of the dialog's subtree follow the value.
    template <class Dialog>
    bool Step(Dialog& dialog, float step, TWindow* background)
    {
        if (Advance(step)) {
            dialog.OnFadedOut();
            return true;
        }
        Apply(background);
        dialog.SetSubtreeAlpha(mFade);
        return false;
    }

    bool IsOpening() const { return mFadeRate > 0.0f; }
    bool IsClosing() const { return mFadeRate < 0.0f; }
    // Still opening or closing: the veil and the background move.
    bool IsMoving() const { return IsOpening() ? mFade < 1.0f : IsClosing(); }

    float mFade = 0.0f;
    float mFadeRate;
    TColor mDim;
    TColor mDimFrom;
    TColor mDimTo;
    TVec2 mPos;
    TVec2 mPosFrom;
    TVec2 mPosTo;
};

} // namespace ui
