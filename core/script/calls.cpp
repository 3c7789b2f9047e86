// Calls and returns, stack growth, raised errors and protected execution,
// coroutines, and protected compilation of chunks.
#include "core/script/calls.h"

#include <cstdlib>
#include <new>

#include "core/script/api.h"
#include "core/script/collector.h"
#include "core/script/compiler.h"
#include "core/script/debug.h"
#include "core/script/function.h"
#include "core/script/memory.h"
#include "core/script/metamethods.h"
#include "core/script/stringtable.h"
#include "core/script/table.h"
#include "core/script/vm.h"

namespace {

// Counts one level of C-stack use across all threads for the scope.
struct CDepthScope {
    global_State* g;
    explicit CDepthScope(lua_State* L)
        : g(G(L))
    {
        // A constructor that raises has built no object, so the destructor will not run: the count
        // is taken back by hand before luaG_runerror unwinds. An error raised later in the scope
        // is balanced by the destructor.
        if (++g->cdepth > LUAI_MAXCDEPTH) {
            --g->cdepth;
            luaG_runerror(L, "C stack overflow");
        }
    }
    ~CDepthScope() { --g->cdepth; }
};

// Puts the limits back once an error has been caught. stacksize was set to newsize + 1 +
// EXTRA_STACK, so the sum below gives stack + newsize, the same place luaD_reallocstack chose.
void restore_stack_limit(lua_State* L)
{
    L->stack_last = L->stack + L->stacksize - EXTRA_STACK - 1;
    if (L->size_ci > LUA_MAXCALLS) {
        int inuse = int(L->ci - L->base_ci);
        // The enlarged call list shrinks back only when the records still in use fit. Until then a
        // further overflow counts as an error within error handling (see luaD_growCI).
        if (inuse + 1 < LUA_MAXCALLS)
            luaD_reallocCI(L, LUA_MAXCALLS);
    }
}

// Rebases pointers into the stack after a move: top, the open upvalues and each record up to ci.
// oldstack just yields offsets, its slots being released by now: what pointed at index 7 points at
// index 7 of the new array.
void correctstack(lua_State* L, TObject* oldstack)
{
    L->top = (L->top - oldstack) + L->stack;
    for (GCObject* up = L->openupval; up != nullptr; up = up->next) {
        UpVal* u = static_cast<UpVal*>(up);
        u->v = (u->v - oldstack) + L->stack;
    }
    for (CallInfo* ci = L->base_ci; ci <= L->ci; ci++) {
        ci->top = (ci->top - oldstack) + L->stack;
        ci->base = (ci->base - oldstack) + L->stack;
    }
    L->base = L->ci->base;
}

CallInfo* next_ci(lua_State* L)
{
    // end_ci is the last usable record, so the list grows before ci steps past it. Growth may move
    // the array, which makes CallInfo pointers taken earlier stale.
    if (L->ci == L->end_ci)
        luaD_growCI(L);
    return ++L->ci;
}

// Turns a call of a non-function into a call of its TM_CALL metamethod with the object as first
// argument: the slots func, a, b become tm, func, a, b. The returned position replaces the
// caller's, since incr_top may move the stack.
StkId tryfuncTM(lua_State* L, StkId func)
{
    const TObject* tm = luaT_gettmbyobj(L, func, TM_CALL);
    ptrdiff_t funcr = savestack(L, func);
    if (!ttisfunction(tm))
        luaG_typeerror(L, func, "call");
    // Open a hole below the arguments for the metamethod.
    for (StkId p = L->top; p > func; p--)
        setobj(p, p - 1);
    incr_top(L);
    func = restorestack(L, funcr);
    setobj(func, tm);
    return func;
}

// Packs the arguments beyond the fixed ones into a table that also holds their count as "n". With
// nfixargs 2 and five arguments, the last three become entries 1 to 3, n is 3 and the table sits
// in the third slot. With one argument, the second is padded with nil and n is 0.
void adjust_varargs(lua_State* L, int nfixargs, StkId base)
{
    int actual = int(L->top - base);
    if (actual < nfixargs) {
        luaD_checkstack(L, nfixargs - actual);
        for (; actual < nfixargs; ++actual)
            setnilvalue(L->top++);
    }
    actual -= nfixargs;
    Table* htab = luaH_new(L, actual, 1);
    for (int i = 0; i < actual; i++)
        setobj(luaH_setnum(L, htab, i + 1), L->top - actual + i);
    TObject nname;
    setsvalue(&nname, luaS_newliteral(L, "n"));
    setnvalue(luaH_set(L, htab, &nname), lua_Number(actual));
    L->top -= actual;
    sethvalue(L->top, htab);
    incr_top(L);
}

struct CallS {
    StkId func;
    int nresults;
};

void f_call(lua_State* L, void* ud)
{
    CallS* c = static_cast<CallS*>(ud);
    luaD_call(L, c->func, c->nresults);
}

// Runs under luaD_rawrunprotected for lua_resume. The base record means a first start, with the
// body below its arguments; a C record means that lua_yield was called from a C function;
// otherwise a Lua frame was itself marked as yielded and simply goes on.
void resume(lua_State* L, void* ud)
{
    int nargs = *static_cast<int*>(ud);
    CallInfo* ci = L->ci;
    StkId firstResult;
    if (ci == L->base_ci) {
        firstResult = luaD_precall(L, L->top - (nargs + 1));
        if (firstResult != nullptr) {
            if (firstResult <= L->top)
                luaD_poscall(L, LUA_MULTRET, firstResult);
            return; // a C body returned or yielded
        }
    }
    else if (ci->state & CI_C) {
        // Finish the call instruction that the yield interrupted.
        CallInfo* caller = ci - 1;
        // savedpc is already past the call instruction, whose C operand is the wanted count plus
        // one: 3 means two results, 0 means all. The resume arguments serve as those results. With
        // a fixed count top returns to the frame's end, while with all of them it must stay to
        // mark where they stop.
        int nresults = GETARG_C(*(caller->savedpc - 1)) - 1;
        luaD_poscall(L, nresults, L->top - nargs);
        if (nresults >= 0)
            L->top = L->ci->top;
    }
    else {
        ci->state &= ~CI_YIELD;
    }
    firstResult = luaV_execute(L);
    // A null result means that the coroutine yielded again: its frames stay in place for the next
    // resume.
    if (firstResult != nullptr)
        luaD_poscall(L, LUA_MULTRET, firstResult);
}

// Refuses a resume without raising: the arguments are dropped and the message is left as the sole
// value above base.
int resume_error(lua_State* L, const char* msg)
{
    L->top = L->ci->base;
    setsvalue(L->top, luaS_new(L, msg));
    incr_top(L);
    return LUA_ERRRUN;
}

struct SParser {
    ZIO* z;
    Mbuffer buff;
    int bin;
};

void f_parser(lua_State* L, void* ud)
{
    SParser* p = static_cast<SParser*>(ud);
    luaC_checkGC(L);
    // A text chunk may open with a 16-bit byte order mark. Both of its bytes are consumed so that
    // the parser does not meet them as source, and the stream is flagged wide.
    if (!p->bin && luaZ_lookahead16(p->z) == 0xFEFF) {
        zgetc(p->z);
        zgetc(p->z);
        p->z->wide = 1;
    }
    Proto* tf = p->bin ? luaU_undump(L, p->z, &p->buff) : luaY_parser(L, p->z, &p->buff);
    luaV_specialize(tf);
    setclvalue(L->top, luaF_newLclosure(L, tf, 0, gt(L)));
    incr_top(L);
}

} // namespace

