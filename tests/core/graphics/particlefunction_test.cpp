/*
 * These tests run particle function nodes by hand, singly through EvaluateNode and chained through
 * EvaluateParticleStream, and compare the values or the particle record they leave. Operands go
 * onto a value stack, the node consumes them through a cursor, and its result, if it has one, is
 * read back from the entry at the cursor's old top. A node that fails yields nothing, which is
 * kept apart from a node that succeeds without a result. Messages are caught by a recorder that
 * takes over the global failure reporter while it lives.
 */
#include "core/graphics/particlefunction.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/graphics/luaparticlesystem.h"
#include "core/platform/log.h"

namespace {

using TValue = std::vector<float>;

// Collects failure messages for as long as it lives. The constructor puts the object in place of
// the global reporter and the destructor puts the previous one back, so nested recorders must end
// in reverse order of their creation.
class TRecordingFailure : public TFailure {
public:
    TRecordingFailure() : mPrevious(gFailureReporter) { gFailureReporter = this; }
    ~TRecordingFailure() override { gFailureReporter = mPrevious; }
    void ReportAt(const char* message, int, const char*) override { mMessages.push_back(message); }
    void Report(const char* message) override { mMessages.push_back(message); }

    std::vector<std::string> mMessages;

private:
    TFailure* mPrevious;
};

// The returned node owns the function, so callers pass a freshly allocated one and never delete
// it. The operand count is stored in eight bits.
TParticleNode Node(TParticleFunction* function, int operandCount)
{
    TParticleNode node;
    node.mFunction.reset(function);
    node.mOperandCount = static_cast<uint8_t>(operandCount);
    return node;
}

// The number of floats selects the type that is pushed. Callers must give one to four values, as
// the default case reads v[3].
TParticleNode Constant(const TValue& v)
{
    switch (v.size()) {
    case 1:
        return Node(new FPush<float>(v[0]), 0);
    case 2:
        return Node(new FPush<TVec2>(TVec2(v[0], v[1])), 0);
    case 3:
        return Node(new FPush<TVec3>(TVec3(v[0], v[1], v[2])), 0);
    default:
        return Node(new FPush<TVec4>(TVec4(v[0], v[1], v[2], v[3])), 0);
    }
}

// Evaluates one node over constant operands against a particle record;
// nothing when the node fails.
std::optional<TValue> EvaluateNode(TParticleFunction& function, const std::vector<TValue>& operands, float* record = nullptr,
    const std::vector<uint8_t>& members = { }, uint32_t elapsed = 0, TLuaParticleSystem* system = nullptr)
{
    // One stack serves all calls, so its count is set back to zero below and the result is copied
    // out before returning. Nothing may keep a pointer into it across calls.
    static TParticleValueStack values;
    uint8_t widths[kParticleMaxMembers];
    TParticleStack particle;
    particle.mValues = record;
    particle.mWidths = widths;
    particle.SetWidths(0, members.data(), static_cast<int>(members.size()));
    particle.mElapsed = elapsed;
    particle.mAlive = true;
    values.mCount = 0;
    TParticleCursor cursor;
    cursor.mSystem = system;
    cursor.mStack = &values;
    for (const TValue& v : operands) {
        EXPECT_TRUE(cursor.PushValue(v.data(), static_cast<int>(v.size())));
    }
    cursor.SetOperands(static_cast<int>(operands.size()));
    // The top is noted after the operands have been claimed. If it has not moved after the
    // evaluation, the node succeeded without a result and an empty value is returned. Otherwise
    // the entry at the noted index is the result.
    const uint8_t top = cursor.mTop;
    if (!function.Evaluate(particle, cursor))
        return std::nullopt;
    if (cursor.mTop == top)
        return TValue();
    const float* result = values.mValues + values.mOffsets[top];
    return TValue(result, result + values.mWidths[top]);
}

TEST(ParticleFunction, GravityStreamScalesTheAccelerationToTheUpdateAndAssignsTheVelocity)
{
    // Members: position (offset 0, width 2), velocity (offset 2, width 2).
    const uint8_t members[] = { 2, 2 };
    float record[4] = { 5.0f, 6.0f, 1.0f, 2.0f };
    std::vector<TParticleNode> stream;
    // The low 16 bits hold the member's offset in floats and the high 16 bits its width, so this
    // pushes the two floats of the velocity.
    stream.push_back(Node(new FGetParticleParam(2u | 2u << 16), 0));
    stream.push_back(Constant({ 0.0f, 300.0f }));
    // The stream is in postfix order, each node taking the values pushed just before it. The scale
    // turns (0, 300) into (0, 6), because 300 * 20 / 1000 is 6, and the sum with the old velocity
    // (1, 2) is (1, 8).
    stream.push_back(Node(FTimeScale::Create(), 1));
    stream.push_back(Node(FAdd::Create(), 2));
    // The assignment takes the value, then the offset, then the width. Offset 2 and width 2
    // address the velocity, so the position keeps its 5 and 6.
    stream.push_back(Constant({ 2.0f }));
    stream.push_back(Constant({ 2.0f }));
    stream.push_back(Node(FAssign::Create(), 3));
    TParticleValueStack values;
    EXPECT_TRUE(EvaluateParticleStream(nullptr, stream, record, members, 2, 20, values));
    EXPECT_EQ(TValue(record, record + 4), (TValue { 5.0f, 6.0f, 1.0f, 8.0f }));
}

// One row of the node table. An expected value of nullopt means that the node has to fail. The
// elapsed time comes last and has a default, so only the rows that depend on time give it.
struct TNodeCase {
    const char* name;
    TParticleFunction* (*create)();
    std::vector<TValue> operands;
    std::optional<TValue> expected;
    uint32_t elapsed = 0;
};

TEST(ParticleFunction, NodeTable)
{
    // A fade takes the age and a first value, then pairs of duration and next value. At age 150
    // the first span of 100 is over and 50 of the second have passed, halfway from 10 to 20,
    // giving 15. Ages before the start give the first value and ages past the end the last one.
    // The time scale multiplies by elapsed / 1000, so (100, 300) over 20 becomes (2, 6). Rows with
    // unsuitable widths or counts expect a failure, not a shortened result.
    const std::vector<TNodeCase> cases = {
        { "add 2+2", FAdd::Create, { { 1, 2 }, { 10, 20 } }, TValue { 11, 22 } },
        { "add narrower second", FAdd::Create, { { 1, 2 }, { 10 } }, std::nullopt },
        { "sub", FSub::Create, { { 1, 2, 3 }, { 1, 1, 1 } }, TValue { 0, 1, 2 } },
        { "mul by scalar", FMul::Create, { { 1, 2 }, { 3 } }, TValue { 3, 6 } },
        { "mul by vector", FMul::Create, { { 1, 2 }, { 3, 3 } }, std::nullopt },
        { "div by scalar", FDiv::Create, { { 4, 2 }, { 2 } }, TValue { 2, 1 } },
        { "unm", FUnm::Create, { { 1, -2 } }, TValue { -1, 2 } },
        { "lt true", FLt::Create, { { 1 }, { 2 } }, TValue { 1 } },
        { "lt equal", FLt::Create, { { 2 }, { 2 } }, TValue { 0 } },
        { "le equal", FLe::Create, { { 2 }, { 2 } }, TValue { 1 } },
        { "lt of vectors", FLt::Create, { { 1, 1 }, { 2 } }, std::nullopt },
        { "vindex 3", FVIndex::Create, { { 7, 8, 9 }, { 3 } }, TValue { 9 } },
        { "vindex 4", FVIndex::Create, { { 7, 8, 9 }, { 4 } }, std::nullopt },
        { "vindex 0", FVIndex::Create, { { 7, 8, 9 }, { 0 } }, std::nullopt },
        { "fVec of scalars", FVec::Create, { { 1 }, { 2 }, { 3 } }, TValue { 1, 2, 3 } },
        { "fVec of five", FVec::Create, { { 1 }, { 2 }, { 3 }, { 4 }, { 5 } }, std::nullopt },
        { "fade between", FFade::Create, { { 150 }, { 0 }, { 100 }, { 10 }, { 100 }, { 20 } }, TValue { 15 } },
        { "fade negative age", FFade::Create, { { -5 }, { 0 }, { 100 }, { 10 }, { 100 }, { 20 } }, TValue { 0 } },
        { "fade holds last", FFade::Create, { { 1000 }, { 0 }, { 100 }, { 10 } }, TValue { 10 } },
        { "fade of colours", FFade::Create, { { 50 }, { 0, 0, 0, 1 }, { 100 }, { 1, 1, 1, 0 } },
            TValue { 0.5f, 0.5f, 0.5f, 0.5f } },
        { "fAlpha", FAlpha::Create, { { 1, 0.5f, 0.25f }, { 0.75f } }, TValue { 1, 0.5f, 0.25f, 0.75f } },
        { "fAlpha of a 2-vector", FAlpha::Create, { { 1, 0.5f }, { 0.75f } }, std::nullopt },
        { "fAlpha without alpha", FAlpha::Create, { { 1, 0.5f, 0.25f } }, std::nullopt },
        { "fDistance", FDistance::Create, { { 0, 0 }, { 3, 4 } }, TValue { 5 } },
        { "f2dRotation", F2dRotation::Create, { { 0 } }, TValue { 1, 0 } },
        { "f2dRadius of a vector", F2dRadius::Create, { { 1, 1 } }, std::nullopt },
        { "fExpire 0", FExpire::Create, { { 0 } }, TValue { 0 } },
        { "fExpire 1", FExpire::Create, { { 1 } }, TValue { 1 } },
        { "fAge", FAge::Create, { }, TValue { 20 }, 20 },
        { "fTimeScale", FTimeScale::Create, { { 100, 300 } }, TValue { 2, 6 }, 20 },
        { "fPick of none", FPick::Create, { }, std::nullopt },
        { "fPick of one", FPick::Create, { { 4, 5 } }, TValue { 4, 5 } },
        { "fRange of equal ends", FRange::Create, { { 2, 3 }, { 2, 3 } }, TValue { 2, 3 } },
        { "fRange of unequal widths", FRange::Create, { { 2, 3 }, { 2 } }, std::nullopt },
    };
    for (const TNodeCase& c : cases) {
        // Each row gets a new function object, so no state kept inside a node can leak from one
        // row into the next.
        std::unique_ptr<TParticleFunction> function(c.create());
        EXPECT_EQ(EvaluateNode(*function, c.operands, nullptr, { }, c.elapsed), c.expected) << c.name;
    }
}

TEST(ParticleFunction, RandomNodesStayInsideTheirRanges)
{
    FRange range;
    F2dRadius radius;
    FPick pick;
    for (int i = 0; i < 50; ++i) {
        // Each component is drawn between its own pair of ends, x from 1 up to 2 and y from 10 up
        // to 20, with the upper end left out.
        const TValue r = *EvaluateNode(range, { { 1, 10 }, { 2, 20 } });
        EXPECT_TRUE(r[0] >= 1 && r[0] < 2 && r[1] >= 10 && r[1] < 20);
        const TValue p = *EvaluateNode(radius, { { 3 } });
        // The point lies on the circle of radius 3, not inside it, so the squares always add up to
        // 9 within rounding.
        EXPECT_NEAR(p[0] * p[0] + p[1] * p[1], 9.0f, 1e-4f);
        const TValue picked = *EvaluateNode(pick, { { 1 }, { 2, 2 }, { 3, 3, 3 } });
        // Each operand repeats its own width as its value, as in (2, 2). The check therefore holds
        // for any of the three picks but fails if a width is paired with the values of another
        // operand.
        EXPECT_EQ(picked, TValue(picked.size(), static_cast<float>(picked.size())));
    }
}

TEST(ParticleFunction, CyclesAdvanceAcrossParticles)
{
    // The position in the cycle is kept in the function object, not in the particle. Each
    // evaluation here stands for another particle, so both objects have to outlive the loop.
    FOpenCycle open;
    FClosedCycle closed;
    // With four steps the open cycle divides the range by 4 and leaves out the upper end: 0, 25,
    // 50, 75. The closed one divides by 3 so that its fourth value is 100 itself. Both start over
    // at the fifth call.
    const float open4[] = { 0, 25, 50, 75, 0 };
    const float closed4[] = { 0, 100.0f / 3, 200.0f / 3, 100, 0 };
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ((*EvaluateNode(open, { { 0 }, { 100 }, { 4 } }))[0], open4[i]) << i;
        EXPECT_FLOAT_EQ((*EvaluateNode(closed, { { 0 }, { 100 }, { 4 } }))[0], closed4[i]) << i;
    }
    FClosedCycle single;
    // With one step or none there is no distance to divide, and the lower end is returned.
    EXPECT_EQ(EvaluateNode(single, { { 7 }, { 9 }, { 1 } }), TValue { 7 });
    EXPECT_EQ(EvaluateNode(single, { { 7 }, { 9 }, { 0 } }), TValue { 7 });
    // Ends of different widths fail the node, even on an object that has already been cycling.
    EXPECT_EQ(EvaluateNode(open, { { 1, 1 }, { 2 }, { 4 } }), std::nullopt);
}

