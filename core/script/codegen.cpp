// The code generator the parser drives.
#include "core/script/codegen.h"

#include "core/script/table.h"

namespace {

inline constexpr int MAX_CODE = 2147483645;

// Both lists are NO_JUMP when empty, and a jump belongs to one list at most, so equal heads mean
// no jumps at all.
bool hasjumps(const expdesc* e) { return e->t != e->f; }

// Unpatched jumps form a linked list threaded through their own offset fields, with NO_JUMP as its
// end. Offsets count from the following instruction: a jump at 10 with offset 4 leads to 15.
int getjump(FuncState* fs, int pc)
{
    int offset = GETARG_sBx(fs->f->code[pc]);
    return offset == NO_JUMP ? NO_JUMP : pc + 1 + offset;
}

void fixjump(FuncState* fs, int pc, int dest)
{
    Instruction& jmp = fs->f->code[pc];
    int offset = dest - (pc + 1);
    if (offset > MAXARG_sBx || offset < -MAXARG_sBx)
        luaX_syntaxerror(fs->ls, "control structure too long");
    SETARG_sBx(jmp, offset);
}

// The instruction that decides whether the jump at pc is taken: the test
// before it, or the jump itself.
Instruction& getjumpcontrol(FuncState* fs, int pc)
{
    Instruction& pi = fs->f->code[pc];
    if (pc >= 1 && testOpMode(GET_OPCODE((&pi)[-1]), OpModeT))
        return (&pi)[-1];
    return pi;
}

// Whether some jump of the list needs a boolean value to be produced (it is
// not a test that moves the tested value itself).
bool needValue(FuncState* fs, int list, int cond)
{
    for (; list != NO_JUMP; list = getjump(fs, list)) {
        Instruction i = getjumpcontrol(fs, list);
        // An OP_TEST whose C equals cond can copy the tested value into the result register as it
        // jumps. A comparison or a plain jump has no value to hand over.
        if (GET_OPCODE(i) != OP_TEST || GETARG_C(i) != cond)
            return true;
    }
    return false;
}

// Naming the tested register itself as the target makes the test copy nothing elsewhere.
void patchtestreg(Instruction& i, int reg)
{
    if (reg == NO_REG)
        reg = GETARG_B(i);
    SETARG_A(i, reg);
}

// Sends each jump of the list to one of three places: tests with C set to ttarget, those with C
// clear to ftarget, other jumps to dtarget. The tests also receive treg or freg as the register
// for their value. The next link is read first, because fixjump overwrites it.
void patchlistaux(FuncState* fs, int list, int ttarget, int treg, int ftarget, int freg, int dtarget)
{
    while (list != NO_JUMP) {
        int nextJump = getjump(fs, list);
        Instruction& i = getjumpcontrol(fs, list);
        if (GET_OPCODE(i) != OP_TEST)
            fixjump(fs, list, dtarget);
        else if (GETARG_C(i)) {
            patchtestreg(i, treg);
            fixjump(fs, list, ttarget);
        } else {
            patchtestreg(i, freg);
            fixjump(fs, list, ftarget);
        }
        list = nextJump;
    }
}

// jpc lists the jumps waiting for the next instruction to be emitted. Their target is known just
// when luaK_code is about to write at pc.
void dischargejpc(FuncState* fs)
{
    patchlistaux(fs, fs->jpc, fs->pc, NO_REG, fs->pc, NO_REG, fs->pc);
    fs->jpc = NO_JUMP;
}

int condjump(FuncState* fs, OpCode op, int a, int b, int c)
{
    luaK_codeABC(fs, op, a, b, c);
    return luaK_jump(fs);
}

// Operands below nactvar are local variables and those from MAXSTACK up are constants; neither is
// released. The counter merely drops by one, so temporaries have to be freed in the reverse order
// of their reservation.
void freereg(FuncState* fs, int reg)
{
    if (reg >= fs->nactvar && reg < MAXSTACK)
        fs->freereg--;
}

void freeexp(FuncState* fs, expdesc* e)
{
    if (e->k == VNONRELOC)
        freereg(fs, e->info);
}

int addk(FuncState* fs, const TObject* key, const TObject* value)
{
    const TObject* idx = luaH_get(fs->h, key);
    if (ttisnumber(idx))
        return int(nvalue(idx));
    Proto* f = fs->f;
    if (fs->nk >= MAXARG_Bx)
        luaX_syntaxerror(fs->ls, "constant table overflow");
    int oldsize = f->sizek;
    luaY_growvector(fs->L, f->k, fs->nk, f->sizek, MAXARG_Bx);
    // Growth may add several entries at once; those not yet used are set to nil.
    for (int i = oldsize; i < f->sizek; ++i)
        setnilvalue(&f->k[i]);
    setobj(&f->k[fs->nk], value);
    setnvalue(luaH_set(fs->L, fs->h, key), lua_Number(fs->nk));
    return fs->nk++;
}

int nilK(FuncState* fs)
{
    // Nil cannot be a key: the map itself stands for it.
    TObject k, v;
    sethvalue(&k, fs->h);
    setnilvalue(&v);
    return addk(fs, &k, &v);
}

// Marked as a label because jumps will be aimed at it. A jump operand of 1 makes OP_LOADBOOL skip
// the next instruction.
int codeLabel(FuncState* fs, int a, int b, int jump)
{
    luaK_getlabel(fs);
    return luaK_codeABC(fs, OP_LOADBOOL, a, b, jump);
}

// Puts the value of e in reg, leaving its pending jumps alone. A relocatable expression is an
// instruction already emitted with its target still open, so filling in A is enough. A VJMP stays
// as it is, for exp2reg to turn into a value.
void discharge2reg(FuncState* fs, expdesc* e, int reg)
{
    luaK_dischargevars(fs, e);
    switch (e->k) {
    case VNIL:
        luaK_nil(fs, reg, 1);
        break;
    case VFALSE:
    case VTRUE:
        luaK_codeABC(fs, OP_LOADBOOL, reg, e->k == VTRUE, 0);
        break;
    case VK:
        luaK_codeABx(fs, OP_LOADK, reg, e->info);
        break;
    case VRELOCABLE:
        SETARG_A(getcode(fs, e), reg);
        break;
    case VNONRELOC:
        if (reg != e->info)
            luaK_codeABC(fs, OP_MOVE, reg, e->info, 0);
        break;
    default:
        return; // VVOID or VJMP: nothing to move
    }
    e->info = reg;
    e->k = VNONRELOC;
}

void discharge2anyreg(FuncState* fs, expdesc* e)
{
    if (e->k != VNONRELOC) {
        luaK_reserveregs(fs, 1);
        discharge2reg(fs, e, fs->freereg - 1);
    }
}

// Like discharge2reg, but also brings the t and f exits together in reg. For 'x = a < b' the code
// is the comparison, its jump, a load of false that skips the next instruction, and a load of
// true. The jump goes to the second load; falling through reaches the first.
void exp2reg(FuncState* fs, expdesc* e, int reg)
{
    discharge2reg(fs, e, reg);
    if (e->k == VJMP)
        luaK_concat(fs, &e->t, e->info);
    if (hasjumps(e)) {
        int loadFalse = NO_JUMP;
        int loadTrue = NO_JUMP;
        if (needValue(fs, e->t, 1) || needValue(fs, e->f, 0)) {
            // A value already in reg must step over the two loads. For VJMP, falling through means
            // false, so it has to run into the first load.
            int fj = e->k == VJMP ? NO_JUMP : luaK_jump(fs);
            loadFalse = codeLabel(fs, reg, 0, 1);
            loadTrue = codeLabel(fs, reg, 1, 0);
            luaK_patchtohere(fs, fj);
        }
        int final = luaK_getlabel(fs);
        // Tests that carry their value go straight to the end and store it in reg, as in 'a or b',
        // which yields a itself. Others go to the load of true or false.
        patchlistaux(fs, e->f, loadFalse, NO_REG, final, reg, loadFalse);
        patchlistaux(fs, e->t, final, reg, loadTrue, NO_REG, loadTrue);
    }
    e->f = e->t = NO_JUMP;
    e->info = reg;
    e->k = VNONRELOC;
}

// Flips the outcome on which a comparison's jump is taken. It suits comparisons, whose A is that
// condition; in OP_TEST A is a register.
void invertjump(FuncState* fs, expdesc* e)
{
    Instruction& pc = getjumpcontrol(fs, e->info);
    SETARG_A(pc, !GETARG_A(pc));
}

// Emits a test that jumps when the truth of e equals cond and returns that jump. For 'not x' the
// OP_NOT just emitted is dropped and x tested directly.
int jumponcond(FuncState* fs, expdesc* e, int cond)
{
    if (e->k == VRELOCABLE) {
        Instruction ie = getcode(fs, e);
        if (GET_OPCODE(ie) == OP_NOT) {
            fs->pc--; // test the operand of the 'not' with the inverted sense
            return condjump(fs, OP_TEST, NO_REG, GETARG_B(ie), !cond);
        }
    }
    discharge2anyreg(fs, e);
    freeexp(fs, e);
    return condjump(fs, OP_TEST, NO_REG, e->info, cond);
}

// Constants fold at once; numbers and strings count as true in Lua, 0 and the empty string
// included. A comparison just has its sense reversed.
void codenot(FuncState* fs, expdesc* e)
{
    luaK_dischargevars(fs, e);
    switch (e->k) {
    case VNIL:
    case VFALSE:
        e->k = VTRUE;
        break;
    case VK:
    case VTRUE:
        e->k = VFALSE;
        break;
    case VJMP:
        invertjump(fs, e);
        break;
    default: // VRELOCABLE, VNONRELOC
        discharge2anyreg(fs, e);
        freeexp(fs, e);
        e->info = luaK_codeABC(fs, OP_NOT, 0, e->info, 0);
        e->k = VRELOCABLE;
        break;
    }
    // The exits trade places, since what left as true now leaves as false. A test's C then no
    // longer matches its list, so needValue makes exp2reg load a boolean: 'not (a and b)' gives
    // true and not the value of a.
    int temp = e->f;
    e->f = e->t;
    e->t = temp;
}

void codebinop(FuncState* fs, expdesc* res, BinOpr op, int o1, int o2)
{
    // Relies on the arithmetic operators standing in the same order as their opcodes, from OP_ADD
    // on.
    if (op <= OPR_POW) {
        res->info = luaK_codeABC(fs, OpCode(int(OP_ADD) + int(op)), 0, o1, o2);
        res->k = VRELOCABLE;
        return;
    }
    // Indexed by operator starting at OPR_NE, so it must follow the order of BinOpr. There is no
    // opcode for greater-than: 'a > b' becomes 'b < a' by swapping operands, and '~=' is OP_EQ
    // with condition 0.
    static const OpCode comparisons[] = {OP_EQ, OP_EQ, OP_LT, OP_LE, OP_LT, OP_LE};
    int cond = 1;
    if (op >= OPR_GT) {
        int temp = o1;
        o1 = o2;
        o2 = temp;
    } else if (op == OPR_NE)
        cond = 0;
    res->info = condjump(fs, comparisons[op - OPR_NE], cond, o1, o2);
    res->k = VJMP;
}

} // namespace

