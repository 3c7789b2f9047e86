/*
 * Runs short Lua scripts through TLuaParticleSystem and checks the float records, counts and log
 * lines that result. A script given to Load reserves members, sets the budget and records Init and
 * Anim assignments; CreateParticles or Spawn then fills new records from the Init stream, and
 * Update applies the Anim assignments to live ones. Order inside a script matters, since
 * SetNumParticles fixes the record size from the members reserved so far. The fixture reads script
 * globals from the Lua state and particle floats straight from the active list.
 */
#include "core/graphics/luaparticlesystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/graphics/particlecollection.h"
#include "core/graphics/particlerenderer.h"
#include "core/platform/log.h"
#include "core/platform/random.h"
#include "core/platform/settings.h"
#include "core/script/lua.h"
#include "core/windows/script.h"
#include "tests/support/tempfolder.h"

namespace {

class LuaParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override { SetLogFolder(mFolder.Path().c_str()); }
    // Runs before mFolder is destroyed, so logging lets go of the folder while it still exists.
    // Clearing the settings keeps lpsonescript, set by one test, from reaching the next.
    void TearDown() override
    {
        SetLogFolder(nullptr);
        ClearSettings();
    }

    bool Logged(const std::string& text) { return mFolder.Read("logfile.txt").find(text) != std::string::npos; }

    static lua_State* State(const TLuaParticleSystem& system) { return system.GetScript()->GetState(); }
    // lua_tonumber gives 0 for nil and for non-numeric text, so a 0 does not prove that the global
    // is a number. The pop leaves the stack as it was found.
    static double Number(const TLuaParticleSystem& system, const char* name)
    {
        lua_getglobal(State(system), name);
        const double value = lua_tonumber(State(system), -1);
        lua_pop(State(system), 1);
        return value;
    }
    static bool IsNil(const TLuaParticleSystem& system, const char* name)
    {
        lua_getglobal(State(system), name);
        const bool nil = lua_isnil(State(system), -1);
        lua_pop(State(system), 1);
        return nil;
    }
    // Copies the record pointers, newest particle first. The copy keeps its order when particles
    // later expire, while the floats behind the pointers still change with updates.
    static std::vector<float*> Live(const TLuaParticleSystem& system)
    {
        const auto& active = system.GetCollection()->mActive;
        return std::vector<float*>(active.begin(), active.end());
    }

    TTempFolder mFolder;
};

} // namespace

TEST_F(LuaParticleSystemTest, RendererMembersComeFirstAndMembersFollowInOrder)
{
    TLuaParticleSystem system;
    EXPECT_EQ(system.mComponentCount, 10);
    // A member handle holds the offset of its first float in the low 16 bits and its width above
    // them: offset 10 and width 2 give 10 + 131072 = 131082.
    EXPECT_EQ(system.Allocate(2), 10 | 2 << 16);
    EXPECT_EQ(system.Allocate(2), 12 | 2 << 16);
    EXPECT_EQ(system.Allocate(4), 14 | 4 << 16);
    EXPECT_EQ(system.mComponentCount, 18);

    ASSERT_TRUE(system.Load("pTint = Allocate(3); base, width = GetParticleMemberParts(pTint);"
                            "cBase, cWidth = GetParticleMemberParts(pColor)"));
    EXPECT_EQ(Number(system, "base"), 18);
    EXPECT_EQ(Number(system, "width"), 3);
    EXPECT_EQ(Number(system, "cBase"), 5);
    EXPECT_EQ(Number(system, "cWidth"), 4);
    EXPECT_EQ(Number(system, "kBlendMultiplicative"), 4);

    // A particle holds at most 255 floats; a member past that is refused.
    ASSERT_TRUE(system.Load("pHuge = Allocate(250)"));
    // Load does not give back earlier members: 21 floats are still taken, and 21 + 250 = 271
    // exceeds 255. The script goes on with a nil handle.
    EXPECT_TRUE(IsNil(system, "pHuge"));
    EXPECT_TRUE(Logged("Particle member of 250 floats refused"));
    EXPECT_EQ(system.mComponentCount, 21);
}

