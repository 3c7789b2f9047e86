// The virtual machine.
#include "core/script/vm.h"

#include <bit>
#include <climits>
#include <cstddef>
#include <cstring>

#include "core/script/calls.h"
#include "core/script/collector.h"
#include "core/script/debug.h"
#include "core/script/function.h"
#include "core/script/metamethods.h"
#include "core/script/numberformat.h"
#include "core/script/stringtable.h"
#include "core/script/table.h"

namespace {

// Nested __index / __newindex fallbacks before "loop in gettable".
constexpr int MAXTAGLOOP = 100;

// A raw lookup with the common key, a narrow string, taken inline.
inline const TObject* rawget(Table* h, const TObject* key)
{
    return ttisstring(key) ? luaH_getstr(h, tsvalue(key)) : luaH_get(h, key);
}

// The text of a number in wide units (the narrow text's bytes widened with
// their sign, as every narrow-to-wide conversion does); returns its length.
int numbertext(lua_Number n, lua_WChar* out)
{
    char s[LUAI_NUMBUFFSIZE];
    int len = luaO_number2str(n, s);
    for (int i = 0; i < len; i++)
        out[i] = lua_WChar(int16_t(static_cast<signed char>(s[i])));
    return len;
}

} // namespace

uint32_t luaV_tointeger32(lua_Number n)
{
    // The range test also rejects NaN.
    if (!(n >= -9223372036854775808.0 && n < 9223372036854775808.0))
        return 0;
    return uint32_t(uint64_t(int64_t(n)));
}

int luaV_toint(lua_Number n)
{
    if (!(n >= INT_MIN))
        return n < 0 ? INT_MIN : 0;
    if (n > INT_MAX)
        return INT_MAX;
    return int(n);
}

const TObject* luaV_tonumber(const TObject* obj, TObject* n)
{
    lua_Number num;
    if (ttisnumber(obj))
        return obj;
    if (ttisstring(obj) && luaO_str2d(svalue(obj), &num)) {
        setnvalue(n, num);
        return n;
    }
    if (ttiswstring(obj) && luaO_wstr2d(tsvalue(obj)->wstr(), &num)) {
        setnvalue(n, num);
        return n;
    }
    return nullptr;
}

int luaV_tostring(lua_State* L, TObject* obj)
{
    if (!ttisnumber(obj))
        return 0;
    char s[LUAI_NUMBUFFSIZE];
    int len = luaO_number2str(nvalue(obj), s);
    setsvalue(obj, luaS_newuninterned(L, s, size_t(len)));
    return 1;
}

int luaV_towstring(lua_State* L, TObject* obj)
{
    if (!ttisnumber(obj))
        return 0;
    lua_WChar w[LUAI_NUMBUFFSIZE];
    int len = numbertext(nvalue(obj), w);
    setsvalue(obj, luaS_newlwstr(L, w, size_t(len)));
    return 1;
}

namespace {

// Calls f(p1, p2) for one result, left just above top; returns its slot.
const TObject* callTMres(lua_State* L, const TObject* f, const TObject* p1, const TObject* p2)
{
    setobj(L->top, f);
    setobj(L->top + 1, p1);
    setobj(L->top + 2, p2);
    luaD_checkstack(L, 3);
    L->top += 3;
    luaD_call(L, L->top - 3, 1);
    L->top--;
    return L->top;
}

void callTM(lua_State* L, const TObject* f, const TObject* p1, const TObject* p2, const TObject* p3)
{
    setobj(L->top, f);
    setobj(L->top + 1, p1);
    setobj(L->top + 2, p2);
    setobj(L->top + 3, p3);
    luaD_checkstack(L, 4);
    L->top += 4;
    luaD_call(L, L->top - 4, 0);
}

int call_binTM(lua_State* L, const TObject* p1, const TObject* p2, StkId res, TMS event)
{
    ptrdiff_t result = savestack(L, res);
    const TObject* tm = luaT_gettmbyobj(L, p1, event);
    if (ttisnil(tm))
        tm = luaT_gettmbyobj(L, p2, event);
    if (!ttisfunction(tm))
        return 0;
    const TObject* r = callTMres(L, tm, p1, p2);
    setobj(restorestack(L, result), r);
    return 1;
}

const TObject* get_compTM(lua_State* L, Table* mt1, Table* mt2, TMS event)
{
    const TObject* tm1 = fasttm(L, mt1, event);
    if (tm1 == nullptr)
        return nullptr;
    if (mt1 == mt2)
        return tm1;
    const TObject* tm2 = fasttm(L, mt2, event);
    if (tm2 == nullptr)
        return nullptr;
    return luaO_rawequalObj(tm1, tm2) ? tm1 : nullptr;
}

// -1 when there is no common order metamethod, else the truth of its result.
int call_orderTM(lua_State* L, const TObject* p1, const TObject* p2, TMS event)
{
    const TObject* tm1 = luaT_gettmbyobj(L, p1, event);
    if (ttisnil(tm1))
        return -1;
    const TObject* tm2 = luaT_gettmbyobj(L, p2, event);
    if (!luaO_rawequalObj(tm1, tm2))
        return -1;
    return !l_isfalse(callTMres(L, tm1, p1, p2));
}

// Collation order, segment by segment across embedded zero bytes.
int l_strcmp(const LString* ls, const LString* rs)
{
    const char* l = ls->str();
    size_t ll = ls->len;
    const char* r = rs->str();
    size_t lr = rs->len;
    for (;;) {
        int temp = strcoll(l, r);
        if (temp != 0)
            return temp;
        size_t len = std::strlen(l);
        if (len == lr)
            return len == ll ? 0 : 1;
        if (len == ll)
            return -1;
        len++;
        l += len;
        ll -= len;
        r += len;
        lr -= len;
    }
}

} // namespace

int luaV_lessthan(lua_State* L, const TObject* l, const TObject* r)
{
    if (ttype(l) != ttype(r))
        luaG_ordererror(L, l, r);
    if (ttisnumber(l))
        return nvalue(l) < nvalue(r);
    if (ttisstring(l))
        return l_strcmp(tsvalue(l), tsvalue(r)) < 0;
    int res = call_orderTM(L, l, r, TM_LT);
    if (res == -1)
        luaG_ordererror(L, l, r);
    return res;
}

int luaV_lessequal(lua_State* L, const TObject* l, const TObject* r)
{
    if (ttype(l) != ttype(r))
        luaG_ordererror(L, l, r);
    if (ttisnumber(l))
        return nvalue(l) <= nvalue(r);
    if (ttisstring(l))
        return l_strcmp(tsvalue(l), tsvalue(r)) <= 0;
    int res = call_orderTM(L, l, r, TM_LE);
    if (res != -1)
        return res;
    res = call_orderTM(L, r, l, TM_LT);
    if (res != -1)
        return !res;
    luaG_ordererror(L, l, r);
}

int luaV_equalVal(lua_State* L, const TObject* t1, const TObject* t2)
{
    const TObject* tm;
    switch (ttype(t1)) {
    case LUA_TNIL:
        return 1;
    case LUA_TNUMBER:
        return nvalue(t1) == nvalue(t2);
    case LUA_TBOOLEAN:
        return bvalue(t1) == bvalue(t2);
    case LUA_TLIGHTUSERDATA:
        return pvalue(t1) == pvalue(t2);
    case LUA_TSTRING:
        return luaS_equal(tsvalue(t1), tsvalue(t2));
    case LUA_TUSERDATA:
        if (uvalue(t1) == uvalue(t2))
            return 1;
        tm = get_compTM(L, uvalue(t1)->metatable, uvalue(t2)->metatable, TM_EQ);
        break;
    case LUA_TTABLE:
        if (hvalue(t1) == hvalue(t2))
            return 1;
        tm = get_compTM(L, hvalue(t1)->metatable, hvalue(t2)->metatable, TM_EQ);
        break;
    default:
        return gcvalue(t1) == gcvalue(t2);
    }
    if (tm == nullptr)
        return 0;
    return !l_isfalse(callTMres(L, tm, t1, t2));
}

