// Run-time error raising with variable names, frame inspection, and the
// verifier of loaded code.
#include "core/script/debug.h"

#include <cstdarg>
#include <cstring>

#include "core/script/calls.h"
#include "core/script/function.h"
#include "core/script/metamethods.h"
#include "core/script/table.h"
#include "core/script/vm.h"

namespace {

// Turns the machine's state into text for error messages and frame queries, and decides whether
// loaded code may run. The error raisers find a name for the offending value by scanning the
// function's own instructions (findsetreg, getobjname), then go through luaG_runerror, which adds
// chunk and line and leaves by throwing in luaG_errormsg. The same naming helpers serve
// lua_getinfo, which describes the frame that lua_getstack stored as an offset in lua_Debug.
// luaG_checkcode is separate: it walks a prototype's instructions in one pass and bounds the
// registers, constants and jumps they refer to.
bool isLua(const CallInfo* ci) { return !(ci->state & CI_C); }

Closure* ci_func(const CallInfo* ci) { return clvalue(ci->base - 1); }

int currentpc(CallInfo* ci)
{
    if (!isLua(ci))
        return -1;
    // savedpc points one past the instruction being executed, hence the minus one: savedpc at code
    // + 5 means instruction 4. A frame that has not started yields -1, the same answer as a C
    // function.
    const Proto* p = static_cast<LClosure*>(ci_func(ci))->p;
    return int(ci->savedpc - p->code) - 1;
}

int currentline(CallInfo* ci)
{
    int pc = currentpc(ci);
    if (pc < 0)
        return -1;
    // A negative pc was turned into -1 above, so a Lua function without line information is told
    // apart by the 0 that luaG_getline returns.
    return luaG_getline(static_cast<LClosure*>(ci_func(ci))->p, pc);
}

// The last instruction before lastpc that set register reg (the final
// return when none did). Forward jumps that do not pass lastpc are followed,
// so code they skip does not count.
Instruction findsetreg(const Proto* p, int lastpc, int reg)
{
    int last = p->sizecode - 1;
    for (int pc = 0; pc < lastpc; pc++) {
        // The machine may have put specialized forms into the running code. luaP_stored gives back
        // the form the compiler wrote, which is the one the cases below know.
        Instruction i = luaP_stored(p->code[pc]);
        OpCode op = GET_OPCODE(i);
        if (op >= NUM_OPCODES)
            continue;
        int a = GETARG_A(i);
        if (testOpMode(op, OpModesetA) && a == reg)
            last = pc;
        switch (op) {
        // This instruction clears a whole range, both ends included: a = 2 with B = 4 sets
        // registers 2, 3 and 4.
        case OP_LOADNIL:
            if (a <= reg && reg <= GETARG_B(i))
                last = pc;
            break;
        case OP_SELF:
            // Besides the method in a, the object itself is copied to a + 1.
            if (reg == a + 1)
                last = pc;
            break;
        case OP_CALL:
        case OP_TAILCALL:
        case OP_TFORLOOP:
            // A call may overwrite everything from its base register upwards, so an earlier write
            // to any of those registers no longer counts.
            if (reg >= a)
                last = pc;
            break;
        case OP_JMP:
        case OP_TFORPREP: {
            int dest = pc + 1 + GETARG_sBx(i);
            // The loop's own increment follows, so pc stops one short of the target: at pc 4 with
            // an offset of 3, dest is 8, pc becomes 7 and the next turn reads 8. Backward jumps
            // are not followed, so the scan moves on and ends.
            if (pc < dest && dest <= lastpc)
                pc = dest - 1;
            break;
        }
        case OP_CLOSURE: {
            int b = GETARG_Bx(i);
            // The instructions after a closure describe its captured variables and write no
            // register here, so they must not be taken for ordinary moves.
            if (b < p->sizep)
                pc += p->p[b]->nups;
            break;
        }
        default:
            break;
        }
    }
    return luaP_stored(p->code[last]);
}

const char* kname(const Proto* p, int c)
{
    // A key held in a register is not known from the code alone, so only a string constant gives a
    // name.
    if (ISK(c) && INDEXK(c) < p->sizek && ttisstring(&p->k[INDEXK(c)]))
        return svalue(&p->k[INDEXK(c)]);
    return "?";
}

const char* getobjname(CallInfo* ci, int stackpos, const char** name)
{
    if (!isLua(ci))
        return nullptr;
    const Proto* p = static_cast<LClosure*>(ci_func(ci))->p;
    int pc = currentpc(ci);
    *name = luaF_getlocalname(p, stackpos + 1, pc);
    if (*name)
        return "local";
    if (pc < 0 || p->sizecode == 0)
        return nullptr;
    Instruction i = findsetreg(p, pc, stackpos);
    switch (GET_OPCODE(i)) {
    case OP_GETGLOBAL: {
        int g = GETARG_Bx(i);
        if (g < p->sizek && ttisstring(&p->k[g])) {
            *name = svalue(&p->k[g]);
            return "global";
        }
        break;
    }
    case OP_MOVE: {
        int a = GETARG_A(i);
        int b = GETARG_B(i);
        // A temporary copied from a lower register takes that register's name. Since b is strictly
        // below a, each recursion goes to a lower register and the chain ends.
        if (b < a)
            return getobjname(ci, b, name);
        break;
    }
    case OP_GETTABLE:
        *name = kname(p, GETARG_C(i));
        return "field";
    case OP_SELF:
        *name = kname(p, GETARG_C(i));
        return "method";
    default:
        break;
    }
    return nullptr;
}

// A global whose value is the function itself names it when nothing else does.
const char* globalname(lua_State* L, const TObject* f, const char** name)
{
    if (!ttistable(gt(L)))
        return nullptr;
    Table* g = hvalue(gt(L));
    // Only the hash part is scanned, since the array part has integer keys and can supply no name.
    // The cost grows with the size of the globals table, which is acceptable because this runs
    // only when the call instruction gave no name.
    for (int i = 0; i < sizenode(g); i++) {
        Node* n = gnode(g, i);
        if (ttisstring(&n->i_key) && luaO_rawequalObj(&n->i_val, f)) {
            *name = svalue(&n->i_key);
            return "global";
        }
    }
    return nullptr;
}

const char* getfuncname(lua_State* L, CallInfo* ci, const char** name)
{
    // After a tail call the real caller is gone, and a C caller has no instruction to read. The
    // base_ci test must come before ci - 1 is touched, because nothing lies below the first entry.
    if ((isLua(ci) && ci->tailcalls > 0) || ci == L->base_ci || !isLua(ci - 1))
        return nullptr;
    CallInfo* caller = ci - 1;
    const Proto* p = static_cast<LClosure*>(ci_func(caller))->p;
    int pc = currentpc(caller);
    if (pc < 0 || pc >= p->sizecode)
        return nullptr;
    Instruction i = luaP_stored(p->code[pc]);
    // A function can also be entered from another kind of instruction, for example through a
    // metamethod, and then register A names something else.
    if (GET_OPCODE(i) != OP_CALL && GET_OPCODE(i) != OP_TAILCALL)
        return nullptr;
    const char* kind = getobjname(caller, GETARG_A(i), name);
    if (kind)
        return kind;
    return globalname(L, ci->base - 1, name);
}

void funcinfo(lua_Debug* ar, const TObject* func)
{
    Closure* cl = clvalue(func);
    if (cl->isC) {
        ar->source = "=[C]";
        ar->linedefined = -1;
        ar->what = "C";
    }
    else {
        const Proto* p = static_cast<LClosure*>(cl)->p;
        ar->source = p->source ? p->source->str() : "=?";
        ar->linedefined = p->lineDefined;
        ar->what = ar->linedefined == 0 ? "main" : "Lua";
    }
    luaO_chunkid(ar->short_src, ar->source, LUA_IDSIZE);
}

void info_tailcall(lua_Debug* ar)
{
    ar->name = "";
    ar->namewhat = "";
    ar->what = "tail";
    ar->linedefined = ar->currentline = -1;
    ar->source = "=(tail call)";
    luaO_chunkid(ar->short_src, ar->source, LUA_IDSIZE);
    ar->nups = 0;
}

bool isinstack(const CallInfo* ci, const TObject* o)
{
    // Constants and upvalue contents lie outside this range. Only a value within it has a register
    // number, so callers test this before subtracting the frame's base.
    return o >= ci->base && o < ci->top;
}

void addinfo(lua_State* L, const char* msg)
{
    CallInfo* ci = L->ci;
    if (isLua(ci)) {
        char buff[LUA_IDSIZE];
        int line = currentline(ci);
        const LString* source = static_cast<LClosure*>(ci_func(ci))->p->source;
        luaO_chunkid(buff, source ? source->str() : "?", LUA_IDSIZE);
        // The longer text is pushed above msg, so the top of the stack holds the message that
        // luaG_errormsg takes. In a C frame msg stays on top without a position.
        luaO_pushfstring(L, "%s:%d: %s", buff, line, msg);
    }
}

} // namespace