// Leaves the error value at oldtop as the top of the stack. For syntax and runtime errors the
// message is still at top - 1, so it has to be copied before top is lowered.
void luaD_seterrorobj(lua_State* L, int errcode, StkId oldtop)
{
    switch (errcode) {
    case LUA_ERRMEM:
        setsvalue(oldtop, luaS_newliteral(L, "not enough memory"));
        break;
    case LUA_ERRERR:
        setsvalue(oldtop, luaS_newliteral(L, "error in error handling"));
        break;
    case LUA_ERRSYNTAX:
    case LUA_ERRRUN:
        setobj(oldtop, L->top - 1);
        break;
    default:
        break;
    }
    L->top = oldtop + 1;
}

// With no protected call active there is nobody to catch the exception, so the panic function runs
// and the process ends if it returns.
void luaD_throw(lua_State* L, int errcode)
{
    if (L->errorJmp) {
        L->errorJmp->status = errcode;
        throw LuaThrow{errcode};
    }
    G(L)->panic(L);
    std::exit(EXIT_FAILURE);
}

// Calls f and turns a raised error into a status, 0 if there was none. It repairs neither the
// stack nor the call list; luaD_pcall and lua_resume do that themselves. The records form a chain
// through previous, so nested protected calls each restore the outer one.
int luaD_rawrunprotected(lua_State* L, Pfunc f, void* ud)
{
    lua_longjmp lj;
    lj.status = 0;
    lj.previous = L->errorJmp;
    L->errorJmp = &lj;
    try {
        f(L, ud);
    }
    catch (const LuaThrow& e) {
        lj.status = e.status;
    }
    catch (const std::bad_alloc&) {
        // Memory taken outside the state's allocator: the same error.
        lj.status = LUA_ERRMEM;
    }
    L->errorJmp = lj.previous;
    return lj.status;
}

