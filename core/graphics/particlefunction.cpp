// Particle expressions run without script code per particle.
#include "core/graphics/particlefunction.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/graphics/luaparticlesystem.h"
#include "core/platform/log.h"
#include "core/platform/random.h"

// Evaluates particle expressions as a flat stream of nodes working on a value stack. For one
// particle, EvaluateParticleStream wraps its float record in a TParticleStack and runs the nodes
// in order: a node takes its operands from the top of the value stack, computes, and usually
// pushes one result for later nodes. Some nodes also write to the record or mark the particle as
// expired. ResultWidth tells how many floats a node yields, and a false from Evaluate stops the
// stream for that particle. The random nodes share the one generator returned here.
TRandom& ParticleRandom()
{
    static TRandom random;
    return random;
}

bool TParticleStack::SetWidths(int index, const uint8_t* widths, int n)
{
    if (index < 0 || n < 0 || index + n > kParticleMaxMembers)
        return false;
    // A caller may pass the stack's own width array to have just the offsets rebuilt; nothing is
    // copied then.
    if (n > 0 && widths != mWidths + index)
        std::memmove(mWidths + index, widths, n);
    mCount = index + n;
    // Offsets are running sums of the widths: starting from offset 0, widths 2, 4, 1 give 2, 6 and
    // 7 for the following entries. Entries before index must already have their offsets.
    for (int i = index; i < index + n; ++i)
        mOffsets[i + 1] = mOffsets[i] + mWidths[i];
    return true;
}

TParticleValueStack::TParticleValueStack()
{
    mValues = mStorage;
    mWidths = mWidthStorage;
}

// Makes the k entries below the mark the operands by lowering the top to the first of them. With
// the mark at 5 and k = 2, entries 3 and 4 are the operands and the next push lands on entry 3.
void TParticleCursor::SetOperands(int k)
{
    if (mMark >= k) {
        mTop = static_cast<uint8_t>(mMark - k);
        mOperandCount = static_cast<uint8_t>(k);
    }
}

bool TParticleCursor::PushValue(const float* floats, int n)
{
    const int offset = mStack->mOffsets[mTop];
    // An entry holds one to four floats, and both the entry table and the float storage are
    // bounded. The nodes' fixed result arrays of four floats rely on this width limit.
    if (n < 1 || n > 4 || mTop >= kParticleStackEntries || offset + n > kParticleStackFloats) {
        WriteLog("Particle value stack overflow");
        return false;
    }
    mStack->mWidths[mTop] = static_cast<uint8_t>(n);
    mStack->mOffsets[mTop + 1] = offset + n;
    // The new value starts where the first operand began, so the source may be an operand that
    // overlaps it; memmove allows that.
    std::memmove(mStack->mValues + offset, floats, n * sizeof(float));
    mStack->mCount = mTop + 1;
    mTop = static_cast<uint8_t>(mTop + 1);
    // With the mark at the new top, the value just pushed is the last operand the next SetOperands
    // call can reach.
    mMark = mTop;
    return true;
}

const char* TParticleFunction::GetClassName() const
{
    return "TParticleFunction";
}

bool TParticleFunction::IsKindOf(TTypeTag tag) const
{
    return tag == TypeTag();
}

TParticleFunction::~TParticleFunction() = default;

void TParticleFunction::Reset()
{
}

TParticleFunction::TTypeTag TParticleFunction::TypeTag()
{
    // The function's own address serves as the type's identity.
    return reinterpret_cast<TTypeTag>(&TParticleFunction::TypeTag);
}