int luaG_getline(const Proto* f, int pc)
{
    if (f->lineinfo == nullptr || pc < 0 || pc >= f->sizelineinfo)
        return 0;
    return f->lineinfo[pc];
}

int lua_getstack(lua_State* L, int level, lua_Debug* ar)
{
    CallInfo* ci;
    for (ci = L->ci; level > 0 && ci > L->base_ci; ci--) {
        level--;
        // Each lost tail call uses up a level of its own. With one tail call in the current frame,
        // level 1 becomes 0 and then -1, which reports the lost call, while level 2 ends at 0 on
        // the calling frame.
        if (!(ci->state & CI_C))
            level -= ci->tailcalls;
    }
    if (level > 0 || ci == L->base_ci)
        return 0;
    if (level < 0)
        ar->i_ci = 0; // a lost tail call
    else
        ar->i_ci = int(ci - L->base_ci);
    return 1;
}

int lua_sethook(lua_State* L, lua_Hook func, int mask, int count)
{
    if (!func || mask == 0) {
        func = nullptr;
        mask = 0;
    }
    L->hook = func;
    L->basehookcount = count;
    L->hookcount = count;
    L->hookmask = static_cast<uint8_t>(mask);
    L->hookinit = 0;
    return 1;
}

int lua_getinfo(lua_State* L, const char* what, lua_Debug* ar)
{
    StkId f;
    CallInfo* ci;
    if (*what == '>') {
        f = L->top - 1;
        if (!ttisfunction(f))
            luaG_runerror(L, "value for `lua_getinfo' is not a function");
        what++;
        // The function is popped, but f still points at its slot, now the top. An 'f' option
        // therefore pushes the same value back.
        L->top--;
        ci = nullptr;
    }
    else if (ar->i_ci != 0) {
        ci = L->base_ci + ar->i_ci;
        f = ci->base - 1;
    }
    else {
        info_tailcall(ar);
        ci = nullptr;
        f = nullptr;
    }
    int status = 1;
    for (; *what; what++) {
        switch (*what) {
        case 'S':
            if (f)
                funcinfo(ar, f);
            break;
        case 'l':
            ar->currentline = ci ? currentline(ci) : -1;
            break;
        case 'u':
            ar->nups = f ? clvalue(f)->nupvalues : 0;
            break;
        case 'n':
            ar->namewhat = ci ? getfuncname(L, ci, &ar->name) : nullptr;
            if (ar->namewhat == nullptr) {
                ar->namewhat = "";
                ar->name = nullptr;
            }
            break;
        case 'f':
            if (f)
                setobj(L->top, f);
            else
                setnilvalue(L->top);
            incr_top(L);
            break;
        default:
            // An unknown option changes only the result; the options after it are still carried
            // out.
            status = 0;
        }
    }
    return status;
}