TEST_F(LuaParticleSystemTest, SpawnCreditCarriesFractionsAndStopsAtTheBudget)
{
    struct TCase {
        int mBudget;
        std::vector<float> mRequests;
        std::vector<int> mLive;
        float mCredit;
    };
    // Particles are made while the credit is above 0, each costing 1. First row: 2.5 makes 3 and
    // leaves -0.5; the next 2.5 raises that to 2.0 and makes 2. With a budget of 4 the second
    // request has room for 1, and the credit left over is dropped. In the third row -0.5 + 0.5 is
    // 0, so no second particle appears.
    const TCase cases[] = {
        {10, {2.5f, 2.5f}, {3, 5}, 0.0f},
        {4, {2.5f, 2.5f}, {3, 4}, 0.0f},
        {10, {0.5f, 0.5f}, {1, 1}, -0.5f + 0.5f},
        {10, {2.3f}, {3}, -0.7f},
        {0, {5.0f}, {0}, 0.0f},
    };
    for (const TCase& c : cases) {
        TLuaParticleSystem system;
        ASSERT_TRUE(system.Load(TString::Format("SetNumParticles(%d); created = 0; function Create() created = created + 1 end",
            c.mBudget)));
        for (size_t i = 0; i < c.mRequests.size(); ++i) {
            system.GetScript()->DoLuaString(TString::Format("Spawn(%f)", c.mRequests[i]).CStr());
            EXPECT_EQ(system.GetParticleCount(), c.mLive[i]) << c.mBudget << " request " << i;
        }
        EXPECT_NEAR(system.GetSpawnCredit(), c.mCredit, 1e-5f) << c.mBudget;
        // Create runs once per Spawn request, not once per particle, even when the request makes
        // none, as with a budget of 0.
        EXPECT_EQ(Number(system, "created"), static_cast<double>(c.mRequests.size()));
    }
}

TEST_F(LuaParticleSystemTest, NewParticlesTakeTheDefaultsThenTheInitStream)
{
    TLuaParticleSystem system;
    // pTag is reserved before SetNumParticles so that the record grows to 11 floats, with pTag at
    // offset 10.
    ASSERT_TRUE(system.Load("pTag = Allocate(1); SetNumParticles(3); pTag:Init(7); pPosition:Init(Vec2(3, 4) * 2)"));
    EXPECT_EQ(system.GetInitStream().size(), 10u);
    system.CreateParticles(1);
    const float* p = Live(system).at(0);
    const std::vector<float> record(p, p + 11);
    EXPECT_EQ(record, (std::vector<float>{6, 8, 0, -1, 1, 1, 1, 1, 1, 0, 7}));
}

TEST_F(LuaParticleSystemTest, GravityAddsItsRateScaledToEachUpdate)
{
    TLuaParticleSystem system;
    ASSERT_TRUE(system.Load("SetUpGravity(300); pPosition:Anim(pPosition + fTimeScale(pVelocity)); SetNumParticles(4)"));
    EXPECT_EQ(Number(system, "kBlendMode"), 0); // a text, not a number
    system.CreateParticles(1);
    float* p = Live(system).at(0);
    // Each update is 20 ms: the velocity gains 300 * 0.02 = 6, and the position then moves by the
    // new velocity times 0.02. So the position goes to 0.12, then 0.12 + 0.24 = 0.36, then 0.36 +
    // 0.36 = 0.72.
    const float expected[][3] = {{6, 0.12f}, {12, 0.36f}, {18, 0.72f}};
    for (const auto& e : expected) {
        system.Update(20);
        EXPECT_FLOAT_EQ(p[11], e[0]);
        EXPECT_NEAR(p[1], e[1], 1e-5f);
        EXPECT_EQ(p[10], 0.0f);
    }
}

TEST_F(LuaParticleSystemTest, FadeWalksItsKeyframesAndHoldsTheLast)
{
    TLuaParticleSystem system;
    ASSERT_TRUE(system.Load("pLife = Allocate(1); SetNumParticles(2); pLife:Anim(pLife + fAge());"
                            "pColor:Anim(fAlpha(Color(1, 0.5, 0.25, 1), fFade(pLife, 1, 1000, 0)))"));
    system.CreateParticles(1);
    const float* p = Live(system).at(0);
    // pLife grows before the fade reads it, so the first 250 ms already give 1 - 250/1000 = 0.75.
    // The fifth update takes pLife to 1250, past the last keyframe, and alpha stays at 0 instead
    // of going below it.
    const float alphas[] = {0.75f, 0.5f, 0.25f, 0.0f, 0.0f};
    for (float alpha : alphas) {
        system.Update(250);
        EXPECT_FLOAT_EQ(p[8], alpha);
        EXPECT_FLOAT_EQ(p[5], 1.0f);
        EXPECT_FLOAT_EQ(p[6], 0.5f);
        EXPECT_FLOAT_EQ(p[7], 0.25f);
    }
}

