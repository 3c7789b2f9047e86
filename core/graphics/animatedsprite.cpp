// Animated sprites.
#include "core/graphics/animatedsprite.h"

#include "core/graphics/animatedtexture.h"
#include "core/platform/application.h"
#include "core/platform/log.h"
#include "core/script/auxlib.h"
#include "core/script/embeddedchunk.h"
#include "core/script/lua.h"
#include "core/windows/script.h"

// Runs an animation's Lua script and lets it drive a sprite's frame, alpha, layer and lifetime.
// Play sets up a script environment when there is none, then adds a thread to the application's
// task list; the running script calls back into the sprite through the bound functions. Drawing,
// hit testing and measuring first put the sprite's own frame on the texture, which other sprites
// may share. Because a script may stop or replace itself, its task moves from live to retired to
// discarded, and deletion waits while a run is open.
extern const TEmbeddedChunk kAnimationScriptChunk;

// Marks a script run of the sprite (a play, a set-up, a resume of its
// thread) and keeps the sprite alive until it ends, so that a script may
// stop itself, play again or remove its own sprite: what that retires is
// deleted once the outermost run is over.
class TAnimatedSprite::TScriptRun {
public:
    // When no shared_ptr owns the sprite the lock gives null, and the run then counts depth
    // without keeping anything alive.
    explicit TScriptRun(TAnimatedSprite& sprite) : mKeep(sprite.weak_from_this().lock()), mSprite(sprite)
    {
        ++mSprite.mData->mRunDepth;
    }
    ~TScriptRun()
    {
        // Runs nest: a Play that sets up its script takes the depth through 1, 2, 1 and 0, and
        // deletion happens at the final 0. The sprite is still valid here, since mKeep is released
        // after this body.
        if (--mSprite.mData->mRunDepth == 0)
            mSprite.DeleteDoomed();
    }
    TScriptRun(const TScriptRun&) = delete;
    TScriptRun& operator=(const TScriptRun&) = delete;

private:
    // Released last: the sprite may be destroyed with it.
    std::shared_ptr<TSprite> mKeep;
    TAnimatedSprite& mSprite;
};

// The playing thread: each resume by the task list is a run of the sprite.
class TAnimatedSprite::TThread : public TScript {
public:
    // The new Lua thread comes from the environment's state, so it sees the globals that
    // BindScriptFunctions put there.
    TThread(TScript& environment, TAnimatedSprite& sprite)
        : TScript(new TLuaThread(environment.GetState())), mSprite(sprite)
    {
    }

    // The sprite, kept alive by the run, may retire and delete this thread
    // when the run ends; nothing here touches the object after that.
    bool Run() override
    {
        TScriptRun run(mSprite);
        // The result is computed before run is destroyed, so it survives even if that destruction
        // deletes this thread.
        return TScript::Run();
    }

private:
    // The sprite owns this thread and takes it out of the task list before
    // it goes, so the reference outlives every resume.
    TAnimatedSprite& mSprite;
};