// Moves the stack to a new array, larger or smaller. Pointers into the old one, StkId locals
// included, are stale afterwards, which is why callers keep offsets from savestack across anything
// that can grow the stack.
void luaD_reallocstack(lua_State* L, int newsize)
{
    TObject* oldstack = L->stack;
    int realsize = newsize + 1 + EXTRA_STACK;
    TObject* newstack = luaM_newvector<TObject>(L, realsize);
    int keep = realsize < L->stacksize ? realsize : L->stacksize;
    for (int i = 0; i < keep; i++)
        newstack[i] = oldstack[i];
    // New slots get nil so that none holds an undefined value.
    for (int i = keep; i < realsize; i++)
        setnilvalue(&newstack[i]);
    luaM_freearray(L, oldstack, L->stacksize);
    L->stack = newstack;
    L->stacksize = realsize;
    L->stack_last = L->stack + newsize;
    correctstack(L, oldstack);
}

void luaD_reallocCI(lua_State* L, int newsize)
{
    CallInfo* oldci = L->base_ci;
    luaM_reallocvector(L, L->base_ci, L->size_ci, newsize);
    L->size_ci = static_cast<unsigned short>(newsize);
    L->ci = (L->ci - oldci) + L->base_ci;
    L->end_ci = L->base_ci + L->size_ci - 1;
}

// Doubling is enough when n does not exceed the present size; a larger request is added on top of
// it. With 50 slots, asking for 20 passes 100 on, while asking for 80 passes 130 + EXTRA_STACK.
void luaD_growstack(lua_State* L, int n)
{
    if (n <= L->stacksize)
        luaD_reallocstack(L, 2 * L->stacksize);
    else
        luaD_reallocstack(L, L->stacksize + n + EXTRA_STACK);
}

// The size may pass LUA_MAXCALLS once: that growth raises "stack overflow" but leaves the new
// records for the error handler to run in. If they run out too, LUA_ERRERR ends the attempt.
void luaD_growCI(lua_State* L)
{
    if (L->size_ci > LUA_MAXCALLS)
        luaD_throw(L, LUA_ERRERR);
    luaD_reallocCI(L, 2 * L->size_ci);
    if (L->size_ci > LUA_MAXCALLS)
        luaG_runerror(L, "stack overflow");
}

StkId luaD_roomforC(lua_State* L, StkId func)
{
    ptrdiff_t funcr = savestack(L, func);
    luaD_checkstack(L, LUA_MINSTACK);
    if (L->ci == L->end_ci)
        luaD_growCI(L);
    return restorestack(L, funcr);
}

