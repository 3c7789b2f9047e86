#pragma once
// The opening and closing of a dialog or screen: a fade value moving at its
// rate per second, with the veil (or the screen's cover) following it and,
// where there is one, the background sliding into its place as it opens.
#include "core/platform/color.h"
#include "core/platform/vec.h"

class TWindow;

namespace ui {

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
    // Advances by rate x step, at most 1; true when the value fell below 0
    // (it is then 0).
    bool Advance(float step);
    // The veil and the background's place (whole pixels) follow the value;
    // no background, nothing moves.
    void Apply(TWindow* background);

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
