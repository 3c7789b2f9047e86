// The math library and the global `__pow', which the `^' operator reaches
// for numeric strings (on two numbers `^' is exclusive or).

#include "core/script/auxlib.h"
#include "core/script/lualib.h"
#include "core/script/vm.h"
#include "port/system/runtimerand.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kRadiansPerDegree = 0.017453292519943295;

template <double (*F)(double)>
int Unary(lua_State* L)
{
    lua_pushnumber(L, F(luaL_checknumber(L, 1)));
    return 1;
}

template <double (*F)(double, double)>
int Binary(lua_State* L)
{
    lua_pushnumber(L, F(luaL_checknumber(L, 1), luaL_checknumber(L, 2)));
    return 1;
}

// The remainder with the sign of the dividend, as fmod gives it. Whole
// operands below 2^53 (counters, indices) take an exact integer path: the C
// library's fmod divides bit by bit, which is slow for large quotients.
double Remainder(double x, double y)
{
    constexpr double kExact = 9007199254740992.0;
    if (std::fabs(x) < kExact && std::fabs(y) < kExact) {
        // Whole when the truncation gives them back.
        const int64_t a = int64_t(x);
        const int64_t b = int64_t(y);
        if (double(a) == x && double(b) == y && b != 0) {
            // The integer remainder is zero or of the dividend's sign: the
            // sign of x completes it, a zero's included. A test of the result
            // instead would follow the data (a wrapping counter is zero every
            // few calls) and mispredict more often than not.
            return std::copysign(double(a % b), x);
        }
    }
    return std::fmod(x, y);
}

// math.mod sits in tight loops (wrapping counters and indices): two number
// arguments are read and the result written in the frame without the
// argument checks' calls; anything else takes the checks and their messages.
int math_mod(lua_State* L)
{
    const TObject* args = L->base;
    if (L->top - args >= 2 && ttisnumber(args) && ttisnumber(args + 1)) {
        setnvalue(L->top, Remainder(nvalue(args), nvalue(args + 1)));
        ++L->top;
        return 1;
    }
    lua_pushnumber(L, Remainder(luaL_checknumber(L, 1), luaL_checknumber(L, 2)));
    return 1;
}

int math_frexp(lua_State* L)
{
    int e;
    lua_pushnumber(L, std::frexp(luaL_checknumber(L, 1), &e));
    lua_pushnumber(L, e);
    return 2;
}

int math_ldexp(lua_State* L)
{
    lua_pushnumber(L, std::ldexp(luaL_checknumber(L, 1), luaL_checkint(L, 2)));
    return 1;
}

// The smaller and the larger of two numbers, each kept first unless the
// other is below (above) it: with a NaN the result depends on the order,
// as math.min and math.max take their arguments.
double Min(double x, double y)
{
    return y < x ? y : x;
}

double Max(double x, double y)
{
    return y > x ? y : x;
}

int math_min(lua_State* L)
{
    int n = lua_gettop(L);
    lua_Number dmin = luaL_checknumber(L, 1);
    for (int i = 2; i <= n; ++i)
        dmin = Min(dmin, luaL_checknumber(L, i));
    lua_pushnumber(L, dmin);
    return 1;
}

int math_max(lua_State* L)
{
    int n = lua_gettop(L);
    lua_Number dmax = luaL_checknumber(L, 1);
    for (int i = 2; i <= n; ++i)
        dmax = Max(dmax, luaL_checknumber(L, i));
    lua_pushnumber(L, dmax);
    return 1;
}

int math_random(lua_State* L)
{
    // The run time's generator yields 0..32767; mapping 32767 to 0 keeps r in [0, 1).
    lua_Number r = static_cast<lua_Number>(RuntimeRand() % kRuntimeRandMax) / kRuntimeRandMax;
    switch (lua_gettop(L)) {
    case 0:
        lua_pushnumber(L, r);
        break;
    case 1: {
        int u = luaL_checkint(L, 1);
        luaL_argcheck(L, 1 <= u, 1, "interval is empty");
        lua_pushnumber(L, std::floor(r * u) + 1);
        break;
    }
    case 2: {
        int l = luaL_checkint(L, 1);
        int u = luaL_checkint(L, 2);
        luaL_argcheck(L, l <= u, 2, "interval is empty");
        // The width of the interval may exceed the int range.
        long long width = static_cast<long long>(u) - l + 1;
        lua_pushnumber(L, std::floor(r * static_cast<lua_Number>(width)) + l);
        break;
    }
    default:
        return luaL_error(L, "wrong number of arguments");
    }
    return 1;
}