TEST_F(LuaParticleSystemTest, ExpiredParticlesReturnToTheFrontOfTheFreeList)
{
    TLuaParticleSystem system;
    ASSERT_TRUE(system.Load("pLife = Allocate(1); SetNumParticles(3); pLife:Anim(pLife + fAge());"
                            "Anim(fExpire(fGreater(pLife, 500)))"));
    system.CreateParticles(2);
    const std::vector<float*> first = Live(system);
    system.Update(300);
    EXPECT_EQ(system.GetParticleCount(), 2);
    system.CreateParticles(1);
    // The newest particle heads the active list. Made after the first 300 ms, it has reached 300
    // when the older two reach 600 and pass the limit of 500.
    float* young = Live(system).at(0);
    system.Update(300);
    EXPECT_EQ(Live(system), std::vector<float*>{young});
    // The last particle to expire is the first reused, starting afresh.
    system.CreateParticles(1);
    // The walk meets first[0] and then first[1], and each expired record goes to the front of the
    // free list, which leaves first[1] at its head.
    EXPECT_EQ(Live(system).at(0), first.at(1));
    EXPECT_EQ(Live(system).at(0)[10], 0.0f);
}

TEST_F(LuaParticleSystemTest, ParticlesPerSecondCarriesTheRemainder)
{
    TLuaParticleSystem system;
    // 10 particles a second over 250 ms is 2.5 a call: 2 with 0.5 kept, then 3 with nothing kept,
    // and so on.
    ASSERT_TRUE(system.Load("NewParticleGenerator(); counts = '';"
                            "for i = 1, 4 do counts = counts .. ParticlesPerSecond(10, 250) end;"
                            "paused = ParticlesPerSecond(0, 250); after = ParticlesPerSecond(10, 250);"
                            "timeout = NewTimeout(1); t1 = timeout(0.6); t2 = timeout(0.6); t3 = timeout(0.6)"));
    lua_getglobal(State(system), "counts");
    EXPECT_STREQ(lua_tostring(State(system), -1), "2323");
    lua_pop(State(system), 1);
    // A rate of 0 spawns nothing and leaves the generator working.
    EXPECT_EQ(Number(system, "paused"), 0);
    EXPECT_EQ(Number(system, "after"), 2);
    // A timeout reports true only on the call after its time ran out.
    for (const char* name : {"t1", "t2", "t3"}) {
        lua_getglobal(State(system), name);
        // The calls add up to 0.6, 1.2 and 1.8 against a limit of 1: the second crosses it but
        // still reports false, and the third reports true.
        EXPECT_EQ(lua_toboolean(State(system), -1) != 0, std::string(name) == "t3") << name;
        lua_pop(State(system), 1);
    }
}

TEST_F(LuaParticleSystemTest, UnknownTypeNameIsReportedAsTextAndCompilesNothing)
{
    TLuaParticleSystem system;
    // An unknown type does not make Load fail; Init just adds nothing to the stream. The second
    // name carries a quote and a Lua statement, which would set Injected if the name were pasted
    // into script text.
    ASSERT_TRUE(system.Load("Init(CreateValue('nosuch', {1, Vec2(1, 2)}));"
                            "Init(CreateValue(\"x');Injected=1;--\", {1}))"));
    EXPECT_TRUE(system.GetInitStream().empty());
    EXPECT_TRUE(Logged("Type not found: nosuch"));
    EXPECT_TRUE(Logged("Type not found: x');Injected=1;--"));
    EXPECT_TRUE(IsNil(system, "Injected"));
}

TEST_F(LuaParticleSystemTest, ValueFunctionsAreReadWholeAndByComponent)
{
    TLuaParticleSystem system;
    FPush<TVec2> wind(TVec2(3, 4));
    // Registered before Load because the script looks Wind up as it runs. Used whole it fills both
    // floats of pPosition; Wind[2] is the second component, 4, counting from 1 as Lua does.
    EXPECT_EQ(system.AddFunction("Wind", &wind), -1);
    EXPECT_EQ(wind.mName, TString("Wind"));
    ASSERT_TRUE(system.Load("SetNumParticles(1); pPosition:Init(Wind); pScale:Init(Wind[2])"));
    system.CreateParticles(1);
    const float* p = Live(system).at(0);
    EXPECT_EQ(p[0], 3.0f);
    EXPECT_EQ(p[1], 4.0f);
    EXPECT_EQ(p[4], 4.0f);
}