void luaG_typeerror(lua_State* L, const TObject* o, const char* op)
{
    const char* name = nullptr;
    const char* t = luaT_typename(ttype(o));
    // The range test guards the subtraction that yields the register number: a value two slots
    // above L->base is register 2.
    const char* kind = isinstack(L->ci, o) ? getobjname(L->ci, int(o - L->base), &name) : nullptr;
    if (kind)
        luaG_runerror(L, "attempt to %s %s `%s' (a %s value)", op, kind, name, t);
    luaG_runerror(L, "attempt to %s a %s value", op, t);
}

void luaG_concaterror(lua_State* L, StkId p1, StkId p2)
{
    if (ttisstring(p1) || ttiswstring(p1))
        p1 = p2;
    luaG_typeerror(L, p1, "concatenate");
}

void luaG_aritherror(lua_State* L, const TObject* p1, const TObject* p2)
{
    TObject temp;
    // If the first operand converts to a number, the second must be the culprit: for "10" + {} the
    // table is blamed. The original pointer is passed on, not temp, so that its register can still
    // be named.
    if (luaV_tonumber(p1, &temp) == nullptr)
        p2 = p1;
    luaG_typeerror(L, p2, "perform arithmetic on");
}

void luaG_ordererror(lua_State* L, const TObject* p1, const TObject* p2)
{
    const char* t1 = luaT_typename(ttype(p1));
    const char* t2 = luaT_typename(ttype(p2));
    if (t1[2] == t2[2])
        luaG_runerror(L, "attempt to compare two %s values", t1);
    luaG_runerror(L, "attempt to compare %s with %s", t1, t2);
}

