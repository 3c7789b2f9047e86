// A particle system whose behaviour is written in script.
#include "core/graphics/luaparticlesystem.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "core/graphics/particlecollection.h"
#include "core/graphics/particlerenderer.h"
#include "core/graphics/texture.h"
#include "core/platform/application.h"
#include "core/platform/assetmap.h"
#include "core/platform/filesystem.h"
#include "core/platform/log.h"
#include "core/platform/random.h"
#include "core/platform/settings.h"
#include "core/script/auxlib.h"
#include "core/script/embeddedchunk.h"
#include "core/script/lua.h"
#include "core/script/lualib.h"
#include "core/windows/script.h"
#include "core/windows/scriptcode.h"

// Script library run once in each newly made script state, ahead of the renderer's init script; a
// system that joins an existing shared state does not run it again.
extern const TEmbeddedChunk kParticlesChunk;

namespace {

// Shared by every system: the live count (the generator is seeded when the
// first one is made) and, with "lpsonescript", the one script state.
struct TSharedSystems {
    // Going from 0 to 1 seeds the generator, so it is seeded afresh if every system has been
    // destroyed and a new one is made.
    int mLive = 0;
    TScript* mScript = nullptr;
    // Number of systems running on mScript; the last one to be destroyed deletes the script.
    int mScriptUsers = 0;
    // Only ever counts up, so a new system's UpdateN global does not collide with that of one
    // still alive.
    int mNextId = 0;
};

// Plain data with no lock, so systems must be made and destroyed on one thread.
TSharedSystems gShared;

// Load puts the script's folder directly in front of this, so the folder applies to the first
// pattern only: "assets/rain/" gives "assets/rain/?;assets/?;assets/fx/?".
const char kEffectSearchPath[] = "?;assets/?;assets/fx/?";

// Builds the script function of a value-function type; the name reaches it
// as a value, never as code.
const char kValueFunctionMaker[] =
    "return function(name) return function(...) return CreateValue(name, arg); end; end";

bool OneScript()
{
    return IsEnabled("lpsonescript");
}

// Script numbers become integers by truncation toward zero, held inside the
// int range.
int ArgInt(lua_State* L, int index)
{
    // Gives 0 for an argument that is missing or not convertible to a number.
    const double value = lua_tonumber(L, index);
    // NaN passes through clamp unchanged, and casting it to int is undefined, so it is caught
    // first.
    if (std::isnan(value))
        return 0;
    // Clamping comes before the cast because casting an out-of-range double is undefined too. 3.7
    // gives 3, -3.7 gives -3 and 1e12 gives INT_MAX.
    return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// Valid only inside functions bound by BindScriptFunctions, which stores the system as upvalue 1.
TLuaParticleSystem* Target(lua_State* L)
{
    return static_cast<TLuaParticleSystem*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// Pushes a handle that carries the ParticleMemberMT metatable. The low 16 bits hold a float
// offset, or a negative function index, and the bits above hold the width in floats. The global
// ParticleMemberMT must exist before the first call.
void PushHandle(lua_State* L, uint32_t handle)
{
    lua_pushboxedpointer(L, reinterpret_cast<void*>(static_cast<uintptr_t>(handle)));
    lua_getglobal(L, "ParticleMemberMT");
    lua_setmetatable(L, -2);
}

// One stack, built on first use, serves the init and anim evaluations of every system, so
// evaluations on two threads at once would share it.
TParticleValueStack& ValueStack()
{
    static TParticleValueStack values;
    return values;
}

// A failing chunk is logged and not reported to the caller, so setup carries on after it.
void RunChunk(lua_State* L, const char* bytes, size_t size, const char* name)
{
    if (lua_dobuffer(L, bytes, size, name) != 0)
        WriteLog("Particle system: %s did not run", name);
}

} // namespace

// The script functions bound to a system; each finds its system in its upvalue.
struct TParticleBindings {
    // This and RandomFloat are registered without an upvalue, once per script state, so they must
    // not call Target.
    static int RandomRange(lua_State* L)
    {
        lua_pushnumber(L, ParticleRandom().RandomRange(ArgInt(L, 1), ArgInt(L, 2)));
        return 1;
    }
    static int RandomFloat(lua_State* L)
    {
        lua_pushnumber(L, ParticleRandom().RandomFloat());
        return 1;
    }
    // Argument 1 is the option name and the N values follow from argument 2. Values past N stay 0,
    // so SetOption is handed four floats whichever form the script calls.
    template <int N>
    static int SetRendererOption(lua_State* L)
    {
        float values[4] = { };
        for (int i = 0; i < N; ++i)
            values[i] = static_cast<float>(lua_tonumber(L, i + 2));
        Target(L)->mRenderer->SetOption(GetLuaString(L, 1), values);
        return 0;
    }
    static int SetNumParticles(lua_State* L)
    {
        Target(L)->SetNumParticles(ArgInt(L, 1));
        return 0;
    }
    static int SetTexture(lua_State* L)
    {
        Target(L)->SetTexture(GetLuaString(L, 1));
        return 0;
    }
    static int CreateParticles(lua_State* L)
    {
        Target(L)->CreateParticles(static_cast<float>(lua_tonumber(L, 1)));
        return 0;
    }
    static int Allocate(lua_State* L)
    {
        // The mask keeps the width within the one byte that mMemberWidths stores for it: 260
        // becomes 4.
        const int64_t handle = Target(L)->Allocate(ArgInt(L, 1) & 0xFF);
        // A refused member returns no value, which the script sees as nil.
        if (handle < 0)
            return 0;
        PushHandle(L, static_cast<uint32_t>(handle));
        return 1;
    }
    static int CompileParam(lua_State* L)
    {
        lua_pushnumber(L, Target(L)->CompileParam(L, 1));
        return 1;
    }
    static int GetParticleMemberParts(lua_State* L)
    {
        const auto handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(lua_touserdata(L, 1)));
        // The low half is read as signed to tell the two kinds of handle apart: 0x0004 is float
        // offset 4, while 0xFFFF comes back as -1, the first function added by AddFunction.
        lua_pushnumber(L, static_cast<int16_t>(handle & 0xFFFF));
        lua_pushnumber(L, handle >> 16);
        return 2;
    }
    static int GetParticleCount(lua_State* L)
    {
        lua_pushnumber(L, Target(L)->GetParticleCount());
        return 1;
    }
    static int AccumulateInitStream(lua_State* L)
    {
        Accumulate(Target(L)->mInitStream, Target(L)->mPending);
        return 0;
    }
    static int AccumulateAnimStream(lua_State* L)
    {
        Accumulate(Target(L)->mAnimStream, Target(L)->mPending);
        return 0;
    }
    static int Done(lua_State* L)
    {
        Target(L)->mDone = true;
        return 0;
    }

    // Appends the pending nodes in the order they were compiled, operands ahead of the function
    // that uses them, then empties the pending list so that the next expression starts clean.
    static void Accumulate(std::vector<TParticleNode>& stream, std::vector<TParticleNode>& pending)
    {
        stream.insert(stream.end(), pending.begin(), pending.end());
        pending.clear();
    }
};

// Without a renderer the system makes a T2dParticleRenderer and deletes it in the destructor. A
// renderer passed in stays the caller's and must outlive the system.
TLuaParticleSystem::TLuaParticleSystem(TParticleRenderer* renderer)
    : mOwnsRenderer(renderer == nullptr), mRenderer(renderer ? renderer : new T2dParticleRenderer()),
      mCollection(std::make_unique<TParticleCollection>())
{
    if (gShared.mLive++ == 0) {
        uint8_t guid[16];
        TApplication::NewGuid(guid);
        uint32_t key[4];
        // Packs the 16 bytes into four words, lowest byte first: 1, 2, 3, 4 becomes 0x04030201.
        // The top byte is widened to unsigned before the shift, which could otherwise run into the
        // sign bit of an int.
        for (int i = 0; i < 4; ++i)
            key[i] = guid[i * 4] | guid[i * 4 + 1] << 8 | guid[i * 4 + 2] << 16 | static_cast<uint32_t>(guid[i * 4 + 3]) << 24;
        ParticleRandom().SeedArray(key, 4);
    }
    if (OneScript())
        mId = gShared.mNextId++;
    RegisterScriptFunctions();
}

TLuaParticleSystem::~TLuaParticleSystem()
{
    --gShared.mLive;
    // Compares the pointers rather than asking OneScript again, so the choice rests on which
    // script this system really uses.
    if (mScript && mScript == gShared.mScript) {
        if (--gShared.mScriptUsers > 0) {
            // Drops this system's update function from the state that the other systems go on
            // using.
            Run(TString::Format("Update%d=nil", mId));
            // A threshold of 0 makes Lua collect at once, reclaiming what only the cleared global
            // kept alive; the next call then sets the threshold to 20 Kbytes.
            lua_setgcthreshold(mScript->GetState(), 0);
            lua_setgcthreshold(mScript->GetState(), 20);
        } else {
            delete gShared.mScript;
            gShared.mScript = nullptr;
        }
    } else {
        delete mScript;
    }
    // Goes before the renderer, and before mStorage is released with the other members, since the
    // collection was given a raw pointer into that storage.
    mCollection.reset();
    if (mOwnsRenderer)
        delete mRenderer;
}

void TLuaParticleSystem::Run(const TString& text)
{
    mScript->DoLuaString(text.CStr(), static_cast<int>(text.Length()));
}

// Returns the system to its starting state, attaches it to a new or shared script, and then
// defines the functions scripts can use. The order matters: metatable, creators, bindings, library
// chunk, renderer init script, each ready for those after it.
void TLuaParticleSystem::RegisterScriptFunctions()
{
    // The pool may be rewound only together with clearing the pending list and both streams,
    // because nodes with more than three operands point into it.
    mWidthPoolUsed = 0;
    mPending.clear();
    mAnimStream.clear();
    mInitStream.clear();
    mValueFunctions.clear();
    mMemberWidths.clear();
    mCollection->Reset();
    mStorage.reset();
    mRecordMembers = 0;

    // True only when another system has already made the shared script. The first system under
    // "lpsonescript" takes the other branch and publishes its own.
    const bool shared = OneScript() && gShared.mScript;
    if (shared) {
        // Counts this system as a user only when it joins, so a repeated call on the same shared
        // script does not count it twice.
        if (mScript != gShared.mScript) {
            delete mScript;
            ++gShared.mScriptUsers;
            mScript = gShared.mScript;
        }
    } else {
        if (mScript != gShared.mScript)
            delete mScript;
        mScript = new TScript();
        lua_State* L = mScript->GetState();
        // Leaves its library table on the stack, which the settop below drops.
        luaopen_math(L);
        lua_settop(L, 0);
        // PushHandle looks this table up by name, so it has to exist before any script can
        // allocate a member.
        lua_newtable(L);
        lua_setglobal(L, "ParticleMemberMT");
        lua_register(L, "RandomRange", TParticleBindings::RandomRange);
        lua_register(L, "RandomFloat", TParticleBindings::RandomFloat);
        if (OneScript()) {
            gShared.mScript = mScript;
            ++gShared.mScriptUsers;
        }
    }

    mCreators.clear();
    // Creators under operator names get no script global; they are reached through the "cmd" field
    // of an expression table. The fXxx names below get a global function as well.
    mCreators["assign"] = FAssign::Create;
    mCreators["lt"] = FLt::Create;
    mCreators["le"] = FLe::Create;
    mCreators["add"] = FAdd::Create;
    mCreators["unm"] = FUnm::Create;
    mCreators["mul"] = FMul::Create;
    mCreators["div"] = FDiv::Create;
    mCreators["sub"] = FSub::Create;
    mCreators["index"] = FIndex::Create;
    mCreators["vindex"] = FVIndex::Create;
    mCreators["newindex"] = FNewIndex::Create;
    DefineValueFunction("fTimeScale", FTimeScale::Create);
    DefineValueFunction("fAge", FAge::Create);
    DefineValueFunction("fPick", FPick::Create);
    DefineValueFunction("fFade", FFade::Create);
    DefineValueFunction("fOpenCycle", FOpenCycle::Create);
    DefineValueFunction("fClosedCycle", FClosedCycle::Create);
    DefineValueFunction("fAlpha", FAlpha::Create);
    DefineValueFunction("fDebug", FDebug::Create);
    DefineValueFunction("fDistance", FDistance::Create);
    DefineValueFunction("f2dRadius", F2dRadius::Create);
    DefineValueFunction("f2dRotation", F2dRotation::Create);
    DefineValueFunction("fVec", FVec::Create);
    DefineValueFunction("fRange", FRange::Create);
    DefineValueFunction("fExpire", FExpire::Create);
    // Callable names for the same comparisons that "lt" and "le" make.
    DefineValueFunction("fLess", FLt::Create);
    DefineValueFunction("fLessEqual", FLe::Create);

    // Has to precede the chunks below, which may call the bound functions as they run.
    BindScriptFunctions();
    lua_State* L = mScript->GetState();
    if (!shared)
        RunChunk(L, reinterpret_cast<const char*>(kParticlesChunk.mData), kParticlesChunk.mSize, kParticlesChunk.mName);
    // Zeroed just before the init script, so the first member that script allocates starts at
    // float 0, where CreateParticles copies the renderer's default particle.
    mComponentCount = 0;
    const TString init = mRenderer->GetInitScript();
    RunChunk(L, init.CStr(), init.Length(), "TLuaParticleSystem ParticleRenderer init string");
}

// Writes the globals with this system as their upvalue. In a shared script that replaces the
// bindings of whichever system ran last, so Load and Update call it before running any script of
// their own.
void TLuaParticleSystem::BindScriptFunctions()
{
    static const struct {
        const char* mName;
        lua_CFunction mFunction;
    } kBindings[] = {
        {"SetRendererOption1", TParticleBindings::SetRendererOption<1>},
        {"SetRendererOption2", TParticleBindings::SetRendererOption<2>},
        {"SetRendererOption3", TParticleBindings::SetRendererOption<3>},
        {"SetRendererOption4", TParticleBindings::SetRendererOption<4>},
        {"SetNumParticles", TParticleBindings::SetNumParticles},
        {"_SetTexture", TParticleBindings::SetTexture},
        {"CreateParticles", TParticleBindings::CreateParticles},
        {"Allocate", TParticleBindings::Allocate},
        {"CompileParam", TParticleBindings::CompileParam},
        {"GetParticleMemberParts", TParticleBindings::GetParticleMemberParts},
        {"GetParticleCount", TParticleBindings::GetParticleCount},
        {"AccumulateInitStream", TParticleBindings::AccumulateInitStream},
        {"AccumulateAnimStream", TParticleBindings::AccumulateAnimStream},
        {"Done", TParticleBindings::Done},
    };
    lua_State* L = mScript->GetState();
    for (const auto& binding : kBindings) {
        lua_pushstring(L, binding.mName);
        lua_pushlightuserdata(L, this);
        lua_pushcclosure(L, binding.mFunction, 1);
        lua_settable(L, LUA_GLOBALSINDEX);
    }
}

// Text containing ".lua" anywhere is taken as a file name; anything else is run as the script
// itself. Returns false, before running anything, when the file is missing or does not compile.
bool TLuaParticleSystem::Load(const TString& nameOrText)
{
    // Fractions of a particle left from an earlier script must not carry over into this one.
    mSpawnCredit = 0.0f;
    if (mScript == gShared.mScript)
        BindScriptFunctions();
    if (nameOrText.Find(".lua") >= 0) {
        if (!FileExists(nameOrText)) {
            WriteLog("Particle script not found: %s", nameOrText.CStr());
            return false;
        }
        // "assets/fx/rain.lua" gives the folder "assets/fx/", and a name without a slash gives an
        // empty one. It is set before the script runs because SetTexture reads it.
        const int slash = nameOrText.FindChar('/', TString::kBackward);
        mFolder = slash >= 0 ? nameOrText.Substring(0, slash + 1) : TString();
        TString error;
        mScriptCode = TScriptCode::Get(nameOrText, mFolder.Concat(kEffectSearchPath), &error);
        if (!mScriptCode) {
            WriteLog("Particle script %s does not compile: %s", nameOrText.CStr(), error.CStr());
            return false;
        }
        mScript->DoLuaString(mScriptCode->GetCode().data(), static_cast<int>(mScriptCode->GetSize()));
    } else {
        Run(nameOrText);
    }
    // The next system to load into the shared state overwrites the global Update, so this one is
    // kept under the system's own name, such as Update3 for id 3.
    if (mScript == gShared.mScript)
        Run(TString::Format("Update%d=Update", mId));
    // Cleared after the script has run, so a Done() made while loading does not count.
    mDone = false;
    return true;
}

// The script's Update runs first and the anim stream second, so particles created in this call are
// also animated by this call's milliseconds.
void TLuaParticleSystem::Update(uint32_t milliseconds)
{
    const double seconds = milliseconds / 1000.0;
    if (mScript == gShared.mScript) {
        BindScriptFunctions();
        // The time is passed as text with six decimals: 16 ms becomes Update3(0.016000).
        Run(TString::Format("Update%d(%f);", mId, seconds));
    } else {
        Run(TString::Format("Update(%f);", seconds));
    }
    RunAnimStream(milliseconds);
}

void TLuaParticleSystem::RunAnimStream(uint32_t milliseconds)
{
    if (mCollection->GetLiveCount() == 0)
        return;
    TParticleCollection::TList& active = mCollection->mActive;
    for (auto it = active.begin(); it != active.end();) {
        // A false result means the particle's life is over. Expire hands back the iterator to go
        // on from, so only the surviving branch advances it.
        if (EvaluateParticleStream(
                this, mAnimStream, *it, mMemberWidths.data(), mRecordMembers, milliseconds, ValueStack()))
            ++it;
        else
            it = mCollection->Expire(it);
    }
}

void TLuaParticleSystem::DrawParticles(const TVec3& offset)
{
    if (mCollection->GetLiveCount() > 0)
        mRenderer->Draw(offset, 1.0f, mCollection->mActive, mCollection->mCapacity);
}

int TLuaParticleSystem::GetParticleCount() const
{
    return mCollection->GetLiveCount();
}

// Starts again with empty records sized for the members allocated so far, so scripts should
// allocate members before setting the budget. If memory runs out, the collection stays reset and
// has no storage.
void TLuaParticleSystem::SetNumParticles(int count)
{
    // The collection lets go of its particles before the storage under them is freed.
    mCollection->Reset();
    mStorage.reset();
    mRecordMembers = 0;
    // Must come before the conversion to size_t, which would turn -1 into an enormous size.
    if (count < 0) {
        WriteLog("Particle budget %d refused", count);
        count = 0;
    }
    const size_t floats = static_cast<size_t>(count) * static_cast<size_t>(mComponentCount);
    mStorage.reset(new (std::nothrow) float[floats]);
    if (!mStorage) {
        WriteLog("Particle budget of %d particles does not fit in memory", count);
        return;
    }
    mCollection->Allocate(count, mComponentCount, mStorage.get());
    // Members allocated later have no room in these records.
    int end = 0;
    // Counts the members that fit whole in a record. Widths 2, 2 and 4 with 8 components move end
    // through 2, 4 and 8, leaving mRecordMembers at 3.
    while (mRecordMembers < static_cast<int>(mMemberWidths.size()) &&
           end + mMemberWidths[mRecordMembers] <= mComponentCount)
        end += mMemberWidths[mRecordMembers++];
}

// Reserves the next width floats of the record and returns their handle, or -1 when a limit would
// be passed. The result is 64 bits wide so that -1 cannot be mistaken for a 32-bit handle.
int64_t TLuaParticleSystem::Allocate(int width)
{
    if (mComponentCount + width > kMaxComponents || static_cast<int>(mMemberWidths.size()) >= kParticleMaxMembers) {
        WriteLog("Particle member of %d floats refused: a particle holds at most %d floats in %d members", width,
            kMaxComponents, kParticleMaxMembers);
        return -1;
    }
    const int index = mComponentCount;
    mComponentCount += width;
    mMemberWidths.push_back(static_cast<uint8_t>(width));
    // With 4 floats already taken, a member of width 2 gets 4 | 2 << 16, which is 0x20004, and the
    // next member starts at float 6.
    return index | static_cast<int64_t>(width) << 16;
}

// Tries the name as given, then the name inside the script's folder. If neither yields a texture,
// the renderer is not given a new one.
void TLuaParticleSystem::SetTexture(const TString& name)
{
    TAssetMap map;
    map.AddAsset(name);
    std::shared_ptr<TTexture> texture;
    if (map.HasAsset(name))
        texture = map.GetTexture(name);
    if (!texture) {
        // Effects name their textures beside themselves.
        map.mAutoLoad = true;
        texture = map.GetTexture(mFolder.Concat(name));
    }
    if (texture)
        mRenderer->SetTexture(texture);
}

// Takes fractional counts and keeps the balance in mSpawnCredit. Calling with 0.25 spawns at once
// and leaves -0.75; the next three calls bring it to 0 without spawning, and the fifth spawns
// again.
void TLuaParticleSystem::CreateParticles(float count)
{
    // Returns before adding to the credit, so calls made without a budget do not build up a burst
    // for later.
    if (mCollection->mCapacity == 0)
        return;
    const int floats = mCollection->GetRecordFloats();
    const int defaults = std::min(mRenderer->GetDefaultParticleSize(), floats);
    mSpawnCredit += count;
    while (mSpawnCredit > 0.0f) {
        mSpawnCredit -= 1.0f;
        float* particle = mCollection->Spawn();
        if (!particle)
            break;
        // The storage is allocated without initial values, so floats the renderer's defaults and
        // the init stream do not set would otherwise hold garbage.
        std::fill(particle, particle + floats, 0.0f);
        // The copy is cut to the record's length, so a default particle longer than the record
        // cannot run into its neighbour.
        std::copy(mRenderer->GetDefaultParticle(), mRenderer->GetDefaultParticle() + defaults, particle);
        EvaluateParticleStream(this, mInitStream, particle, mMemberWidths.data(), mRecordMembers, 0, ValueStack());
    }
}

int TLuaParticleSystem::AddFunction(const TString& name, TParticleFunction* function)
{
    mValueFunctions.push_back(function);
    // Functions are numbered downward from -1 to stay apart from member offsets, which start at 0.
    // The first one, with a width of 2, gets the handle 0x2FFFF.
    const int index = -static_cast<int>(mValueFunctions.size());
    const uint32_t handle = static_cast<uint16_t>(index) | static_cast<uint32_t>(function->ResultWidth(0, nullptr)) << 16;
    function->mName = name;
    lua_State* L = mScript->GetState();
    PushHandle(L, handle);
    lua_setglobal(L, name.CStr());
    return index;
}

// Records the creator, then runs the maker text to get a function, calls that with the name, and
// stores the closure it returns as a global. On failure the error message is on top of the stack,
// where it is logged before the stack is restored.
void TLuaParticleSystem::DefineValueFunction(const TString& name, TCreateFunction create)
{
    mCreators[name] = create;
    lua_State* L = mScript->GetState();
    const int top = lua_gettop(L);
    if (luaL_loadbuffer(L, kValueFunctionMaker, sizeof(kValueFunctionMaker) - 1, "DefineValueFunction") == 0 &&
        lua_pcall(L, 0, 1, 0) == 0) {
        LuaPushString(L, name);
        if (lua_pcall(L, 1, 1, 0) == 0) {
            lua_setglobal(L, name.CStr());
            return;
        }
    }
    WriteLog("Particle value function %s not defined: %s", name.CStr(), GetLuaString(L, -1).CStr());
    lua_settop(L, top);
}

// Returns null for an unknown name, after telling the script's _ALERT function if there is one.
// The stack is left as it was found.
std::shared_ptr<TParticleFunction> TLuaParticleSystem::CreateFunction(const TString& name)
{
    const auto found = mCreators.find(name);
    if (found == mCreators.end()) {
        lua_State* L = mScript->GetState();
        const int top = lua_gettop(L);
        lua_getglobal(L, "_ALERT");
        if (lua_isfunction(L, -1)) {
            LuaPushString(L, TString("Type not found: ").Concat(name));
            lua_pcall(L, 1, 0, 0);
        }
        lua_settop(L, top);
        return nullptr;
    }
    std::shared_ptr<TParticleFunction> node(found->second());
    node->mName = name;
    return node;
}

// Appends the nodes for one script value to mPending and returns its width in floats. A return of
// 0 means nothing usable was compiled, as for nil, booleans and strings, including strings that
// look like numbers.
int TLuaParticleSystem::CompileParam(lua_State* L, int index)
{
    switch (lua_type(L, index)) {
    case LUA_TNUMBER:
        mPending.push_back(TParticleNode{std::make_shared<FPush<float>>(static_cast<float>(lua_tonumber(L, index)))});
        return 1;
    case LUA_TUSERDATA: {
        const auto handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(lua_touserdata(L, index)));
        mPending.push_back(TParticleNode{std::make_shared<FGetParticleParam>(handle)});
        // The width sits above the 16-bit offset, so 0x20004 gives 2.
        return static_cast<uint8_t>(handle >> 16);
    }
    case LUA_TTABLE:
        return CompileExpression(L, index);
    default:
        return 0;
    }
}