int luaK_code(FuncState* fs, Instruction i, int line)
{
    Proto* f = fs->f;
    // Comes before the write because waiting jumps must aim at this pc. The code and line arrays
    // are then filled at the same index.
    dischargejpc(fs);
    if (fs->pc >= MAX_CODE)
        luaX_syntaxerror(fs->ls, "code size overflow");
    luaY_growvector(fs->L, f->code, fs->pc, f->sizecode, MAX_CODE);
    f->code[fs->pc] = i;
    luaY_growvector(fs->L, f->lineinfo, fs->pc, f->sizelineinfo, MAX_CODE);
    f->lineinfo[fs->pc] = line;
    return fs->pc++;
}

int luaK_codeABC(FuncState* fs, OpCode o, int a, int b, int c)
{
    return luaK_code(fs, CREATE_ABC(o, a, b, c), fs->ls->lastline);
}

int luaK_codeABx(FuncState* fs, OpCode o, int a, int bx)
{
    return luaK_code(fs, CREATE_ABx(o, a, bx), fs->ls->lastline);
}

// Gives the last emitted instruction another line; at least one must exist.
void luaK_fixline(FuncState* fs, int line) { fs->f->lineinfo[fs->pc - 1] = line; }

void luaK_nil(FuncState* fs, int from, int n)
{
    // Extends a preceding OP_LOADNIL where the ranges touch or overlap: after one for registers 2
    // to 3, a request for two from 4 just sets its end to 5. This is barred when pc is a jump
    // target, because code jumping here would miss the nils placed in the earlier instruction.
    if (fs->pc > fs->lasttarget && fs->pc > 0) {
        Instruction& previous = fs->f->code[fs->pc - 1];
        if (GET_OPCODE(previous) == OP_LOADNIL) {
            int pfrom = GETARG_A(previous);
            int pto = GETARG_B(previous);
            if (pfrom <= from && from <= pto + 1) {
                if (from + n - 1 > pto)
                    SETARG_B(previous, from + n - 1);
                return;
            }
        }
    }
    luaK_codeABC(fs, OP_LOADNIL, from, from + n - 1, 0);
}

