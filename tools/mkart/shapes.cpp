/*
 * Turns shape and direction names into values and draws the chosen shape into a box of an image.
 * Backings go down first and faces on top, so the order of the fills matters. DrawShape paints the
 * boxes and badges itself and leaves the two arrow kinds to helpers, which build one outline
 * twice: grown for the ink rim, exact for the fill. An animated shape gives up the foot of its box
 * to a progress bar. FlattenToKey is a separate last pass that trades a finished image's alpha for
 * the colour key.
 */
#include "tools/mkart/shapes.h"

#include <algorithm>
#include <cmath>

namespace mkart {

namespace {

constexpr Colour kInk{24, 20, 16, 255};
constexpr Colour kWhite{255, 255, 255, 255};
constexpr double kPi = 3.14159265358979323846;

// Laid out on a 32-unit grid scaled to the box's shorter side, except the tip, which stays one
// pixel in from the top left corner at every size.
void Arrow(Image& image, int x, int y, int w, int h, Colour fill)
{
    const double s = std::min(w, h) / 32.0;
    // The growth is in pixels, not grid units, so the ink rim is about as thick on a large arrow
    // as on a small one.
    auto arrow = [&](double grow) {
        return std::vector<double>{x + 1 - grow, y + 1 - grow * 2, x + 1 - grow, y + 24 * s + grow,
                                   x + 7 * s, y + 18 * s + grow, x + 11 * s, y + 27 * s + grow,
                                   x + 15 * s + grow, y + 25 * s + grow, x + 11 * s + grow, y + 17 * s,
                                   x + 18 * s + grow * 2, y + 17 * s};
    };
    image.FillPolygon(arrow(1.5), kInk);
    image.FillPolygon(arrow(0), fill);
}

// An arrow from the middle of the far side (or the far corner) to the tip on
// the side or corner it points to: a shaft and a broad head, outlined in ink.
void Pointer(Image& image, int x, int y, int w, int h, Colour fill, int way)
{
    // The tip per way, in halves of the box from its centre.
    static constexpr int kTips[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
    const double cx = x + w / 2.0, cy = y + h / 2.0;
    const double tx = cx + kTips[way][0] * w / 2.0, ty = cy + kTips[way][1] * h / 2.0;
    // The tip lies half a length from the centre. In a 40 by 30 box a corner tip is (20, 15) away,
    // so the length is 50 and the unit direction (0.8, 0.6): diagonals follow the box's own slope,
    // not 45 degrees.
    const double length = std::hypot(tx - cx, ty - cy) * 2;
    const double ux = (tx - cx) * 2 / length, uy = (ty - cy) * 2 / length;
    const double nx = -uy, ny = ux;
    const double size = std::min(w, h);
    auto arrow = [&](double grow) {
        const double head = size * 0.45, headHalf = size * 0.34 + grow, shaftHalf = size * 0.14 + grow;
        // The fill's tip stops one pixel inside the box edge; the outline, grown by 1.5, reaches
        // half a pixel past it.
        const double tipX = tx - ux * (1 - grow) * 1.0, tipY = ty - uy * (1 - grow) * 1.0;
        const double bx = tx - ux * head, by = ty - uy * head;
        // At the tail the fill ends two pixels short of the far side and the outline half a pixel
        // short.
        const double sx = tx - ux * (length - 2 + grow), sy = ty - uy * (length - 2 + grow);
        return std::vector<double>{tipX, tipY,
                                   bx + nx * headHalf, by + ny * headHalf,
                                   bx + nx * shaftHalf, by + ny * shaftHalf,
                                   sx + nx * shaftHalf, sy + ny * shaftHalf,
                                   sx - nx * shaftHalf, sy - ny * shaftHalf,
                                   bx - nx * shaftHalf, by - ny * shaftHalf,
                                   bx - nx * headHalf, by - ny * headHalf};
    };
    image.FillPolygon(arrow(1.5), kInk);
    image.FillPolygon(arrow(0), fill);
}

} // namespace

// The index found is also the row of kTips that Pointer reads, so both tables must keep the same
// clockwise order. On an unknown name the caller's value is left as it was.
bool ParseWay(const std::string& name, int& way)
{
    static const char* const kWays[] = {"up",   "right_up",  "right", "right_down",
                                        "down", "left_down", "left",  "left_up"};
    for (int i = 0; i < 8; ++i)
        if (name == kWays[i]) {
            way = i;
            return true;
        }
    return false;
}

// Names match exactly, case included; on failure the output is untouched.
bool ParseShape(const std::string& name, Shape& shape)
{
    static const struct {
        const char* name;
        Shape shape;
    } kNames[] = {{"panel", Shape::Panel}, {"button", Shape::Button}, {"alert", Shape::Alert},
                  {"token", Shape::Token}, {"plain", Shape::Plain}, {"cursor", Shape::Cursor},
                  {"pointer", Shape::Pointer}};
    for (const auto& entry : kNames)
        if (name == entry.name) {
            shape = entry.shape;
            return true;
        }
    return false;
}

// The label is ignored for alerts, cursors and pointers. A pointer's way must be 0 to 7, since it
// indexes a table directly.
void DrawShape(Image& image, Lettering& lettering, Shape shape, int x, int y, int w, int h, const ShapeStyle& style)
{
    const Colour c = style.colour;
    // Frames of an animation keep a bar at the bottom that shows how far the
    // cycle is; figures bob up and down with it.
    int bob = 0;
    int bar = 0;
    if (style.animated) {
        bar = std::max(2, h / 16);
        // Shortening the height here keeps every shape above the bar and makes y + h the bar's top
        // edge after the switch. A height of 64 leaves 60 for the shape and 4 for the bar.
        h -= bar;
        // With 60 pixels left the swing is 2.4, rounded to 2 up at phase 0.25 and 2 down at 0.75;
        // the badges subtract it because y grows downwards.
        bob = static_cast<int>(std::lround(std::sin(style.phase * 2 * kPi) * h * 0.04));
    }
    switch (shape) {
    case Shape::Panel: {
        const double radius = std::min(w, h) * 0.06;
        image.FillRoundRect(x, y, w, h, radius, Shade(c, 0.6));
        // A 300 by 200 panel gets a border of 6 and a bevel of 4.
        const int border = std::max(2, std::min(w, h) / 30);
        image.FillRoundRect(x + border, y + border, w - 2 * border, h - 2 * border, radius, c);
        // A raised board: lit along its top and left edges, shaded along
        // the others, its upper half a touch lighter.
        const int inner = w - 2 * border, innerH = h - 2 * border;
        const int bevel = std::max(1, border / 2 + 1);
        image.FillRoundRect(x + border, y + border, inner, innerH / 2.0, radius, Colour{255, 255, 255, 22});
        image.FillRect(x + border, y + border, inner, bevel, Colour{255, 255, 255, 80});
        // Starts below the top strip so the two highlights do not overlap in the corner.
        image.FillRect(x + border, y + border + bevel, bevel, innerH - bevel, Colour{255, 255, 255, 50});
        image.FillRect(x + border, y + h - border - bevel, inner, bevel, Colour{0, 0, 0, 70});
        image.FillRect(x + w - border - bevel, y + border, bevel, innerH - bevel, Colour{0, 0, 0, 50});
        // A quarter of the height, capped at 28 pixels so tall panels keep a slim title.
        const int titleH = std::min(h / 4, 28);
        lettering.DrawCentred(image, x + border * 2, y + border, w - border * 4, titleH, style.label, 20, kWhite);
        break;
    }
    case Shape::Button: {
        const Colour face = style.pressed ? Shade(c, 0.75) : c;
        const int shift = style.pressed ? std::max(1, h / 12) : 0;
        image.FillRoundRect(x, y, w, h, h * 0.3, Shade(c, 0.45));
        // Unpressed, this leaves one pixel of the dark backing above the face and two below, which
        // reads as the button's edge.
        image.FillRoundRect(x + 1, y + 1 + shift, w - 2, h - 3, h * 0.3, face);
        // Raised, the face is lit above and shaded below; pressed, it sinks
        // and the shade moves to its top.
        if (!style.pressed) {
            image.FillRoundRect(x + 3, y + 2, w - 6, (h - 3) / 2.0, h * 0.25, Colour{255, 255, 255, 60});
            image.FillRoundRect(x + 3, y + (h - 3) * 0.62, w - 6, (h - 3) * 0.34, h * 0.2, Colour{0, 0, 0, 40});
        } else {
            image.FillRoundRect(x + 3, y + 1 + shift, w - 6, (h - 3) * 0.3, h * 0.2, Colour{0, 0, 0, 50});
        }
        // Moves by the same shift as the face, so caption and button sink together.
        lettering.DrawCentred(image, x + h / 4, y + shift, w - h / 2, h - 2, style.label, 28, kWhite);
        break;
    }
    case Shape::Alert: {
        const double r = std::min(w, h) / 2.0 - 1;
        image.FillEllipse(x + w / 2.0, y + h / 2.0 - bob, r, r, Shade(c, 0.6));
        image.FillEllipse(x + w / 2.0, y + h / 2.0 - bob, r * 0.85, r * 0.85, c);
        lettering.DrawCentred(image, x, y - bob, w, h, "!", 96, kWhite);
        break;
    }
    case Shape::Token: {
        const double r = std::min(w, h) / 2.0 - 1;
        image.FillEllipse(x + w / 2.0, y + h / 2.0 - bob, r, r, Shade(c, 0.6));
        image.FillEllipse(x + w / 2.0, y + h / 2.0 - bob, r * 0.86, r * 0.86, c);
        // For a 64-pixel badge the radius is 31 and the inset 9, giving the label a 46-pixel
        // square.
        const int inset = static_cast<int>(r * 0.3);
        lettering.DrawCentred(image, x + inset, y + inset - bob, w - 2 * inset, h - 2 * inset, style.label, 40, kWhite);
        break;
    }
    case Shape::Plain:
        image.FillRect(x, y, w, h, c);
        lettering.DrawCentred(image, x + 2, y + 2, w - 4, h - 4, style.label, 32, kWhite);
        break;
    case Shape::Cursor:
        // Held down, the arrow greys as a pressed button does; nothing is
        // added at its tip, where the player looks.
        Arrow(image, x, y, w, h, style.pressed ? Shade(c, 0.78) : c);
        break;
    case Shape::Pointer:
        Pointer(image, x, y, w, h, c, style.way);
        break;
    }
    if (style.animated) {
        // Only the bar needs the clamp, as the sine above accepts any phase.
        const int filled = static_cast<int>(std::lround(w * std::clamp(style.phase, 0.0, 1.0)));
        image.FillRect(x, y + h, w, bar, Shade(c, 0.5));
        // At least one pixel is lit, so the bar shows a mark even at phase 0.
        image.FillRect(x, y + h, std::max(1, filled), bar, Shade(c, 1.5));
    }
}

// Run it once, after all drawing: key pixels are themselves opaque, so a second pass would take
// them for drawn ones and change their green to 1.
void FlattenToKey(Image& image)
{
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const Colour c = image.At(x, y);
            if (c.a < 128) {
                image.Set(x, y, kColourKey);
                continue;
            }
            // A drawn pixel never reads as the key.
            const bool keyLike = c.r >= 248 && c.g == 0 && c.b >= 248;
            image.Set(x, y, Colour{c.r, static_cast<uint8_t>(keyLike ? 1 : c.g), c.b, 255});
        }
}

} // namespace mkart
