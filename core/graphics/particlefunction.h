#pragma once
// Particle expressions run without script code per particle: each expression
// is compiled once into a postfix stream of nodes, evaluated per particle on
// a small stack machine of float vectors (1 to 4 components per entry).
#include <cstdint>
#include <memory>
#include <vector>

#include "core/platform/string.h"
#include "core/platform/vec.h"

class TLuaParticleSystem;

// Fixed limits of the machine; a stream that needs more fails its node.
constexpr int kParticleStackEntries = 255;
constexpr int kParticleStackFloats = 1020;
constexpr int kParticleMaxMembers = 256;

// Entries back to back over a float array. For the particle stack the array
// is the particle's record and the entries are its members.
struct TParticleStack {
    float* mValues = nullptr;
    uint8_t* mWidths = nullptr;
    int mOffsets[kParticleMaxMembers + 1] = { };
    int mCount = 0;
    uint32_t mElapsed = 0;
    bool mAlive = false;

    // Entries index .. index + n - 1 take the given widths; offsets follow as
    // running sums. False (nothing changed) when they would not fit.
    bool SetWidths(int index, const uint8_t* widths, int n);
    // Floats covered by the entries.
    int FloatCount() const { return mOffsets[mCount]; }
};

// The value stack of temporaries with its own storage.
struct TParticleValueStack : TParticleStack {
    TParticleValueStack();

    float mStorage[kParticleStackFloats] = { };
    uint8_t mWidthStorage[kParticleStackEntries + 1] = { };
};

struct TParticleCursor {
    TLuaParticleSystem* mSystem = nullptr;
    TParticleStack* mStack = nullptr;
    uint8_t mTop = 0;
    uint8_t mMark = 0;
    uint8_t mOperandCount = 0;

    void SetOperands(int k);
    // Writes an entry of n (1..4) floats over the node's operands. The floats
    // may overlap the operands. False when the value stack is full.
    bool PushValue(const float* floats, int n);

    const float* Operand(int j) const { return mStack->mValues + mStack->mOffsets[mTop + j]; }
    int OperandWidth(int j) const { return mStack->mWidths[mTop + j]; }
};

class TParticleFunction {
public:
    // A class's tag is the address of its creation function.
    using TTypeTag = const void*;

    virtual const char* GetClassName() const;
    virtual bool IsKindOf(TTypeTag tag) const;
    virtual ~TParticleFunction();
    virtual void Reset();
    virtual uint8_t ResultWidth(int operandCount, const uint8_t* widths) const = 0;
    virtual bool Evaluate(TParticleStack& particle, TParticleCursor& cursor) = 0;

    static TTypeTag TypeTag();

    TString mName;
};

struct TParticleNode {
    std::shared_ptr<TParticleFunction> mFunction;
    // The operand widths of a node with more than three operands, kept in its
    // system's pool; the others keep theirs inline.
    const uint8_t* mWidths = nullptr;
    uint8_t mInlineWidths[3] = { };
    uint8_t mOperandCount = 0;
};

// Runs a stream for one particle record; returns whether the particle is still
// alive. elapsed is 0 while a particle is initialised.
bool EvaluateParticleStream(TLuaParticleSystem* system, const std::vector<TParticleNode>& stream, float* record,
    const uint8_t* memberWidths, int memberCount, uint32_t elapsed, TParticleValueStack& values);

#define MQ_PARTICLE_CLASS(name)                                                                                   \
    class name : public TParticleFunction {                                                                       \
    public:                                                                                                       \
        static TParticleFunction* Create();                                                                       \
        const char* GetClassName() const override;                                                                \
        bool IsKindOf(TTypeTag tag) const override;                                                               \
        uint8_t ResultWidth(int operandCount, const uint8_t* widths) const override;                              \
        bool Evaluate(TParticleStack& particle, TParticleCursor& cursor) override;

MQ_PARTICLE_CLASS(FAssign) };
MQ_PARTICLE_CLASS(FTimeScale) };
MQ_PARTICLE_CLASS(FExpire) };
MQ_PARTICLE_CLASS(FAge) };
MQ_PARTICLE_CLASS(FVec) };
MQ_PARTICLE_CLASS(FAdd) };
MQ_PARTICLE_CLASS(FDistance) };
MQ_PARTICLE_CLASS(FOpenCycle) uint32_t mCounter = 0; };
MQ_PARTICLE_CLASS(FClosedCycle) uint32_t mCounter = 0; };
MQ_PARTICLE_CLASS(FDebug) };
MQ_PARTICLE_CLASS(FAlpha) };
MQ_PARTICLE_CLASS(FUnm) };
MQ_PARTICLE_CLASS(FVIndex) };
MQ_PARTICLE_CLASS(FIndex) };
MQ_PARTICLE_CLASS(FNewIndex) };
MQ_PARTICLE_CLASS(FLt) };
MQ_PARTICLE_CLASS(FLe) };
MQ_PARTICLE_CLASS(FSub) };
MQ_PARTICLE_CLASS(FMul) };
MQ_PARTICLE_CLASS(FDiv) };
MQ_PARTICLE_CLASS(FRange) };
MQ_PARTICLE_CLASS(FPick) };
MQ_PARTICLE_CLASS(FFade) };
MQ_PARTICLE_CLASS(F2dRadius) };
MQ_PARTICLE_CLASS(F2dRotation) };

#undef MQ_PARTICLE_CLASS

// Member handle: low 16 bits a signed index (a float offset, or -i for value
// function i - 1), the next 8 bits the width.
class FGetParticleParam : public TParticleFunction {
public:
    explicit FGetParticleParam(uint32_t handle) : mHandle(handle) { }
    uint8_t ResultWidth(int operandCount, const uint8_t* widths) const override;
    bool Evaluate(TParticleStack& particle, TParticleCursor& cursor) override;

    uint32_t mHandle;
};

// Constants: float, TVec2, TVec3 or TVec4.
template <typename T>
class FPush : public TParticleFunction {
public:
    explicit FPush(const T& value) : mValue(value) { }
    uint8_t ResultWidth(int, const uint8_t*) const override { return sizeof(T) / sizeof(float); }
    bool Evaluate(TParticleStack&, TParticleCursor& cursor) override
    {
        return cursor.PushValue(reinterpret_cast<const float*>(&mValue), sizeof(T) / sizeof(float));
    }

    T mValue;
};

class TRandom;
// The generator every particle system draws from.
TRandom& ParticleRandom();