int luaK_jump(FuncState* fs)
{
    int jpc = fs->jpc; // jumps to here now go wherever this jump goes
    // Cleared before emitting, or luaK_code would aim the waiting jumps at this one instead of
    // letting them share its destination.
    fs->jpc = NO_JUMP;
    int j = luaK_codeAsBx(fs, OP_JMP, 0, NO_JUMP);
    luaK_concat(fs, &j, jpc);
    return j;
}

// Recording the target keeps luaK_nil from merging across it.
int luaK_getlabel(FuncState* fs)
{
    fs->lasttarget = fs->pc;
    return fs->pc;
}

void luaK_patchlist(FuncState* fs, int list, int target)
{
    // The instruction at pc is not written yet, so such jumps wait in jpc, where luaK_jump can
    // still redirect them. Any other target is patched at once.
    if (target == fs->pc)
        luaK_patchtohere(fs, list);
    else
        patchlistaux(fs, list, target, NO_REG, target, NO_REG, target);
}

void luaK_patchtohere(FuncState* fs, int list)
{
    luaK_getlabel(fs);
    luaK_concat(fs, &fs->jpc, list);
}

// Appends list l2 to l1. The head changes only if l1 was empty; otherwise the last jump's NO_JUMP
// link is replaced by one to l2.
void luaK_concat(FuncState* fs, int* l1, int l2)
{
    if (l2 == NO_JUMP)
        return;
    if (*l1 == NO_JUMP) {
        *l1 = l2;
        return;
    }
    int list = *l1;
    for (int next; (next = getjump(fs, list)) != NO_JUMP;)
        list = next;
    fixjump(fs, list, l2);
}