int math_randomseed(lua_State* L)
{
    RuntimeSrand(luaV_tointeger32(luaL_checknumber(L, 1)));
    return 0;
}

// A library function, with its numeric form (CClosure::numeric) when it has
// one: a function of numbers that cannot fail once given numbers.
struct MathFunction {
    const char* name;
    lua_CFunction func;
    uint8_t numargs = 0;
    decltype(CClosure::numeric) numeric = {};
};

template <double (*F)(double)>
constexpr MathFunction UnaryFunction(const char* name)
{
    return {name, Unary<F>, 1, {.unary = F}};
}

template <double (*F)(double, double)>
constexpr MathFunction BinaryFunction(const char* name)
{
    return {name, Binary<F>, 2, {.binary = F}};
}

const MathFunction kMathFunctions[] = {
    UnaryFunction<+[](double x) { return std::fabs(x); }>("abs"),
    UnaryFunction<+[](double x) { return std::sin(x); }>("sin"),
    UnaryFunction<+[](double x) { return std::cos(x); }>("cos"),
    UnaryFunction<+[](double x) { return std::tan(x); }>("tan"),
    UnaryFunction<+[](double x) { return std::asin(x); }>("asin"),
    UnaryFunction<+[](double x) { return std::acos(x); }>("acos"),
    UnaryFunction<+[](double x) { return std::atan(x); }>("atan"),
    BinaryFunction<+[](double x, double y) { return std::atan2(x, y); }>("atan2"),
    UnaryFunction<+[](double x) { return std::ceil(x); }>("ceil"),
    UnaryFunction<+[](double x) { return std::floor(x); }>("floor"),
    {"mod", math_mod, 2, {.binary = Remainder}},
    {"frexp", math_frexp},
    {"ldexp", math_ldexp},
    UnaryFunction<+[](double x) { return std::sqrt(x); }>("sqrt"),
    {"min", math_min, 2, {.binary = Min}},
    {"max", math_max, 2, {.binary = Max}},
    UnaryFunction<+[](double x) { return std::log(x); }>("log"),
    UnaryFunction<+[](double x) { return std::log10(x); }>("log10"),
    UnaryFunction<+[](double x) { return std::exp(x); }>("exp"),
    UnaryFunction<+[](double x) { return x / kRadiansPerDegree; }>("deg"),
    BinaryFunction<+[](double x, double y) { return std::pow(x, y); }>("pow"),
    UnaryFunction<+[](double x) { return x * kRadiansPerDegree; }>("rad"),
    {"random", math_random},
    {"randomseed", math_randomseed},
};

} // namespace

int luaopen_math(lua_State* L)
{
    // The table under its global name; the functions go in one by one, each
    // closure given its numeric form.
    const luaL_reg none[] = {{nullptr, nullptr}};
    luaL_openlib(L, "math", none, 0);
    for (const MathFunction& fn : kMathFunctions) {
        lua_pushstring(L, fn.name);
        lua_pushcfunction(L, fn.func);
        CClosure* cl = static_cast<CClosure*>(clvalue(L->top - 1));
        cl->numargs = fn.numargs;
        cl->numeric = fn.numeric;
        lua_settable(L, -3);
    }
    lua_pushliteral(L, "pi");
    lua_pushnumber(L, kPi);
    lua_rawset(L, -3);
    lua_pushliteral(L, "__pow");
    lua_pushliteral(L, "pow");
    lua_rawget(L, -3);
    lua_rawset(L, LUA_GLOBALSINDEX);
    return 1;
}