namespace {

// Reads the light userdata that BindScriptFunctions stored as the closure's first upvalue. It is a
// bare pointer and keeps nothing alive; the open TScriptRun does that during a call.
TAnimatedSprite& Target(lua_State* L)
{
    return *static_cast<TAnimatedSprite*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// Numbers truncate toward zero, clamped to the int range; anything else is 0.
int IntegerArgument(lua_State* L, int index)
{
    return lua_isnumber(L, index) ? luaL_checkint(L, index) : 0;
}

int SetCurrentFrameBinding(lua_State* L)
{
    Target(L).SetCurrentFrame(IntegerArgument(L, 1));
    return 0;
}

int WaitLuaNextFrameBinding(lua_State* L)
{
    return Target(L).WaitLuaNextFrame(L);
}

int DieBinding(lua_State* L)
{
    // The calling script goes on to its next wait or its end, because its Lua state is not deleted
    // while the run is open.
    Target(L).StopScript();
    return 0;
}

int PauseBinding(lua_State* L)
{
    // A missing depth reads as 0, which pauses this sprite without its children.
    Target(L).Pause(lua_toboolean(L, 1) != 0, IntegerArgument(L, 2));
    return 0;
}

int IsPlayingBinding(lua_State* L)
{
    lua_pushboolean(L, Target(L).IsPlaying(IntegerArgument(L, 1)));
    return 1;
}

int LoadBinding(lua_State* L)
{
    lua_pushboolean(L, Target(L).Load(GetLuaString(L, 1), GetLuaString(L, 2), GetLuaString(L, 3)));
    return 1;
}

int GetScriptBinding(lua_State* L)
{
    LuaPushString(L, Target(L).GetScript());
    return 1;
}

int SetAlphaBinding(lua_State* L)
{
    // lua_tonumber gives 0 for a value that is not a number, so a wrong argument sets alpha to 0.
    Target(L).mDrawParams.mAlpha = static_cast<float>(lua_tonumber(L, 1));
    return 0;
}

int SetLayerBinding(lua_State* L)
{
    Target(L).SetLayer(IntegerArgument(L, 1));
    return 0;
}

int RemoveSpriteBinding(lua_State* L)
{
    Target(L).RemoveSprite();
    return 0;
}

int RandomBinding(lua_State* L)
{
    lua_pushnumber(L, TAnimatedSprite::Random(IntegerArgument(L, 1), IntegerArgument(L, 2)));
    return 1;
}

struct TBinding {
    const char* mName;
    lua_CFunction mFunction;
};

const TBinding kBindings[] = {
    {"SetCurrentFrame", SetCurrentFrameBinding},
    {"WaitLuaNextFrame", WaitLuaNextFrameBinding},
    {"Die", DieBinding},
    {"Pause", PauseBinding},
    {"IsPlaying", IsPlayingBinding},
    {"Load", LoadBinding},
    {"GetScript", GetScriptBinding},
    {"SetAlpha", SetAlphaBinding},
    {"SetLayer", SetLayerBinding},
    {"RemoveSprite", RemoveSpriteBinding},
    {"Random", RandomBinding},
};

} // namespace

// The function's own address serves as the type's identity, so kinds can be compared without RTTI.
const void* TAnimatedSprite::TypeTag()
{
    return reinterpret_cast<const void*>(&TAnimatedSprite::TypeTag);
}

std::shared_ptr<TAnimatedSprite> TAnimatedSprite::Create(int layer)
{
    return std::make_shared<TAnimatedSprite>(layer);
}

// Returns null for a null sprite or one of another kind. The tag check is what makes the static
// cast valid, and the result shares ownership with the argument.
std::shared_ptr<TAnimatedSprite> TAnimatedSprite::CastFromSprite(const std::shared_ptr<TSprite>& sprite)
{
    if (!sprite || !sprite->IsKindOf(TypeTag()))
        return nullptr;
    return std::static_pointer_cast<TAnimatedSprite>(sprite);
}

TAnimatedSprite::TAnimatedSprite(int layer) : TSprite(layer), mData(std::make_unique<TAnimatedSpriteData>()) { }

TAnimatedSprite::~TAnimatedSprite()
{
    // The first stop retires the live tasks, the second deletes them.
    StopScript();
    StopScript();
    // Scripts discarded while a run was open wait in the doomed list and are not reached by
    // StopScript.
    DeleteDoomed();
}

bool TAnimatedSprite::IsKindOf(const void* typeTag) const
{
    return typeTag == TypeTag() || TSprite::IsKindOf(typeTag);
}

void TAnimatedSprite::Draw(const TDrawParams& parent, int depth)
{
    // The current frame lives in the texture, so another sprite sharing it may have changed it
    // since this one last drew.
    if (mData->mAnimation)
        mData->mAnimation->SetCurrentFrame(mData->mFrame);
    TSprite::Draw(parent, depth);
}

// Measures through TSprite::GetBounds after adding what the frame contributes: its transform, on a
// copy of the parent's parameters, and its registration point as pivot when the sprite has none of
// its own.
TRect TAnimatedSprite::GetBounds(const TDrawParams& parent, int depth)
{
    TAnimatedTexture* animation = mData->mAnimation.get();
    if (!animation)
        return TSprite::GetBounds(parent, depth);
    // The sprite's own frame decides, whichever frame another sprite sharing
    // the texture set last.
    animation->SetCurrentFrame(mData->mFrame);
    TDrawParams moved = parent;
    const TAnimationFrame* frame = animation->GetAnimation().GetFrame(animation->GetCurrentFrame());
    if (frame && frame->HasTransform())
        moved.mTransform = MultiplyMat3(frame->GetTransform(), moved.mTransform);
    const bool ownPivot = mDrawParams.mFlags & TDrawParams::kUsePivot;
    if (!ownPivot) {
        int x = 0, y = 0;
        animation->GetFrameRegistration(mData->mFrame, x, y);
        // Mirroring moves the registration point to the other side: x = 30 in a width of 100
        // becomes 70.
        if (mDrawParams.mFlags & TDrawParams::kMirrorX)
            x = animation->GetWidth() - x;
        if (mDrawParams.mFlags & TDrawParams::kMirrorY)
            y = animation->GetHeight() - y;
        mDrawParams.mFlags |= TDrawParams::kUsePivot;
        mDrawParams.mPivot = TVec2(static_cast<float>(x), static_cast<float>(y));
    }
    const TRect bounds = TSprite::GetBounds(moved, depth);
    // If the flag stayed set, the next call would take this pivot for the sprite's own and keep
    // using an old frame's registration point.
    if (!ownPivot)
        mDrawParams.mFlags &= ~TDrawParams::kUsePivot;
    return bounds;
}

bool TAnimatedSprite::HitTest(int x, int y, const TDrawParams& parent, int threshold, int depth)
{
    if (mData->mAnimation)
        mData->mAnimation->SetCurrentFrame(mData->mFrame);
    return TSprite::HitTest(x, y, parent, threshold, depth);
}

// Keeps a second, typed handle for the frame calls, which is tested for null before use. A script
// already set up goes on as it was, since Play calls SetupScript just when mScript is null.
void TAnimatedSprite::SetTexture(const std::shared_ptr<TTexture>& texture)
{
    TSprite::SetTexture(texture);
    mData->mAnimation = TAnimatedTexture::CastFromTexture(texture);
}

// The clock is also stored, because Play and SetupScript hand it to the tasks they create later.
void TAnimatedSprite::SetClock(TClock* clock)
{
    mData->mClock = clock;
    if (mData->mThread)
        mData->mThread->SetClock(clock);
}

void TAnimatedSprite::SetCurrentFrame(int frame)
{
    // -1 is accepted and lower values are ignored. A frame past the end is stored but not passed
    // to the texture here: with 10 frames, 12 changes mFrame alone.
    if (frame < -1)
        return;
    mData->mFrame = frame;
    if (mData->mAnimation && frame < mData->mAnimation->GetFrameCount())
        mData->mAnimation->SetCurrentFrame(frame);
}

// Replaces the playing thread but reuses the script environment, so globals set by an earlier play
// persist. An empty function name leaves a new thread in the task list with nothing started on it.
void TAnimatedSprite::Play(const TString& function)
{
    TApplication* application = TApplication::Instance();
    if (!application)
        return;
    TScriptRun run(*this);
    if (!mData->mScript) {
        if (!mData->mAnimation)
            return;
        SetupScript();
        // The animation's script may have stopped itself while it set up.
        if (!mData->mScript)
            return;
    }
    // When a script calls Play on its own sprite, this retires the thread it is running on; the
    // open run keeps that thread from being deleted under it.
    Retire(mData->mThread, mData->mRetiredThread);
    TScript* thread = new TThread(*mData->mScript, *this);
    mData->mThread = thread;
    if (mData->mClock)
        thread->SetClock(mData->mClock);
    application->AddTask(thread);
    if (function.IsEmpty())
        return;

    lua_State* L = thread->GetState();
    LuaPushString(L, function);
    lua_gettable(L, LUA_GLOBALSINDEX);
    // Runs the function at once, up to its first wait or its end. An unknown name pushes nil, so
    // the resume fails and is logged. The state stays valid for the message even if the script
    // stopped itself, as deletion waits for the run.
    if (lua_resume(L, 0) != 0) {
        const TString label = mData->mAnimation ? mData->mAnimation->GetFileLabel() : TString();
        WriteLog("TAnimatedSprite::Play: lua_resume error: '%s' when attempting to call function '%s' in '%s'",
            GetLuaString(L, -1).CStr(), function.CStr(), label.CStr());
    }
}

// Leaves mScript null if there is no application or if the animation's script stops itself while
// loading, so callers must check it afterwards.
void TAnimatedSprite::SetupScript()
{
    TApplication* application = TApplication::Instance();
    if (!application)
        return;
    TScriptRun run(*this);
    StopScript();
    TScript* script = new TScript();
    mData->mScript = script;
    script->SetClock(mData->mClock);
    application->AddTask(script);

    lua_State* L = script->GetState();
    lua_dobuffer(L, reinterpret_cast<const char*>(kAnimationScriptChunk.mData), kAnimationScriptChunk.mSize,
        kAnimationScriptChunk.mName);
    // Binding after the shared chunk lets these functions replace globals of the same name, and
    // binding before the animation's script lets that script call them.
    BindScriptFunctions();
    if (mData->mAnimation) {
        const TString folder = mData->mAnimation->GetFolder();
        // The folder is joined directly to the pattern: "anim/" adds "anim/?" and "anim/?.lua", so
        // it needs its trailing separator.
        TScript::SetLuaPath(TString::Format("?;?.lua;scripts/?;scripts/?.lua;%s?;%s?.lua", folder.CStr(), folder.CStr()));
        const TString text = mData->mAnimation->GetScript();
        script->DoLuaString(text.CStr(), static_cast<int>(text.Length()));
    }
}

void TAnimatedSprite::BindScriptFunctions()
{
    lua_State* L = mData->mScript->GetState();
    for (const TBinding& binding : kBindings) {
        lua_pushstring(L, binding.mName);
        lua_pushlightuserdata(L, this);
        // Pops the sprite pointer into the closure as its single upvalue, the one Target reads.
        lua_pushcclosure(L, binding.mFunction, 1);
        lua_settable(L, LUA_GLOBALSINDEX);
    }
}

// The thread goes before the environment because its Lua state was created from that environment.
void TAnimatedSprite::StopScript()
{
    Retire(mData->mThread, mData->mRetiredThread);
    Retire(mData->mScript, mData->mRetiredScript);
}

// Empties the retired slot, then moves the live task into it, so a stopped task lasts until the
// next retirement. Over three plays the second retires the first thread; the third discards the
// first and retires the second. A successful RemoveTask hands ownership to the sprite.
void TAnimatedSprite::Retire(TScript*& live, std::unique_ptr<TScript>& retired)
{
    Discard(retired);
    TApplication* application = TApplication::Instance();
    // A task the list no longer holds went with the list.
    if (live && application && application->RemoveTask(live)) {
        retired.reset(live);
        retired->Stop();
    }
    live = nullptr;
}

void TAnimatedSprite::Discard(std::unique_ptr<TScript>& retired)
{
    if (!retired)
        return;
    // During a run the script may be the one executing, so it is set aside. Either branch leaves
    // the slot empty for Retire to fill.
    if (mData->mRunDepth > 0)
        mData->mDoomed.push_back(std::move(retired));
    else
        retired.reset();
}

void TAnimatedSprite::DeleteDoomed()
{
    std::vector<std::unique_ptr<TScript>> doomed;
    // The list is swapped out first, so anything added to mDoomed during deletion cannot disturb
    // the loop. Scripts go in the order they were discarded, a thread ahead of its environment.
    doomed.swap(mData->mDoomed);
    for (std::unique_ptr<TScript>& script : doomed)
        script.reset();
}

// Stops or reschedules the thread without ending it, so it resumes from where it waited. Depth
// counts the levels of children to include: 0 is this sprite alone, and a negative depth goes all
// the way down, as it never reaches 0.
void TAnimatedSprite::Pause(bool pause, int depth)
{
    TScript* thread = mData->mThread;
    if (!thread)
        return;
    if (mData->mScript) {
        if (pause)
            thread->Stop();
        else
            thread->Schedule(1, kTimerRepeat, kTimerFromNow, kTimerSkipMissed);
    }
    if (depth == 0)
        return;
    for (const std::shared_ptr<TSprite>& child : mChildren) {
        if (std::shared_ptr<TAnimatedSprite> animated = CastFromSprite(child))
            animated->Pause(pause, depth - 1);
    }
}

bool TAnimatedSprite::IsPlaying(int depth) const
{
    if (mData->mThread && mData->mThread->IsSuspended())
        return true;
    if (depth == 0)
        return false;
    for (const std::shared_ptr<TSprite>& child : mChildren) {
        std::shared_ptr<TAnimatedSprite> animated = CastFromSprite(child);
        if (animated && animated->IsPlaying(depth - 1))
            return true;
    }
    return false;
}

int TAnimatedSprite::WaitLuaNextFrame(lua_State* L)
{
    // Without a playing thread (the animation's script waiting at its top
    // level while it sets up, or a thread that stopped its own sprite) there
    // is nothing to schedule.
    if (TScript* thread = mData->mThread) {
        // One argument is the new resume period. Any other count stops the scheduling, so the
        // thread waits until something like Pause(false) schedules it again.
        if (lua_gettop(L) == 1)
            thread->Schedule(IntegerArgument(L, 1), kTimerRepeat, kTimerFromNow, kTimerSkipMissed);
        else
            thread->Stop();
    }
    // Lua cannot yield across a C call, so inside one the function returns at once and the script
    // carries on without waiting.
    if (lua_getccalls(L) != 0)
        return 0;
    return lua_yield(L, 0);
}

bool TAnimatedSprite::Load(const TString& name, const TString& image, const TString& mask)
{
    // A failed load leaves this null, so the former animation is dropped as well.
    mData->mAnimation = TAnimatedTexture::Get(name, image, mask);
    return mData->mAnimation != nullptr;
}

TString TAnimatedSprite::GetScript() const
{
    return mData->mAnimation ? mData->mAnimation->GetScript() : TString();
}

void TAnimatedSprite::RemoveSprite()
{
    if (!mParent)
        return;
    // Holding self keeps the sprite alive until RemoveChild has returned, even if the parent held
    // the last other reference.
    if (std::shared_ptr<TSprite> self = weak_from_this().lock())
        mParent->RemoveChild(self);
}

uint32_t TAnimatedSprite::Random(int a, int b)
{
    // Unsigned arithmetic avoids signed overflow for distant bounds. With a below b the result
    // runs from a up to b - 1: for 5 and 8 the range is 3, and a draw of 10 gives 5 + 1 = 6. Equal
    // bounds return a, which also avoids a remainder by zero.
    const uint32_t range = static_cast<uint32_t>(b) - static_cast<uint32_t>(a);
    TApplication* application = TApplication::Instance();
    if (range == 0 || !application)
        return static_cast<uint32_t>(a);
    return static_cast<uint32_t>(a) + application->Random() % range;
}
