#include "tools/mkart/shapes.h"

#include <algorithm>
#include <cmath>

namespace mkart {

namespace {

constexpr Colour kInk{24, 20, 16, 255};
constexpr Colour kWhite{255, 255, 255, 255};
constexpr Colour kGold{240, 200, 40, 255};
constexpr double kPi = 3.14159265358979323846;

std::string Initial(const std::string& label)
{
    if (label.empty())
        return "";
    size_t length = 1;
    const auto b = static_cast<unsigned char>(label[0]);
    if (b >= 0xF0)
        length = 4;
    else if (b >= 0xE0)
        length = 3;
    else if (b >= 0xC0)
        length = 2;
    return label.substr(0, std::min(length, label.size()));
}

void Figure(Image& image, Lettering& lettering, int x, int y, int w, int h, Colour body, const std::string& label,
            bool crown)
{
    const double cx = x + w / 2.0;
    const double headR = std::min(w * 0.22, h * 0.14);
    const double headY = y + h * 0.12 + headR + (crown ? h * 0.06 : 0.0);
    const double bodyTop = headY + headR * 0.9;
    const double bodyW = w * 0.62;
    const double bodyH = y + h * 0.78 - bodyTop;
    // Legs, then the body over them, then the head.
    image.FillRect(static_cast<int>(cx - bodyW * 0.3), static_cast<int>(bodyTop + bodyH - 2), static_cast<int>(bodyW * 0.2),
                   static_cast<int>(y + h - (bodyTop + bodyH - 2)), Shade(body, 0.55));
    image.FillRect(static_cast<int>(cx + bodyW * 0.1), static_cast<int>(bodyTop + bodyH - 2), static_cast<int>(bodyW * 0.2),
                   static_cast<int>(y + h - (bodyTop + bodyH - 2)), Shade(body, 0.55));
    image.FillRoundRect(cx - bodyW / 2, bodyTop, bodyW, bodyH, bodyW * 0.25, body);
    image.FillEllipse(cx, headY, headR, headR, Colour{236, 196, 160, 255});
    if (crown) {
        const double top = headY - headR - h * 0.08, base = headY - headR * 0.6;
        image.FillPolygon({cx - headR, base, cx - headR, top + h * 0.03, cx - headR / 2, top + h * 0.06, cx, top,
                           cx + headR / 2, top + h * 0.06, cx + headR, top + h * 0.03, cx + headR, base},
                          kGold);
    }
    lettering.DrawCentred(image, static_cast<int>(cx - bodyW / 2), static_cast<int>(bodyTop),
                          static_cast<int>(bodyW), static_cast<int>(bodyH), Initial(label), 64, kWhite);
}

void House(Image& image, Lettering& lettering, int x, int y, int w, int h, Colour wall, const std::string& label)
{
    const int roofH = h * 2 / 5;
    const int wallTop = y + roofH;
    image.FillRect(x + w / 10, wallTop, w - w / 5, y + h - wallTop, wall);
    image.FrameRect(x + w / 10, wallTop, w - w / 5, y + h - wallTop, std::max(1, w / 40), Shade(wall, 0.6));
    image.FillPolygon({double(x), double(wallTop + 1), x + w / 2.0, double(y), double(x + w), double(wallTop + 1)},
                      Shade(wall, 0.6));
    const int doorW = std::max(2, w / 7), doorH = std::max(3, (y + h - wallTop) * 2 / 5);
    image.FillRect(x + (w - doorW) / 2, y + h - doorH, doorW, doorH, Shade(wall, 0.4));
    lettering.DrawCentred(image, x + w / 10 + 2, wallTop + 1, w - w / 5 - 4, y + h - doorH - wallTop - 1, label, 48,
                          kWhite);
}

// A trunk under a round crown: no walls, no roof and no name, so a tree is
// never taken for a building. Fruit, when given, hangs as dots in the crown.
void Tree(Image& image, int x, int y, int w, int h, Colour crown, const Colour* fruit)
{
    const double cx = x + w / 2.0;
    const double rx = w * 0.46, ry = std::min(h * 0.36, rx * 1.3);
    const double cy = y + ry + 1;
    const int trunkW = std::max(2, w / 6);
    const int trunkTop = static_cast<int>(cy + ry * 0.4);
    constexpr Colour kBark{110, 74, 40, 255};
    image.FillRect(static_cast<int>(cx - trunkW / 2.0), trunkTop, trunkW, y + h - trunkTop, kBark);
    image.FillEllipse(cx, cy, rx, ry, Shade(crown, 0.6));
    image.FillEllipse(cx, cy, rx - 1.5, ry - 1.5, crown);
    image.FillEllipse(cx - rx * 0.25, cy - ry * 0.3, rx * 0.45, ry * 0.35, Shade(crown, 1.2));
    if (!fruit)
        return;
    static constexpr double kDots[][2] = {{-0.5, -0.1}, {0.1, -0.5}, {0.5, -0.15}, {-0.2, 0.35}, {0.35, 0.4}, {0.0, 0.05}};
    const double r = std::max(1.5, std::min(rx, ry) * 0.14);
    for (const auto& dot : kDots)
        image.FillEllipse(cx + dot[0] * rx, cy + dot[1] * ry, r, r, *fruit);
}

// Three trees standing together, the front one overlapping the two behind.
void Grove(Image& image, int x, int y, int w, int h, Colour crown)
{
    const int backW = w * 11 / 20, backH = h * 3 / 4;
    Tree(image, x, y, backW, backH, Shade(crown, 0.85), nullptr);
    Tree(image, x + w - backW, y + h / 20, backW, backH, Shade(crown, 0.85), nullptr);
    Tree(image, x + w / 5, y + h / 4, w * 3 / 5, h - h / 4, crown, nullptr);
}

// The estate seen from the meadow: sky over a line of trees, the chateau in
// the middle and a house on either side, all standing on the same grass.
// The sky takes the colour; nothing carries a name, as a backdrop is a
// place, not a label.
void Scene(Image& image, Lettering& lettering, int x, int y, int w, int h, Colour sky)
{
    const int horizon = y + h * 3 / 5;
    const int bands = 6;
    for (int i = 0; i < bands; ++i) {
        const int top = y + (horizon - y) * i / bands, bottom = y + (horizon - y) * (i + 1) / bands;
        image.FillRect(x, top, w, bottom - top, Shade(sky, 1.0 + 0.06 * i));
    }
    constexpr Colour kTrees{60, 130, 50, 255};
    const double crown = std::max(4.0, h * 0.07);
    for (double cx = x + crown; cx < x + w; cx += crown * 1.6)
        image.FillEllipse(cx, horizon - crown * 0.6, crown, crown, Shade(kTrees, 0.85));
    constexpr Colour kGrass{110, 160, 80, 255};
    image.FillRect(x, horizon, w, y + h - horizon, kGrass);
    image.FillRect(x, horizon, w, std::max(1, h / 60), Shade(kGrass, 0.8));
    // Each building's base lies a little below the horizon, on the grass.
    const int ground = horizon + h / 10;
    const int houseW = w / 8, houseH = h * 3 / 10;
    constexpr Colour kWall{150, 96, 52, 255};
    House(image, lettering, x + w / 8, ground - houseH, houseW, houseH, kWall, "");
    House(image, lettering, x + w * 3 / 4, ground - houseH, houseW, houseH, kWall, "");
    const int chateauW = w / 4, chateauH = h / 2;
    House(image, lettering, x + (w - chateauW) / 2, ground - chateauH, chateauW, chateauH, Colour{150, 150, 160, 255},
          "");
}

void Crate(Image& image, Lettering& lettering, int x, int y, int w, int h, Colour colour, const std::string& label)
{
    const int s = std::min(w, h);
    const int left = x + (w - s) / 2, top = y + (h - s) / 2;
    image.FillRect(left, top, s, s, colour);
    const int plank = std::max(1, s / 10);
    image.FrameRect(left, top, s, s, plank, Shade(colour, 0.6));
    image.FillPolygon({double(left), double(top + plank), double(left + plank), double(top), double(left + s),
                       double(top + s - plank), double(left + s - plank), double(top + s)},
                      Shade(colour, 0.75));
    const int tagW = s * 3 / 4, tagH = std::max(6, s * 2 / 5);
    const int tagX = left + (s - tagW) / 2, tagY = top + (s - tagH) / 2;
    image.FillRect(tagX, tagY, tagW, tagH, Colour{245, 236, 210, 255});
    image.FrameRect(tagX, tagY, tagW, tagH, 1, kInk);
    lettering.DrawCentred(image, tagX + 1, tagY + 1, tagW - 2, tagH - 2, label, 40, kInk);
}

void Arrow(Image& image, int x, int y, int w, int h, Colour fill)
{
    const double s = std::min(w, h) / 32.0;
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
    const double length = std::hypot(tx - cx, ty - cy) * 2;
    const double ux = (tx - cx) * 2 / length, uy = (ty - cy) * 2 / length;
    const double nx = -uy, ny = ux;
    const double size = std::min(w, h);
    auto arrow = [&](double grow) {
        const double head = size * 0.45, headHalf = size * 0.34 + grow, shaftHalf = size * 0.14 + grow;
        const double tipX = tx - ux * (1 - grow) * 1.0, tipY = ty - uy * (1 - grow) * 1.0;
        const double bx = tx - ux * head, by = ty - uy * head;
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

bool ParseShape(const std::string& name, Shape& shape)
{
    static const struct {
        const char* name;
        Shape shape;
    } kNames[] = {{"structure", Shape::Structure}, {"tree", Shape::Tree},     {"fruittree", Shape::FruitTree},
                  {"grove", Shape::Grove},         {"worker", Shape::Worker}, {"noble", Shape::Noble},
                  {"crate", Shape::Crate},         {"panel", Shape::Panel},   {"button", Shape::Button},
                  {"alert", Shape::Alert},         {"token", Shape::Token},   {"tile", Shape::Tile},
                  {"plain", Shape::Plain},         {"cursor", Shape::Cursor},
                  {"pointer", Shape::Pointer},     {"scene", Shape::Scene}};
    for (const auto& entry : kNames)
        if (name == entry.name) {
            shape = entry.shape;
            return true;
        }
    return false;
}

void DrawShape(Image& image, Lettering& lettering, Shape shape, int x, int y, int w, int h, const ShapeStyle& style)
{
    const Colour c = style.colour;
    // Frames of an animation keep a bar at the bottom that shows how far the
    // cycle is; figures bob up and down with it.
    int bob = 0;
    int bar = 0;
    if (style.animated) {
        bar = std::max(2, h / 16);
        h -= bar;
        bob = static_cast<int>(std::lround(std::sin(style.phase * 2 * kPi) * h * 0.04));
    }
    switch (shape) {
    case Shape::Structure:
        House(image, lettering, x, y, w, h, c, style.label);
        break;
    case Shape::Tree:
        Tree(image, x, y, w, h, c, nullptr);
        break;
    case Shape::FruitTree: {
        constexpr Colour kLeaves{60, 130, 50, 255};
        Tree(image, x, y, w, h, kLeaves, &c);
        break;
    }
    case Shape::Grove:
        Grove(image, x, y, w, h, c);
        break;
    case Shape::Worker:
        Figure(image, lettering, x, y - bob, w, h, c, style.label, false);
        break;
    case Shape::Noble:
        Figure(image, lettering, x, y - bob, w, h, c, style.label, true);
        break;
    case Shape::Crate:
        Crate(image, lettering, x, y - bob, w, h, c, style.label);
        break;
    case Shape::Panel: {
        const double radius = std::min(w, h) * 0.06;
        image.FillRoundRect(x, y, w, h, radius, Shade(c, 0.6));
        const int border = std::max(2, std::min(w, h) / 30);
        image.FillRoundRect(x + border, y + border, w - 2 * border, h - 2 * border, radius, c);
        const int titleH = std::min(h / 4, 28);
        lettering.DrawCentred(image, x + border * 2, y + border, w - border * 4, titleH, style.label, 20, kWhite);
        break;
    }
    case Shape::Button: {
        const Colour face = style.pressed ? Shade(c, 0.75) : c;
        const int shift = style.pressed ? std::max(1, h / 12) : 0;
        image.FillRoundRect(x, y, w, h, h * 0.3, Shade(c, 0.45));
        image.FillRoundRect(x + 1, y + 1 + shift, w - 2, h - 3, h * 0.3, face);
        if (!style.pressed)
            image.FillRoundRect(x + 3, y + 2, w - 6, (h - 3) / 2.0, h * 0.25, Colour{255, 255, 255, 60});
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
        const int inset = static_cast<int>(r * 0.3);
        lettering.DrawCentred(image, x + inset, y + inset - bob, w - 2 * inset, h - 2 * inset, style.label, 40, kWhite);
        break;
    }
    case Shape::Tile: {
        image.FillRect(x, y, w, h, c);
        const int step = std::max(8, std::min(w, h) / 8);
        for (int gx = x; gx < x + w; gx += step)
            image.FillRect(gx, y, 1, h, Shade(c, 0.85));
        for (int gy = y; gy < y + h; gy += step)
            image.FillRect(x, gy, w, 1, Shade(c, 0.85));
        lettering.DrawCentred(image, x + w / 8, y + h / 3, w * 3 / 4, h / 3, style.label, 32, Shade(c, 0.55));
        break;
    }
    case Shape::Plain:
        image.FillRect(x, y, w, h, c);
        lettering.DrawCentred(image, x + 2, y + 2, w - 4, h - 4, style.label, 32, kWhite);
        break;
    case Shape::Cursor:
        Arrow(image, x, y, w, h, c);
        if (style.pressed) {
            const double s = std::min(w, h) / 32.0;
            image.FillEllipse(x + 2 * s, y + 2 * s, 4 * s, 4 * s, kGold);
        }
        break;
    case Shape::Pointer:
        Pointer(image, x, y, w, h, c, style.way);
        break;
    case Shape::Scene:
        Scene(image, lettering, x, y, w, h, c);
        break;
    }
    if (style.animated) {
        const int filled = static_cast<int>(std::lround(w * std::clamp(style.phase, 0.0, 1.0)));
        image.FillRect(x, y + h, w, bar, Shade(c, 0.5));
        image.FillRect(x, y + h, std::max(1, filled), bar, Shade(c, 1.5));
    }
}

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
