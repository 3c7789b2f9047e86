/*
 * Binds Canvas to Lua, so that a recipe's draw function paints through method calls on an object.
 * OpenCanvasScript must run first: it stores the metatable that DrawByScript puts on a userdata
 * whose Handle points at a canvas on the C++ stack. A script's call enters through Call, which
 * finds the canvas, lets a small body read the arguments and draw, and turns a failure into a Lua
 * error. Paint arguments go through ReadPaint and ReadColour, which report problems as text and
 * leave the Lua stack as they found it. DrawByScript copies out the pixels before the handle is
 * cleared.
 */
#include "tools/mkart/canvasscript.h"

#include "core/script/auxlib.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace mkart {

namespace {

// The registry key of the canvas objects' metatable.
constexpr const char* kCanvasType = "mkart.canvas";

// What a canvas object holds: null once its draw function has returned.
struct Handle {
    // Not owned: the canvas is a local of DrawByScript, so the metatable needs no finaliser to
    // free it.
    Canvas* canvas;
};

// Accepts the first argument only if its metatable is the very table kept in the registry, so
// another library's userdata is refused before its memory is read as a Handle. lua_getmetatable
// pushes nothing when it returns 0, which is why the two pops belong inside the branch.
Canvas& CheckCanvas(lua_State* L)
{
    auto* handle = static_cast<Handle*>(lua_touserdata(L, 1));
    bool ours = false;
    if (handle && lua_getmetatable(L, 1)) {
        lua_pushstring(L, kCanvasType);
        lua_rawget(L, LUA_REGISTRYINDEX);
        ours = lua_rawequal(L, -1, -2) != 0;
        lua_pop(L, 2);
    }
    if (!ours)
        luaL_error(L, "a canvas method needs a canvas: call it as c:name(...)");
    // Tested after the type, since the handle may be read only once it is known to be ours. A
    // script that kept `c` in a global ends up here.
    if (!handle->canvas)
        luaL_error(L, "the canvas is no longer drawn on: its draw function has returned");
    return *handle->canvas;
}

// Raises a Lua error for a missing or unsuitable argument. It also takes a string that converts to
// a number, as luaL_checknumber does, whereas values inside tables must be real numbers.
double Number(lua_State* L, int index) { return luaL_checknumber(L, index); }

// Appends the gradient's stops to the paint and returns an error text, empty on success. The index
// must be absolute, because the key is pushed before the table at that index is read. The list
// ends at its first nil.
std::string ReadStops(lua_State* L, int index, Paint& paint)
{
    lua_pushstring(L, "stops");
    lua_gettable(L, index);
    std::string error;
    if (!lua_istable(L, -1))
        error = "a gradient needs stops = {{offset, colour}, ...}";
    for (int i = 1; error.empty(); ++i) {
        lua_rawgeti(L, -1, i);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            break;
        }
        if (!lua_istable(L, -1)) {
            error = "a gradient's stop is {offset, colour}";
        } else {
            const int stop = lua_gettop(L);
            lua_rawgeti(L, stop, 1);
            // -1 stands for an offset that is no number, so the range test below rejects it. That
            // test is written as a negation so that a NaN fails too.
            const double offset = lua_type(L, -1) == LUA_TNUMBER ? lua_tonumber(L, -1) : -1;
            lua_pop(L, 1);
            lua_rawgeti(L, stop, 2);
            Colour colour;
            error = ReadColour(L, lua_gettop(L), colour);
            lua_pop(L, 1);
            if (error.empty() && !(offset >= 0 && offset <= 1))
                error = "a gradient stop's offset lies between 0 and 1";
            // This also runs for a bad stop, but the error then ends the loop and CheckPaint
            // raises it instead of returning the paint.
            paint.stops.emplace_back(offset, colour);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    if (error.empty() && paint.stops.size() < 2)
        error = "a gradient needs at least two stops";
    return error;
}

// Reads the numbers of a gradient's geometry; how many there were, or -1.
int ReadGeometry(lua_State* L, int index, double* out)
{
    // Counts up to the first nil: {10, 20, 30} fills out[0] to out[2] and returns 3. A seventh
    // value or one that is no number gives -1, so `out` needs room for six.
    int count = 0;
    for (;; ++count) {
        lua_rawgeti(L, index, count + 1);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            return count;
        }
        if (count == 6 || lua_type(L, -1) != LUA_TNUMBER) {
            lua_pop(L, 1);
            return -1;
        }
        out[count] = lua_tonumber(L, -1);
        lua_pop(L, 1);
    }
}

// A colour or a gradient table at the index; empty when it reads.
std::string ReadPaint(lua_State* L, int index, Paint& paint)
{
    if (lua_istable(L, index)) {
        // Linear is looked up first and wins if a table has both fields. A table with neither
        // falls through to the end and is read as a plain colour.
        for (const char* kind : {"linear", "radial"}) {
            lua_pushstring(L, kind);
            lua_gettable(L, index);
            if (lua_isnil(L, -1)) {
                lua_pop(L, 1);
                continue;
            }
            const bool linear = std::strcmp(kind, "linear") == 0;
            const int count = lua_istable(L, -1) ? ReadGeometry(L, lua_gettop(L), paint.geometry) : -1;
            lua_pop(L, 1);
            if (linear && count == 4) {
                paint.kind = Paint::Kind::Linear;
            } else if (!linear && (count == 3 || count == 6)) {
                paint.kind = Paint::Kind::Radial;
                if (count == 3) {
                    const double cx = paint.geometry[0], cy = paint.geometry[1], r = paint.geometry[2];
                    // The short form is a gradient from the centre outwards: {50, 40, 30} becomes
                    // {50, 40, 0, 50, 40, 30}. The values go through a second array because the
                    // paint's own first three are being replaced.
                    const double full[6] = {cx, cy, 0, cx, cy, r};
                    std::memcpy(paint.geometry, full, sizeof full);
                }
            } else {
                return linear ? "linear = {x0, y0, x1, y1}" : "radial = {cx, cy, r} or {cx0, cy0, r0, cx1, cy1, r1}";
            }
            return ReadStops(L, index, paint);
        }
    }
    paint.kind = Paint::Kind::Solid;
    return ReadColour(L, index, paint.colour);
}

// Turns the error text into a Lua argument error, so that a method body goes on only with a
// complete paint.
Paint CheckPaint(lua_State* L, int index)
{
    Paint paint;
    const std::string error = ReadPaint(L, index, paint);
    if (!error.empty())
        luaL_argerror(L, index, error.c_str());
    return paint;
}

// In this and the following bodies index 1 is the canvas itself, so the script's first argument is
// at index 2.
void Move(lua_State* L, Canvas& c) { c.MoveTo(Number(L, 2), Number(L, 3)); }
void Line(lua_State* L, Canvas& c) { c.LineTo(Number(L, 2), Number(L, 3)); }
void Curve(lua_State* L, Canvas& c)
{
    c.CurveTo(Number(L, 2), Number(L, 3), Number(L, 4), Number(L, 5), Number(L, 6), Number(L, 7));
}
void ArcMethod(lua_State* L, Canvas& c) { c.Arc(Number(L, 2), Number(L, 3), Number(L, 4), Number(L, 5), Number(L, 6)); }
void ArcBackMethod(lua_State* L, Canvas& c)
{
    c.ArcBack(Number(L, 2), Number(L, 3), Number(L, 4), Number(L, 5), Number(L, 6));
}
void CloseMethod(lua_State*, Canvas& c) { c.Close(); }
void Rect(lua_State* L, Canvas& c)
{
    c.Rectangle(Number(L, 2), Number(L, 3), Number(L, 4), Number(L, 5), luaL_optnumber(L, 6, 0));
}
void EllipseMethod(lua_State* L, Canvas& c)
{
    // A missing ry takes the value of rx, so c:ellipse(50, 50, 20) draws a circle of radius 20.
    const double rx = Number(L, 4);
    c.Ellipse(Number(L, 2), Number(L, 3), rx, luaL_optnumber(L, 5, rx));
}

// Adds a closed outline to the path: {0, 0, 10, 0, 10, 10} has n = 6 and becomes one MoveTo, two
// LineTo and a Close. An odd count would leave an x without its y, and fewer than three points
// enclose nothing.
void Poly(lua_State* L, Canvas& c)
{
    luaL_checktype(L, 2, LUA_TTABLE);
    const int n = luaL_getn(L, 2);
    if (n < 6 || n % 2 != 0)
        luaL_argerror(L, 2, "a polygon is a list of at least three x, y pairs");
    for (int i = 1; i <= n; i += 2) {
        lua_rawgeti(L, 2, i);
        lua_rawgeti(L, 2, i + 1);
        if (lua_type(L, -2) != LUA_TNUMBER || lua_type(L, -1) != LUA_TNUMBER)
            luaL_argerror(L, 2, "a polygon's points are numbers");
        const double x = lua_tonumber(L, -2), y = lua_tonumber(L, -1);
        lua_pop(L, 2);
        if (i == 1)
            c.MoveTo(x, y);
        else
            c.LineTo(x, y);
    }
    c.Close();
}

// With an outline, both paints and the width are read before anything is drawn, so a bad argument
// leaves the canvas untouched. The fill keeps the path for the stroke, which then consumes it;
// without `keep` there would be nothing left to outline.
void FillMethod(lua_State* L, Canvas& c)
{
    const Paint paint = CheckPaint(L, 2);
    if (lua_isnoneornil(L, 3)) {
        c.Fill(paint);
        return;
    }
    const Paint outline = CheckPaint(L, 3);
    StrokeStyle style;
    style.width = luaL_optnumber(L, 4, 1.0);
    c.Fill(paint, true);
    c.Stroke(outline, style);
}

// Maps a string field of an options table to an enum value. Names and values are paired by
// position, so the two arrays must stay in the same order; the shared N makes the compiler reject
// different lengths.
template <typename Value, size_t N>
Value Choice(lua_State* L, int table, const char* field, const char* const (&names)[N], const Value (&values)[N],
             Value fallback)
{
    lua_pushstring(L, field);
    lua_gettable(L, table);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return fallback;
    }
    // A value that is not a string is treated as an empty name, which matches none of the choices
    // and so ends in the error below.
    const char* name = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "";
    for (size_t i = 0; i < N; ++i)
        if (std::strcmp(name, names[i]) == 0) {
            lua_pop(L, 1);
            return values[i];
        }
    lua_pop(L, 1);
    luaL_error(L, "stroke: unknown %s \"%s\"", field, name);
    return fallback;
}

