// The parser: recursive descent over the lexer's tokens, driving the code generator.
#include "core/script/parser.h"

#include <cmath>

#include "core/script/calls.h"
#include "core/script/codegen.h"
#include "core/script/compiler.h"
#include "core/script/function.h"
#include "core/script/stringtable.h"
#include "core/script/table.h"
#include "core/script/vm.h"

namespace {

inline constexpr int MAX_INT = 2147483645;
// Counted by enterlevel in subexpr and chunk. It bounds the C++ recursion on deeply nested source,
// which could otherwise run out of stack.
inline constexpr int MAX_PARSER_LEVEL = 200;
// Also the size of whilestat's two local buffers, so raising it costs stack in each nested while.
inline constexpr int MAX_WHILE_CONDITION = 100;
inline constexpr int MAX_LOOP_COUNT = 100;

// Left and right priority of each binary operator, in BinOpr order.
struct Priority {
    // An operator is taken while left is above the current limit, and right becomes the limit for
    // its right operand. With {6, 6}, a+b+c groups as (a+b)+c, since 6 > 6 fails; with {5, 4},
    // a..b..c groups as a..(b..c), since 5 > 4 holds.
    uint8_t left;
    uint8_t right;
};
const Priority priority[] = {
    {6, 6}, {6, 6}, {7, 7}, {7, 7},   // + - * /
    {8, 8}, {8, 8}, {8, 8}, {8, 8},   // & | << >>
    {10, 9}, {5, 4},                  // ^ (right associative), ..
    {3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}, // ~= == < <= > >=
    {2, 2}, {1, 1},                   // and, or
};
// Above * and / but below the left side of ^, so -a*b is (-a)*b while -a^b is -(a^b).
inline constexpr int UNARY_PRIORITY = 8;

// Left-hand sides of a multiple assignment, chained back to the first.
struct LHS_assign {
    LHS_assign* prev;
    expdesc v;
};

struct ConsControl {
    // Held back because the last item is treated differently: a call there keeps all its results,
    // while an earlier one is cut to a single value.
    expdesc v;  // last list item read, not yet stored
    expdesc* t; // the table
    int nh;     // record fields
    int na;     // list items
    int tostore; // list items pending a store
};

void chunk(LexState* ls);
void expr(LexState* ls, expdesc* v);

// TK_EOS in lookahead marks the slot as empty. lastline keeps the line reached before the new
// token is read, which funcargs and localfunc rely on.
void next(LexState* ls)
{
    ls->lastline = ls->linenumber;
    if (ls->lookahead.token != TK_EOS) {
        ls->t = ls->lookahead;
        ls->lookahead.token = TK_EOS;
    } else
        ls->t.token = luaX_lex(ls, &ls->t.seminfo);
}

// There is one slot, so this must not be called again before next() has used it; otherwise a token
// would be lost.
void lookahead(LexState* ls) { ls->lookahead.token = luaX_lex(ls, &ls->lookahead.seminfo); }

[[noreturn]] void errorExpected(LexState* ls, int token)
{
    luaX_syntaxerror(ls, luaO_pushfstring(ls->L, "`%s' expected", luaX_token2str(ls, token)));
}

bool testnext(LexState* ls, int c)
{
    if (ls->t.token != c)
        return false;
    next(ls);
    return true;
}

void check(LexState* ls, int c)
{
    if (ls->t.token != c)
        errorExpected(ls, c);
}

void checknext(LexState* ls, int c)
{
    check(ls, c);
    next(ls);
}

void checkCondition(LexState* ls, bool c, const char* msg)
{
    if (!c)
        luaX_syntaxerror(ls, msg);
}

void checkMatch(LexState* ls, int what, int who, int where)
{
    if (testnext(ls, what))
        return;
    if (where == ls->linenumber)
        errorExpected(ls, what);
    luaX_syntaxerror(ls, luaO_pushfstring(ls->L, "`%s' expected (to close `%s' at line %d)",
                                          luaX_token2str(ls, what), luaX_token2str(ls, who), where));
}

LString* strCheckname(LexState* ls)
{
    checkCondition(ls, ls->t.token == TK_NAME, "<name> expected");
    LString* ts = ls->t.seminfo.ts;
    next(ls);
    return ts;
}

void initExp(expdesc* e, expkind k, int i)
{
    // NO_JUMP means an empty list; a description whose lists were left unset would later be
    // patched as if it had jumps.
    e->f = e->t = NO_JUMP;
    e->k = k;
    e->info = i;
}

void codestring(LexState* ls, expdesc* e, LString* s) { initExp(e, VK, luaK_stringK(ls->fs, s)); }

void checkname(LexState* ls, expdesc* e) { codestring(ls, e, strCheckname(ls)); }

void enterlevel(LexState* ls)
{
    if (++ls->nestlevel > MAX_PARSER_LEVEL)
        luaX_syntaxerror(ls, "too many syntax levels");
}

void leavelevel(LexState* ls) { ls->nestlevel--; }

// actvar maps an active local to its debug entry. The reference points into f->locvars, which
// registerlocalvar can reallocate, so do not hold it across a declaration.
LocVar& getlocvar(FuncState* fs, int i) { return fs->f->locvars[fs->actvar[i]]; }

int registerlocalvar(LexState* ls, LString* varname)
{
    FuncState* fs = ls->fs;
    Proto* f = fs->f;
    if (fs->nlocvars >= MAX_INT)
        luaX_syntaxerror(ls, "too many local variables");
    int oldsize = f->sizelocvars;
    luaY_growvector(ls->L, f->locvars, fs->nlocvars, f->sizelocvars, MAX_INT);
    // Growth may add more slots than the one used; clearing them keeps garbage pointers out of the
    // array.
    for (int i = oldsize; i < f->sizelocvars; ++i)
        f->locvars[i].varname = nullptr;
    f->locvars[fs->nlocvars].varname = varname;
    return fs->nlocvars++;
}

// Records the name n places above the active locals without raising nactvar, so searchvar cannot
// find it until adjustlocalvars runs. That is why x in the value of `local x = x` still means the
// outer x.
void newLocalvar(LexState* ls, LString* name, int n)
{
    FuncState* fs = ls->fs;
    luaX_checklimit(ls, fs->nactvar + n + 1, MAXVARS, "local variables");
    fs->actvar[fs->nactvar + n] = registerlocalvar(ls, name);
}

void newLocalvarstr(LexState* ls, const char* name, int n) { newLocalvar(ls, luaS_new(ls->L, name), n); }

void adjustlocalvars(LexState* ls, int nvars)
{
    FuncState* fs = ls->fs;
    fs->nactvar += nvars;
    for (; nvars; nvars--)
        getlocvar(fs, fs->nactvar - nvars).startpc = fs->pc;
}

void removevars(LexState* ls, int tolevel)
{
    FuncState* fs = ls->fs;
    while (fs->nactvar > tolevel)
        getlocvar(fs, --fs->nactvar).endpc = fs->pc;
}

void createLocal(LexState* ls, const char* name)
{
    newLocalvarstr(ls, name, 0);
    adjustlocalvars(ls, 1);
}

int indexupvalue(FuncState* fs, LString* name, const expdesc* v)
{
    Proto* f = fs->f;
    for (int i = 0; i < f->nups; ++i) {
        // A match on kind and index reuses the entry, so a variable used twice takes one slot. The
        // stored description is the enclosing function's view, VLOCAL with a register or VUPVAL
        // with an upvalue index, which pushclosure reads later.
        if (fs->upvalues[i].k == v->k && fs->upvalues[i].info == v->info)
            return i;
    }
    luaX_checklimit(fs->ls, f->nups + 1, MAXUPVALUES, "upvalues");
    int oldsize = f->sizeupvalues;
    luaY_growvector(fs->L, f->upvalues, f->nups, f->sizeupvalues, MAX_INT);
    for (int i = oldsize; i < f->sizeupvalues; ++i)
        f->upvalues[i] = nullptr;
    f->upvalues[f->nups] = name;
    fs->upvalues[f->nups] = *v;
    return f->nups++;
}

int searchvar(FuncState* fs, LString* n)
{
    // Searching from the newest local lets an inner declaration shadow an outer one of the same
    // name. Names are compared by pointer, so equal names must share one LString.
    for (int i = fs->nactvar - 1; i >= 0; i--) {
        if (n == getlocvar(fs, i).varname)
            return i;
    }
    return -1;
}

// Marks the block that declared local 'level' as having a captured local.
void markupval(FuncState* fs, int level)
{
    // The owner is the innermost block that began with at most level locals active: with blocks
    // starting at 0, 2 and 3, local 2 belongs to the second. A local declared outside any block,
    // such as a parameter, marks nothing.
    BlockCnt* bl = fs->bl;
    while (bl && bl->nactvar > level)
        bl = bl->previous;
    if (bl)
        bl->upval = true;
}

// Searches this function and then the enclosing ones by recursion. As the calls return, each
// function in between adds an upvalue: if h inside g inside f uses f's local x, g records it as
// VLOCAL and h as VUPVAL. base is true just for the function that contains the use.
void singlevaraux(FuncState* fs, LString* n, expdesc* var, bool base)
{
    if (fs == nullptr) {
        initExp(var, VGLOBAL, NO_REG);
        return;
    }
    int v = searchvar(fs, n);
    if (v >= 0) {
        initExp(var, VLOCAL, v);
        // An inner function captures the local, so the block that declared it must emit OP_CLOSE
        // when it ends.
        if (!base)
            markupval(fs, v);
        return;
    }
    singlevaraux(fs->prev, n, var, false);
    if (var->k == VGLOBAL) {
        // The name goes into the constant table of the function that uses it, not into those
        // passed on the way.
        if (base)
            var->info = luaK_stringK(fs, n);
    } else {
        var->info = indexupvalue(fs, n, var);
        var->k = VUPVAL;
    }
}

void singlevar(LexState* ls, expdesc* var, bool base) { singlevaraux(ls->fs, strCheckname(ls), var, base); }

void adjustAssign(LexState* ls, int nvars, int nexps, expdesc* e)
{
    FuncState* fs = ls->fs;
    int extra = nvars - nexps;
    if (e->k == VCALL) {
        extra++; // the call itself supplies the missing values
        // For `local a, b, c = 1, f()` extra is 1 + 1 = 2: the call returns two values and one
        // register is reserved, the first result already having its own.
        if (extra <= 0)
            extra = 0;
        else
            luaK_reserveregs(fs, extra - 1);
        luaK_setcallreturns(fs, e, extra);
    } else {
        if (e->k != VVOID)
            luaK_exp2nextreg(fs, e);
        if (extra > 0) {
            int reg = fs->freereg;
            luaK_reserveregs(fs, extra);
            luaK_nil(fs, reg, extra);
        }
    }
}

void codeParams(LexState* ls, int nparams, bool dots)
{
    FuncState* fs = ls->fs;
    adjustlocalvars(ls, nparams);
    // Set before "arg" is created, so numparams counts self and the named parameters but not the
    // vararg table.
    fs->f->numparams = uint8_t(fs->nactvar);
    fs->f->is_vararg = dots;
    if (dots)
        createLocal(ls, "arg");
    luaX_checklimit(ls, fs->nactvar, MAXPARAMS, "parameters");
    luaK_reserveregs(fs, fs->nactvar);
}

// bl lives in the caller's frame and stays linked until leaveblock, so each enterblock needs its
// leaveblock before the caller returns.
void enterblock(FuncState* fs, BlockCnt* bl, bool isbreakable)
{
    bl->breaklist = NO_JUMP;
    bl->continuelist = NO_JUMP;
    bl->isbreakable = isbreakable;
    bl->nactvar = fs->nactvar;
    bl->upval = false;
    bl->previous = fs->bl;
    fs->bl = bl;
}

void leaveblock(FuncState* fs)
{
    BlockCnt* bl = fs->bl;
    fs->bl = bl->previous;
    removevars(fs->ls, bl->nactvar);
    // OP_CLOSE comes before the break list is patched, so breaks land after it; loopjumpstat emits
    // its own OP_CLOSE for them. The continue list is not handled here but by the loop statement.
    if (bl->upval)
        luaK_codeABC(fs, OP_CLOSE, bl->nactvar, 0, 0);
    fs->freereg = fs->nactvar;
    luaK_patchtohere(fs, bl->breaklist);
}

// Emits into the enclosing function, so closeFunc must already have restored ls->fs. One
// instruction per upvalue follows OP_CLOSURE, telling where to capture it: OP_MOVE for a register
// of this function, OP_GETUPVAL for one of its own upvalues.
void pushclosure(LexState* ls, FuncState* func, expdesc* v)
{
    FuncState* fs = ls->fs;
    Proto* f = fs->f;
    if (fs->np >= MAXARG_Bx)
        luaX_syntaxerror(ls, "constant table overflow");
    int oldsize = f->sizep;
    luaY_growvector(ls->L, f->p, fs->np, f->sizep, MAXARG_Bx);
    for (int i = oldsize; i < f->sizep; ++i)
        f->p[i] = nullptr;
    f->p[fs->np++] = func->f;
    initExp(v, VRELOCABLE, luaK_codeABx(fs, OP_CLOSURE, 0, fs->np - 1));
    for (int i = 0; i < func->f->nups; ++i) {
        OpCode o = func->upvalues[i].k == VLOCAL ? OP_MOVE : OP_GETUPVAL;
        luaK_codeABC(fs, o, 0, func->upvalues[i].info, 0);
    }
}

void openFunc(LexState* ls, FuncState* fs)
{
    lua_State* L = ls->L;
    Proto* f = luaF_newproto(L);
    fs->f = f;
    fs->prev = ls->fs;
    fs->ls = ls;
    fs->L = L;
    ls->fs = fs;
    fs->pc = 0;
    fs->lasttarget = 0;
    fs->jpc = NO_JUMP;
    fs->freereg = 0;
    fs->nk = 0;
    fs->h = luaH_new(L, 0, 0);
    fs->np = 0;
    fs->nlocvars = 0;
    fs->nactvar = 0;
    fs->bl = nullptr;
    f->source = ls->source;
    f->maxstacksize = 2; // registers 0 and 1 are always valid
    // Anchor the map and the prototype on the stack while they are built.
    sethvalue(L->top, fs->h);
    incr_top(L);
    setgcvalue(L->top, f, LUA_TPROTO);
    incr_top(L);
}

template <typename T>
void shrinkVector(lua_State* L, T*& v, int& size, int used)
{
    luaM_reallocvector(L, v, size, used);
    size = used;
}

// Ends the function being compiled. The arrays are cut to their used length, so nothing may be
// emitted into it afterwards, and the final OP_RETURN covers bodies that run off their end.
void closeFunc(LexState* ls)
{
    lua_State* L = ls->L;
    FuncState* fs = ls->fs;
    Proto* f = fs->f;
    removevars(ls, 0);
    luaK_codeABC(fs, OP_RETURN, 0, 1, 0);
    shrinkVector(L, f->code, f->sizecode, fs->pc);
    shrinkVector(L, f->lineinfo, f->sizelineinfo, fs->pc);
    shrinkVector(L, f->k, f->sizek, fs->nk);
    shrinkVector(L, f->p, f->sizep, fs->np);
    shrinkVector(L, f->locvars, f->sizelocvars, fs->nlocvars);
    shrinkVector(L, f->upvalues, f->sizeupvalues, f->nups);
    ls->fs = fs->prev;
    L->top -= 2; // the prototype and its constant map
}

// ---- Rules for expressions ----

void field(LexState* ls, expdesc* v)
{
    // field -> ['.' | ':'] NAME
    FuncState* fs = ls->fs;
    expdesc key;
    luaK_exp2anyreg(fs, v);
    next(ls); // the dot or colon
    checkname(ls, &key);
    luaK_indexed(fs, v, &key);
}

void yindex(LexState* ls, expdesc* v)
{
    // index -> '[' expr ']'
    next(ls);
    expr(ls, v);
    luaK_exp2val(ls->fs, v);
    checknext(ls, ']');
}

// Puts every value but the last into consecutive registers and leaves the last one open in v, so
// that the caller can still decide how many results a call there gives.
int explist1(LexState* ls, expdesc* v)
{
    int n = 1;
    expr(ls, v);
    while (testnext(ls, ',')) {
        luaK_exp2nextreg(ls->fs, v);
        expr(ls, v);
        n++;
    }
    return n;
}

void recfield(LexState* ls, ConsControl* cc)
{
    // recfield -> (NAME | '[' exp ']') '=' exp
    FuncState* fs = ls->fs;
    int reg = fs->freereg;
    expdesc key, val;
    luaX_checklimit(ls, cc->nh, MAX_INT, "items in a constructor");
    cc->nh++;
    if (ls->t.token == TK_NAME)
        checkname(ls, &key);
    else
        yindex(ls, &key);
    checknext(ls, '=');
    // Settles the key before the value's code is emitted, so the key is evaluated first.
    luaK_exp2RK(fs, &key);
    expr(ls, &val);
    luaK_codeABC(fs, OP_SETTABLE, cc->t->info, luaK_exp2RK(fs, &key), luaK_exp2RK(fs, &val));
    fs->freereg = reg;
}

void closelistfield(FuncState* fs, ConsControl* cc)
{
    // Called when a new field starts, so the pending item is known not to be the last field. Its
    // value takes the next register, and LFIELDS_PER_FLUSH of them are stored in one go, which
    // keeps register use bounded.
    if (cc->v.k == VVOID)
        return;
    luaK_exp2nextreg(fs, &cc->v);
    cc->v.k = VVOID;
    if (cc->tostore == LFIELDS_PER_FLUSH) {
        luaK_codeABx(fs, OP_SETLIST, cc->t->info, cc->na - 1);
        cc->tostore = 0;
        fs->freereg = cc->t->info + 1;
    }
}

void lastlistfield(FuncState* fs, ConsControl* cc)
{
    if (cc->tostore == 0)
        return;
    if (cc->v.k == VCALL) {
        luaK_setcallreturns(fs, &cc->v, LUA_MULTRET);
        luaK_codeABx(fs, OP_SETLISTO, cc->t->info, cc->na - 1);
    } else {
        // The item is already void when a record field came after it, as in {1, 2, x=3}; tostore
        // still counts the two registers waiting to be stored.
        if (cc->v.k != VVOID)
            luaK_exp2nextreg(fs, &cc->v);
        luaK_codeABx(fs, OP_SETLIST, cc->t->info, cc->na - 1);
    }
    fs->freereg = cc->t->info + 1;
}

void listfield(LexState* ls, ConsControl* cc)
{
    expr(ls, &cc->v);
    luaX_checklimit(ls, cc->na, MAXARG_Bx, "items in a constructor");
    cc->na++;
    cc->tostore++;
}

// A size hint after '&': a number, truncated to an integer.
int sizeHint(LexState* ls)
{
    if (ls->t.token != TK_NUMBER)
        luaX_syntaxerror(ls, luaO_pushfstring(ls->L, "size expected following & (line %d)", ls->linenumber));
    int hint = luaV_toint(ls->t.seminfo.r);
    next(ls);
    return hint;
}

void constructor(LexState* ls, expdesc* t)
{
    // constructor -> '{' ['&' NUMBER ['&' NUMBER]] [field {sep field} [sep]] '}'
    FuncState* fs = ls->fs;
    int line = ls->linenumber;
    // Emitted with zero sizes, because the counts are known just at the closing brace; the
    // instruction is patched at the end.
    int pc = luaK_codeABC(fs, OP_NEWTABLE, 0, 0, 0);
    ConsControl cc;
    cc.na = cc.nh = cc.tostore = 0;
    cc.t = t;
    initExp(t, VRELOCABLE, pc);
    initExp(&cc.v, VVOID, 0);
    luaK_exp2nextreg(fs, t); // the table sits at the top while it is filled
    checknext(ls, '{');
    int hashHint = 0;
    int arrayHint = 0;
    // The first hint is for the hash part, the second for the array part. Either can raise the
    // counted size but not lower it.
    if (testnext(ls, '&')) {
        hashHint = sizeHint(ls);
        if (testnext(ls, '&'))
            arrayHint = sizeHint(ls);
    }
    do {
        testnext(ls, ';'); // a leading separator is skipped
        // Leaving before closelistfield keeps the last item pending after a trailing separator, so
        // {f(),} still stores all results of f.
        if (ls->t.token == '}')
            break;
        closelistfield(fs, &cc);
        switch (ls->t.token) {
        case TK_NAME:
            lookahead(ls);
            if (ls->lookahead.token != '=')
                listfield(ls, &cc);
            else
                recfield(ls, &cc);
            break;
        case '[':
            recfield(ls, &cc);
            break;
        default:
            listfield(ls, &cc);
            break;
        }
    } while (testnext(ls, ',') || testnext(ls, ';'));
    checkMatch(ls, '}', '{', line);
    lastlistfield(fs, &cc);
    // Must wait until after lastlistfield, which uses na as an item index.
    if (arrayHint > cc.na)
        cc.na = arrayHint;
    if (hashHint > cc.nh)
        cc.nh = hashHint;
    // The reference is taken this late because emitting code can move the array. With nh = 8 the C
    // field gets 3 + 1 = 4.
    Instruction& newtable = fs->f->code[pc];
    SETARG_B(newtable, luaO_int2fb(unsigned(cc.na)));
    SETARG_C(newtable, luaO_log2(unsigned(cc.nh)) + 1);
}

void parlist(LexState* ls)
{
    // parlist -> [param {',' param}]
    int nparams = 0;
    bool dots = false;
    if (ls->t.token != ')') {
        do {
            switch (ls->t.token) {
            case TK_DOTS:
                dots = true;
                next(ls);
                break;
            case TK_NAME:
                newLocalvar(ls, strCheckname(ls), nparams++);
                break;
            default:
                luaX_syntaxerror(ls, "<name> or `...' expected");
            }
        } while (!dots && testnext(ls, ','));
    }
    codeParams(ls, nparams, dots);
}

// newFs is linked into ls->fs while the function is compiled. closeFunc must come before
// pushclosure, which emits into the enclosing function.
void body(LexState* ls, expdesc* e, bool needself, int line)
{
    // body -> '(' parlist ')' chunk END
    FuncState newFs;
    openFunc(ls, &newFs);
    newFs.f->lineDefined = line;
    checknext(ls, '(');
    if (needself)
        createLocal(ls, "self");
    parlist(ls);
    checknext(ls, ')');
    chunk(ls);
    checkMatch(ls, TK_END, TK_FUNCTION, line);
    closeFunc(ls);
    pushclosure(ls, &newFs, e);
}

// Expects the function already in register f->info, with self, if any, in the next one; primaryexp
// arranges this.
void funcargs(LexState* ls, expdesc* f)
{
    FuncState* fs = ls->fs;
    expdesc args;
    int line = ls->linenumber;
    switch (ls->t.token) {
    case '(':
        // A '(' on a new line could begin another statement, so it is refused rather than guessed
        // at.
        if (line != ls->lastline)
            luaX_syntaxerror(ls, "ambiguous syntax (function call x new statement)");
        next(ls);
        if (ls->t.token == ')')
            args.k = VVOID;
        else {
            explist1(ls, &args);
            luaK_setcallreturns(fs, &args, LUA_MULTRET);
        }
        checkMatch(ls, ')', '(', line);
        break;
    case '{':
        constructor(ls, &args);
        break;
    case TK_STRING:
    case TK_WSTRING:
        codestring(ls, &args, ls->t.seminfo.ts);
        next(ls);
        break;
    default:
        luaX_syntaxerror(ls, "function arguments expected");
    }
    int base = f->info; // the function's register
    int nparams;
    if (args.k == VCALL)
        nparams = LUA_MULTRET; // arguments up to the top
    else {
        if (args.k != VVOID)
            luaK_exp2nextreg(fs, &args);
        // With the function in register 3 and two arguments in 4 and 5, freereg is 6 and nparams
        // is 2. The instruction stores nparams + 1, so LUA_MULTRET (-1) becomes 0.
        nparams = fs->freereg - (base + 1);
    }
    initExp(f, VCALL, luaK_codeABC(fs, OP_CALL, base, nparams + 1, 2));
    luaK_fixline(fs, line);
    fs->freereg = base + 1; // the call leaves one result unless told otherwise
}

void prefixexp(LexState* ls, expdesc* v)
{
    // prefixexp -> NAME | '(' expr ')'
    switch (ls->t.token) {
    case '(': {
        int line = ls->linenumber;
        next(ls);
        expr(ls, v);
        checkMatch(ls, ')', '(', line);
        // Turns a variable or call into a plain value: (f()) gives one result, and (a) = 1 fails
        // the kind test in assignment.
        luaK_dischargevars(ls->fs, v);
        return;
    }
    case TK_NAME:
        singlevar(ls, v, true);
        return;
    default:
        luaX_syntaxerror(ls, "unexpected symbol");
    }
}

void primaryexp(LexState* ls, expdesc* v)
{
    // primaryexp -> prefixexp {'.' NAME | '[' exp ']' | ':' NAME funcargs | funcargs}
    FuncState* fs = ls->fs;
    prefixexp(ls, v);
    for (;;) {
        switch (ls->t.token) {
        case '.':
            field(ls, v);
            break;
        case '[': {
            expdesc key;
            luaK_exp2anyreg(fs, v);
            yindex(ls, &key);
            luaK_indexed(fs, v, &key);
            break;
        }
        case ':': {
            expdesc key;
            next(ls);
            checkname(ls, &key);
            // Leaves the method and the object in consecutive registers, so funcargs counts the
            // object as the first argument.
            luaK_self(fs, v, &key);
            funcargs(ls, v);
            break;
        }
        case '(':
        case TK_STRING:
        case TK_WSTRING:
        case '{':
            luaK_exp2nextreg(fs, v);
            funcargs(ls, v);
            break;
        default:
            return;
        }
    }
}

void simpleexp(LexState* ls, expdesc* v)
{
    switch (ls->t.token) {
    case TK_NUMBER:
        initExp(v, VK, luaK_numberK(ls->fs, ls->t.seminfo.r));
        next(ls);
        break;
    case TK_STRING:
        codestring(ls, v, ls->t.seminfo.ts);
        next(ls);
        break;
    case TK_WSTRING:
        initExp(v, VK, luaK_wstringK(ls->fs, ls->t.seminfo.ts));
        next(ls);
        break;
    case TK_NIL:
        initExp(v, VNIL, 0);
        next(ls);
        break;
    case TK_TRUE:
        initExp(v, VTRUE, 0);
        next(ls);
        break;
    case TK_FALSE:
        initExp(v, VFALSE, 0);
        next(ls);
        break;
    case '{':
        constructor(ls, v);
        break;
    case TK_FUNCTION: {
        int line = ls->linenumber;
        next(ls);
        body(ls, v, false, line);
        break;
    }
    default:
        primaryexp(ls, v);
        break;
    }
}

UnOpr getunopr(int op)
{
    switch (op) {
    case TK_NOT: return OPR_NOT;
    case '-': return OPR_MINUS;
    default: return OPR_NOUNOPR;
    }
}

BinOpr getbinopr(int op)
{
    switch (op) {
    case '+': return OPR_ADD;
    case '-': return OPR_SUB;
    case '*': return OPR_MULT;
    case '/': return OPR_DIV;
    case '&': return OPR_BAND;
    case '|': return OPR_BOR;
    case TK_SHL: return OPR_SHL;
    case TK_SHR: return OPR_SHR;
    case '^': return OPR_POW;
    case TK_CONCAT: return OPR_CONCAT;
    case TK_NE: return OPR_NE;
    case TK_EQ: return OPR_EQ;
    case '<': return OPR_LT;
    case TK_LE: return OPR_LE;
    case '>': return OPR_GT;
    case TK_GE: return OPR_GE;
    case TK_AND: return OPR_AND;
    case TK_OR: return OPR_OR;
    default: return OPR_NOBINOPR;
    }
}

// subexpr -> (simpleexp | unop subexpr) {binop subexpr}, where each binop
// binds while its left priority is above limit.
BinOpr subexpr(LexState* ls, expdesc* v, int limit)
{
    enterlevel(ls);
    UnOpr uop = getunopr(ls->t.token);
    if (uop != OPR_NOUNOPR) {
        next(ls);
        subexpr(ls, v, UNARY_PRIORITY);
        luaK_prefix(ls->fs, uop, v);
    } else
        simpleexp(ls, v);
    BinOpr op = getbinopr(ls->t.token);
    // For a + b * c the operand after + is parsed with limit 6; * has left 7, so the inner call
    // takes b * c. For a * b + c the limit is 7 and + has 6, so the inner call returns + for this
    // loop to handle.
    while (op != OPR_NOBINOPR && priority[op].left > limit) {
        expdesc v2;
        next(ls);
        // Has to run before the right operand is parsed: the left value must be settled first, and
        // for and/or the skipping jump belongs between the two.
        luaK_infix(ls->fs, op, v);
        BinOpr nextop = subexpr(ls, &v2, priority[op].right);
        luaK_posfix(ls->fs, op, v, &v2);
        op = nextop;
    }
    leavelevel(ls);
    return op;
}

void expr(LexState* ls, expdesc* v) { subexpr(ls, v, -1); }

// ---- Rules for statements ----

bool blockFollow(int token)
{
    switch (token) {
    case TK_ELSE:
    case TK_ELSEIF:
    case TK_END:
    case TK_UNTIL:
    case TK_EOS:
        return true;
    default:
        return false;
    }
}

void block(LexState* ls)
{
    FuncState* fs = ls->fs;
    BlockCnt bl;
    enterblock(fs, &bl, false);
    chunk(ls);
    leaveblock(fs);
}

// When a local that is assigned is also the table or key of an indexed
// target to its left, those targets use a copy taken before the assignment.
void checkConflict(LexState* ls, LHS_assign* lh, const expdesc* v)
{
    FuncState* fs = ls->fs;
    // In `t[i], i = 1, 2` the stores run from right to left, so i changes before t[i] is written.
    // The old i is copied to the first free register and t[i] is redirected there.
    int extra = fs->freereg;
    bool conflict = false;
    for (; lh; lh = lh->prev) {
        if (lh->v.k != VINDEXED)
            continue;
        if (lh->v.info == v->info) {
            conflict = true;
            lh->v.info = extra;
        }
        if (lh->v.aux == v->info) {
            conflict = true;
            lh->v.aux = extra;
        }
    }
    if (conflict) {
        luaK_codeABC(fs, OP_MOVE, fs->freereg, v->info, 0);
        luaK_reserveregs(fs, 1);
    }
}

// Recurses once per extra target, then stores while unwinding, so the last target is written
// first.
void assignment(LexState* ls, LHS_assign* lh, int nvars)
{
    expdesc e;
    // Relies on the assignable kinds being contiguous in expkind from VLOCAL to VINDEXED; calls
    // and plain values must fall outside.
    checkCondition(ls, VLOCAL <= lh->v.k && lh->v.k <= VINDEXED, "syntax error");
    if (testnext(ls, ',')) {
        // Every target needs a register for its value, so a longer list
        // could never compile; stopping here also bounds the recursion.
        if (nvars >= MAXSTACK)
            luaX_syntaxerror(ls, "function or expression too complex");
        LHS_assign nv;
        nv.prev = lh;
        primaryexp(ls, &nv.v);
        if (nv.v.k == VLOCAL)
            checkConflict(ls, lh, &nv.v);
        assignment(ls, &nv, nvars + 1);
    } else {
        checknext(ls, '=');
        int nexps = explist1(ls, &e);
        if (nexps != nvars) {
            adjustAssign(ls, nvars, nexps, &e);
            if (nexps > nvars)
                ls->fs->freereg -= nexps - nvars; // drop the extra values
        } else {
            // With equal counts the last value goes straight to the last target. In `a, b = x, y`
            // b takes y here, and the caller then stores x.
            luaK_setcallreturns(ls->fs, &e, 1);
            luaK_storevar(ls->fs, &lh->v, &e);
            return;
        }
    }
    initExp(&e, VNONRELOC, ls->fs->freereg - 1); // the value on top goes to this target
    // Storing frees that register, so the next target to the left finds its own value on top.
    luaK_storevar(ls->fs, &lh->v, &e);
}

// On return v->f holds the jumps taken when the condition is false; the caller has to patch them.
void cond(LexState* ls, expdesc* v)
{
    expr(ls, v);
    if (v->k == VNIL)
        v->k = VFALSE; // all false values test alike
    luaK_goiftrue(ls->fs, v);
    luaK_patchtohere(ls->fs, v->t);
}

// The condition is compiled first, cut out of the code and emitted again
// after the body, so each iteration runs one test and one jump.
void whilestat(LexState* ls, int line)
{
    FuncState* fs = ls->fs;
    Instruction condCode[MAX_WHILE_CONDITION];
    int condLines[MAX_WHILE_CONDITION];
    next(ls); // WHILE
    // The first entry jumps to the condition, which ends up below the body.
    int whileinit = luaK_jump(fs);
    int expinit = luaK_getlabel(fs);
    expdesc v;
    expr(ls, &v);
    if (v.k == VK)
        v.k = VTRUE; // every constant is true here
    luaK_goiffalse(fs, &v);
    // Jumps waiting for the end of the condition mean false here. They must go to v.f, since the
    // place they would be fixed to is about to be reused by the body.
    luaK_concat(fs, &v.f, fs->jpc);
    fs->jpc = NO_JUMP;
    int sizeexp = fs->pc - expinit;
    if (sizeexp > MAX_WHILE_CONDITION)
        luaX_syntaxerror(ls, "`while' condition too complex");
    for (int i = 0; i < sizeexp; ++i) {
        condCode[i] = fs->f->code[expinit + i];
        condLines[i] = fs->f->lineinfo[expinit + i];
    }
    fs->pc = expinit;
    BlockCnt bl;
    enterblock(fs, &bl, true);
    check(ls, TK_DO);
    int blockinit = luaK_getlabel(fs);
    next(ls); // DO
    block(ls);
    // The continue point: the condition, moved here.
    luaK_patchtohere(fs, whileinit);
    luaK_patchtohere(fs, bl.continuelist);
    // Jumps inside the copied code are relative and need no change; just the list heads move. If
    // expinit is 5 and the copy starts at 25, a jump at 7 is now at 27.
    int shift = fs->pc - expinit;
    if (v.t != NO_JUMP)
        v.t += shift;
    if (v.f != NO_JUMP)
        v.f += shift;
    for (int i = 0; i < sizeexp; ++i)
        luaK_code(fs, condCode[i], condLines[i]);
    checkMatch(ls, TK_END, TK_WHILE, line);
    leaveblock(fs);
    luaK_patchlist(fs, v.t, blockinit); // true: back into the body
    luaK_patchtohere(fs, v.f);          // false: out of the loop
}

void repeatstat(LexState* ls, int line)
{
    // repeatstat -> REPEAT block UNTIL cond
    FuncState* fs = ls->fs;
    int repeatInit = luaK_getlabel(fs);
    BlockCnt bl;
    enterblock(fs, &bl, true);
    next(ls);
    // This closes the body's scope, so the condition cannot see its locals.
    block(ls);
    luaK_patchtohere(fs, bl.continuelist); // the continue point: the condition
    checkMatch(ls, TK_UNTIL, TK_REPEAT, line);
    expdesc v;
    cond(ls, &v);
    luaK_patchlist(fs, v.f, repeatInit);
    leaveblock(fs);
}

int exp1(LexState* ls)
{
    expdesc e;
    expr(ls, &e);
    int k = e.k;
    // Forces exactly one value into the next register, which keeps the loop controls consecutive.
    luaK_exp2nextreg(ls->fs, &e);
    return k;
}

// The loop block opens after the control variables, so that break and
// continue close only the body's locals; the continue point is the loop
// instruction.
void forbody(LexState* ls, int base, int line, int nvars, bool isnum)
{
    FuncState* fs = ls->fs;
    BlockCnt bl;
    // The control variables become visible just now, after their initial expressions were compiled
    // without them.
    adjustlocalvars(ls, nvars);
    checknext(ls, TK_DO);
    enterblock(fs, &bl, true);
    // The instruction just before prep is the entry jump or OP_TFORPREP made by the caller,
    // patched below as prep - 1; no code may come between.
    int prep = luaK_getlabel(fs);
    block(ls);
    luaK_patchtohere(fs, prep - 1);
    luaK_patchtohere(fs, bl.continuelist);
    // OP_FORLOOP carries its own jump back; OP_TFORLOOP needs a separate one after it. For `for k,
    // v in` nvars is 4, so C is 1, the number of names beyond the first.
    int endfor = isnum ? luaK_codeAsBx(fs, OP_FORLOOP, base, NO_JUMP)
                       : luaK_codeABC(fs, OP_TFORLOOP, base, 0, nvars - 3);
    luaK_fixline(fs, line); // the loop instruction belongs to the 'for' line
    luaK_patchlist(fs, isnum ? endfor : luaK_jump(fs), prep);
    leaveblock(fs);
}

void fornum(LexState* ls, LString* varname, int line)
{
    // fornum -> NAME = exp1, exp1 [, exp1] DO body
    FuncState* fs = ls->fs;
    int base = fs->freereg;
    newLocalvar(ls, varname, 0);
    newLocalvarstr(ls, "(for limit)", 1);
    newLocalvarstr(ls, "(for step)", 2);
    checknext(ls, '=');
    exp1(ls); // initial value
    checknext(ls, ',');
    exp1(ls); // limit
    if (testnext(ls, ','))
        exp1(ls); // step
    else {
        luaK_codeABx(fs, OP_LOADK, fs->freereg, luaK_numberK(fs, 1));
        luaK_reserveregs(fs, 1);
    }
    // OP_FORLOOP adds the step before it tests, so the start is lowered by one step: `for i = 1,
    // 3` begins at 0 and the first pass sees 1.
    luaK_codeABC(fs, OP_SUB, fs->freereg - 3, fs->freereg - 3, fs->freereg - 1);
    luaK_jump(fs);
    forbody(ls, base, line, 3, true);
}

void forlist(LexState* ls, LString* indexname)
{
    // forlist -> NAME {, NAME} IN explist1 DO body
    FuncState* fs = ls->fs;
    expdesc e;
    int nvars = 0;
    int base = fs->freereg;
    newLocalvarstr(ls, "(for generator)", nvars++);
    newLocalvarstr(ls, "(for state)", nvars++);
    newLocalvar(ls, indexname, nvars++);
    while (testnext(ls, ','))
        newLocalvar(ls, strCheckname(ls), nvars++);
    checknext(ls, TK_IN);
    int line = ls->linenumber;
    // The list is adjusted to nvars values, so the registers of all declared names are filled
    // along with the generator and state.
    adjustAssign(ls, nvars, explist1(ls, &e), &e);
    luaK_checkstack(fs, 3); // room to call the generator
    luaK_codeAsBx(fs, OP_TFORPREP, base, NO_JUMP);
    forbody(ls, base, line, nvars, false);
}

void forstat(LexState* ls, int line)
{
    // forstat -> FOR (fornum | forlist) END
    FuncState* fs = ls->fs;
    BlockCnt bl;
    enterblock(fs, &bl, false); // scope of the control variables
    next(ls);
    LString* varname = strCheckname(ls);
    switch (ls->t.token) {
    case '=':
        fornum(ls, varname, line);
        break;
    case ',':
    case TK_IN:
        forlist(ls, varname);
        break;
    default:
        luaX_syntaxerror(ls, "`=' or `in' expected");
    }
    checkMatch(ls, TK_END, TK_FOR, line);
    leaveblock(fs);
}

void testThenBlock(LexState* ls, expdesc* v)
{
    // [IF | ELSEIF] cond THEN block
    next(ls);
    cond(ls, v);
    checknext(ls, TK_THEN);
    block(ls);
}

void ifstat(LexState* ls, int line)
{
    FuncState* fs = ls->fs;
    expdesc v;
    // Collects the jumps that leave the statement from the end of each branch; without an else the
    // last false jumps join it.
    int escapelist = NO_JUMP;
    testThenBlock(ls, &v);
    while (ls->t.token == TK_ELSEIF) {
        // The jump must be emitted before v.f is patched; the false path then lands after it
        // instead of being sent to the end.
        luaK_concat(fs, &escapelist, luaK_jump(fs));
        luaK_patchtohere(fs, v.f);
        testThenBlock(ls, &v);
    }
    if (ls->t.token == TK_ELSE) {
        luaK_concat(fs, &escapelist, luaK_jump(fs));
        luaK_patchtohere(fs, v.f);
        next(ls);
        block(ls);
    } else
        luaK_concat(fs, &escapelist, v.f);
    luaK_patchtohere(fs, escapelist);
    checkMatch(ls, TK_END, TK_IF, line);
}

void localfunc(LexState* ls)
{
    FuncState* fs = ls->fs;
    expdesc v, b;
    int line = ls->lastline; // of the keyword 'function'
    newLocalvar(ls, strCheckname(ls), 0);
    initExp(&v, VLOCAL, fs->freereg);
    // The register is reserved before body compiles, since the function may capture its own local
    // there.
    luaK_reserveregs(fs, 1);
    adjustlocalvars(ls, 1); // the name is visible inside its own body
    body(ls, &b, false, line);
    luaK_storevar(fs, &v, &b);
    // Debug information sees the variable only from here.
    getlocvar(fs, fs->nactvar - 1).startpc = fs->pc;
}

void localstat(LexState* ls)
{
    // stat -> LOCAL NAME {',' NAME} ['=' explist1]
    int nvars = 0;
    int nexps;
    expdesc e;
    do {
        newLocalvar(ls, strCheckname(ls), nvars++);
    } while (testnext(ls, ','));
    if (testnext(ls, '='))
        nexps = explist1(ls, &e);
    else {
        e.k = VVOID;
        nexps = 0;
    }
    adjustAssign(ls, nvars, nexps, &e);
    adjustlocalvars(ls, nvars);
}

bool funcname(LexState* ls, expdesc* v)
{
    // funcname -> NAME {'.' NAME} [':' NAME]
    bool needself = false;
    singlevar(ls, v, true);
    while (ls->t.token == '.')
        field(ls, v);
    // A colon works as an index here too; it also ends the name and asks body for a self
    // parameter.
    if (ls->t.token == ':') {
        needself = true;
        field(ls, v);
    }
    return needself;
}

void funcstat(LexState* ls, int line)
{
    // funcstat -> FUNCTION funcname body
    expdesc v, b;
    next(ls);
    bool needself = funcname(ls, &v);
    body(ls, &b, needself, line);
    luaK_storevar(ls->fs, &v, &b);
    luaK_fixline(ls->fs, line); // the definition happens on its first line
}

void exprstat(LexState* ls)
{
    // stat -> func | assignment
    FuncState* fs = ls->fs;
    LHS_assign v;
    primaryexp(ls, &v.v);
    if (v.v.k == VCALL)
        luaK_setcallreturns(fs, &v.v, 0); // a call statement keeps no results
    else {
        v.prev = nullptr;
        assignment(ls, &v, 1);
    }
}

void retstat(LexState* ls)
{
    // stat -> RETURN explist
    FuncState* fs = ls->fs;
    expdesc e;
    int first, nret;
    next(ls);
    if (blockFollow(ls->t.token) || ls->t.token == ';')
        first = nret = 0;
    else {
        nret = explist1(ls, &e);
        if (e.k == VCALL) {
            luaK_setcallreturns(fs, &e, LUA_MULTRET);
            // `return f(x)` turns the call instruction into a tail call; with more values the call
            // is one of several results and stays normal.
            if (nret == 1)
                SET_OPCODE(getcode(fs, &e), OP_TAILCALL);
            first = fs->nactvar;
            nret = LUA_MULTRET;
        } else if (nret == 1)
            first = luaK_exp2anyreg(fs, &e);
        else {
            luaK_exp2nextreg(fs, &e); // all values on consecutive registers
            first = fs->nactvar;
        }
    }
    luaK_codeABC(fs, OP_RETURN, first, nret + 1, 0);
}

// break [N] and continue [N]: leave, or go to the continue point of, the
// N-th enclosing loop of the current function.
void loopjumpstat(LexState* ls, bool isBreak)
{
    FuncState* fs = ls->fs;
    next(ls);
    int count = 1;
    if (ls->t.token == TK_NUMBER) {
        lua_Number r = ls->t.seminfo.r;
        if (r != std::floor(r))
            luaX_syntaxerror(ls, "loop block number must be integer");
        if (r < 1 || r > MAX_LOOP_COUNT)
            luaX_syntaxerror(ls, "loop block number out of range");
        count = int(r);
        next(ls);
    }
    // For `break 2` in a nested loop, the inner loop lowers count to 1 and sets crossedLoop; the
    // outer lowers it to 0 and the walk stops with bl there. Plain blocks passed on the way report
    // captured locals.
    bool upval = false;
    bool crossedLoop = false;
    BlockCnt* bl = fs->bl;
    for (; bl; bl = bl->previous) {
        if (!bl->isbreakable)
            upval |= bl->upval;
        else if (--count == 0)
            break;
        else
            crossedLoop = true;
    }
    if (!bl)
        luaX_syntaxerror(ls, isBreak ? "no loop to break" : "no loop to continue");
    // Through an inner loop, code after this statement may already have run
    // and captured a local that is active here; close those too.
    if (upval || (crossedLoop && fs->nactvar > bl->nactvar))
        luaK_codeABC(fs, OP_CLOSE, bl->nactvar, 0, 0);
    // leaveblock patches the break list; each loop statement patches the continue list at its own
    // loop test.
    luaK_concat(fs, isBreak ? &bl->breaklist : &bl->continuelist, luaK_jump(fs));
}

// Returns whether the statement must be the last of its block.
bool statement(LexState* ls)
{
    int line = ls->linenumber;
    switch (ls->t.token) {
    case TK_IF:
        ifstat(ls, line);
        return false;
    case TK_WHILE:
        whilestat(ls, line);
        return false;
    case TK_DO:
        next(ls);
        block(ls);
        checkMatch(ls, TK_END, TK_DO, line);
        return false;
    case TK_FOR:
        forstat(ls, line);
        return false;
    case TK_REPEAT:
        repeatstat(ls, line);
        return false;
    case TK_FUNCTION:
        funcstat(ls, line);
        return false;
    case TK_LOCAL:
        next(ls);
        if (testnext(ls, TK_FUNCTION))
            localfunc(ls);
        else
            localstat(ls);
        return false;
    case TK_RETURN:
        retstat(ls);
        // Returning true makes chunk stop, so anything but a block closer after the statement
        // becomes an error in the caller.
        return true;
    case TK_BREAK:
        loopjumpstat(ls, true);
        return true;
    case TK_CONTINUE:
        loopjumpstat(ls, false);
        return true;
    default:
        exprstat(ls);
        return false;
    }
}

void chunk(LexState* ls)
{
    // chunk -> {stat [';']}
    bool islast = false;
    enterlevel(ls);
    while (!islast && !blockFollow(ls->t.token)) {
        islast = statement(ls);
        testnext(ls, ';');
        // Drops the statement's temporaries, so between statements the registers in use are those
        // of the active locals.
        ls->fs->freereg = ls->fs->nactvar;
    }
    leavelevel(ls);
}

} // namespace

Proto* luaY_parser(lua_State* L, ZIO* z, Mbuffer* buff)
{
    LexState lexstate;
    FuncState funcstate;
    lexstate.buff = buff;
    lexstate.nestlevel = 0;
    luaX_setinput(L, &lexstate, z, luaS_new(L, z->name));
    openFunc(&lexstate, &funcstate);
    funcstate.f->is_vararg = 1;
    next(&lexstate);
    chunk(&lexstate);
    // chunk also stops at a stray `end` or `until`, which is reported here.
    checkCondition(&lexstate, lexstate.t.token == TK_EOS, "<eof> expected");
    closeFunc(&lexstate);
    // closeFunc has taken the prototype off the Lua stack, so the caller has to anchor it before
    // allocating.
    return funcstate.f;
}