// A Lua function gets its frame opened and null is returned: the caller must then run
// luaV_execute. A C function is run here and its first result returned. The offset is kept because
// packing varargs and checking the stack can both move it.
StkId luaD_precall(lua_State* L, StkId func)
{
    if (!ttisfunction(func))
        func = tryfuncTM(L, func);
    Closure* cl = clvalue(func);
    if (!cl->isC) {
        Proto* p = static_cast<LClosure*>(cl)->p;
        ptrdiff_t funcr = savestack(L, func);
        if (p->is_vararg)
            adjust_varargs(L, p->numparams, func + 1);
        luaD_checkstack(L, p->maxstacksize);
        CallInfo* ci = next_ci(L);
        luaD_openframe(L, ci, restorestack(L, funcr), p);
        return nullptr;
    }
    return luaD_callC(L, func);
}

void luaD_call(lua_State* L, StkId func, int nResults)
{
    // At the limit exactly one ordinary error is raised. The handler may then nest an eighth
    // deeper before LUA_ERRERR cuts it off: were the limit 200, that would be at 225. An error
    // skips the decrement at the end, so luaD_pcall and lua_resume reset the count.
    if (++L->nCcalls >= LUA_MAXCCALLS) {
        if (L->nCcalls == LUA_MAXCCALLS)
            luaG_runerror(L, "C stack overflow");
        else if (L->nCcalls >= LUA_MAXCCALLS + (LUA_MAXCCALLS >> 3))
            luaD_throw(L, LUA_ERRERR);
    }
    {
        ptrdiff_t funcr = savestack(L, func);
        CDepthScope depth(L);
        func = restorestack(L, funcr);
        // Lua callees of C code (comparators, metamethods, replacement
        // functions) mostly take the machine's own short way in.
        StkId firstResult = luaD_fastcall(L, func) ? nullptr : luaD_precall(L, func);
        if (firstResult == nullptr)
            firstResult = luaV_execute(L);
        // Null from luaV_execute, or a position above top from a C function, marks a yield. The C
        // caller waiting here cannot be suspended, so it becomes an error.
        if (firstResult == nullptr || firstResult > L->top)
            luaG_runerror(L, "attempt to yield across metamethod/C-call boundary");
        luaD_poscall(L, nResults, firstResult);
    }
    L->nCcalls--;
    luaC_checkGC(L);
}

// Runs func protected and, on failure, brings the thread back to its state at entry with the error
// value at old_top. Positions are kept as offsets because the stack and the call list may both
// move meanwhile.
int luaD_pcall(lua_State* L, Pfunc func, void* u, ptrdiff_t old_top, ptrdiff_t ef)
{
    unsigned short oldnCcalls = L->nCcalls;
    ptrdiff_t old_ci = saveci(L, L->ci);
    uint8_t old_allowhooks = L->allowhook;
    ptrdiff_t old_errfunc = L->errfunc;
    L->errfunc = ef;
    int status = luaD_rawrunprotected(L, func, u);
    if (status != 0) {
        StkId oldtop = restorestack(L, old_top);
        // Upvalues still open from oldtop up are closed first, while their slots hold the
        // variables' values; the error value then overwrites the slot at oldtop.
        luaF_close(L, oldtop);
        luaD_seterrorobj(L, status, oldtop);
        L->nCcalls = oldnCcalls;
        L->ci = restoreci(L, old_ci);
        L->base = L->ci->base;
        L->allowhook = old_allowhooks;
        restore_stack_limit(L);
    }
    L->errfunc = old_errfunc;
    return status;
}

int luaD_protectedparser(lua_State* L, ZIO* z, int bin)
{
    SParser p;
    p.z = z;
    p.bin = bin;
    luaZ_initbuffer(&p.buff);
    ptrdiff_t oldtopr = savestack(L, L->top);
    int status = luaD_rawrunprotected(L, f_parser, &p);
    // Freed on success and on failure alike, since an error would leave f_parser without reaching
    // any cleanup of its own.
    luaZ_freebuffer(L, &p.buff);
    if (status != 0) {
        StkId oldtop = restorestack(L, oldtopr);
        luaD_seterrorobj(L, status, oldtop);
    }
    return status;
}