// Reads the options over StrokeStyle's defaults, so a field the recipe leaves out keeps its
// default.
void StrokeMethod(lua_State* L, Canvas& c)
{
    const Paint paint = CheckPaint(L, 2);
    StrokeStyle style;
    style.width = Number(L, 3);
    if (!lua_isnoneornil(L, 4)) {
        luaL_checktype(L, 4, LUA_TTABLE);
        static const char* const kCaps[] = {"butt", "round", "square"};
        static const LineCap kCapValues[] = {LineCap::Butt, LineCap::Round, LineCap::Square};
        static const char* const kJoins[] = {"miter", "round", "bevel"};
        static const LineJoin kJoinValues[] = {LineJoin::Miter, LineJoin::Round, LineJoin::Bevel};
        style.cap = Choice(L, 4, "cap", kCaps, kCapValues, style.cap);
        style.join = Choice(L, 4, "join", kJoins, kJoinValues, style.join);
        lua_pushstring(L, "dash");
        lua_gettable(L, 4);
        if (lua_istable(L, -1)) {
            // The list ends at the first entry that is not a number. A dash field that is no table
            // is passed over and the line stays solid.
            for (int i = 1;; ++i) {
                lua_rawgeti(L, -1, i);
                if (lua_type(L, -1) != LUA_TNUMBER) {
                    lua_pop(L, 1);
                    break;
                }
                style.dashes.push_back(lua_tonumber(L, -1));
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);
        for (double d : style.dashes)
            if (!(d >= 0))
                luaL_error(L, "stroke: dash lengths are not negative");
    }
    c.Stroke(paint, style);
}

// The size test is negated so that a NaN is refused along with sizes out of range.
void NoiseMethod(lua_State* L, Canvas& c)
{
    const Paint paint = CheckPaint(L, 2);
    const double size = Number(L, 3);
    const double seed = Number(L, 4);
    if (!(size >= 0.5 && size <= 4096))
        luaL_argerror(L, 3, "the grain's size lies between 0.5 and 4096 pixels");
    // Going through int64_t gives negative seeds a defined result, since converting a negative
    // double straight to an unsigned type has none: -1 becomes 4294967295. A fraction is dropped,
    // so 7.9 and 7 give the same grain.
    c.Noise(paint, size, static_cast<uint32_t>(static_cast<int64_t>(seed)));
}

void ClipMethod(lua_State*, Canvas& c) { c.Clip(); }
void SaveMethod(lua_State*, Canvas& c) { c.Save(); }
void RestoreMethod(lua_State*, Canvas& c) { c.Restore(); }
void TranslateMethod(lua_State* L, Canvas& c) { c.Translate(Number(L, 2), Number(L, 3)); }
void ScaleMethod(lua_State* L, Canvas& c)
{
    // One factor scales both axes alike.
    const double sx = Number(L, 2);
    c.Scale(sx, luaL_optnumber(L, 3, sx));
}
void RotateMethod(lua_State* L, Canvas& c) { c.Rotate(Number(L, 2)); }
// Dividing by 2.0 keeps the half pixel of an odd width: a canvas 101 wide mirrors about 50.5.
void MirrorMethod(lua_State* L, Canvas& c) { c.Mirror(luaL_optnumber(L, 2, c.Width() / 2.0)); }
void LayerMethod(lua_State*, Canvas& c) { c.BeginLayer(); }
void MergeMethod(lua_State* L, Canvas& c) { c.EndLayer(luaL_optnumber(L, 2, 1.0)); }

using Method = void (*)(lua_State*, Canvas&);

// Runs one method; a failure of the canvas becomes a script error at the
// recipe's line.
template <Method Body>
int Call(lua_State* L)
{
    // The body is a template argument, so each method gets a plain C function of its own that Lua
    // can call without an upvalue to tell it which body to run.
    Canvas& canvas = CheckCanvas(L);
    std::string failure;
    try {
        Body(L, canvas);
        // Asked after every method, because Canvas records a failure instead of throwing it. The
        // error thus surfaces at the script call that caused it, not at the end of the drawing.
        failure = canvas.Failure();
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // Raised after the try block, so the C++ exception is over before Lua takes control.
    if (!failure.empty())
        return luaL_error(L, "drawing failed: %s", failure.c_str());
    return 0;
}

// Runs a generator made by RandomFunction, whose Sequence is the closure's first upvalue. The
// number is drawn before the arguments are looked at, so every call advances the sequence by
// exactly one step, whatever form it takes.
int Generate(lua_State* L)
{
    auto* sequence = static_cast<Sequence*>(lua_touserdata(L, lua_upvalueindex(1)));
    const double r = sequence->Next();
    switch (lua_gettop(L)) {
    case 0:
        lua_pushnumber(L, r);
        break;
    case 1: {
        const int n = luaL_checkint(L, 1);
        luaL_argcheck(L, n >= 1, 1, "the interval is empty");
        // As r is below 1, the result stays within 1 to n: for n = 6, r = 0 gives 1 and r = 0.99
        // gives floor(5.94) + 1 = 6.
        lua_pushnumber(L, std::floor(r * n) + 1);
        break;
    }
    default: {
        const int low = luaL_checkint(L, 1), high = luaL_checkint(L, 2);
        luaL_argcheck(L, low <= high, 2, "the interval is empty");
        // Both ends are included: for -2 and 2, r = 0.5 gives -2 + floor(2.5) = 0. The width is
        // computed as a double because high - low + 1 can exceed an int.
        lua_pushnumber(L, low + std::floor(r * (static_cast<double>(high) - low + 1)));
        break;
    }
    }
    return 1;
}

// Builds the Sequence inside memory that Lua owns and ties it to the closure, so each generator
// has its own state and is collected with it. No destructor is run, and none is needed while
// Sequence holds just an integer.
int RandomFunction(lua_State* L)
{
    const double seed = luaL_checknumber(L, 1);
    new (lua_newuserdata(L, sizeof(Sequence))) Sequence(static_cast<uint32_t>(static_cast<int64_t>(seed)));
    lua_pushcclosure(L, Generate, 1);
    return 1;
}

} // namespace

// Works on a copy at the top of the stack, so the index may be relative and one pop clears up on
// each way out. `colour` is written only on success.
std::string ReadColour(lua_State* L, int index, Colour& colour)
{
    lua_pushvalue(L, index);
    if (lua_type(L, -1) == LUA_TSTRING) {
        // Copied before the pop, after which Lua no longer has to keep the string alive.
        const std::string key = lua_tostring(L, -1);
        lua_pop(L, 1);
        lua_getglobal(L, "palette");
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            return "there is no palette table for the colour \"" + key + "\"";
        }
        lua_pushstring(L, key.c_str());
        lua_gettable(L, -2);
        // Drops the palette from under the entry, leaving one value on the stack as in the case of
        // a direct table. The entry must itself be a table; a name that refers to another name is
        // refused.
        lua_remove(L, -2);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            return "the palette has no colour \"" + key + "\"";
        }
    }
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return "a colour is a palette name or a table {r, g, b[, a]}";
    }
    int channel[4] = {0, 0, 0, 255};
    for (int i = 0; i < 4; ++i) {
        lua_rawgeti(L, -1, i + 1);
        // Only the fourth channel may be missing, and alpha then stays 255: {255, 128, 0} is
        // opaque. A missing blue becomes -1 and fails the range test.
        if (lua_isnil(L, -1) && i == 3) {
            lua_pop(L, 1);
            break;
        }
        const double v = lua_type(L, -1) == LUA_TNUMBER ? lua_tonumber(L, -1) : -1;
        lua_pop(L, 1);
        if (!(v >= 0 && v <= 255) || v != std::floor(v)) {
            lua_pop(L, 1);
            return "a colour holds three or four whole numbers from 0 to 255";
        }
        channel[i] = static_cast<int>(v);
    }
    lua_pop(L, 1);
    colour = Colour{static_cast<uint8_t>(channel[0]), static_cast<uint8_t>(channel[1]),
                    static_cast<uint8_t>(channel[2]), static_cast<uint8_t>(channel[3])};
    return {};
}

