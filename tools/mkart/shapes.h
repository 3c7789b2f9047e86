#pragma once
// The interface's shapes, for pictures a recipe does not draw itself. Each
// is one shape drawn into a box:
//   panel      a raised grey-blue board with its title at the top
//   button     a labelled button (pressed: darker and shifted down)
//   alert      a red disc with a white "!"
//   token      a round badge with a label
//   plain      the box filled in one colour with a label
//   cursor     an arrow on the colour key (pressed: with a click mark)
//   pointer    a bold outlined arrow pointing one of eight ways; its tip
//              touches the middle of the box's side, or the box's corner,
//              it points to
#include "tools/mkart/image.h"
#include "tools/mkart/lettering.h"

#include <string>

namespace mkart {

enum class Shape { Panel, Button, Alert, Token, Plain, Cursor, Pointer };

// False when the name is not a shape's.
bool ParseShape(const std::string& name, Shape& shape);

// The eight ways a pointer points, clockwise from "up": "up", "right_up",
// "right", "right_down", "down", "left_down", "left", "left_up". False when
// the name is none of them.
bool ParseWay(const std::string& name, int& way);

struct ShapeStyle {
    Colour colour;       // main colour of the shape
    std::string label;   // caption
    bool pressed = false;
    // 0 for a still picture; for the frames of an animation the share of
    // the cycle the frame stands at (0..1): badges bob and a bar along the
    // bottom edge fills, so every frame differs from its neighbours.
    double phase = 0.0;
    bool animated = false;
    // The way a pointer points, 0 (up) to 7 (left-up) clockwise.
    int way = 0;
};

void DrawShape(Image& image, Lettering& lettering, Shape shape, int x, int y, int w, int h, const ShapeStyle& style);

// The colour key of images drawn without alpha: pixels of this colour are
// transparent (the software mouse cursor is keyed this way).
constexpr Colour kColourKey{255, 0, 255, 255};

// Turns every pixel at least half covered opaque and every other one into
// the colour key.
void FlattenToKey(Image& image);

} // namespace mkart