const TObject* luaV_gettable(lua_State* L, const TObject* t, TObject* key, bool rawmissed)
{
    TObject metatable; // a userdata indexed through its metatable itself
    for (int loop = 0; loop < MAXTAGLOOP; loop++) {
        const TObject* tm;
        if (ttistable(t)) {
            Table* h = hvalue(t);
            const TObject* v = rawmissed ? &luaO_nilobject : rawget(h, key);
            rawmissed = false;
            if (!ttisnil(v))
                return v;
            tm = fastindextm(L, h->metatable);
            if (tm == nullptr)
                return v;
        }
        else {
            tm = luaT_gettmbyobj(L, t, TM_INDEX);
            if (ttisnil(tm)) {
                if (ttisuserdata(t) && uvalue(t)->metatable != nullptr) {
                    sethvalue(&metatable, uvalue(t)->metatable);
                    t = &metatable;
                    continue;
                }
                luaG_typeerror(L, t, "index");
            }
        }
        if (ttisfunction(tm))
            return callTMres(L, tm, t, key);
        t = tm;
    }
    luaG_runerror(L, "loop in gettable");
}

void luaV_settable(lua_State* L, const TObject* t, TObject* key, StkId val)
{
    for (int loop = 0; loop < MAXTAGLOOP; loop++) {
        const TObject* tm;
        if (ttistable(t)) {
            Table* h = hvalue(t);
            TObject* oldval = luaH_set(L, h, key);
            if (!ttisnil(oldval) || (tm = fasttm(L, h->metatable, TM_NEWINDEX)) == nullptr) {
                setobj(oldval, val);
                return;
            }
        }
        else {
            tm = luaT_gettmbyobj(L, t, TM_NEWINDEX);
            if (ttisnil(tm))
                luaG_typeerror(L, t, "index");
        }
        if (ttisfunction(tm)) {
            callTM(L, tm, t, key, val);
            return;
        }
        t = tm;
    }
    luaG_runerror(L, "loop in settable");
}

void luaV_arith(lua_State* L, StkId ra, const TObject* rb, const TObject* rc, TMS op)
{
    TObject tempb, tempc;
    const TObject* b = luaV_tonumber(rb, &tempb);
    const TObject* c = b ? luaV_tonumber(rc, &tempc) : nullptr;
    if (b && c) {
        switch (op) {
        case TM_ADD:
            setnvalue(ra, nvalue(b) + nvalue(c));
            break;
        case TM_SUB:
            setnvalue(ra, nvalue(b) - nvalue(c));
            break;
        case TM_MUL:
            setnvalue(ra, nvalue(b) * nvalue(c));
            break;
        case TM_DIV:
            setnvalue(ra, nvalue(b) / nvalue(c));
            break;
        case TM_POW: {
            // Power on numbers converted from strings goes to the global
            // "__pow" (the math library installs it).
            const TObject* f = luaH_getstr(hvalue(gt(L)), G(L)->tmname[TM_POW]);
            if (!ttisfunction(f))
                luaG_runerror(L, "`__pow' (`^' operator) is not a function");
            ptrdiff_t res = savestack(L, ra);
            const TObject* r = callTMres(L, f, b, c);
            setobj(restorestack(L, res), r);
            break;
        }
        default:
            break;
        }
    }
    else if (!call_binTM(L, rb, rc, ra, op))
        luaG_aritherror(L, rb, rc);
}

namespace {

// Converts a value in place to the concatenation's kind; false when it is
// neither of that kind nor a number.
bool tokind(lua_State* L, TObject* o, bool wide)
{
    if (wide)
        return ttiswstring(o) || (ttisnumber(o) && luaV_towstring(L, o));
    return ttisstring(o) || (ttisnumber(o) && luaV_tostring(L, o));
}

// A string of the concatenation's kind or a number.
bool joins(const TObject* o, bool wide)
{
    return (wide ? ttiswstring(o) : ttisstring(o)) || ttisnumber(o);
}

} // namespace

// Numbers are written as text without becoming strings: a number joined into
// a longer text would otherwise become a string only to be dropped again.
size_t luaV_putunits(const TObject* o, char* out, bool wide)
{
    if (!ttisnumber(o)) {
        size_t len = tsvalue(o)->len;
        luaS_copybytes(out, tsvalue(o)->str(), len * (wide ? sizeof(lua_WChar) : 1));
        return len;
    }
    if (wide) {
        lua_WChar w[LUAI_NUMBUFFSIZE];
        int len = numbertext(nvalue(o), w);
        std::memcpy(out, w, size_t(len) * sizeof(lua_WChar));
        return size_t(len);
    }
    char s[LUAI_NUMBUFFSIZE];
    int len = luaO_number2str(nvalue(o), s);
    luaS_copybytes(out, s, size_t(len));
    return size_t(len);
}

size_t luaV_unitcount(const TObject* o)
{
    if (!ttisnumber(o))
        return tsvalue(o)->len;
    return size_t(luaO_number2strlen(nvalue(o)));
}

void luaV_concat(lua_State* L, int total, int last)
{
    bool wide = false;
    for (StkId p = L->base + last; p > L->base + last - total; p--) {
        if (ttisstring(p))
            break;
        if (ttiswstring(p)) {
            wide = true;
            break;
        }
    }
    const size_t unit = wide ? sizeof(lua_WChar) : 1;
    do {
        StkId top = L->base + last + 1;
        int n = 2;
        if (!joins(top - 2, wide) || !joins(top - 1, wide)) {
            // The metamethod sees a first operand that joins as text.
            tokind(L, top - 2, wide);
            if (!call_binTM(L, top - 2, top - 1, top - 2, TM_CONCAT))
                luaG_concaterror(L, top - 2, top - 1);
        }
        else if (!ttisnumber(top - 1) && tsvalue(top - 1)->len == 0) {
            tokind(L, top - 2, wide); // the result is the first operand as text
        }
        else {
            size_t tl = luaV_unitcount(top - 1);
            for (n = 1; n < total && joins(top - n - 1, wide); n++) {
                size_t l = luaV_unitcount(top - n - 1);
                if (l >= 4294967294u - tl)
                    luaG_runerror(L, "string size overflow");
                tl += l;
            }
            char* buffer = luaZ_openspace(L, &G(L)->buff, tl * unit);
            size_t offset = 0;
            for (int i = n; i > 0; i--)
                offset += luaV_putunits(top - i, buffer + offset * unit, wide);
            LString* s = wide ? luaS_newlwstr(L, reinterpret_cast<const lua_WChar*>(buffer), tl)
                              : luaS_newuninterned(L, buffer, tl);
            setsvalue(top - n, s);
        }
        total -= n - 1;
        last -= n - 1;
    } while (total > 1);
}

// The interpreter loop.

