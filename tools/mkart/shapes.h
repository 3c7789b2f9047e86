#pragma once
// The placeholder art's visual language. Every picture is one shape drawn
// into a box, so a worker is told from a structure, and a tree from a
// building, at a glance:
//   structure  a brown house with its name on the wall
//   tree       a trunk under a round crown in the colour; no name
//   fruittree  a tree with fruit dots in the colour in its green crown
//   grove      three trees standing together, crowns in the colour
//   worker     a blue figure with the initial of its type on the chest
//   noble      a purple figure with a crown and an initial
//   crate      a crate in the material's colour with a tag
//   panel      a grey-blue board with its title at the top
//   button     a labelled button (pressed: darker and shifted down)
//   alert      a red disc with a white "!"
//   token      a round badge with a label (effects, seals, clocks, tools)
//   tile       a square of ground with a faint grid and a label
//   plain      the box filled in one colour with a label
//   cursor     an arrow on the colour key (pressed: with a click mark)
//   pointer    a bold outlined arrow pointing one of eight ways; its tip
//              touches the middle of the box's side, or the box's corner,
//              it points to
//   scene      the estate under the sky (the colour): trees on the
//              horizon, the chateau between two houses; no label
#include "tools/mkart/image.h"
#include "tools/mkart/lettering.h"

#include <string>

namespace mkart {

enum class Shape {
    Structure, Tree, FruitTree, Grove, Worker, Noble, Crate, Panel, Button, Alert, Token, Tile, Plain, Cursor, Pointer,
    Scene
};

// False when the name is not a shape's.
bool ParseShape(const std::string& name, Shape& shape);

// The eight ways a pointer points, clockwise from "up": "up", "right_up",
// "right", "right_down", "down", "left_down", "left", "left_up". False when
// the name is none of them.
bool ParseWay(const std::string& name, int& way);

struct ShapeStyle {
    Colour colour;       // main colour of the shape
    std::string label;   // name, initial source or tag
    bool pressed = false;
    // 0 for a still picture; for the frames of an animation the share of
    // the cycle the frame stands at (0..1): figures bob and a bar along the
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