// Builds the table of methods inside the metatable and the metatable inside the registry, so the
// three kinds of settable close from the inside out and leave the stack level.
void OpenCanvasScript(lua_State* L)
{
    static const luaL_reg kMethods[] = {
        {"move", Call<Move>},
        {"line", Call<Line>},
        {"curve", Call<Curve>},
        {"arc", Call<ArcMethod>},
        {"arcback", Call<ArcBackMethod>},
        {"close", Call<CloseMethod>},
        {"rect", Call<Rect>},
        {"ellipse", Call<EllipseMethod>},
        {"poly", Call<Poly>},
        {"fill", Call<FillMethod>},
        {"stroke", Call<StrokeMethod>},
        {"noise", Call<NoiseMethod>},
        {"clip", Call<ClipMethod>},
        {"save", Call<SaveMethod>},
        {"restore", Call<RestoreMethod>},
        {"translate", Call<TranslateMethod>},
        {"scale", Call<ScaleMethod>},
        {"rotate", Call<RotateMethod>},
        {"mirror", Call<MirrorMethod>},
        {"layer", Call<LayerMethod>},
        {"merge", Call<MergeMethod>},
    };
    lua_pushstring(L, kCanvasType);
    lua_newtable(L);
    lua_pushstring(L, "__index");
    lua_newtable(L);
    for (const luaL_reg& method : kMethods) {
        lua_pushstring(L, method.name);
        lua_pushcfunction(L, method.func);
        lua_settable(L, -3);
    }
    lua_settable(L, -3);
    lua_settable(L, LUA_REGISTRYINDEX);
    lua_register(L, "random", RandomFunction);
}