TEST(ParticleFunction, IndexReadsMembersAndValueFunctionsAndReportsOutOfRange)
{
    TRecordingFailure failure;
    float record[3] = { 1, 2, 3 };
    FIndex index;
    // The first operand is the member's offset and the second an index counted from 1. Offset 1
    // with index 2 reads record[1 + 2 - 1], which is 3. The member there is two floats wide, so
    // index 3 fails and is reported.
    EXPECT_EQ(EvaluateNode(index, { { 1 }, { 2 } }, record, { 1, 2 }), TValue { 3 });
    EXPECT_EQ(EvaluateNode(index, { { 1 }, { 3 } }, record, { 1, 2 }), std::nullopt);
    ASSERT_EQ(failure.mMessages.size(), 1u);
    EXPECT_EQ(failure.mMessages[0], "Out of range parameter index [3]");

    FPush<TVec3> colour(TVec3(0.25f, 0.5f, 0.75f));
    colour.mName = "colour";
    TLuaParticleSystem system;
    // The list is given a plain pointer to a local object. The colour is declared before the
    // system and so is destroyed after it.
    system.mValueFunctions.push_back(&colour);
    // A negative first operand selects a value function instead of a member, -1 being the first in
    // the list. Its result is indexed from 1 as well, so index 2 of the colour is 0.5.
    EXPECT_EQ(EvaluateNode(index, { { -1 }, { 2 } }, record, { 1, 2 }, 0, &system), TValue { 0.5f });
    EXPECT_EQ(EvaluateNode(index, { { -1 }, { 4 } }, record, { 1, 2 }, 0, &system), std::nullopt);
    ASSERT_EQ(failure.mMessages.size(), 2u);
    EXPECT_EQ(failure.mMessages[1], "Out of range parameter index [4] when indexing colour");
    // A value function that is not registered fails the node instead of
    // reading past the list.
    EXPECT_EQ(EvaluateNode(index, { { -2 }, { 1 } }, record, { 1, 2 }, 0, &system), std::nullopt);
    // The low half is read as a signed 16-bit number: 0xFFFE is -2, for which this list has no
    // entry, and 0xFFFF below is -1, the colour. The high half is again the width.
    FGetParticleParam missing(0xFFFEu | 3u << 16);
    EXPECT_EQ(EvaluateNode(missing, { }, record, { 1, 2 }, 0, &system), std::nullopt);
    FGetParticleParam present(0xFFFFu | 3u << 16);
    EXPECT_EQ(EvaluateNode(present, { }, record, { 1, 2 }, 0, &system), (TValue { 0.25f, 0.5f, 0.75f }));
}