bool EvaluateParticleStream(TLuaParticleSystem* system, const std::vector<TParticleNode>& stream, float* record,
    const uint8_t* memberWidths, int memberCount, uint32_t elapsed, TParticleValueStack& values)
{
    uint8_t widths[kParticleMaxMembers];
    TParticleStack particle;
    particle.mValues = record;
    particle.mWidths = widths;
    // The widths are copied into the local array, so the caller's table is not touched. A particle
    // with too many members is reported and kept alive without running any node.
    if (!particle.SetWidths(0, memberWidths, memberCount)) {
        WriteLog("Particle has too many members (%d)", memberCount);
        return true;
    }
    particle.mElapsed = elapsed;
    particle.mAlive = true;

    // The value stack is reused between calls. Each push continues from the offset of the current
    // top entry, so the first offset has to be 0.
    values.mCount = 0;
    values.mOffsets[0] = 0;
    TParticleCursor cursor;
    cursor.mSystem = system;
    cursor.mStack = &values;
    for (const TParticleNode& node : stream) {
        cursor.SetOperands(node.mOperandCount);
        // A failing node ends the stream, but writes made to the record so far stay, and an expiry
        // already flagged still counts in the result.
        if (!node.mFunction->Evaluate(particle, cursor))
            break;
        // Drops the operands of nodes that push nothing: an FAssign with three operands at mark 3
        // leaves the top at 0, and the mark follows it. After a push both are already equal.
        cursor.mMark = cursor.mTop;
    }
    return particle.mAlive;
}

namespace {

// Offset in the particle record of a computed read or write of n floats, or
// -1 (with a log line) when it falls outside the record.
int RecordOffset(const TParticleStack& particle, int offset, int n, const char* node)
{
    if (offset < 0 || offset + n > particle.FloatCount()) {
        WriteLog("%s outside the particle's %d floats at offset %d", node, particle.FloatCount(), offset);
        return -1;
    }
    return offset;
}

bool HasScalars(const TParticleCursor& cursor, int count)
{
    if (cursor.mOperandCount != count)
        return false;
    for (int j = 0; j < count; ++j) {
        if (cursor.OperandWidth(j) != 1)
            return false;
    }
    return true;
}

// Two operands where the second covers at least the first's components.
bool HasPair(const TParticleCursor& cursor)
{
    return cursor.mOperandCount == 2 && cursor.OperandWidth(1) >= cursor.OperandWidth(0);
}

// With no operands the width table is not read, so a null table is allowed; FIndex asks for widths
// that way.
uint8_t FirstWidth(int operandCount, const uint8_t* widths)
{
    return operandCount > 0 ? widths[0] : 0;
}

template <typename TOp>
bool Componentwise(TParticleCursor& cursor, TOp op)
{
    const int w = cursor.OperandWidth(0);
    const float* a = cursor.Operand(0);
    // Results are collected aside because the push overwrites the stack from operand 0 onwards,
    // while op may still be reading operand 1 there.
    float result[4];
    for (int i = 0; i < w; ++i)
        result[i] = op(a[i], i);
    return cursor.PushValue(result, w);
}

bool PushScalar(TParticleCursor& cursor, float value)
{
    return cursor.PushValue(&value, 1);
}

// Shared by the open and closed cycles: t = counter / divisor, where a
// divisor of 0 or below holds the first value instead of producing NaN.
bool Cycle(TParticleCursor& cursor, uint32_t& counter, bool closed)
{
    if (cursor.mOperandCount != 3 || cursor.OperandWidth(0) != cursor.OperandWidth(1))
        return false;
    const float a = cursor.Operand(0)[0];
    const float b = cursor.Operand(1)[0];
    const float n = cursor.Operand(2)[0];
    // Over n evaluations an open cycle stops one step short of b and a closed one reaches it: n =
    // 4 open gives t = 0, 0.25, 0.5, 0.75, and n = 5 closed gives 0, 0.25, 0.5, 0.75, 1.
    const float divisor = closed ? n - 1.0f : n;
    const float t = divisor > 0.0f ? static_cast<float>(counter) / divisor : 0.0f;
    const float value = a + (b - a) * t;
    // The counter belongs to the node, not to the particle, so consecutive evaluations step
    // through the cycle whichever particle they are for. It wraps on reaching n, and an n of 1 or
    // less yields the first value each time.
    counter += 1;
    if (static_cast<float>(counter) >= n)
        counter = 0;
    return PushScalar(cursor, value);
}

} // namespace