Image DrawByScript(lua_State* L, int function, int w, int h, std::initializer_list<double> extra)
{
    // Makes a relative index absolute before the pushes below shift it: with three values on the
    // stack, -1 becomes 3. Pseudo-indices, at or below LUA_REGISTRYINDEX, do not move and are left
    // alone.
    if (function < 0 && function > LUA_REGISTRYINDEX)
        function = lua_gettop(L) + function + 1;
    Canvas canvas(w, h);
    // The object stays on the stack below the call, so the collector cannot
    // take it while the handle is reset.
    auto* handle = static_cast<Handle*>(lua_newuserdata(L, sizeof(Handle)));
    handle->canvas = &canvas;
    // However the call ends, a canvas the script kept reaches nothing.
    struct Release {
        Handle* handle;
        // Declared after the canvas, so this runs before the canvas is destroyed and the handle
        // does not point at a dead object.
        ~Release() { handle->canvas = nullptr; }
    } release{handle};
    lua_pushstring(L, kCanvasType);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_setmetatable(L, -2);
    lua_pushvalue(L, function);
    lua_pushvalue(L, -2);
    lua_pushnumber(L, w);
    lua_pushnumber(L, h);
    for (double value : extra)
        lua_pushnumber(L, value);
    // The call is unprotected, so a script error passes to whoever called DrawByScript. One extra
    // value makes four arguments; results are discarded.
    lua_call(L, 3 + static_cast<int>(extra.size()), 0);
    lua_pop(L, 1);
    return canvas.ToImage();
}

} // namespace mkart