namespace {

// Operands are taken as byte offsets, each field shifted straight to its
// place times the size of a value: a shift and a mask instead of a shift, a
// mask and a multiplication. A constant's offset loses MAXSTACK as part of
// its address.
constexpr int VALUESHIFT = 4;
static_assert(sizeof(TObject) == 1 << VALUESHIFT);
constexpr size_t KOFFSET = size_t(MAXSTACK) << VALUESHIFT; // of the first constant in RK operands

inline size_t offsetB(Instruction i)
{
    return (i >> (POS_B - VALUESHIFT)) & (size_t(MAXARG_B) << VALUESHIFT);
}

inline size_t offsetC(Instruction i)
{
    return (i >> (POS_C - VALUESHIFT)) & (size_t(MAXARG_C) << VALUESHIFT);
}

inline size_t offsetBx(Instruction i)
{
    return (i >> (POS_Bx - VALUESHIFT)) & (size_t(MAXARG_Bx) << VALUESHIFT);
}

// The jump of instruction j in bytes, likewise: from the instruction after j.
inline ptrdiff_t jumpbytes(Instruction j)
{
    static_assert(sizeof(Instruction) == 4);
    return ptrdiff_t((j >> (POS_Bx - 2)) & (size_t(MAXARG_Bx) << 2)) - (ptrdiff_t(MAXARG_sBx) << 2);
}

// A of the instruction at p, read as the byte it fills: one load instead of
// copying the instruction and shifting the copy.
inline int fieldA(const Instruction* p)
{
    static_assert(POS_A == 24 && SIZE_A == 8 && std::endian::native == std::endian::little);
    return reinterpret_cast<const uint8_t*>(p)[3];
}

inline TObject* valueat(TObject* first, size_t offset)
{
    return reinterpret_cast<TObject*>(reinterpret_cast<char*>(first) + offset);
}

inline TObject* constantat(TObject* k, size_t offset)
{
    return reinterpret_cast<TObject*>(reinterpret_cast<char*>(k) + (ptrdiff_t(offset) - ptrdiff_t(KOFFSET)));
}

} // namespace

#define RA(i) (base + GETARG_A(i))
#define RB(i) valueat(base, offsetB(i))
#define RC(i) valueat(base, offsetC(i))
#define RKB(i) (offsetB(i) >= KOFFSET ? constantat(k, offsetB(i)) : valueat(base, offsetB(i)))
#define RKC(i) (offsetC(i) >= KOFFSET ? constantat(k, offsetC(i)) : valueat(base, offsetC(i)))
#define KBx(i) valueat(k, offsetBx(i))
// The constant operand of a specialized instruction, known to be one.
#define KB(i) constantat(k, offsetB(i))
#define KC(i) constantat(k, offsetC(i))
// The loop keeps pc in a register; the call record's copy is brought up to
// date before anything that may raise, call out or read the position
// (errors, hooks, metamethods, the collector, allocation).
#define savepc() (L->ci->savedpc = pc)
// Runs an operation that may call out or reallocate the stack.
#define Protect(x) \
    { \
        savepc(); \
        x; \
        base = L->base; \
    }

#if defined(__GNUC__) && !defined(MQ_VM_SWITCH)
#define MQ_VM_COMPUTED_GOTO 1
#endif

namespace {

void counthook(lua_State* L)
{
    if (--L->hookcount <= 0) {
        L->hookcount = L->basehookcount;
        if (L->hook) {
            lua_Debug ar;
            ar.event = 3;
            ar.i_ci = int(L->ci - L->base_ci);
            L->hook(L, &ar);
        }
    }
}

// The top of a call's arguments: b - 1 of them above the function at ra, or
// with b 0 all that the call before left above ra (at least the function).
StkId argumentstop(const lua_State* L, StkId ra, int b)
{
    return b != 0 ? ra + b : (L->top > ra ? L->top : ra + 1);
}

// A call the loop does not enter itself: runs a C function (giving its
// first result, or a position above top when it yielded), or sets up the
// frame of a Lua function or of a value's "__call" (giving null). Kept
// inline: every library function a script calls goes through it.
[[gnu::always_inline]] inline StkId startcall(lua_State* L, StkId ra)
{
    return ttisfunction(ra) && clvalue(ra)->isC ? luaD_callC(L, ra) : luaD_precall(L, ra);
}

// Computes into res what the C function cf gives for the arguments from
// args up to argtop, when they are as many numbers as its numeric form takes
// and luaD_callC would find room for the call without growing anything (so
// that not making it makes no difference to the stacks' sizes either);
// false leaves the call to be made.
inline bool numericcall(const lua_State* L, const CClosure* cf, const TObject* args, const TObject* argtop, lua_Number* res)
{
    const int n = cf->numargs;
    if (n == 0 || argtop != args + n || !ttisnumber(args) || L->ci == L->end_ci || !luaD_hasroom(L, LUA_MINSTACK))
        return false;
    if (n == 1) {
        *res = cf->numeric.unary(nvalue(args));
        return true;
    }
    if (!ttisnumber(args + 1))
        return false;
    *res = cf->numeric.binary(nvalue(args), nvalue(args + 1));
    return true;
}

// Stores v in a slot of h found for a key or left by a removed value when
// that needs no metamethod; false when the general path must store it.
inline bool storeinslot(lua_State* L, Table* h, TObject* slot, const TObject* v)
{
    // A field that holds a value is replaced in place: neither __newindex nor
    // the table's metamethod cache is concerned.
    if (!ttisnil(slot)) {
        setobj(slot, v);
        return true;
    }
    // An empty slot the table already has (in the array part, or a key whose
    // value was removed) is filled in place when no __newindex applies,
    // clearing that cache as every new value in a table does.
    if (slot != &luaO_nilobject && fasttm(L, h->metatable, TM_NEWINDEX) == nullptr) {
        h->flags = 0;
        setobj(slot, v);
        return true;
    }
    return false;
}

// The field key of cls for the method call at pc (past its instruction),
// read at the node the call site's entry names while that entry holds (see
// MethodSite). While the nodes stay where they are, a node that holds the
// key and a value is the key's own: a new key that takes a node over or
// moves one elsewhere changes the key of the node it leaves.
inline const TObject* sitemethod(global_State* g, const Instruction* pc, Table* cls, LString* key)
{
    // The entry of instruction (pc >> 2) % METHODSITES, its byte offset taken
    // straight from pc.
    static_assert(sizeof(Instruction) == 4 && sizeof(MethodSite) == 16);
    const uintptr_t offset = (reinterpret_cast<uintptr_t>(pc) << 2) & ((METHODSITES - 1) * sizeof(MethodSite));
    MethodSite* site = reinterpret_cast<MethodSite*>(reinterpret_cast<char*>(g->methodsites) + offset);
    if (site->cls == cls && site->node->i_key.value.gc == key && !ttisnil(&site->node->i_val))
        return &site->node->i_val;
    const TObject* m = luaH_getstr(cls, key);
    if (!ttisnil(m)) {
        cls->methodsource = 1;
        site->cls = cls;
        site->node = reinterpret_cast<Node*>(reinterpret_cast<char*>(const_cast<TObject*>(m)) - offsetof(Node, i_val));
    }
    return m;
}

// The closure of the running Lua frame, in the slot below the frame. The loop
// reads it there when it needs it rather than keeping it across calls and
// returns, which then have one value less to keep.
inline LClosure* frameclosure(StkId base)
{
    return static_cast<LClosure*>(clvalue(base - 1));
}

uint32_t bitop(OpCode op, uint32_t x, uint32_t y)
{
    switch (op) {
    case OP_BAND:
        return x & y;
    case OP_BOR:
        return x | y;
    case OP_SHL:
        return x << (y & 31);
    case OP_SHR:
        return x >> (y & 31);
    default:
        return x ^ y;
    }
}

// The patterns of instructions that luaV_specialize makes one form of read
// the code after pc as the compiler wrote it, which it has not reached yet.
// The instructions after the first stay in the code for whatever jumps to
// them and for the cases the form leaves to them.

// Whether the field read at pc (a GETTABLE of a constant string) is the
// first of t.k = t.k + n, n a constant number: the sum left where the read
// put the field's value, and stored back under the same key of the same
// table.
bool addsfield(const Proto* f, int pc)
{
    if (pc + 2 >= f->sizecode)
        return false;
    const Instruction get = f->code[pc];
    const Instruction add = f->code[pc + 1];
    const Instruction set = f->code[pc + 2];
    const int a = GETARG_A(get);
    const int b = GETARG_B(get);
    const int c = GETARG_C(add);
    return a != b && GET_OPCODE(add) == OP_ADD && GETARG_A(add) == a && GETARG_B(add) == a && ISK(c) &&
           ttisnumber(&f->k[INDEXK(c)]) && GET_OPCODE(set) == OP_SETTABLE && GETARG_A(set) == b &&
           GETARG_B(set) == GETARG_C(get) && GETARG_C(set) == a;
}

// Whether the field read at pc (a GETTABLE of a constant string) is
// followed by the read of another field of the same table under a constant
// string, and does not replace the table itself. A second read that starts
// t.k = t.k + n is left to that form.
bool readsnextfield(const Proto* f, int pc)
{
    if (pc + 1 >= f->sizecode)
        return false;
    const Instruction get = f->code[pc];
    const Instruction next = f->code[pc + 1];
    const int c = GETARG_C(next);
    return GETARG_A(get) != GETARG_B(get) && GET_OPCODE(next) == OP_GETTABLE && GETARG_B(next) == GETARG_B(get) &&
           ISK(c) && ttisstring(&f->k[INDEXK(c)]) && !addsfield(f, pc + 1);
}

// Whether the instruction at pc is followed by the store of its result in a
// field under a constant string.
bool storesfield(const Proto* f, int pc)
{
    if (pc + 1 >= f->sizecode)
        return false;
    const Instruction next = f->code[pc + 1];
    const int b = GETARG_B(next);
    return GET_OPCODE(next) == OP_SETTABLE && GETARG_C(next) == GETARG_A(f->code[pc]) && ISK(b) &&
           ttisstring(&f->k[INDEXK(b)]);
}

// Whether the global read at pc is followed by the read of a field of it,
// under a constant string, into the same register (math.mod).
bool readsfield(const Proto* f, int pc)
{
    if (pc + 1 >= f->sizecode)
        return false;
    const Instruction next = f->code[pc + 1];
    const int a = GETARG_A(f->code[pc]);
    const int c = GETARG_C(next);
    return GET_OPCODE(next) == OP_GETTABLE && GETARG_A(next) == a && GETARG_B(next) == a && ISK(c) &&
           ttisstring(&f->k[INDEXK(c)]);
}

// Whether the instruction at pc is followed by the return of its result
// alone.
bool returnsresult(const Proto* f, int pc)
{
    if (pc + 1 >= f->sizecode)
        return false;
    const Instruction next = f->code[pc + 1];
    return GET_OPCODE(next) == OP_RETURN && GETARG_B(next) == 2 && GETARG_A(next) == GETARG_A(f->code[pc]);
}

} // namespace