TEST(ParticleFunction, WritesAndReadsOutsideTheRecordFail)
{
    // The array is one float longer than the record that the widths describe. A write that slipped
    // past the end would show up in record[3] instead of landing in unrelated memory.
    float record[4] = { 1, 2, 3, 4 };
    const std::vector<uint8_t> members = { 1, 2 }; // three floats; record[3] lies outside
    FAssign assign;
    FNewIndex newIndex;
    FGetParticleParam member(1u | 3u << 16);
    // Offset 2 with width 2 would cover record[2] and record[3], of which only the first belongs
    // to the record. The node has to refuse the whole write, so record[2] must also keep its 3.
    EXPECT_EQ(EvaluateNode(assign, { { 9, 9 }, { 2 }, { 2 } }, record, members), std::nullopt);
    EXPECT_EQ(EvaluateNode(assign, { { 9 }, { -1 }, { 1 } }, record, members), std::nullopt);
    EXPECT_EQ(EvaluateNode(newIndex, { { 1 }, { 3 }, { 9 } }, record, members), std::nullopt);
    EXPECT_EQ(EvaluateNode(newIndex, { { -1 }, { 1 }, { 9 } }, record, members), std::nullopt);
    // Three floats from offset 1 would end at record[3], so reading is held to the same bound as
    // writing.
    EXPECT_EQ(EvaluateNode(member, { }, record, members), std::nullopt);
    EXPECT_EQ(TValue(record, record + 4), (TValue { 1, 2, 3, 4 }));

    EXPECT_EQ(EvaluateNode(assign, { { 8, 9 }, { 1 }, { 2 } }, record, members), TValue());
    // The index counts from 1 here too, so offset 1 with index 0 lands on record[1 + 0 - 1], the
    // first float. The stored value is also pushed as the result, whereas the assignment above
    // pushes nothing.
    EXPECT_EQ(EvaluateNode(newIndex, { { 1 }, { 0 }, { 7 } }, record, members), TValue { 7 });
    EXPECT_EQ(TValue(record, record + 4), (TValue { 7, 8, 9, 4 }));
}

