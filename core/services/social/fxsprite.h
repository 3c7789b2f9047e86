#pragma once
// The particle effects that decorate the social screens: a sprite carrying
// a script-defined particle system, fed with the effect's position, its up
// direction, the frame of an optional animation and a modulo function. An
// effect whose script creates child effects acts as their container.
#include "core/graphics/luaparticlesystem.h"
#include "core/graphics/particlefunction.h"
#include "core/graphics/sprite.h"
#include "core/platform/clock.h"
#include "core/platform/vec.h"

#include <list>
#include <memory>

class TAnimatedSprite;

namespace WYFacebook {

// The effect's position on screen ("dLocus").
class TEmitterLocus : public TParticleFunction {
public:
    uint8_t ResultWidth(int operandCount, const uint8_t* widths) const override;
    bool Evaluate(TParticleStack& particle, TParticleCursor& cursor) override;
    TVec2 mValue{400.0f, 300.0f};
};

// The effect's up direction after its transform ("dUp").
class TEmitterUp : public TParticleFunction {
public:
    uint8_t ResultWidth(int operandCount, const uint8_t* widths) const override;
    bool Evaluate(TParticleStack& particle, TParticleCursor& cursor) override;
    TVec2 mValue{0.0f, -1.0f};
};

// The current frame of the effect's animation ("dFrame").
class TEmitterFrame : public TParticleFunction {
public:
    uint8_t ResultWidth(int operandCount, const uint8_t* widths) const override;
    bool Evaluate(TParticleStack& particle, TParticleCursor& cursor) override;
    float mValue = 0.0f;
};

// "fMod" of a two-component value (a, b): a reduced below or to b; a value
// not above b, and any a with b not above 0, comes back unchanged.
class FMod : public TParticleFunction {
public:
    static TParticleFunction* Create();
    uint8_t ResultWidth(int operandCount, const uint8_t* widths) const override;
    bool Evaluate(TParticleStack& particle, TParticleCursor& cursor) override;
    static float Reduce(float a, float b);
};

class TFxSprite : public TSprite {
public:
    static const void* TypeTag();

    // With children, the effect's script may create child effects
    // ("CreateFx"); an empty spec loads nothing.
    static std::shared_ptr<TFxSprite> Create(int layer, const TString& spec, bool withChildren, float life);
    explicit TFxSprite(int layer);
    ~TFxSprite() override;

    const char* GetClassName() const override { return "TFxSprite"; }
    bool IsKindOf(const void* typeTag) const override;
    void Draw(const TDrawParams& parent, int depth) override;

    // A spec naming a ".lua" file is loaded from it, any other is script
    // text; false leaves the effect without particles.
    bool LoadEffect(const TString& spec);
    // Advances the effect's clock; the particles move only once the effect
    // has been drawn, and only in an effect without children.
    void Update(unsigned milliseconds, const TVec3& parentOffset);
    // The offset of the particles, of this effect and all its children.
    void SetPosition(const TVec3& offset);
    // Plays "fx/<name>" (an animation file, name containing ".xml") on the
    // effect's clock; only its frame number reaches the particles.
    void PlayAnimation(TString name);

    const TEmitterLocus& GetLocus() const { return mLocus; }
    const TEmitterUp& GetUp() const { return mUp; }
    const TEmitterFrame& GetFrame() const { return mFrame; }
    const std::list<std::shared_ptr<TFxSprite>>& GetChildEffects() const { return mChildEffects; }
    TLuaParticleSystem& GetParticles() { return mParticles; }
    TClock& GetClock() { return mClock; }
    bool IsDrawn() const { return mDrawn; }

private:
    // The script's "CreateFx" { spec, x, y, layer }.
    int CreateFx(lua_State* L);

    TVec3 mOffset;
    TEmitterLocus mLocus;
    TEmitterUp mUp;
    TEmitterFrame mFrame;
    TLuaParticleSystem mParticles;
    TString mSpecName;
    bool mDrawn = false;
    std::list<std::shared_ptr<TFxSprite>> mChildEffects;
    std::shared_ptr<TAnimatedSprite> mAnimation;
    TClock mClock;
    float mLife = 0.0f;
};

} // namespace WYFacebook
