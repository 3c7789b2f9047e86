#pragma once
// A particle system whose behaviour is written in script. The script
// declares the members of a particle (slices of its float record), states
// as expressions how each is initialised and how it changes every update,
// sets the budget, texture and renderer options, and defines an Update
// function run once per update. The expressions are compiled once into node
// streams evaluated per particle, so no script runs per particle.
//
// By default each system has a script state of its own; with the setting
// "lpsonescript" all systems share one and keep their update functions in
// it under numbered names.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/graphics/particlefunction.h"
#include "core/platform/string.h"
#include "core/platform/vec.h"

class TParticleCollection;
class TParticleRenderer;
class TScript;
class TScriptCode;
struct lua_State;

class TLuaParticleSystem {
public:
    using TCreateFunction = TParticleFunction* (*)();

    // Bytes of operand-width lists of nodes with more than three operands.
    static constexpr int kWidthPoolSize = 1024;
    // Floats per particle; member offsets are read back as one byte.
    static constexpr int kMaxComponents = 255;

    // Without a renderer a 2-D renderer is made and owned.
    explicit TLuaParticleSystem(TParticleRenderer* renderer = nullptr);
    virtual ~TLuaParticleSystem();
    TLuaParticleSystem(const TLuaParticleSystem&) = delete;
    TLuaParticleSystem& operator=(const TLuaParticleSystem&) = delete;

    // A name containing ".lua" is a script file, compiled with its own
    // folder and the effect folders on the search path; anything else is
    // script text. False for a file that is missing or does not compile.
    virtual bool Load(const TString& nameOrText);
    virtual void Update(uint32_t milliseconds);

    // Builds (or rebuilds) the script side and forgets everything compiled
    // and allocated: members, streams and budget must be declared again.
    void RegisterScriptFunctions();
    void DrawParticles(const TVec3& offset);
    int GetParticleCount() const;

    void SetNumParticles(int count);
    // A member value's handle: index | width << 16; -1 when refused.
    int64_t Allocate(int width);
    void SetTexture(const TString& name);
    void CreateParticles(float count);
    // Compiles the script value at the stack index into the pending nodes;
    // returns its width, 0 when nothing was compiled.
    int CompileParam(lua_State* L, int index);

    // Registers a value function (owned by the caller) under a script
    // global; returns its (negative) member index.
    int AddFunction(const TString& name, TParticleFunction* function);
    void DefineValueFunction(const TString& name, TCreateFunction create);
    // A new node of the named type; empty (with an alert in the script
    // state) when no type has the name.
    std::shared_ptr<TParticleFunction> CreateFunction(const TString& name);

    // Value function n, or null when none is registered under it.
    TParticleFunction* GetValueFunction(int number) const
    {
        if (number < 0 || number >= static_cast<int>(mValueFunctions.size()))
            return nullptr;
        return mValueFunctions[number];
    }

    TScript* GetScript() const { return mScript; }
    TParticleRenderer* GetRenderer() const { return mRenderer; }
    TParticleCollection* GetCollection() const { return mCollection.get(); }
    bool IsDone() const { return mDone; }
    float GetSpawnCredit() const { return mSpawnCredit; }
    const std::vector<TParticleNode>& GetInitStream() const { return mInitStream; }

    bool mOwnsRenderer = false;
    TParticleRenderer* mRenderer = nullptr;
    std::unique_ptr<TParticleCollection> mCollection;
    TScript* mScript = nullptr;
    int mId = 0;
    std::shared_ptr<TScriptCode> mScriptCode;
    TString mFolder;
    std::unique_ptr<float[]> mStorage;
    int mComponentCount = 0;
    std::vector<uint8_t> mMemberWidths;
    std::vector<TParticleFunction*> mValueFunctions;
    std::map<TString, TCreateFunction> mCreators;
    uint8_t mWidthPool[kWidthPoolSize] = { };
    int mWidthPoolUsed = 0;
    std::vector<TParticleNode> mInitStream;
    std::vector<TParticleNode> mAnimStream;
    std::vector<TParticleNode> mPending;
    bool mDone = false;
    float mSpawnCredit = 0.0f;

private:
    friend struct TParticleBindings;

    // Points the script functions of the state at this system.
    void BindScriptFunctions();
    void RunAnimStream(uint32_t milliseconds);
    int CompileExpression(lua_State* L, int index);
    void Run(const TString& text);

    // Members that lie wholly inside the records of the current budget.
    int mRecordMembers = 0;
};