void luaK_checkstack(FuncState* fs, int n)
{
    int newstack = fs->freereg + n;
    if (newstack > fs->f->maxstacksize) {
        // maxstacksize is a byte and operands from MAXSTACK up denote constants, so register
        // numbers must stay below that bound.
        if (newstack >= MAXSTACK)
            luaX_syntaxerror(fs->ls, "function or expression too complex");
        fs->f->maxstacksize = uint8_t(newstack);
    }
}

void luaK_reserveregs(FuncState* fs, int n)
{
    luaK_checkstack(fs, n);
    fs->freereg += n;
}

int luaK_stringK(FuncState* fs, LString* s)
{
    TObject o;
    setsvalue(&o, s);
    return addk(fs, &o, &o);
}

int luaK_wstringK(FuncState* fs, LString* s)
{
    return luaK_stringK(fs, s); // the tag of the string tells its kind
}

int luaK_numberK(FuncState* fs, lua_Number r)
{
    TObject o;
    setnvalue(&o, r);
    return addk(fs, &o, &o);
}

// C holds the count plus one, so -1, meaning all results, is stored as 0. A single result lands in
// the register that held the function, which makes the expression an ordinary value in a fixed
// register.
void luaK_setcallreturns(FuncState* fs, expdesc* e, int nresults)
{
    if (e->k != VCALL)
        return;
    SETARG_C(getcode(fs, e), nresults + 1);
    if (nresults == 1) {
        e->k = VNONRELOC;
        e->info = GETARG_A(getcode(fs, e));
    }
}

// Turns a variable or call into a value, emitting the read if one is needed. A local already lives
// in its register and costs no code.
void luaK_dischargevars(FuncState* fs, expdesc* e)
{
    switch (e->k) {
    case VLOCAL:
        e->k = VNONRELOC;
        break;
    case VUPVAL:
        e->info = luaK_codeABC(fs, OP_GETUPVAL, 0, e->info, 0);
        e->k = VRELOCABLE;
        break;
    case VGLOBAL:
        e->info = luaK_codeABx(fs, OP_GETGLOBAL, 0, e->info);
        e->k = VRELOCABLE;
        break;
    case VINDEXED:
        // The key is released before the table, as it was reserved after it.
        freereg(fs, e->aux);
        freereg(fs, e->info);
        e->info = luaK_codeABC(fs, OP_GETTABLE, 0, e->info, e->aux);
        e->k = VRELOCABLE;
        break;
    case VCALL:
        luaK_setcallreturns(fs, e, 1);
        break;
    default:
        break;
    }
}