void luaV_specialize(Proto* f)
{
    auto constantof = [f](int operand, int tag) { return ISK(operand) && ttype(&f->k[INDEXK(operand)]) == tag; };
    bool opensupvalues = false;
    const int size = f->sizecode; // not reread after each store to the code
    for (int pc = 0; pc < size; pc++) {
        Instruction& i = f->code[pc];
        OpCode op = GET_OPCODE(i);
        int b = GETARG_B(i);
        int c = GETARG_C(i);
        int special = op;
        switch (op) {
        case OP_GETTABLE:
            if (constantof(c, LUA_TSTRING))
                special = addsfield(f, pc) ? OP_ADDFIELD : readsnextfield(f, pc) ? OP_GETFIELDPAIR : OP_GETFIELD;
            break;
        case OP_SETTABLE:
            if (constantof(b, LUA_TSTRING))
                special = OP_SETFIELD;
            break;
        case OP_SELF:
            if (constantof(c, LUA_TSTRING))
                special = OP_SELFFIELD;
            break;
        // The numeric and register forms follow the order of the general ones.
        // A division, seldom met in a loop, keeps the general form.
        case OP_ADD:
        case OP_SUB:
        case OP_MUL:
            if (!ISK(b) && constantof(c, LUA_TNUMBER))
                special = OP_ADDNUM + (op - OP_ADD);
            else if (!ISK(b) && !ISK(c))
                special = op != OP_ADD           ? OP_ADDREG + (op - OP_ADD)
                          : storesfield(f, pc)   ? OP_ADDREGSETFIELD
                          : returnsresult(f, pc) ? OP_ADDREGRETURN
                                                 : OP_ADDREG;
            break;
        case OP_EQ:
        case OP_LT:
        case OP_LE:
            if (GETARG_A(i) > 1)
                break;
            if (!ISK(b) && constantof(c, LUA_TNUMBER))
                special = OP_EQNUM + (op - OP_EQ);
            else if (op != OP_EQ && constantof(b, LUA_TNUMBER) && !ISK(c))
                special = OP_GTNUM + (op - OP_LT);
            else if (op != OP_EQ && !ISK(b) && !ISK(c))
                special = OP_LTREG + (op - OP_LT);
            break;
        case OP_GETGLOBAL:
            if (readsfield(f, pc))
                special = OP_GETGLOBALFIELD;
            break;
        case OP_CALL:
            if (b != 0)
                special = OP_CALLFIXED;
            break;
        case OP_RETURN:
            if (b == 1 || b == 2)
                special = OP_RETURN0 + (b - 1);
            break;
        case OP_CLOSURE: {
            // Its pseudo-instructions stay as they are; one that takes a
            // local opens an upvalue into the frame.
            int nups = f->p[GETARG_Bx(i)]->nups;
            for (int j = 0; j < nups; j++)
                opensupvalues |= GET_OPCODE(f->code[++pc]) != OP_GETUPVAL;
            break;
        }
        default:
            break;
        }
        SET_OPCODE(i, OpCode(special));
    }
    // Only a closure made here that takes one of the function's locals opens
    // an upvalue into its frame: the returns of a function that makes none
    // have nothing to close. Those of a function that may have some close
    // them in their one form, and a sum returned there is left to it.
    if (opensupvalues) {
        for (int pc = 0; pc < size; pc++) {
            const int op = GET_OPCODE(f->code[pc]);
            if (op == OP_RETURN0 || op == OP_RETURN1)
                SET_OPCODE(f->code[pc], OpCode(OP_RETURNCLOSE));
            else if (op == OP_ADDREGRETURN)
                SET_OPCODE(f->code[pc], OpCode(OP_ADDREG));
        }
    }
    for (int j = 0; j < f->sizep; j++)
        luaV_specialize(f->p[j]);
}