TEST(ParticleFunction, ValueStackLimitsFailTheNode)
{
    TParticleValueStack values;
    TParticleCursor cursor;
    cursor.mStack = &values;
    const float one[4] = { 1, 1, 1, 1 };
    int pushed = 0;
    // Entries of four floats use up the float storage before the entry slots run out. The scalars
    // further down do the opposite, so each loop meets a different limit.
    while (cursor.PushValue(one, 4))
        ++pushed;
    EXPECT_EQ(pushed, kParticleStackFloats / 4);
    TParticleValueStack scalars;
    // The cursor is started afresh, because its top still counts the entries pushed onto the first
    // stack.
    cursor = TParticleCursor();
    cursor.mStack = &scalars;
    pushed = 0;
    while (cursor.PushValue(one, 1))
        ++pushed;
    EXPECT_EQ(pushed, kParticleStackEntries);
    EXPECT_FALSE(cursor.PushValue(one, 5));

    TParticleStack particle;
    uint8_t widths[kParticleMaxMembers];
    particle.mWidths = widths;
    std::vector<uint8_t> many(kParticleMaxMembers + 1, 1);
    EXPECT_FALSE(particle.SetWidths(0, many.data(), kParticleMaxMembers + 1));
    // Exactly the maximum number of members is accepted and one more is refused. With every width
    // at 1 the float count equals the member count.
    EXPECT_TRUE(particle.SetWidths(0, many.data(), kParticleMaxMembers));
    EXPECT_EQ(particle.FloatCount(), kParticleMaxMembers);
}

