#pragma once
// The canvas as the recipes see it. A recipe's draw function gets a canvas
// object `c` and calls, with lengths in pixels and angles in degrees:
//
//   path      c:move(x, y)  c:line(x, y)  c:curve(x1, y1, x2, y2, x, y)
//             c:arc(cx, cy, r, from, to) (clockwise)  c:arcback(...)
//             c:close()  c:rect(x, y, w, h[, radius])
//             c:ellipse(cx, cy, rx[, ry])  c:poly{x1, y1, x2, y2, ...}
//   paint     c:fill(paint[, outline, width])
//             c:stroke(paint, width[, {cap=, join=, dash={on, off, ...}}])
//             c:noise(paint, size, seed)   (the path, grained)
//             c:clip()
//   transform c:save()  c:restore()  c:translate(x, y)  c:scale(sx[, sy])
//             c:rotate(degrees)  c:mirror([x])  (about the middle by default)
//   layers    c:layer() ... c:merge([opacity])
//
// Painting consumes the path. A paint is a colour (a palette name or
// {r, g, b[, a]}) or a gradient: {linear = {x0, y0, x1, y1}, stops = ...}
// or {radial = {cx, cy, r} or {cx0, cy0, r0, cx1, cy1, r1}, stops = ...},
// the stops a list of {offset, colour}. Caps are "butt", "round" (the
// default) or "square"; joins "miter", "round" (the default) or "bevel".
//
// The global random(seed) returns a generator g: g() in [0, 1), g(n) a whole
// number from 1 to n, g(a, b) one from a to b; the same seed always gives
// the same numbers.
#include "core/script/lua.h"
#include "tools/mkart/canvas.h"

#include <initializer_list>
#include <string>

namespace mkart {

// Registers the canvas methods and random() in the state.
void OpenCanvasScript(lua_State* L);

// Reads the colour at the stack index, a palette name or {r, g, b[, a]};
// empty when it succeeds, else why not.
std::string ReadColour(lua_State* L, int index, Colour& colour);

// Calls the function at the stack index as draw(c, w, h, extra...) on a
// fresh canvas of w x h and returns what it drew. Script errors propagate;
// a canvas left unusable (an open layer) throws std::runtime_error. The
// canvas object is dead once the call returns, even if the script kept it.
Image DrawByScript(lua_State* L, int function, int w, int h, std::initializer_list<double> extra);

} // namespace mkart