void luaK_exp2nextreg(FuncState* fs, expdesc* e)
{
    luaK_dischargevars(fs, e);
    // Freed before the new reservation so that a temporary on top of the stack is reused in place,
    // without a move.
    freeexp(fs, e);
    luaK_reserveregs(fs, 1);
    exp2reg(fs, e, fs->freereg - 1);
}

int luaK_exp2anyreg(FuncState* fs, expdesc* e)
{
    luaK_dischargevars(fs, e);
    if (e->k == VNONRELOC) {
        if (!hasjumps(e))
            return e->info;
        // Joining the jumps writes to the register, which would change a local variable; for a
        // local the result goes to a fresh register instead.
        if (e->info >= fs->nactvar) { // a temporary register: use it for the result
            exp2reg(fs, e, e->info);
            return e->info;
        }
    }
    luaK_exp2nextreg(fs, e);
    return e->info;
}

// Unlike luaK_exp2anyreg, this lets constants and relocatable instructions stay as they are, so
// that callers can still fold or adjust them.
void luaK_exp2val(FuncState* fs, expdesc* e)
{
    if (hasjumps(e))
        luaK_exp2anyreg(fs, e);
    else
        luaK_dischargevars(fs, e);
}

// Yields an operand that is either a register, below MAXSTACK, or constant k encoded as k +
// MAXSTACK. Constants whose code would exceed MAXARG_C are loaded into a register.
int luaK_exp2RK(FuncState* fs, expdesc* e)
{
    luaK_exp2val(fs, e);
    switch (e->k) {
    case VNIL:
        // nilK may add an entry at index nk, so that index has to fit the operand before it is
        // called.
        if (fs->nk + MAXSTACK <= MAXARG_C) {
            e->info = nilK(fs);
            e->k = VK;
            return e->info + MAXSTACK;
        }
        break;
    case VK:
        if (e->info + MAXSTACK <= MAXARG_C)
            return e->info + MAXSTACK;
        break;
    default:
        break;
    }
    // Not a constant an operand can name: put it in a register.
    return luaK_exp2anyreg(fs, e);
}

void luaK_storevar(FuncState* fs, expdesc* var, expdesc* ex)
{
    switch (var->k) {
    case VLOCAL:
        // Freed first, since the value is then built right in the variable's own register and no
        // temporary remains to release at the end.
        freeexp(fs, ex);
        exp2reg(fs, ex, var->info);
        return;
    case VUPVAL: {
        int e = luaK_exp2anyreg(fs, ex);
        luaK_codeABC(fs, OP_SETUPVAL, e, var->info, 0);
        break;
    }
    case VGLOBAL: {
        int e = luaK_exp2anyreg(fs, ex);
        luaK_codeABx(fs, OP_SETGLOBAL, e, var->info);
        break;
    }
    case VINDEXED: {
        int e = luaK_exp2RK(fs, ex);
        luaK_codeABC(fs, OP_SETTABLE, var->info, var->aux, e);
        break;
    }
    default:
        break;
    }
    freeexp(fs, ex);
}

// Prepares a method call: OP_SELF fills two consecutive registers, the function and then the
// object as its first argument. The object's temporary is released beforehand, so the pair can
// start in its place.
void luaK_self(FuncState* fs, expdesc* e, expdesc* key)
{
    luaK_exp2anyreg(fs, e);
    freeexp(fs, e);
    int func = fs->freereg;
    luaK_reserveregs(fs, 2);
    luaK_codeABC(fs, OP_SELF, func, e->info, luaK_exp2RK(fs, key));
    freeexp(fs, key);
    e->info = func;
    e->k = VNONRELOC;
}

// Code that follows runs when e is true; the jumps for false gather in e->f. Nil is not folded
// along with false: a plain jump would later load false, while 'nil and x' must give nil, so it
// goes through a test that keeps the value.
void luaK_goiftrue(FuncState* fs, expdesc* e)
{
    int pc;
    luaK_dischargevars(fs, e);
    switch (e->k) {
    case VK:
    case VTRUE:
        pc = NO_JUMP; // always true: nothing to test
        break;
    case VFALSE:
        pc = luaK_jump(fs); // always false: always jump
        break;
    case VJMP:
        // The comparison jumps when it holds, so it is reversed to leave on failure.
        invertjump(fs, e);
        pc = e->info;
        break;
    default:
        pc = jumponcond(fs, e, 0);
        break;
    }
    luaK_concat(fs, &e->f, pc);
}

