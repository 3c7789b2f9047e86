#pragma once
// What the menus and dialogs share beside the full-screen cover
// (ui::DrawScreenCover): the cover's colour blended between two colours as a
// screen fades in and out.
#include "core/platform/color.h"

namespace ui {

// The colour the amount of the way from one colour to the other, channel by
// channel.
TColor BlendColour(const TColor& from, const TColor& to, float amount);

} // namespace ui