void luaG_errormsg(lua_State* L)
{
    if (L->errfunc != 0) {
        // The handler is kept as an offset because the stack can move when it grows; 0 means that
        // none is set.
        StkId errfunc = restorestack(L, L->errfunc);
        if (!ttisfunction(errfunc))
            luaD_throw(L, LUA_ERRERR);
        // The message moves up one slot and the handler goes beneath it, giving handler then
        // message as luaD_call expects. Its single result takes their place and is what gets
        // thrown.
        setobj(L->top, L->top - 1);
        setobj(L->top - 1, errfunc);
        incr_top(L);
        luaD_call(L, L->top - 2, 1);
    }
    luaD_throw(L, LUA_ERRRUN);
}

void luaG_runerror(lua_State* L, const char* fmt, ...)
{
    va_list argp;
    va_start(argp, fmt);
    const char* msg = luaO_pushvfstring(L, fmt, argp);
    va_end(argp);
    addinfo(L, msg);
    luaG_errormsg(L);
}

// The verifier. Loaded code runs only after it passes; what it does not
// prove, the machine checks at run time.
namespace {

// Registers run from 0 to maxstacksize - 1, so a number equal to the size is already outside.
bool checkreg(const Proto* pt, int reg) { return reg < pt->maxstacksize; }
bool checkRK(const Proto* pt, int r) { return ISK(r) ? INDEXK(r) < pt->sizek : checkreg(pt, r); }

bool checkopenop(const Proto* pt, int pc)
{
    // An instruction that leaves an open number of values must be followed directly by one that
    // takes everything up to the stack top. B equal to 0 says so for calls and returns;
    // OP_SETLISTO does it by nature.
    if (pc + 1 >= pt->sizecode)
        return false;
    Instruction i = pt->code[pc + 1];
    switch (GET_OPCODE(i)) {
    case OP_CALL:
    case OP_TAILCALL:
    case OP_RETURN:
        return GETARG_B(i) == 0;
    case OP_SETLISTO:
        return true;
    default:
        return false;
    }
}

bool checkinstruction(const Proto* pt, int& pc)
{
    Instruction i = pt->code[pc];
    OpCode op = GET_OPCODE(i);
    // This test must come first, since the mode lookups below are indexed by the opcode.
    if (op >= NUM_OPCODES)
        return false;
    int a = GETARG_A(i);
    int b = 0;
    int c = 0;
    if (!checkreg(pt, a))
        return false;
    switch (getOpMode(op)) {
    case iABC:
        b = GETARG_B(i);
        c = GETARG_C(i);
        if (testOpMode(op, OpModeBreg) && !checkreg(pt, b))
            return false;
        if (testOpMode(op, OpModeBrk) && !checkRK(pt, b))
            return false;
        if (testOpMode(op, OpModeCrk) && !checkRK(pt, c))
            return false;
        break;
    case iABx:
        b = GETARG_Bx(i);
        if (testOpMode(op, OpModeK) && b >= pt->sizek)
            return false;
        break;
    case iAsBx:
        b = GETARG_sBx(i);
        break;
    }
    if (testOpMode(op, OpModeT)) {
        // A test either runs or skips the jump after it, so both that jump and the instruction
        // beyond it must exist.
        if (pc + 2 >= pt->sizecode || GET_OPCODE(pt->code[pc + 1]) != OP_JMP)
            return false;
    }
    switch (op) {
    case OP_LOADBOOL:
        return c == 0 || pc + 2 < pt->sizecode;
    case OP_LOADNIL:
        return checkreg(pt, b);
    case OP_GETUPVAL:
    case OP_SETUPVAL:
        return b < pt->nups;
    case OP_GETGLOBAL:
    case OP_SETGLOBAL:
        return ttisstring(&pt->k[b]);
    case OP_SELF:
        return checkreg(pt, a + 1);
    case OP_CONCAT:
        return c < MAXSTACK && b < c;
    case OP_TFORLOOP:
        return checkreg(pt, a + c + 5);
    case OP_FORLOOP:
    case OP_TFORPREP:
        // The loop keeps its state in three registers from a, then shares the target check with
        // the plain jump.
        if (!checkreg(pt, a + 2))
            return false;
        [[fallthrough]];
    case OP_JMP: {
        int dest = pc + 1 + b;
        return 0 <= dest && dest < pt->sizecode;
    }
    case OP_CALL:
    case OP_TAILCALL:
        // B counts the function and its arguments: a = 3 with B = 3 uses registers 3 to 5. B equal
        // to 0 means arguments up to the stack top, which has no fixed end to check.
        if (b != 0 && !checkreg(pt, a + b - 1))
            return false;
        // C is the result count plus one. C = 0 becomes LUA_MULTRET and needs an open consumer, C
        // = 1 means no results, and C = 3 at a = 3 fills registers 3 and 4.
        c--;
        if (c == LUA_MULTRET)
            return checkopenop(pt, pc);
        return c == 0 || checkreg(pt, a + c - 1);
    case OP_RETURN:
        b--;
        return b <= 0 || checkreg(pt, a + b - 1);
    case OP_SETLIST:
        // The mask leaves the place of the last item within its batch. Items lie above the table
        // in register a, hence the added one.
        return checkreg(pt, a + (b & (LFIELDS_PER_FLUSH - 1)) + 1);
    case OP_CLOSURE: {
        if (b >= pt->sizep || pt->p[b] == nullptr)
            return false;
        int nup = pt->p[b]->nups;
        if (pc + nup >= pt->sizecode)
            return false;
        // Each captured variable has one following instruction: OP_GETUPVAL names an upvalue of
        // this function, OP_MOVE one of its registers. With two captures at pc 10, instructions 11
        // and 12 are read here.
        for (int j = 1; j <= nup; j++) {
            Instruction u = pt->code[pc + j];
            OpCode op1 = GET_OPCODE(u);
            if (op1 == OP_GETUPVAL) {
                if (GETARG_B(u) >= pt->nups)
                    return false;
            }
            else if (op1 == OP_MOVE) {
                if (!checkreg(pt, GETARG_B(u)))
                    return false;
            }
            else
                return false;
        }
        pc += nup; // the pseudo-instructions are not executed
        return true;
    }
    default:
        return true;
    }
}

} // namespace

int luaG_checkcode(const Proto* pt)
{
    if (pt->maxstacksize > MAXSTACK)
        return 0;
    if (pt->sizelineinfo != pt->sizecode && pt->sizelineinfo != 0)
        return 0;
    if (pt->numparams + pt->is_vararg > pt->maxstacksize)
        return 0;
    // A final return keeps straight-line execution from running past the end. The size test comes
    // first so that the index cannot be -1.
    if (pt->sizecode <= 0 || GET_OPCODE(pt->code[pt->sizecode - 1]) != OP_RETURN)
        return 0;
    // checkinstruction takes pc by reference and moves it past a closure's capture list, so this
    // loop does not check those entries as instructions.
    for (int pc = 0; pc < pt->sizecode; pc++) {
        if (!checkinstruction(pt, pc))
            return 0;
    }
    return 1;
}