// The loop's speed depends on where its busiest handlers fall against the
// processor's instruction fetch blocks; starting it on a cache line keeps that
// the same whatever the linker happens to place before it.
[[gnu::aligned(64)]] StkId luaV_execute(lua_State* L)
{
    TObject* k;
    StkId base;
    const Instruction* pc;
    Instruction i;
    StkId ra;
    StkId argtop; // of the call being made
#if MQ_VM_COMPUTED_GOTO
    // Indexed by an instruction's low byte, its opcode with the two low bits
    // of C above it: taking the byte as it is saves masking the opcode out
    // at every dispatch, for four copies of the table.
#define MQ_VM_OPCODE_LABELS \
    &&L_OP_MOVE, &&L_OP_LOADK, &&L_OP_LOADBOOL, &&L_OP_LOADNIL, &&L_OP_GETUPVAL, \
        &&L_OP_GETGLOBAL, &&L_OP_GETTABLE, &&L_OP_SETGLOBAL, &&L_OP_SETUPVAL, &&L_OP_SETTABLE, \
        &&L_OP_NEWTABLE, &&L_OP_SELF, &&L_OP_ADD, &&L_OP_SUB, &&L_OP_MUL, \
        &&L_OP_DIV, &&L_OP_BAND, &&L_OP_BOR, &&L_OP_SHL, &&L_OP_SHR, \
        &&L_OP_POW, &&L_OP_UNM, &&L_OP_NOT, &&L_OP_CONCAT, &&L_OP_JMP, \
        &&L_OP_EQ, &&L_OP_LT, &&L_OP_LE, &&L_OP_TEST, &&L_OP_CALL, \
        &&L_OP_TAILCALL, &&L_OP_RETURN, &&L_OP_FORLOOP, &&L_OP_TFORLOOP, &&L_OP_TFORPREP, \
        &&L_OP_SETLIST, &&L_OP_SETLISTO, &&L_OP_CLOSE, &&L_OP_CLOSURE, &&L_OP_GETFIELD, \
        &&L_OP_SETFIELD, &&L_OP_SELFFIELD, &&L_OP_ADDNUM, &&L_OP_SUBNUM, &&L_OP_MULNUM, \
        &&L_OP_EQNUM, &&L_OP_LTNUM, &&L_OP_LENUM, &&L_OP_GTNUM, \
        &&L_OP_GENUM, &&L_OP_ADDREG, &&L_OP_SUBREG, &&L_OP_MULREG, \
        &&L_OP_LTREG, &&L_OP_LEREG, &&L_OP_CALLFIXED, &&L_OP_RETURN0, &&L_OP_RETURN1, &&L_OP_RETURNCLOSE, \
        &&L_OP_ADDFIELD, &&L_OP_ADDREGSETFIELD, &&L_OP_GETGLOBALFIELD, &&L_OP_GETFIELDPAIR, &&L_OP_ADDREGRETURN
    static_assert(POS_OP == 0 && SIZE_OP + 2 == 8);
    static_assert(NUM_SPECIALIZED == 1 << SIZE_OP, "each copy of the table holds a handler for every opcode's value");
    static const void* const disptab[4 << SIZE_OP] = {
        MQ_VM_OPCODE_LABELS, MQ_VM_OPCODE_LABELS, MQ_VM_OPCODE_LABELS, MQ_VM_OPCODE_LABELS,
    };
#undef MQ_VM_OPCODE_LABELS
#define vmdispatch(o) goto *disptab[o];
#define vmcase(l) L_##l:
#define vmbreak \
    i = *pc; \
    ra = base + fieldA(pc); \
    pc++; \
    goto *disptab[uint8_t(i)];
#else
#define vmdispatch(o) switch (int(o))
#define vmcase(l) case l:
#define vmbreak break;
#endif
#define backwardjump() \
    if (L->hookmask & LUA_MASKCOUNT) \
        Protect(counthook(L))
// Two numbers inline, anything else through conversions and metamethods;
// numbers tells whether the operands are numbers.
#define arith_with(b, c, numbers, op, tm) \
    { \
        TObject* rb = (b); \
        TObject* rc = (c); \
        if (numbers) [[likely]] \
            setnvalue(ra, nvalue(rb) op nvalue(rc)); \
        else \
            Protect(luaV_arith(L, ra, rb, rc, tm)); \
    }
#define arith_op(op, tm) arith_with(RKB(i), RKC(i), ttisnumber(rb) && ttisnumber(rc), op, tm)
// The register operand of a numeric form is all there is to test.
#define arith_num(op, tm) arith_with(RB(i), KC(i), ttisnumber(rb), op, tm)
#define arith_reg(op, tm) arith_with(RB(i), RC(i), ttisnumber(rb) && ttisnumber(rc), op, tm)
// A test, decided inline for two numbers, followed by its jump.
#define compare_with(b, c, numbers, op, general) \
    { \
        TObject* rb = (b); \
        TObject* rc = (c); \
        int res; \
        if (numbers) [[likely]] \
            res = nvalue(rb) op nvalue(rc); \
        else \
            Protect(res = general(L, rb, rc)); \
        if (res != GETARG_A(i)) \
            pc++; \
        else \
            testjump(); \
    }
// The specialized forms' A is 0 or 1 (luaV_specialize makes no other): two
// numbers are compared in the branch that A picks, without the result as a
// value.
#define compare_special(b, c, numbers, op, general) \
    { \
        TObject* rb = (b); \
        TObject* rc = (c); \
        if (numbers) [[likely]] { \
            if (GETARG_A(i) != 0) { \
                if (nvalue(rb) op nvalue(rc)) { \
                    testjump(); \
                } \
                else \
                    pc++; \
            } \
            else if (nvalue(rb) op nvalue(rc)) \
                pc++; \
            else { \
                testjump(); \
            } \
        } \
        else { \
            int res; \
            Protect(res = general(L, rb, rc)); \
            if (res != GETARG_A(i)) \
                pc++; \
            else \
                testjump(); \
        } \
    }
#define compare_op(op, general) compare_with(RKB(i), RKC(i), ttisnumber(rb) && ttisnumber(rc), op, general)
#define compare_num(op, general) compare_special(RB(i), KC(i), ttisnumber(rb), op, general)
#define compare_numfirst(op, general) compare_special(KB(i), RC(i), ttisnumber(rc), op, general)
#define compare_reg(op, general) compare_special(RB(i), RC(i), ttisnumber(rb) && ttisnumber(rc), op, general)
// A method looked up under a string key, the object passed along; filtered
// when the key is interned, so its hash tells whether the object may hold it.
#define self_op(c, filtered) \
    { \
        StkId rb = RB(i); \
        TObject* rc = (c); \
        LString* key = tsvalue(rc); \
        const bool table = ttistable(rb); \
        Table* h = hvalue(rb); \
        setobj(ra + 1, rb); \
        if (table) { \
            if (!(filtered) || luaH_mayhold(h, key)) { \
                const TObject* v = luaH_getstr(h, key); \
                if (!ttisnil(v)) { \
                    setobj(ra, v); \
                    vmbreak; \
                } \
            } \
            /* Methods usually sit in the table the metatable's __index \
               names: one level is looked up here, the rest by the full path. */ \
            const TObject* tm = fastindextm(L, h->metatable); \
            const TObject* m = tm != nullptr && ttistable(tm) ? sitemethod(G(L), pc, hvalue(tm), key) : nullptr; \
            if (m != nullptr && !ttisnil(m)) { \
                setobj(ra, m); \
                vmbreak; \
            } \
        } \
        const TObject* v; \
        Protect(v = luaV_gettable(L, rb, rc, table)); \
        setobj(RA(i), v); \
    }
// Stores v, the value a raw read of obj under key found (null when there
// was none to make), or else what the full read with its metamethods gives.
#define storeread(obj, key) \
    { \
        if (v != nullptr && !ttisnil(v)) { \
            setobj(ra, v); \
            vmbreak; \
        } \
        Protect(v = luaV_gettable(L, obj, key, v != nullptr)); \
        setobj(RA(i), v); \
    }
// A field read under a constant string key; first runs before the value
// is stored, with v the value found by a raw read (null when there was none
// to make).
#define getfield_op(first) \
    { \
        StkId rb = RB(i); \
        TObject* rc = KC(i); \
        const TObject* v = ttistable(rb) ? luaH_getstr(hvalue(rb), tsvalue(rc)) : nullptr; \
        first; \
        storeread(rb, rc); \
    }
// A global read; first runs before the value is stored, with v the value
// found by a raw read (null when there was none to make).
#define getglobal_op(first) \
    { \
        TObject* rb = KBx(i); \
        TObject* g = &frameclosure(base)->g; \
        const TObject* v = ttistable(g) ? rawget(hvalue(g), rb) : nullptr; \
        first; \
        storeread(g, rb); \
    }
// Calls count for the hook like backward jumps; only a hook that ran can
// have moved the stack under ra.
#define callhook() \
    if (L->hookmask & LUA_MASKCOUNT) { \
        Protect(counthook(L)); \
        ra = RA(i); \
    }
// Goes back to the Lua frame of the call record below the running one, its
// results in place.
#define returnto(record) \
    { \
        CallInfo* caller = (record); \
        L->ci = caller; \
        base = caller->base; \
        L->base = base; \
        L->top = caller->top; \
        pc = caller->savedpc; \
        k = frameclosure(base)->k; \
        vmbreak; \
    }
// Returns the values from ra up to top. Their top is stored only where
// something reads it: a return to a Lua caller taking none or one does not.
// The call instruction that entered the frame tells how many results the
// calling frame takes, one more than their number in its C, compared where
// it sits in the instruction. None or one, the most common counts, are
// moved without the loops of the general case; the forms for no value and
// for one know without a test whether there is a value to move, and are
// made only for functions that open no upvalues into their frame: the
// others have some to close (close).
#define return_op(valuestop, close) \
    { \
        StkId top = (valuestop); \
        if (close) \
            luaF_close(L, base); \
        CallInfo* ci = L->ci; \
        Instruction call = ci->call; \
        if (call == NO_CALL) { \
            L->top = top; \
            ci->savedpc = pc; \
            return ra; \
        } \
        Instruction wanted = call & maskBits(SIZE_C, POS_C); \
        if (wanted == 2u << POS_C) [[likely]] { \
            if (ra < top) [[likely]] \
                setobj(base - 1, ra); \
            else \
                setnilvalue(base - 1); \
        } \
        else if (wanted != 1u << POS_C) { \
            int nresults = GETARG_C(call) - 1; \
            L->top = top; \
            luaD_poscall(L, nresults, ra); \
            if (nresults >= 0) \
                L->top = L->ci->top; \
            base = L->base; \
            pc = L->ci->savedpc; \
            k = frameclosure(base)->k; \
            vmbreak; \
        } \
        returnto(ci - 1); \
    }
// Jumps by a number of bytes; loops always pass through a backward jump.
#define dojump(bytes) \
    { \
        ptrdiff_t bytes_ = (bytes); \
        pc = reinterpret_cast<const Instruction*>(reinterpret_cast<const char*>(pc) + bytes_); \
        if (bytes_ < 0) \
            backwardjump(); \
    }
// The jump of the instruction that follows a test, taken from past it.
#define testjump() dojump(jumpbytes(*pc) + ptrdiff_t(sizeof(Instruction)))

    // Runs the frame of L->ci from its saved position: a new frame, one
    // resumed after a yield, or one set up out of the loop. Calls and
    // returns that hold the frame's base, constants and position switch
    // frames within the loop.
reentry:
    pc = L->ci->savedpc;
    base = L->base;
    k = frameclosure(base)->k;
    for (;;) {
        i = *pc++;
        ra = RA(i);
        vmdispatch(GET_OPCODE(i))
        {
            vmcase(OP_MOVE)
            {
                setobj(ra, RB(i));
                vmbreak;
            }
            vmcase(OP_LOADK)
            {
                setobj(ra, KBx(i));
                vmbreak;
            }
            vmcase(OP_LOADBOOL)
            {
                setbvalue(ra, GETARG_B(i));
                if (GETARG_C(i))
                    pc++;
                vmbreak;
            }
            vmcase(OP_LOADNIL)
            {
                TObject* rb = RB(i);
                do {
                    setnilvalue(rb--);
                } while (rb >= ra);
                vmbreak;
            }
            vmcase(OP_GETUPVAL)
            {
                setobj(ra, frameclosure(base)->upvals()[GETARG_B(i)]->v);
                vmbreak;
            }
            vmcase(OP_GETGLOBAL)
            {
                getglobal_op({});
                vmbreak;
            }
            vmcase(OP_GETGLOBALFIELD)
            {
                // A library function read through its table (math.mod): when
                // both reads find a value, the GETFIELD that follows is done
                // here and skipped. Otherwise that GETFIELD reads the field,
                // with its own metamethods and errors.
                getglobal_op(if (v != nullptr && ttistable(v)) {
                    const TObject* field = luaH_getstr(hvalue(v), tsvalue(KC(*pc)));
                    if (!ttisnil(field)) {
                        setobj(ra, field);
                        pc++;
                        vmbreak;
                    }
                });
                vmbreak;
            }
            vmcase(OP_GETTABLE)
            {
                StkId rb = RB(i);
                TObject* rc = RKC(i);
                bool rawmissed = false;
                if (ttistable(rb)) {
                    // Lists are read by whole numbers in loops: their array
                    // part is indexed here without a call.
                    Table* h = hvalue(rb);
                    const TObject* v;
                    if (ttisstring(rc))
                        v = luaH_getstr(h, tsvalue(rc));
                    else if (const TObject* slot = luaH_arrayslot(h, rc))
                        v = slot;
                    else
                        v = luaH_get(h, rc);
                    if (!ttisnil(v)) {
                        setobj(ra, v);
                        vmbreak;
                    }
                    rawmissed = true;
                }
                const TObject* v;
                Protect(v = luaV_gettable(L, rb, rc, rawmissed));
                setobj(RA(i), v);
                vmbreak;
            }
            vmcase(OP_GETFIELD)
            {
                getfield_op({});
                vmbreak;
            }
            vmcase(OP_ADDFIELD)
            {
                // A number in the field is raised in place, and left in ra as
                // the addition leaves it; the two instructions after this
                // one are skipped. Anything else runs them, with their
                // metamethods and errors.
                getfield_op(if (v != nullptr && ttisnumber(v)) {
                    const lua_Number sum = nvalue(v) + nvalue(KC(*pc));
                    setnvalue(const_cast<TObject*>(v), sum);
                    setnvalue(ra, sum);
                    pc += 2;
                    vmbreak;
                });
                vmbreak;
            }
            vmcase(OP_GETFIELDPAIR)
            {
                // Two fields of one table read in a row (self.x, self.y): when
                // both hold values, the second read is made here and the
                // GETFIELD after this one skipped. Otherwise that GETFIELD
                // reads its field, with its own metamethods and errors.
                getfield_op(if (v != nullptr && !ttisnil(v)) {
                    const TObject* next = luaH_getstr(hvalue(rb), tsvalue(KC(*pc)));
                    if (!ttisnil(next)) {
                        setobj(ra, v);
                        setobj(base + fieldA(pc), next);
                        pc++;
                        vmbreak;
                    }
                });
                vmbreak;
            }
            vmcase(OP_SETGLOBAL)
            {
                Protect(luaV_settable(L, &frameclosure(base)->g, KBx(i), ra));
                vmbreak;
            }
            vmcase(OP_SETUPVAL)
            {
                setobj(frameclosure(base)->upvals()[GETARG_B(i)]->v, ra);
                vmbreak;
            }
            vmcase(OP_SETTABLE)
            {
                TObject* rb = RKB(i);
                TObject* rc = RKC(i);
                if (ttistable(ra)) {
                    Table* h = hvalue(ra);
                    TObject* slot;
                    if (ttisstring(rb))
                        slot = const_cast<TObject*>(luaH_getstr(h, tsvalue(rb)));
                    else {
                        // An array slot is written without being read when no
                        // __newindex applies: reading a fresh page first maps
                        // the system's zero page, and the write then faults
                        // again to replace it, two faults instead of one per
                        // page of a growing list.
                        slot = const_cast<TObject*>(luaH_arrayslot(h, rb));
                        if (slot != nullptr) {
                            if (ttisnil(rc))
                                luaH_dropborder(h, int(slot - h->array) + 1);
                            if (fasttm(L, h->metatable, TM_NEWINDEX) == nullptr) {
                                h->flags = 0;
                                setobj(slot, rc);
                                vmbreak;
                            }
                        }
                        else
                            slot = const_cast<TObject*>(luaH_get(h, rb));
                    }
                    if (storeinslot(L, h, slot, rc)) {
                        vmbreak;
                    }
                }
                Protect(luaV_settable(L, ra, rb, rc));
                vmbreak;
            }
            vmcase(OP_SETFIELD)
            {
                TObject* rb = KB(i);
                TObject* rc = RKC(i);
                if (ttistable(ra)) {
                    Table* h = hvalue(ra);
                    if (storeinslot(L, h, const_cast<TObject*>(luaH_getstr(h, tsvalue(rb))), rc)) {
                        vmbreak;
                    }
                }
                Protect(luaV_settable(L, ra, rb, rc));
                vmbreak;
            }
            vmcase(OP_NEWTABLE)
            {
                int b = GETARG_B(i);
                // A size-hint byte above 24 bits only comes from damaged code.
                int size = (b >> 3) > MAXBITS ? INT_MAX : luaO_fb2int(b);
                savepc();
                sethvalue(ra, luaH_new(L, size, GETARG_C(i)));
                Protect(luaC_checkGC(L));
                vmbreak;
            }
            vmcase(OP_SELF)
            {
                if (!ttisstring(RKC(i))) {
                    savepc();
                    luaG_runerror(L, "invalid method key");
                }
                self_op(RKC(i), false);
                vmbreak;
            }
            vmcase(OP_SELFFIELD)
            {
                self_op(KC(i), true);
                vmbreak;
            }
            vmcase(OP_ADD)
            {
                arith_op(+, TM_ADD);
                vmbreak;
            }
            vmcase(OP_SUB)
            {
                arith_op(-, TM_SUB);
                vmbreak;
            }
            vmcase(OP_MUL)
            {
                arith_op(*, TM_MUL);
                vmbreak;
            }
            vmcase(OP_DIV)
            {
                arith_op(/, TM_DIV);
                vmbreak;
            }
            vmcase(OP_ADDNUM)
            {
                arith_num(+, TM_ADD);
                vmbreak;
            }
            vmcase(OP_SUBNUM)
            {
                arith_num(-, TM_SUB);
                vmbreak;
            }
            vmcase(OP_MULNUM)
            {
                arith_num(*, TM_MUL);
                vmbreak;
            }
            vmcase(OP_ADDREG)
            {
                arith_reg(+, TM_ADD);
                vmbreak;
            }
            vmcase(OP_ADDREGSETFIELD)
            {
                // A sum of numbers is also stored here in the field named
                // by the SETFIELD that follows, when the field holds a
                // value, and that SETFIELD skipped. Any other store is left
                // to it.
                TObject* rb = RB(i);
                TObject* rc = RC(i);
                if (ttisnumber(rb) && ttisnumber(rc)) [[likely]] {
                    const lua_Number sum = nvalue(rb) + nvalue(rc);
                    setnvalue(ra, sum);
                    StkId t = base + fieldA(pc);
                    if (ttistable(t)) {
                        const TObject* slot = luaH_getstr(hvalue(t), tsvalue(KB(*pc)));
                        if (!ttisnil(slot)) {
                            setnvalue(const_cast<TObject*>(slot), sum);
                            pc++;
                        }
                    }
                }
                else
                    Protect(luaV_arith(L, ra, rb, rc, TM_ADD));
                vmbreak;
            }
            vmcase(OP_ADDREGRETURN)
            {
                // A sum of numbers returned to a Lua caller that takes one
                // result goes straight to its place there, without the
                // RETURN1 that follows: the frame it would be kept in
                // ends. Any other return is left to the RETURN1.
                TObject* rb = RB(i);
                TObject* rc = RC(i);
                if (ttisnumber(rb) && ttisnumber(rc)) [[likely]] {
                    const lua_Number sum = nvalue(rb) + nvalue(rc);
                    CallInfo* ci = L->ci;
                    if ((ci->call & maskBits(SIZE_C, POS_C)) == 2u << POS_C) [[likely]] {
                        setnvalue(base - 1, sum);
                        returnto(ci - 1);
                    }
                    setnvalue(ra, sum);
                }
                else
                    Protect(luaV_arith(L, ra, rb, rc, TM_ADD));
                vmbreak;
            }
            vmcase(OP_SUBREG)
            {
                arith_reg(-, TM_SUB);
                vmbreak;
            }
            vmcase(OP_MULREG)
            {
                arith_reg(*, TM_MUL);
                vmbreak;
            }
            vmcase(OP_BAND)
            vmcase(OP_BOR)
            vmcase(OP_SHL)
            vmcase(OP_SHR)
            {
                TObject* rb = RKB(i);
                TObject* rc = RKC(i);
                if (!ttisnumber(rb) || !ttisnumber(rc)) {
                    savepc();
                    luaG_aritherror(L, rb, rc);
                }
                setnvalue(ra, lua_Number(bitop(GET_OPCODE(i), luaV_tointeger32(nvalue(rb)), luaV_tointeger32(nvalue(rc)))));
                vmbreak;
            }
            vmcase(OP_POW)
            {
                TObject* rb = RKB(i);
                TObject* rc = RKC(i);
                if (ttisnumber(rb) && ttisnumber(rc))
                    setnvalue(ra, lua_Number(luaV_tointeger32(nvalue(rb)) ^ luaV_tointeger32(nvalue(rc))));
                else
                    Protect(luaV_arith(L, ra, rb, rc, TM_POW));
                vmbreak;
            }
            vmcase(OP_UNM)
            {
                const TObject* rb = RB(i);
                TObject temp;
                const TObject* n = luaV_tonumber(rb, &temp);
                if (n != nullptr)
                    setnvalue(ra, -nvalue(n));
                else {
                    setnilvalue(&temp);
                    Protect(if (!call_binTM(L, rb, &temp, ra, TM_UNM)) luaG_aritherror(L, rb, &temp));
                }
                vmbreak;
            }
            vmcase(OP_NOT)
            {
                int res = l_isfalse(RB(i));
                setbvalue(ra, res);
                vmbreak;
            }
            vmcase(OP_CONCAT)
            {
                int b = GETARG_B(i);
                int c = GETARG_C(i);
                Protect(luaV_concat(L, c - b + 1, c); luaC_checkGC(L));
                setobj(RA(i), base + b);
                vmbreak;
            }
            vmcase(OP_JMP)
            {
                dojump(jumpbytes(i));
                vmbreak;
            }
            vmcase(OP_EQ)
            {
                compare_op(==, equalobj);
                vmbreak;
            }
            vmcase(OP_LT)
            {
                compare_op(<, luaV_lessthan);
                vmbreak;
            }
            vmcase(OP_LE)
            {
                compare_op(<=, luaV_lessequal);
                vmbreak;
            }
            vmcase(OP_EQNUM)
            {
                compare_num(==, equalobj);
                vmbreak;
            }
            vmcase(OP_LTNUM)
            {
                compare_num(<, luaV_lessthan);
                vmbreak;
            }
            vmcase(OP_LENUM)
            {
                compare_num(<=, luaV_lessequal);
                vmbreak;
            }
            vmcase(OP_GTNUM)
            {
                compare_numfirst(<, luaV_lessthan);
                vmbreak;
            }
            vmcase(OP_GENUM)
            {
                compare_numfirst(<=, luaV_lessequal);
                vmbreak;
            }
            vmcase(OP_LTREG)
            {
                compare_reg(<, luaV_lessthan);
                vmbreak;
            }
            vmcase(OP_LEREG)
            {
                compare_reg(<=, luaV_lessequal);
                vmbreak;
            }
            vmcase(OP_TEST)
            {
                TObject* rb = RB(i);
                if (l_isfalse(rb) == GETARG_C(i))
                    pc++;
                else {
                    setobj(ra, rb);
                    testjump();
                }
                vmbreak;
            }
            vmcase(OP_CALL)
            {
                callhook();
                argtop = argumentstop(L, ra, GETARG_B(i));
                goto call;
            }
            vmcase(OP_CALLFIXED)
            {
                callhook();
                argtop = valueat(ra, offsetB(i));
            }
        call:
            {
                if (ttisfunction(ra)) {
                    // A Lua function of fixed arguments with room for its
                    // frame is entered here, its arguments left where they
                    // are: the new call record gets what the machine and the
                    // collector read from it, nothing more (its position is
                    // saved before anything reads it), and the frame's
                    // base and constants are taken from what is at hand
                    // rather than read back from the record.
                    const Closure* fn = clvalue(ra);
                    StkId nbase = ra + 1;
                    CallInfo* ci = L->ci;
                    if (luaD_fitsframe(L, nbase, fn) && ci != L->end_ci) {
                        const LClosure* callee = static_cast<const LClosure*>(fn);
                        StkId ntop = valueat(nbase, fn->framebytes);
                        ci->savedpc = pc;
                        ++ci;
                        L->ci = ci;
                        ci->base = nbase;
                        ci->top = ntop;
                        ci->state = 0;
                        ci->tailcalls = 0;
                        ci->call = i;
                        // Four slots at a time, the first four without a
                        // test: argtop and ntop are at most stack_last,
                        // past which the stack keeps EXTRA_STACK spare
                        // slots, and nothing above ntop is live (the
                        // caller's registers from ra up belong to the call).
                        static_assert(EXTRA_STACK >= 3);
                        StkId slot = argtop;
                        do {
                            setnilvalue(slot);
                            setnilvalue(slot + 1);
                            setnilvalue(slot + 2);
                            setnilvalue(slot + 3);
                            slot += 4;
                        } while (slot < ntop);
                        L->base = nbase;
                        L->top = ntop;
                        base = nbase;
                        pc = callee->code;
                        k = callee->k;
                        vmbreak;
                    }
                    // A C function with a numeric form that takes these
                    // arguments cannot fail, yield or call out: it runs here
                    // with no call record.
                    lua_Number x;
                    L->top = argtop;
                    if (fn->isC && numericcall(L, static_cast<const CClosure*>(fn), ra + 1, argtop, &x)) [[unlikely]] {
                        const int nresults = GETARG_C(i) - 1;
                        if (nresults != 0)
                            setnvalue(ra, x);
                        for (int r = 1; r < nresults; r++)
                            setnilvalue(ra + r);
                        L->top = nresults < 0 ? ra + 1 : L->ci->top;
                        // The frame's base is read back as after any call:
                        // held across this one, it would keep the register
                        // the machine's entry into a Lua frame puts the new
                        // base in.
                        base = L->base;
                        vmbreak;
                    }
                }
                L->top = argtop;
                savepc();
                StkId firstResult = startcall(L, ra);
                if (firstResult == nullptr) {
                    L->ci->call = i;
                    goto reentry;
                }
                if (firstResult > L->top)
                    return nullptr; // yielded: the frame resumes after this call
                int nresults = GETARG_C(i) - 1;
                luaD_poscall(L, nresults, firstResult);
                if (nresults >= 0)
                    L->top = L->ci->top;
                base = L->base;
                vmbreak;
            }
            vmcase(OP_TAILCALL)
            {
                callhook();
                L->top = argumentstop(L, ra, GETARG_B(i));
                savepc();
                StkId firstResult = startcall(L, ra);
                if (firstResult) {
                    if (firstResult > L->top)
                        return nullptr; // yielded: the frame resumes after this call
                    // A C function ran; its results stay for the RETURN
                    // that follows.
                    luaD_poscall(L, LUA_MULTRET, firstResult);
                    base = L->base;
                    vmbreak;
                }
                // Move the new frame down over the caller's, whose record
                // keeps where the results go.
                CallInfo* prev = L->ci - 1;
                StkId obase = prev->base;
                StkId nfunc = L->ci->base - 1;
                luaF_close(L, obase);
                int aux;
                for (aux = 0; nfunc + aux < L->top; aux++)
                    setobj(obase - 1 + aux, nfunc + aux);
                prev->top = L->top = obase - 1 + aux;
                prev->savedpc = L->ci->savedpc;
                if (prev->tailcalls < INT_MAX)
                    prev->tailcalls++;
                L->ci--;
                L->base = L->ci->base;
                goto reentry;
            }
            vmcase(OP_RETURN)
            {
                size_t b = offsetB(i);
                return_op(b != 0 ? valueat(ra, b) - 1 : L->top, true);
            }
            vmcase(OP_RETURN0)
            {
                return_op(ra, false);
            }
            vmcase(OP_RETURN1)
            {
                return_op(ra + 1, false);
            }
            vmcase(OP_RETURNCLOSE)
            {
                return_op(valueat(ra, offsetB(i)) - 1, true);
            }
            vmcase(OP_FORLOOP)
            {
                if (!ttisnumber(ra)) {
                    savepc();
                    luaG_runerror(L, "`for' initial value must be a number");
                }
                if (!luaV_tonumber(ra + 1, ra + 1)) {
                    savepc();
                    luaG_runerror(L, "`for' limit must be a number");
                }
                if (!luaV_tonumber(ra + 2, ra + 2)) {
                    savepc();
                    luaG_runerror(L, "`for' step must be a number");
                }
                lua_Number step = nvalue(ra + 2);
                lua_Number idx = nvalue(ra) + step;
                lua_Number limit = nvalue(ra + 1);
                if (step > 0 ? idx <= limit : idx >= limit) {
                    setnvalue(ra, idx);
                    dojump(jumpbytes(i));
                }
                vmbreak;
            }
            vmcase(OP_TFORLOOP)
            {
                int nvar = GETARG_C(i) + 1;
                StkId cb = ra + nvar + 2;
                setobj(cb, ra);
                setobj(cb + 1, ra + 1);
                setobj(cb + 2, ra + 2);
                L->top = cb + 3;
                Protect(luaD_call(L, cb, nvar));
                L->top = L->ci->top;
                ra = RA(i) + 2;
                cb = ra + nvar;
                do {
                    nvar--;
                    setobj(ra + nvar, cb + nvar);
                } while (nvar > 0);
                if (ttisnil(ra))
                    pc++;
                else
                    testjump();
                vmbreak;
            }
            vmcase(OP_TFORPREP)
            {
                if (ttistable(ra)) {
                    savepc();
                    setobj(ra + 1, ra);
                    setobj(ra, luaH_getstr(hvalue(gt(L)), luaS_newliteral(L, "next")));
                }
                pc += GETARG_sBx(i);
                vmbreak;
            }
            vmcase(OP_SETLIST)
            vmcase(OP_SETLISTO)
            {
                savepc();
                if (!ttistable(ra))
                    luaG_runerror(L, "list items stored into a non-table");
                int bc = GETARG_Bx(i);
                int n;
                if (GET_OPCODE(i) == OP_SETLIST)
                    n = (bc & (LFIELDS_PER_FLUSH - 1)) + 1;
                else {
                    n = int(L->top - ra) - 1;
                    L->top = L->ci->top;
                }
                bc &= ~(LFIELDS_PER_FLUSH - 1);
                Table* h = hvalue(ra);
                for (; n > 0; n--)
                    setobj(luaH_setnum(L, h, bc + n), ra + n);
                vmbreak;
            }
            vmcase(OP_CLOSE)
            {
                luaF_close(L, ra);
                vmbreak;
            }
            vmcase(OP_CLOSURE)
            {
                LClosure* cl = frameclosure(base);
                Proto* p = cl->p->p[GETARG_Bx(i)];
                int nup = p->nups;
                savepc();
                LClosure* ncl = static_cast<LClosure*>(luaF_newLclosure(L, p, nup, &cl->g));
                for (int j = 0; j < nup; j++, pc++) {
                    if (GET_OPCODE(*pc) == OP_GETUPVAL)
                        ncl->upvals()[j] = cl->upvals()[GETARG_B(*pc)];
                    else
                        ncl->upvals()[j] = luaF_findupval(L, base + GETARG_B(*pc));
                }
                setclvalue(ra, ncl);
                Protect(luaC_checkGC(L));
                vmbreak;
            }
        }
    }
}