// Compiles a table into postfix order: nodes for the operands first, then the node for the
// function. The table is either {cmd=..., params={...}} or a plain list, which becomes a vector.
// Returns the result's width, or 0 on failure, and restores the stack height on the way out.
int TLuaParticleSystem::CompileExpression(lua_State* L, int index)
{
    // The pushes below would shift what a relative index refers to, so it is made absolute: with 5
    // values on the stack, -1 becomes 5.
    if (index < 0)
        index = lua_gettop(L) + index + 1;
    const int top = lua_gettop(L);
    lua_pushstring(L, "cmd");
    lua_gettable(L, index);
    const TString name = GetLuaString(L, -1);
    const bool hasCommand = !lua_isnil(L, -1);
    lua_settop(L, top);

    int count = lua_getn(L, index);
    // A plain list of one to four numbers folds into a single constant: {1, 2, 3} becomes one
    // FPush<TVec3> of width 3. A list such as {1, member} stops at its second entry and goes on to
    // fVec instead.
    if (!hasCommand && count >= 1 && count <= 4) {
        float numbers[4];
        int found = 0;
        for (; found < count; ++found) {
            lua_rawgeti(L, index, found + 1);
            // Checks the exact type because lua_tonumber would also accept a numeric string.
            const bool number = lua_type(L, -1) == LUA_TNUMBER;
            numbers[found] = static_cast<float>(lua_tonumber(L, -1));
            lua_pop(L, 1);
            if (!number)
                break;
        }
        if (found == count) {
            std::shared_ptr<TParticleFunction> constant;
            if (count == 1)
                constant = std::make_shared<FPush<float>>(numbers[0]);
            else if (count == 2)
                constant = std::make_shared<FPush<TVec2>>(TVec2(numbers[0], numbers[1]));
            else if (count == 3)
                constant = std::make_shared<FPush<TVec3>>(TVec3(numbers[0], numbers[1], numbers[2]));
            else
                constant = std::make_shared<FPush<TVec4>>(TVec4(numbers[0], numbers[1], numbers[2], numbers[3]));
            mPending.push_back(TParticleNode{constant});
            return count;
        }
    }

    const TString command = name.IsEmpty() ? TString("fVec") : name;
    if (name.IsEmpty()) {
        lua_pushvalue(L, index);
    } else {
        lua_pushstring(L, "params");
        lua_gettable(L, index);
    }
    if (!lua_istable(L, -1)) {
        WriteLog("Particle expression %s has no operand list", command.CStr());
        lua_settop(L, top);
        return 0;
    }
    count = lua_getn(L, -1);
    if (count < 0 || count > kParticleStackEntries) {
        WriteLog("Particle expression %s has %d operands", command.CStr(), count);
        lua_settop(L, top);
        return 0;
    }
    // An expression that cannot be made leaves none of its operands behind.
    const size_t mark = mPending.size();
    // The function is slipped beneath the operand list to become a call with one argument. It
    // leaves a table whose entry i is read below as the width of operand i.
    lua_getglobal(L, "CompileParameters");
    lua_insert(L, -2);
    lua_call(L, 1, 1);

    std::shared_ptr<TParticleFunction> function = CreateFunction(command);
    // Tested after the operands are compiled, since nested expressions take their share of the
    // pool first. Lists of up to three operands need no pool space.
    if (function && count > 3 && mWidthPoolUsed + count > kWidthPoolSize) {
        WriteLog("Particle expressions too large: operand lists pass %d bytes", kWidthPoolSize);
        function.reset();
    }
    if (!function) {
        mPending.resize(mark);
        lua_settop(L, top);
        return 0;
    }
    TParticleNode node{function};
    node.mOperandCount = static_cast<uint8_t>(count);
    // Up to three widths live inside the node and travel with it when it is copied. mWidths is set
    // only for longer lists, whose pool address stays valid across such copies.
    uint8_t* widths = node.mInlineWidths;
    if (count > 3) {
        widths = mWidthPool + mWidthPoolUsed;
        mWidthPoolUsed += count;
        node.mWidths = widths;
    }
    for (int i = 0; i < count; ++i) {
        lua_rawgeti(L, -1, i + 1);
        widths[i] = static_cast<uint8_t>(ArgInt(L, -1));
        lua_pop(L, 1);
    }
    // Worked out from the operand widths, and returned so that an enclosing expression can use it
    // as the width of its own operand.
    const int width = function->ResultWidth(count, widths);
    mPending.push_back(node);
    lua_settop(L, top);
    return width;
}