// Defines the members that are alike in these node classes. The address of a class's own Create is
// its type tag, and the base class's tag is accepted as well. Create returns a newly allocated
// object.
#define MQ_PARTICLE_BASICS(name)                                                                                  \
    TParticleFunction* name::Create() { return new name(); }                                                      \
    const char* name::GetClassName() const { return #name; }                                                      \
    bool name::IsKindOf(TTypeTag tag) const                                                                       \
    {                                                                                                             \
        return tag == reinterpret_cast<TTypeTag>(&name::Create) || tag == TypeTag();                              \
    }

MQ_PARTICLE_BASICS(FAssign)
MQ_PARTICLE_BASICS(FTimeScale)
MQ_PARTICLE_BASICS(FExpire)
MQ_PARTICLE_BASICS(FAge)
MQ_PARTICLE_BASICS(FVec)
MQ_PARTICLE_BASICS(FAdd)
MQ_PARTICLE_BASICS(FDistance)
MQ_PARTICLE_BASICS(FOpenCycle)
MQ_PARTICLE_BASICS(FClosedCycle)
MQ_PARTICLE_BASICS(FDebug)
MQ_PARTICLE_BASICS(FAlpha)
MQ_PARTICLE_BASICS(FUnm)
MQ_PARTICLE_BASICS(FVIndex)
MQ_PARTICLE_BASICS(FIndex)
MQ_PARTICLE_BASICS(FNewIndex)
MQ_PARTICLE_BASICS(FLt)
MQ_PARTICLE_BASICS(FLe)
MQ_PARTICLE_BASICS(FSub)
MQ_PARTICLE_BASICS(FMul)
MQ_PARTICLE_BASICS(FDiv)
MQ_PARTICLE_BASICS(FRange)
MQ_PARTICLE_BASICS(FPick)
MQ_PARTICLE_BASICS(FFade)
MQ_PARTICLE_BASICS(F2dRadius)
MQ_PARTICLE_BASICS(F2dRotation)

#undef MQ_PARTICLE_BASICS

uint8_t FGetParticleParam::ResultWidth(int, const uint8_t*) const
{
    // Bits 16 to 23 of the handle hold the width; Evaluate finds the member or function in the low
    // 16 bits.
    return static_cast<uint8_t>(mHandle >> 16);
}

bool FGetParticleParam::Evaluate(TParticleStack& particle, TParticleCursor& cursor)
{
    // The low 16 bits are signed. A negative index names a value function, -1 being function 0 and
    // -2 function 1; otherwise the low byte is a float offset in the record. Handle 0x00030004
    // reads three floats from offset 4.
    const int index = static_cast<int16_t>(mHandle & 0xFFFF);
    if (index < 0) {
        TParticleFunction* function = cursor.mSystem ? cursor.mSystem->GetValueFunction(-index - 1) : nullptr;
        if (!function) {
            WriteLog("Particle value function %d is not registered", -index - 1);
            return false;
        }
        // The function runs on this node's cursor, so its push becomes this node's result.
        return function->Evaluate(particle, cursor);
    }
    const int width = static_cast<uint8_t>(mHandle >> 16);
    const int offset = RecordOffset(particle, index & 0xFF, width, "Particle member read");
    return offset >= 0 && cursor.PushValue(particle.mValues + offset, width);
}

uint8_t FAssign::ResultWidth(int, const uint8_t*) const
{
    return 0;
}

bool FAssign::Evaluate(TParticleStack& particle, TParticleCursor& cursor)
{
    if (cursor.mOperandCount != 3)
        return false;
    // Operand 0 is the value and sets how many floats are written; operand 1 is the float offset
    // in the record. Nothing is pushed, in line with the result width of 0.
    const int width = cursor.OperandWidth(0);
    const int offset = RecordOffset(particle, static_cast<int>(cursor.Operand(1)[0]), width, "Particle assignment");
    if (offset < 0)
        return false;
    std::memcpy(particle.mValues + offset, cursor.Operand(0), width * sizeof(float));
    return true;
}

uint8_t FTimeScale::ResultWidth(int operandCount, const uint8_t* widths) const
{
    return FirstWidth(operandCount, widths);
}

bool FTimeScale::Evaluate(TParticleStack& particle, TParticleCursor& cursor)
{
    if (cursor.mOperandCount != 1)
        return false;
    const float t = static_cast<float>(particle.mElapsed);
    // Turns an amount per 1000 units of elapsed time into the share for this step: 50 with an
    // elapsed time of 16 gives 0.8.
    return Componentwise(cursor, [t](float a, int) { return a * t / 1000.0f; });
}

uint8_t FExpire::ResultWidth(int, const uint8_t*) const
{
    return 1;
}

bool FExpire::Evaluate(TParticleStack& particle, TParticleCursor& cursor)
{
    if (!HasScalars(cursor, 1))
        return false;
    if (cursor.Operand(0)[0] != 0.0f) {
        // Only sets the flag: the nodes after this one still run, and EvaluateParticleStream
        // returns the flag at the end.
        particle.mAlive = false;
        return PushScalar(cursor, 1.0f);
    }
    return PushScalar(cursor, 0.0f);
}

uint8_t FAge::ResultWidth(int, const uint8_t*) const
{
    return 1;
}

bool FAge::Evaluate(TParticleStack& particle, TParticleCursor& cursor)
{
    // Takes no operands and pushes the same elapsed time that FTimeScale scales by.
    return cursor.mOperandCount == 0 && PushScalar(cursor, static_cast<float>(particle.mElapsed));
}

uint8_t FVec::ResultWidth(int operandCount, const uint8_t*) const
{
    return static_cast<uint8_t>(operandCount);
}

bool FVec::Evaluate(TParticleStack&, TParticleCursor& cursor)
{
    const int n = cursor.mOperandCount;
    // One-float operands lie side by side on the value stack, so the vector is already in place.
    // The push only merges the entries: three of width 1 become one of width 3.
    return n >= 1 && n <= 4 && cursor.PushValue(cursor.Operand(0), n);
}

uint8_t FAdd::ResultWidth(int operandCount, const uint8_t* widths) const
{
    return FirstWidth(operandCount, widths);
}

bool FAdd::Evaluate(TParticleStack&, TParticleCursor& cursor)
{
    if (!HasPair(cursor))
        return false;
    // HasPair ensured that b has at least as many components as a; further ones are ignored.
    const float* b = cursor.Operand(1);
    return Componentwise(cursor, [b](float a, int i) { return a + b[i]; });
}

uint8_t FSub::ResultWidth(int operandCount, const uint8_t* widths) const
{
    return FirstWidth(operandCount, widths);
}

bool FSub::Evaluate(TParticleStack&, TParticleCursor& cursor)
{
    if (!HasPair(cursor))
        return false;
    const float* b = cursor.Operand(1);
    return Componentwise(cursor, [b](float a, int i) { return a - b[i]; });
}

uint8_t FMul::ResultWidth(int operandCount, const uint8_t* widths) const
{
    return FirstWidth(operandCount, widths);
}

bool FMul::Evaluate(TParticleStack&, TParticleCursor& cursor)
{
    // The factor must be a single float and applies to each component of operand 0.
    if (cursor.mOperandCount != 2 || cursor.OperandWidth(1) != 1)
        return false;
    const float s = cursor.Operand(1)[0];
    return Componentwise(cursor, [s](float a, int) { return a * s; });
}

uint8_t FDiv::ResultWidth(int operandCount, const uint8_t* widths) const
{
    return FirstWidth(operandCount, widths);
}

bool FDiv::Evaluate(TParticleStack&, TParticleCursor& cursor)
{
    if (cursor.mOperandCount != 2 || cursor.OperandWidth(1) != 1)
        return false;
    const float s = cursor.Operand(1)[0];
    return Componentwise(cursor, [s](float a, int) { return a / s; });
}

uint8_t FUnm::ResultWidth(int operandCount, const uint8_t* widths) const
{
    return FirstWidth(operandCount, widths);
}

bool FUnm::Evaluate(TParticleStack&, TParticleCursor& cursor)
{
    return cursor.mOperandCount == 1 && Componentwise(cursor, [](float a, int) { return -a; });
}

uint8_t FLt::ResultWidth(int, const uint8_t*) const
{
    return 1;
}

bool FLt::Evaluate(TParticleStack&, TParticleCursor& cursor)
{
    return HasScalars(cursor, 2) && PushScalar(cursor, cursor.Operand(0)[0] < cursor.Operand(1)[0] ? 1.0f : 0.0f);
}

uint8_t FLe::ResultWidth(int, const uint8_t*) const
{
    return 1;
}

bool FLe::Evaluate(TParticleStack&, TParticleCursor& cursor)
{
    return HasScalars(cursor, 2) && PushScalar(cursor, cursor.Operand(0)[0] <= cursor.Operand(1)[0] ? 1.0f : 0.0f);
}

uint8_t FVIndex::ResultWidth(int, const uint8_t*) const
{
    return 1;
}

bool FVIndex::Evaluate(TParticleStack&, TParticleCursor& cursor)
{
    if (cursor.mOperandCount != 2)
        return false;
    // Indices start at 1. Index 0 becomes -1, which as unsigned is a huge number, so the one
    // comparison below rejects both ends of the range.
    const unsigned i = static_cast<unsigned>(static_cast<int>(cursor.Operand(1)[0]) - 1);
    if (i >= static_cast<unsigned>(cursor.OperandWidth(0)))
        return false;
    return PushScalar(cursor, cursor.Operand(0)[i]);
}

uint8_t FIndex::ResultWidth(int, const uint8_t*) const
{
    return 1;
}

bool FIndex::Evaluate(TParticleStack& particle, TParticleCursor& cursor)
{
    if (!HasScalars(cursor, 2))
        return false;
    // Both operands are copied out now, because a value function called below pushes its result
    // over them. A base of 0 or more carries a record offset in its low byte; a negative one names
    // a value function, -1 being function 0.
    const int base = static_cast<int>(cursor.Operand(0)[0]);
    const int i = static_cast<int>(cursor.Operand(1)[0]) - 1;
    char message[160];
    if (base >= 0) {
        const int offset = (base & 0xFF) + i;
        if (static_cast<unsigned>(offset) >= static_cast<unsigned>(particle.FloatCount())) {
            std::snprintf(message, sizeof(message), "Out of range parameter index [%d]", i + 1);
            gFailureReporter->ReportAt(message, __LINE__, __FILE__);
            return false;
        }
        return PushScalar(cursor, particle.mValues[offset]);
    }
    TParticleFunction* function = cursor.mSystem ? cursor.mSystem->GetValueFunction(-base - 1) : nullptr;
    if (!function) {
        WriteLog("Particle value function %d is not registered", -base - 1);
        return false;
    }
    // The width is asked for without operands, since the function is called without any below. The
    // message adds 1 to show the index as the expression gave it.
    if (static_cast<unsigned>(i) >= function->ResultWidth(0, nullptr)) {
        std::snprintf(message, sizeof(message), "Out of range parameter index [%d] when indexing %s", i + 1,
            function->mName.CStr());
        gFailureReporter->ReportAt(message, __LINE__, __FILE__);
        return false;
    }
    // The function starts with an empty operand list at the current top, so it cannot take entries
    // that belong to expressions still being built beneath.
    const uint8_t top = cursor.mTop;
    cursor.mMark = top;
    cursor.mOperandCount = 0;
    float value = 0.0f;
    if (function->Evaluate(particle, cursor)) {
        // Makes the function's result the one operand. The top returns to its saved position only
        // if exactly one value was pushed; otherwise the component stays 0, as it does when the
        // function fails, and the stream goes on.
        cursor.SetOperands(1);
        if (cursor.mTop == top && static_cast<unsigned>(i) < static_cast<unsigned>(cursor.OperandWidth(0)))
            value = cursor.Operand(0)[i];
    }
    // Restored whatever the function did, so the component lands where this node's own operands
    // began.
    cursor.mTop = top;
    cursor.mMark = top;
    return PushScalar(cursor, value);
}

uint8_t FNewIndex::ResultWidth(int, const uint8_t*) const
{
    return 1;
}

bool FNewIndex::Evaluate(TParticleStack& particle, TParticleCursor& cursor)
{
    // A negative base names a value function, which cannot be written to.
    if (!HasScalars(cursor, 3) || cursor.Operand(0)[0] < 0.0f)
        return false;
    // The low byte of the base is the member's offset and the component index starts at 1: base 4
    // with index 2 writes float 5 of the record.
    const int target = (static_cast<int>(cursor.Operand(0)[0]) & 0xFF) + static_cast<int>(cursor.Operand(1)[0]) - 1;
    const int offset = RecordOffset(particle, target, 1, "Particle component write");
    if (offset < 0)
        return false;
    const float v = cursor.Operand(2)[0];
    particle.mValues[offset] = v;
    // The written value is also the node's result, so a later node can use it.
    return PushScalar(cursor, v);
}

uint8_t FDistance::ResultWidth(int, const uint8_t*) const
{
    return 1;
}

bool FDistance::Evaluate(TParticleStack&, TParticleCursor& cursor)
{
    if (!HasPair(cursor))
        return false;
    const float* a = cursor.Operand(0);
    const float* b = cursor.Operand(1);
    float sum = 0.0f;
    // Runs over the components of operand 0; further ones in operand 1 do not count.
    for (int i = 0; i < cursor.OperandWidth(0); ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return PushScalar(cursor, std::sqrt(sum));
}

uint8_t FOpenCycle::ResultWidth(int, const uint8_t*) const
{
    return 1;
}

bool FOpenCycle::Evaluate(TParticleStack&, TParticleCursor& cursor)
{
    return Cycle(cursor, mCounter, false);
}

uint8_t FClosedCycle::ResultWidth(int, const uint8_t*) const
{
    return 1;
}

bool FClosedCycle::Evaluate(TParticleStack&, TParticleCursor& cursor)
{
    return Cycle(cursor, mCounter, true);
}

uint8_t FRange::ResultWidth(int operandCount, const uint8_t* widths) const
{
    return FirstWidth(operandCount, widths);
}

bool FRange::Evaluate(TParticleStack&, TParticleCursor& cursor)
{
    if (cursor.mOperandCount != 2 || cursor.OperandWidth(0) != cursor.OperandWidth(1))
        return false;
    const float* b = cursor.Operand(1);
    // Each component draws its own random factor, so a range of two-component values covers a
    // rectangle and not just the line between its corners.
    return Componentwise(cursor, [b](float a, int i) { return a + (b[i] - a) * ParticleRandom().RandomFloat(); });
}

uint8_t FPick::ResultWidth(int operandCount, const uint8_t* widths) const
{
    return FirstWidth(operandCount, widths);
}

bool FPick::Evaluate(TParticleStack&, TParticleCursor& cursor)
{
    const int k = cursor.mOperandCount;
    if (k < 1)
        return false;
    int j = static_cast<int>(ParticleRandom().RandomReal53() * k);
    // Keeps the pick on the last operand should the product come out as k.
    if (j >= k)
        j = k - 1;
    // The picked value is moved down over operand 0 with its own width, whereas ResultWidth
    // reports the width of the first choice.
    return cursor.PushValue(cursor.Operand(j), cursor.OperandWidth(j));
}

uint8_t FFade::ResultWidth(int operandCount, const uint8_t* widths) const
{
    return operandCount > 1 ? widths[1] : 0;
}

bool FFade::Evaluate(TParticleStack&, TParticleCursor& cursor)
{
    const int n = cursor.mOperandCount;
    if (n < 2)
        return false;
    // Operand 0 is the position, followed by values with the length of each transition between
    // them: value, length, value, length, value. Positions below 0 count as 0.
    float b = cursor.Operand(0)[0];
    if (b < 0.0f)
        b = 0.0f;
    // j stands on the value a transition starts from, and b becomes the position inside that
    // transition. With lengths 3 and 4, position 5 passes the first, leaving b = 2 and j = 3,
    // halfway from the second value to the third.
    int j = 1;
    float d = 0.0f;
    while (j + 1 < n) {
        d = cursor.Operand(j + 1)[0];
        if (b < d)
            break;
        b -= d;
        j += 2;
    }
    // Past the last transition the final value is held.
    if (j >= n - 2)
        return cursor.PushValue(cursor.Operand(j), cursor.OperandWidth(j));
    // The first value's width is the result width, as ResultWidth reports, so both ends of the
    // transition need at least that many components.
    const int w = cursor.OperandWidth(1);
    if (cursor.OperandWidth(j) < w || cursor.OperandWidth(j + 2) < w)
        return false;
    const float* from = cursor.Operand(j);
    const float* to = cursor.Operand(j + 2);
    // Reached only through the break above, with 0 <= b < d, so d is not zero and t stays below 1.
    const float t = b / d;
    float result[4];
    for (int i = 0; i < w; ++i)
        result[i] = from[i] + (to[i] - from[i]) * t;
    return cursor.PushValue(result, w);
}

uint8_t FAlpha::ResultWidth(int, const uint8_t*) const
{
    return 4;
}

bool FAlpha::Evaluate(TParticleStack&, TParticleCursor& cursor)
{
    if (cursor.mOperandCount < 2 || cursor.OperandWidth(0) < 3)
        return false;
    const float* c = cursor.Operand(0);
    // Takes three components from operand 0 and the fourth from operand 1; a fourth component
    // already in operand 0 is replaced.
    const float result[4] = { c[0], c[1], c[2], cursor.Operand(1)[0] };
    return cursor.PushValue(result, 4);
}

uint8_t FDebug::ResultWidth(int, const uint8_t*) const
{
    return 0;
}

bool FDebug::Evaluate(TParticleStack&, TParticleCursor& cursor)
{
    TString text;
    for (int j = 0; j < cursor.mOperandCount; ++j) {
        text.AppendChar('(');
        // Components are joined by commas and each operand is bracketed: widths 2 and 1 print as
        // "(1.000000,2.000000) (3.000000) ". Nothing is pushed, so the operands are dropped
        // afterwards.
        for (int i = 0; i < cursor.OperandWidth(j); ++i)
            text.Append(TString::Format(i == 0 ? "%f" : ",%f", cursor.Operand(j)[i]));
        text.Append(") ");
    }
    TString message = TString::Format("Particle Values: %s", text.CStr());
    gFailureReporter->Report(message.CStr());
    return true;
}

uint8_t F2dRadius::ResultWidth(int, const uint8_t*) const
{
    return 2;
}

bool F2dRadius::Evaluate(TParticleStack&, TParticleCursor& cursor)
{
    const int n = cursor.mOperandCount;
    if (n < 1 || n > 2 || cursor.OperandWidth(0) != 1 || (n == 2 && cursor.OperandWidth(1) != 2))
        return false;
    const float r = cursor.Operand(0)[0];
    const float u = ParticleRandom().RandomFloat();
    // A factor from 0 to 1 maps to a full turn, so the result lies on the circle of radius r, not
    // inside it: u = 0.25 gives about (0, r).
    const float theta = static_cast<float>((u + u) * 3.1415927410125732);
    const float result[2] = { std::cos(theta) * r, std::sin(theta) * r };
    return cursor.PushValue(result, 2);
}

uint8_t F2dRotation::ResultWidth(int, const uint8_t*) const
{
    return 2;
}

bool F2dRotation::Evaluate(TParticleStack&, TParticleCursor& cursor)
{
    if (!HasScalars(cursor, 1))
        return false;
    const float a = cursor.Operand(0)[0];
    // The angle is in radians and the result is the unit vector in that direction; 0 gives (1, 0).
    const float result[2] = { std::cos(a), std::sin(a) };
    return cursor.PushValue(result, 2);
}