TEST_F(LuaParticleSystemTest, RendererOptionsAndReset)
{
    TLuaParticleSystem system;
    ASSERT_TRUE(system.Load("SetBlendMode(kBlendAdditiveAlpha); SetNumParticles(5); pExtra = Allocate(2); Done()"));
    EXPECT_EQ(static_cast<T2dParticleRenderer*>(system.GetRenderer())->mBlendMode, 2);
    EXPECT_FALSE(system.IsDone()); // Load clears it after the script ran
    ASSERT_TRUE(system.Load("Done()"));
    system.CreateParticles(2);
    // Registering again also resets the system: particles, capacity and Init stream go, and the 2
    // floats of pExtra are given back.
    system.RegisterScriptFunctions();
    EXPECT_EQ(system.GetParticleCount(), 0);
    EXPECT_EQ(system.GetCollection()->mCapacity, 0);
    EXPECT_EQ(system.mComponentCount, 10);
    EXPECT_TRUE(system.GetInitStream().empty());
}

TEST_F(LuaParticleSystemTest, MembersAllocatedAfterTheBudgetStayOutsideTheRecords)
{
    TLuaParticleSystem system;
    // SetNumParticles fixes the record at 10 floats, so pLate at offset 10 lies past its end. Load
    // still succeeds; the write is refused when a particle is created.
    ASSERT_TRUE(system.Load("SetNumParticles(2); pLate = Allocate(4); pLate:Init(Color(1, 2, 3, 4));"
                            "pPosition:Init(Vec2(5, 6))"));
    system.CreateParticles(2);
    for (const float* p : Live(system)) {
        EXPECT_EQ(p[0], 0.0f); // the stream stopped at the refused write
    }
    EXPECT_TRUE(Logged("Particle assignment outside the particle's 10 floats at offset 10"));
    EXPECT_FALSE(system.Load("fx/missing.lua"));
    ASSERT_TRUE(system.Load("SetNumParticles(-3)"));
    EXPECT_EQ(system.GetCollection()->mCapacity, 0);
    EXPECT_TRUE(Logged("Particle budget -3 refused"));
}

TEST_F(LuaParticleSystemTest, ScriptFilesLoadOrFailCleanly)
{
    mFolder.Write("fx/good.lua", "SetNumParticles(7)\nfunction Update(s) seconds = s end\n");
    mFolder.Write("fx/bad.lua", "SetNumParticles(\n");
    TLuaParticleSystem system;
    ASSERT_TRUE(system.Load(("::" + mFolder / "fx/good.lua").c_str()));
    EXPECT_EQ(system.mFolder, TString(("::" + mFolder / "fx/").c_str()));
    EXPECT_EQ(system.GetCollection()->mCapacity, 7);
    system.Update(20);
    // Update takes milliseconds from C++ and hands the script seconds.
    EXPECT_DOUBLE_EQ(Number(system, "seconds"), 0.02);
    EXPECT_FALSE(system.Load(("::" + mFolder / "fx/bad.lua").c_str()));
    EXPECT_TRUE(Logged("does not compile"));
}

TEST_F(LuaParticleSystemTest, OneSharedScriptKeepsEachSystemsUpdate)
{
    // Set before the systems are constructed, so that both get the same script.
    SetConfig("lpsonescript", "1");
    auto first = std::make_unique<TLuaParticleSystem>();
    auto second = std::make_unique<TLuaParticleSystem>();
    ASSERT_EQ(first->GetScript(), second->GetScript());
    EXPECT_EQ(second->mId, first->mId + 1);
    ASSERT_TRUE(first->Load("SetNumParticles(4); function Update(s) CreateParticles(1); a = (a or 0) + 1 end"));
    // Both scripts define a global Update in one Lua state, where the second would replace the
    // first. Each system's function is therefore kept under Update followed by its id.
    ASSERT_TRUE(second->Load("SetNumParticles(4); function Update(s) CreateParticles(2); b = (b or 0) + 1 end"));
    first->Update(20);
    second->Update(20);
    EXPECT_EQ(first->GetParticleCount(), 1);
    EXPECT_EQ(second->GetParticleCount(), 2);
    EXPECT_EQ(Number(*first, "a"), 1);
    EXPECT_EQ(Number(*first, "b"), 1);
    const std::string secondUpdate = "Update" + std::to_string(second->mId);
    EXPECT_FALSE(IsNil(*first, secondUpdate.c_str()));
    // Destroying a system removes its own Update global, while the shared state lives on for the
    // first system.
    second.reset();
    EXPECT_TRUE(IsNil(*first, secondUpdate.c_str()));
    first->Update(20);
    EXPECT_EQ(Number(*first, "a"), 2);
    EXPECT_EQ(first->GetParticleCount(), 2);
}