int lua_resume(lua_State* L, int nargs)
{
    if (L->ci == L->base_ci) {
        // At the base record a startable coroutine holds a function below its arguments: with two
        // arguments that takes three slots. If there are no more slots than arguments, the body
        // has already finished.
        if (nargs >= L->top - L->base)
            return resume_error(L, "cannot resume dead coroutine");
    }
    else if (!(L->ci->state & CI_YIELD))
        return resume_error(L, "cannot resume non-suspended coroutine");
    // Checked here and not through CDepthScope, which would raise in L instead of returning a
    // status to the resumer.
    if (G(L)->cdepth >= LUAI_MAXCDEPTH)
        return resume_error(L, "C stack overflow");
    uint8_t old_allowhooks = L->allowhook;
    int status;
    {
        ++G(L)->cdepth;
        status = luaD_rawrunprotected(L, resume, &nargs);
        --G(L)->cdepth;
    }
    if (status != 0) {
        // A failed coroutine is not resumable where it stopped: all its frames are dropped, its
        // upvalues closed and the error value left at base.
        L->ci = L->base_ci;
        L->base = L->ci->base;
        L->nCcalls = 0;
        luaF_close(L, L->base);
        luaD_seterrorobj(L, status, L->base);
        L->allowhook = old_allowhooks;
        restore_stack_limit(L);
    }
    return status;
}

int lua_isyielded(lua_State* L)
{
    return L->ci != L->base_ci && (L->ci->state & CI_YIELD) != 0;
}

int lua_getccalls(lua_State* L)
{
    return L->nCcalls;
}

int lua_yield(lua_State* L, int nresults)
{
    CallInfo* ci = L->ci;
    // A positive count means that some luaD_call is waiting in C code on this thread, and its C
    // frame could not be kept across the yield.
    if (L->nCcalls > 0)
        luaG_runerror(L, "attempt to yield across metamethod/C-call boundary");
    if (ci->state & CI_C) {
        // resume reads the wanted result count from the caller's call instruction, so the caller
        // has to be a Lua frame.
        if ((ci - 1)->state & CI_C)
            luaG_runerror(L, "cannot yield a C function");
        if (L->top - nresults > L->base) {
            // The yielded values slide down to base, over whatever the function left below them.
            // The target lies below the source, so copying upwards is right even when the ranges
            // overlap.
            for (int i = 0; i < nresults; i++)
                setobj(L->base + i, L->top - nresults + i);
            L->top = L->base + nresults;
        }
    }
    ci->state |= CI_YIELD;
    // luaD_callC takes a negative count as the sign of a yield.
    return -1;
}

void lua_call(lua_State* L, int nargs, int nresults)
{
    luaD_call(L, L->top - (nargs + 1), nresults);
}

int lua_pcall(lua_State* L, int nargs, int nresults, int errfunc)
{
    // Offset 0 stands for no error function. The called function's own offset is passed as
    // old_top, so an error value replaces the function and its arguments.
    ptrdiff_t func = 0;
    if (errfunc != 0)
        func = savestack(L, luaA_index(L, errfunc));
    CallS c;
    c.func = L->top - (nargs + 1);
    c.nresults = nresults;
    return luaD_pcall(L, f_call, &c, savestack(L, c.func), func);
}

int lua_load(lua_State* L, lua_Chunkreader reader, void* data, const char* chunkname)
{
    if (chunkname == nullptr)
        chunkname = "?";
    ZIO z;
    luaZ_init(&z, reader, data, chunkname);
    // Peeks without consuming. 27 is octal 033, the first character of LUA_SIGNATURE, and selects
    // the binary loader.
    int c = luaZ_lookahead(&z);
    return luaD_protectedparser(L, &z, c == 27);
}

int lua_dump(lua_State* L, lua_Chunkwriter writer, void* data)
{
    TObject* o = L->top - 1;
    // A dumped prototype carries no upvalue values, so closures that have some are refused with 0,
    // as are C functions and other values.
    if (ttisfunction(o) && !clvalue(o)->isC && clvalue(o)->nupvalues == 0) {
        luaU_dump(L, static_cast<LClosure*>(clvalue(o))->p, writer, data);
        return 1;
    }
    return 0;
}
