// The particle effects that decorate the social screens.
#include "core/services/social/fxsprite.h"

#include "core/graphics/animatedsprite.h"
#include "core/graphics/animatedtexture.h"
#include "core/script/lua.h"
#include "core/windows/script.h"
#include "core/windows/scriptthunk.h"

#include <cmath>

namespace WYFacebook {

// Supplies a particle script with values from the sprite that carries it, and draws and advances
// the particles along with the sprite's image, animation and children. LoadEffect registers the
// value functions before it loads the script; Draw then refreshes their values from the composed
// transform, and Update moves the time on. An effect that has created child effects leaves its own
// particles alone and passes updates and offsets on to the children.
uint8_t TEmitterLocus::ResultWidth(int, const uint8_t*) const
{
    return 2;
}

bool TEmitterLocus::Evaluate(TParticleStack&, TParticleCursor& cursor)
{
    // Two floats are read from the address of x, so y has to follow it directly in TVec2.
    return cursor.PushValue(&mValue.x, 2);
}

uint8_t TEmitterUp::ResultWidth(int, const uint8_t*) const
{
    return 2;
}

bool TEmitterUp::Evaluate(TParticleStack&, TParticleCursor& cursor)
{
    return cursor.PushValue(&mValue.x, 2);
}

uint8_t TEmitterFrame::ResultWidth(int, const uint8_t*) const
{
    return 1;
}

bool TEmitterFrame::Evaluate(TParticleStack&, TParticleCursor& cursor)
{
    return cursor.PushValue(&mValue, 1);
}

TParticleFunction* FMod::Create()
{
    return new FMod;
}

uint8_t FMod::ResultWidth(int, const uint8_t*) const
{
    return 1;
}

// Reduce(7, 3) gives 1 and Reduce(6, 3) gives 0, but Reduce(3, 3) stays 3 and Reduce(-5, 3) stays
// -5, as neither is above the modulus.
float FMod::Reduce(float a, float b)
{
    // Without a positive modulus there is nothing to reduce by.
    if (!(b > 0.0f) || !(b < a))
        return a;
    // a - b * trunc(a / b), exactly: taken in steps, a large ratio would
    // overflow or leave a rounded rest far above b.
    return static_cast<float>(std::fmod(static_cast<double>(a), static_cast<double>(b)));
}

bool FMod::Evaluate(TParticleStack&, TParticleCursor& cursor)
{
    // Takes exactly one operand made of two components, the value and its modulus; anything else
    // fails without pushing a result.
    if (cursor.mOperandCount != 1 || cursor.OperandWidth(0) != 2)
        return false;
    const float* value = cursor.Operand(0);
    const float result = Reduce(value[0], value[1]);
    return cursor.PushValue(&result, 1);
}

const void* TFxSprite::TypeTag()
{
    // Only the address matters: it is unique in the program and so identifies the type.
    static const char tag = 0;
    return &tag;
}

std::shared_ptr<TFxSprite> TFxSprite::Create(int layer, const TString& spec, bool withChildren, float life)
{
    auto effect = std::make_shared<TFxSprite>(layer);
    effect->mLife = life;
    // Done before the spec is loaded, so that the script can already call CreateFx while it loads.
    // The global holds a bare pointer and does not keep the effect alive.
    if (withChildren) {
        lua_State* L = effect->mParticles.GetScript()->GetState();
        RegisterScriptFunction(L, "CreateFx", effect.get(), &TFxSprite::CreateFx);
        lua_pushlightuserdata(L, effect.get());
        lua_setglobal(L, "gParent");
    }
    if (!spec.IsEmpty())
        effect->LoadEffect(spec);
    return effect;
}

TFxSprite::TFxSprite(int layer) : TSprite(layer) {}

TFxSprite::~TFxSprite() = default;

bool TFxSprite::IsKindOf(const void* typeTag) const
{
    return typeTag == TypeTag() || TSprite::IsKindOf(typeTag);
}

bool TFxSprite::LoadEffect(const TString& spec)
{
    lua_State* L = mParticles.GetScript()->GetState();
    RegisterScriptFunction(L, "PlayAnimation", this, &TFxSprite::PlayAnimation);
    // Registered ahead of the empty check, so an effect without a spec has this function and
    // PlayAnimation too.
    mParticles.DefineValueFunction("fMod", &FMod::Create);
    if (spec.IsEmpty())
        return false;
    // These are pointers to members, so the values Draw writes later reach the particles without
    // registering again.
    mParticles.AddFunction("dLocus", &mLocus);
    mParticles.AddFunction("dUp", &mUp);
    mParticles.AddFunction("dFrame", &mFrame);
    if (!mParticles.Load(spec))
        return false;
    mSpecName = spec;
    return true;
}

void TFxSprite::PlayAnimation(TString name)
{
    // Find gives a negative result when the text is absent; such a name leaves the current
    // animation running.
    if (name.Find(".xml") < 0)
        return;
    mAnimation = TAnimatedSprite::Create(0);
    mAnimation->SetTexture(TAnimatedTexture::Get(TString("fx/").Concat(name)));
    mAnimation->SetClock(&mClock);
    // The animation runs on the effect's own clock, so starting it also sets the effect's time
    // back to 0.
    mClock.SetElapsed(0);
    mAnimation->Play("DoAnim");
}

int TFxSprite::CreateFx(lua_State* L)
{
    // Remembered so that everything pushed below can be dropped in one go; the table itself stays
    // at index 1 throughout.
    const int height = lua_gettop(L);
    TString spec;
    float x = 0.0f;
    float y = 0.0f;
    int layer = 0;
    if (lua_istable(L, 1)) {
        lua_pushstring(L, "y");
        lua_gettable(L, 1);
        y = static_cast<float>(lua_tonumber(L, -1));
        lua_pushstring(L, "x");
        lua_gettable(L, 1);
        x = static_cast<float>(lua_tonumber(L, -1));
        lua_pushstring(L, "layer");
        lua_gettable(L, 1);
        layer = ScriptInteger(lua_tonumber(L, -1));
        lua_pushstring(L, "spec");
        lua_gettable(L, 1);
        spec = GetLuaString(L, -1);
    }
    lua_getglobal(L, "gParent");
    auto* parent = static_cast<TFxSprite*>(lua_touserdata(L, -1));
    lua_settop(L, height);
    if (!parent)
        parent = this;
    // The child is created without CreateFx of its own, so effects nest one level through this
    // call.
    std::shared_ptr<TFxSprite> child = Create(layer, TString("fx/").Concat(spec), false, mLife);
    child->mDrawParams.mTransform.m[2][0] = x;
    child->mDrawParams.mTransform.m[2][1] = y;
    parent->AddChild(child);
    // The sprite tree draws the child, while this list serves Update and SetPosition. The first
    // entry also stops this effect's own particles.
    mChildEffects.push_back(child);
    return 0;
}

void TFxSprite::SetPosition(const TVec3& offset)
{
    mOffset = offset;
    // Reaches only the children that exist now; one created later starts without this offset.
    for (const auto& child : mChildEffects)
        child->SetPosition(offset);
}

void TFxSprite::Draw(const TDrawParams& parent, int depth)
{
    if (!mVisible)
        return;
    const TDrawParams local = ComposeDrawState(parent);
    mLocus.mValue = TVec2(local.mTransform.m[2][0], local.mTransform.m[2][1]);
    // Row 1 of the transform with its second part negated: an unrotated, unscaled effect gives (0,
    // -1), the starting value of mUp.
    mUp.mValue = TVec2(local.mTransform.m[1][0], -local.mTransform.m[1][1]);
    // Children are held while they draw, as in every sprite tree.
    auto it = mChildren.begin();
    if (depth != 0) {
        // Negative layers go behind the image and the particles. The loop stops at the first other
        // child, so it counts on the children being ordered by layer.
        while (it != mChildren.end() && (*it)->GetLayer() < 0) {
            const std::shared_ptr<TSprite> child = *it++;
            child->Draw(local, depth - 1);
        }
    }
    if (mImage)
        mImage->Draw(local);
    if (mAnimation)
        mFrame.mValue = static_cast<float>(mAnimation->GetCurrentFrame());
    if (mChildEffects.empty())
        mParticles.DrawParticles(mOffset);
    if (depth != 0) {
        while (it != mChildren.end()) {
            const std::shared_ptr<TSprite> child = *it++;
            child->Draw(local, depth - 1);
        }
    }
    // Lets Update move the particles from now on, when the position and up direction have been
    // taken from a real transform.
    mDrawn = true;
}

void TFxSprite::Update(unsigned milliseconds, const TVec3& parentOffset)
{
    // Time passes even for an effect that is hidden or not yet drawn, so its animation keeps
    // running.
    mClock.SetElapsed(mClock.GetElapsed() + milliseconds);
    if (!mDrawn || !mVisible)
        return;
    if (mChildEffects.empty())
        mParticles.Update(milliseconds);
    for (const auto& child : mChildEffects)
        child->Update(milliseconds, parentOffset);
}

} // namespace WYFacebook
