/*
 * Turns a function prototype into text, one line per instruction, so that tests can compare
 * generated code as strings. Disassemble decodes each instruction, prints the operands its opcode
 * uses and collects a note, which is appended after " ; " only when it isn't empty. Notes hold
 * jump targets or constants, the latter written by ConstantText. Nested functions are not
 * followed: a CLOSURE line shows just its index.
 */
#include "tests/core/script/disassembler.h"

#include <cstdio>

namespace {

// Indexed by opcode, so the order must match the OpCode values. A name missing from the end would
// leave a null pointer for Disassemble to append.
const char* const kOpNames[NUM_OPCODES] = {
    "MOVE", "LOADK", "LOADBOOL", "LOADNIL", "GETUPVAL", "GETGLOBAL", "GETTABLE", "SETGLOBAL",
    "SETUPVAL", "SETTABLE", "NEWTABLE", "SELF", "ADD", "SUB", "MUL", "DIV", "BAND", "BOR", "SHL",
    "SHR", "POW", "UNM", "NOT", "CONCAT", "JMP", "EQ", "LT", "LE", "TEST", "CALL", "TAILCALL",
    "RETURN", "FORLOOP", "TFORLOOP", "TFORPREP", "SETLIST", "SETLISTO", "CLOSE", "CLOSURE",
};

std::string Format(const char* fmt, int a)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, fmt, a);
    return buffer;
}

// The constant an RK operand names, if it names one.
void NoteRK(const Proto* f, int operand, std::string& note)
{
    // Register operands get no note, and an index past the constants is skipped rather than read.
    if (!ISK(operand) || INDEXK(operand) >= f->sizek)
        return;
    if (!note.empty())
        note += " ";
    note += ConstantText(&f->k[INDEXK(operand)]);
}

} // namespace

std::string ConstantText(const TObject* k)
{
    char buffer[64];
    switch (ttype(k)) {
    case LUA_TNUMBER:
        std::snprintf(buffer, sizeof buffer, "%.14g", nvalue(k));
        return buffer;
    case LUA_TSTRING:
        // Built with the stored length, so zero bytes inside the string are kept.
        return "\"" + std::string(svalue(k), tsvalue(k)->len) + "\"";
    case LUA_TWSTRING: {
        std::string text = "L\"";
        const LString* s = tsvalue(k);
        for (uint32_t i = 0; i < s->len; ++i) {
            lua_WChar c = s->wstr()[i];
            // A unit outside printable ASCII becomes four hex digits: 9 gives \x0009.
            text += c >= 32 && c < 127 ? std::string(1, char(c)) : Format("\\x%04X", c);
        }
        return text + "\"";
    }
    case LUA_TNIL:
        return "nil";
    default:
        return "?";
    }
}

std::string Disassemble(const Proto* f)
{
    std::string listing;
    for (int pc = 0; pc < f->sizecode; ++pc) {
        Instruction i = luaP_stored(f->code[pc]);
        OpCode op = GET_OPCODE(i);
        int a = GETARG_A(i), b = GETARG_B(i), c = GETARG_C(i);
        std::string line = Format("[%d] ", pc) + kOpNames[op];
        std::string note;
        switch (op) {
        case OP_MOVE:
        case OP_LOADNIL:
        case OP_GETUPVAL:
        case OP_SETUPVAL:
        case OP_UNM:
        case OP_NOT:
        case OP_RETURN:
            line += Format(" %d", a) + Format(" %d", b);
            break;
        case OP_CLOSE:
            line += Format(" %d", a);
            break;
        case OP_TFORLOOP:
            line += Format(" %d", a) + Format(" %d", c);
            break;
        case OP_JMP:
            line += Format(" %d", GETARG_sBx(i));
            // Offsets count from the next instruction: at pc 3 an offset of 2 gives "to 6", and -4
            // gives "to 0".
            note = Format("to %d", pc + 1 + GETARG_sBx(i));
            break;
        case OP_FORLOOP:
        case OP_TFORPREP:
            line += Format(" %d", a) + Format(" %d", GETARG_sBx(i));
            note = Format("to %d", pc + 1 + GETARG_sBx(i));
            break;
        case OP_LOADK:
        case OP_GETGLOBAL:
        case OP_SETGLOBAL:
            line += Format(" %d", a) + Format(" %d", GETARG_Bx(i));
            if (GETARG_Bx(i) < f->sizek)
                note = ConstantText(&f->k[GETARG_Bx(i)]);
            break;
        case OP_SETLIST:
        case OP_SETLISTO:
        case OP_CLOSURE:
            line += Format(" %d", a) + Format(" %d", GETARG_Bx(i));
            break;
        default:
            line += Format(" %d", a) + Format(" %d", b) + Format(" %d", c);
            // The opcode's mode says whether B and C may name constants; B's note comes first.
            if (testOpMode(op, OpModeBrk))
                NoteRK(f, b, note);
            if (testOpMode(op, OpModeCrk))
                NoteRK(f, c, note);
            break;
        }
        if (!note.empty())
            line += " ; " + note;
        listing += line + "\n";
    }
    return listing;
}