// Mirror of luaK_goiftrue, with exits for true in e->t. A VK constant is tested at run time
// although it is known to be true, because '5 or x' must give 5 and a plain jump would end in a
// load of true.
void luaK_goiffalse(FuncState* fs, expdesc* e)
{
    int pc;
    luaK_dischargevars(fs, e);
    switch (e->k) {
    case VNIL:
    case VFALSE:
        pc = NO_JUMP;
        break;
    case VTRUE:
        pc = luaK_jump(fs);
        break;
    case VJMP:
        pc = e->info;
        break;
    default:
        pc = jumponcond(fs, e, 1);
        break;
    }
    luaK_concat(fs, &e->t, pc);
}

// t->info must already name the table's register. No read is emitted yet: the expression may still
// turn out to be the target of an assignment.
void luaK_indexed(FuncState* fs, expdesc* t, expdesc* k)
{
    t->aux = luaK_exp2RK(fs, k);
    t->k = VINDEXED;
}

void luaK_prefix(FuncState* fs, UnOpr op, expdesc* e)
{
    if (op == OPR_NOT) {
        codenot(fs, e);
        return;
    }
    luaK_exp2val(fs, e);
    // A numeric constant is negated while compiling, so '-3' becomes a constant of its own and
    // needs no OP_UNM.
    if (e->k == VK && ttisnumber(&fs->f->k[e->info])) {
        e->info = luaK_numberK(fs, -nvalue(&fs->f->k[e->info]));
        return;
    }
    luaK_exp2anyreg(fs, e);
    freeexp(fs, e);
    e->info = luaK_codeABC(fs, OP_UNM, 0, e->info, 0);
    e->k = VRELOCABLE;
}

// Runs between the two operands. For 'and' and 'or' the left operand's other exits are patched to
// the start of the right one, leaving just the short-circuit list pending. Other operators fix the
// left value now, before code for the right is emitted.
void luaK_infix(FuncState* fs, BinOpr op, expdesc* v)
{
    switch (op) {
    case OPR_AND:
        luaK_goiftrue(fs, v);
        luaK_patchtohere(fs, v->t);
        v->t = NO_JUMP;
        break;
    case OPR_OR:
        luaK_goiffalse(fs, v);
        luaK_patchtohere(fs, v->f);
        v->f = NO_JUMP;
        break;
    case OPR_CONCAT:
        luaK_exp2nextreg(fs, v); // operands must be in consecutive registers
        break;
    default:
        luaK_exp2RK(fs, v);
        break;
    }
}

// Completes the operator once the right operand is read, leaving the result in e1. For 'and' and
// 'or' the result is the right operand plus the short-circuit exits collected from both sides.
void luaK_posfix(FuncState* fs, BinOpr op, expdesc* e1, expdesc* e2)
{
    switch (op) {
    case OPR_AND:
        luaK_dischargevars(fs, e2);
        luaK_concat(fs, &e1->f, e2->f);
        e1->k = e2->k;
        e1->info = e2->info;
        e1->aux = e2->aux;
        e1->t = e2->t;
        break;
    case OPR_OR:
        luaK_dischargevars(fs, e2);
        luaK_concat(fs, &e1->t, e2->t);
        e1->k = e2->k;
        e1->info = e2->info;
        e1->aux = e2->aux;
        e1->f = e2->f;
        break;
    case OPR_CONCAT:
        luaK_exp2val(fs, e2);
        if (e2->k == VRELOCABLE && GET_OPCODE(getcode(fs, e2)) == OP_CONCAT) {
            // a .. (b .. c): widen the right operand's instruction instead
            freeexp(fs, e1);
            // Concatenation covers a run of registers. With a in 0, b in 1 and c in 2, the
            // instruction for 1 to 2 now starts at 0, so one OP_CONCAT joins all three.
            SETARG_B(getcode(fs, e2), e1->info);
            e1->k = e2->k;
            e1->info = e2->info;
        } else {
            luaK_exp2nextreg(fs, e2);
            freeexp(fs, e2);
            freeexp(fs, e1);
            e1->info = luaK_codeABC(fs, OP_CONCAT, 0, e1->info, e2->info);
            e1->k = VRELOCABLE;
        }
        break;
    default: {
        // luaK_infix has already made e1 a register or constant, so this only reads its operand
        // back. e2 was reserved later and is therefore freed first.
        int o1 = luaK_exp2RK(fs, e1);
        int o2 = luaK_exp2RK(fs, e2);
        freeexp(fs, e2);
        freeexp(fs, e1);
        codebinop(fs, e1, op, o1, o2);
        break;
    }
    }
}