TEST(ParticleFunction, AFailingNodeStopsOnlyThisParticlesStreamAndExpireEndsIt)
{
    const uint8_t members[] = { 1, 1 };
    TParticleValueStack values;
    // Builds a new stream per call, since the nodes own their functions. It stores 5 at offset 0,
    // evaluates the expiry, then multiplies two vectors, which fails, and last tries to store 6 at
    // offset 1.
    auto stream = [](float expire) {
        std::vector<TParticleNode> s;
        s.push_back(Constant({ 5 }));
        s.push_back(Constant({ 0 }));
        s.push_back(Constant({ 1 }));
        s.push_back(Node(FAssign::Create(), 3));
        s.push_back(Constant({ expire }));
        s.push_back(Node(FExpire::Create(), 1));
        s.push_back(Constant({ 1, 2 }));
        s.push_back(Constant({ 3, 4 }));
        s.push_back(Node(FMul::Create(), 2));
        s.push_back(Constant({ 6 }));
        s.push_back(Constant({ 1 }));
        s.push_back(Constant({ 1 }));
        s.push_back(Node(FAssign::Create(), 3));
        return s;
    };
    float record[2] = { 0, 0 };
    // The failing product ends the evaluation but not the particle, so the call still returns
    // true. The 5 written before it stays, and the 6 after it is never stored.
    EXPECT_TRUE(EvaluateParticleStream(nullptr, stream(0), record, members, 2, 10, values));
    EXPECT_EQ(TValue(record, record + 2), (TValue { 5, 0 }));
    // A nonzero expiry makes the call return false, which tells the caller that the particle is
    // finished.
    EXPECT_FALSE(EvaluateParticleStream(nullptr, stream(1), record, members, 2, 10, values));
}

TEST(ParticleFunction, DebugReportsOperandsAndPushesNothing)
{
    TRecordingFailure failure;
    FDebug debug;
    // The empty value means success without a result. A failing node would give nullopt instead.
    EXPECT_EQ(EvaluateNode(debug, { { 1, 2 }, { 3 } }), TValue());
    ASSERT_EQ(failure.mMessages.size(), 1u);
    EXPECT_EQ(failure.mMessages[0], "Particle Values: (1.000000,2.000000) (3.000000) ");
}

TEST(ParticleFunction, ClassNamesAndTags)
{
    std::unique_ptr<TParticleFunction> fade(FFade::Create());
    EXPECT_STREQ(fade->GetClassName(), "FFade");
    // A class is identified by the address of its Create function. An object answers to its own
    // tag and to the base class's tag, but not to that of a sibling.
    EXPECT_TRUE(fade->IsKindOf(reinterpret_cast<TParticleFunction::TTypeTag>(&FFade::Create)));
    EXPECT_TRUE(fade->IsKindOf(TParticleFunction::TypeTag()));
    EXPECT_FALSE(fade->IsKindOf(reinterpret_cast<TParticleFunction::TTypeTag>(&FAdd::Create)));
    FPush<float> constant(1.0f);
    // The constant node has no name of its own and reports that of the base class.
    EXPECT_STREQ(constant.GetClassName(), "TParticleFunction");
    EXPECT_FALSE(constant.IsKindOf(reinterpret_cast<TParticleFunction::TTypeTag>(&FFade::Create)));
    // The widths are those of age, first value and duration. The result is as wide as the value,
    // so the 4 in the middle decides.
    EXPECT_EQ(fade->ResultWidth(3, std::vector<uint8_t> { 1, 4, 1 }.data()), 4);
}

} // namespace
