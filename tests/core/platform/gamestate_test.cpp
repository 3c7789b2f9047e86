/*
 * Checks the game-state store from three sides: direct calls, handlers added to it, and Lua
 * scripts calling the functions it registers. A recording handler writes the pairs it is offered,
 * the pause questions and its own deletion into a list owned by the test, so the order of calls
 * can be compared as strings. That list must outlive the store, which deletes its handlers when it
 * is destroyed. The sound manager pointer and the file index are global, so the tests that set
 * them reset them at their end.
 */
#include "core/platform/filesystem.h"
#include "core/platform/gamestate.h"
#include "core/script/auxlib.h"
#include "core/script/lua.h"
#include "core/sound/soundmanager.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A handler that records what it is offered and answers as told.
class TRecordingHandler : public TGameStateHandler {
public:
    TRecordingHandler(std::vector<std::string>& journal, const char* name, bool takes = false)
        : mJournal(journal), mName(name), mTakes(takes)
    {
    }
    // The suffix records whether the handler had already been closed when it was deleted. The
    // journal is held by reference and must still exist at this point.
    ~TRecordingHandler() override { mJournal.push_back(mName + " deleted" + (IsClosed() ? " closed" : "")); }

    bool SetState(const TString& key, const TString& value) override
    {
        mJournal.push_back(mName + " " + key.CStr() + "=" + value.CStr());
        return mTakes;
    }
    // Adding the name to the incoming value makes the result show which handlers ran and in which
    // order.
    TString GetState(const TString&, const TString& value) override { return value.Concat(mName.c_str()); }
    bool QueryPause() override
    {
        mJournal.push_back(mName + " asked");
        return mPause;
    }
    bool QueryMuteGame() override { return mMute; }

    std::vector<std::string>& mJournal;
    std::string mName;
    bool mTakes;
    bool mPause = false;
    bool mMute = false;
};

} // namespace

TEST(GameState, CountersAndOrdinaryKeys)
{
    TGameState store;
    // The text given with a "++" key does not matter: "7", "" and "x" each add one, which leaves
    // "3" under the name without the signs.
    for (const char* value : {"7", "", "x"})
        store.SetState("++Games", value);
    EXPECT_STREQ(store.GetState("Games").CStr(), "3");
    // A single plus is part of an ordinary key, so this neither counts nor touches "Games".
    store.SetState("+Games", "5");
    EXPECT_STREQ(store.GetState("+Games").CStr(), "5");
    EXPECT_STREQ(store.GetState("Games").CStr(), "3");
    store.SetIntState("level", -4);
    EXPECT_STREQ(store.GetState("level").CStr(), "-4");
    EXPECT_STREQ(store.GetState("never").CStr(), "");
}

TEST(GameState, HandlersInOrder)
{
    std::vector<std::string> journal;
    {
        // The store lives in an inner block so that its destruction writes to the journal before
        // the last check.
        TGameState store;
        auto* first = new TRecordingHandler(journal, "a", true);
        auto* second = new TRecordingHandler(journal, "b");
        store.AddHandler(first);
        store.AddHandler(second);

        // The first handler takes the pair: the second never sees it, the
        // store keeps it all the same. Counters are offered counted.
        store.SetState("score", "10");
        store.SetState("++plays", "");
        EXPECT_EQ(journal, (std::vector<std::string>{"a score=10", "a plays=1"}));
        // Reading passes the value through both handlers, even the one that takes pairs: "10"
        // becomes "10a", then "10ab".
        EXPECT_STREQ(store.GetState("score").CStr(), "10ab");

        journal.clear();
        EXPECT_FALSE(store.QueryPause());
        // The first query got two refusals, so both handlers were asked. Now "a" agrees and the
        // question stops there, which is why "b" has no second entry although it would agree too.
        second->mPause = true;
        first->mPause = true;
        EXPECT_TRUE(store.QueryPause());
        EXPECT_EQ(journal, (std::vector<std::string>{"a asked", "b asked", "a asked"}));
        EXPECT_FALSE(store.QueryRestartMode());
        EXPECT_FALSE(store.QueryJumpToMenu());
        // One handler saying yes is enough, even when an earlier one says no.
        second->mMute = true;
        EXPECT_TRUE(store.QueryMuteGame());
        journal.clear();
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"a deleted closed", "b deleted closed"}));
}

TEST(GameState, MuteLowersTheVolumeOnceAndRestoresIt)
{
    TSoundManager manager;
    TSoundManager::UseWithoutApplication(&manager);
    manager.SetMasterVolume(0.75f);
    std::vector<std::string> journal;
    {
        TGameState store;
        EXPECT_FALSE(store.QueryMuteGame());
        store.SetState("mute", "1");
        EXPECT_TRUE(store.QueryMuteGame());
        EXPECT_FLOAT_EQ(manager.GetGroupVolume(-1), 0.0f);
        // Muting twice must not save the 0 now in force as the volume to restore, or unmuting
        // would give 0 instead of 0.75.
        store.SetState("mute", "1");
        EXPECT_FLOAT_EQ(manager.GetGroupVolume(-1), 0.0f);
        store.SetState("mute", "0");
        EXPECT_FALSE(store.QueryMuteGame());
        EXPECT_FLOAT_EQ(manager.GetGroupVolume(-1), 0.75f);

        // A handler that takes "mute" leaves the volume alone.
        store.AddHandler(new TRecordingHandler(journal, "h", true));
        store.SetState("mute", "1");
        EXPECT_FLOAT_EQ(manager.GetGroupVolume(-1), 0.75f);
    }
    TSoundManager::UseWithoutApplication(nullptr);
}

TEST(GameState, PluginModules)
{
    TTempFolder folder;
    // "notindexed.mqmod" is not in this list, so Load can also be tried with a name the index does
    // not know.
    for (const char* name : {"testhandler.mqmod", "nodestroy.mqmod", "absent.mqmod"})
        SetFileLocation(name, (folder / name).c_str());
    folder.Write("testhandler.mqmod", "");
    folder.Write("nodestroy.mqmod", "");
    folder.Write("absent.mqmod", "");

    TDllGameState refused;
    EXPECT_FALSE(refused.Load("nodestroy.mqmod"));
    EXPECT_FALSE(refused.Load("absent.mqmod"));
    EXPECT_FALSE(refused.Load("notindexed.mqmod"));
    // After a refused load the object still answers: it takes no pair, hands values back unchanged
    // and does not ask for a pause.
    EXPECT_FALSE(refused.SetState("plugin:take", ""));
    EXPECT_STREQ(refused.GetState("plugin:read", "v").CStr(), "v");
    EXPECT_FALSE(refused.QueryPause());

    std::vector<std::string> journal;
    TGameState store;
    // Allocated with new because the store deletes the handlers it is given.
    auto* plugin = new TDllGameState;
    ASSERT_TRUE(plugin->Load("testhandler.mqmod"));
    store.AddHandler(plugin);
    store.AddHandler(new TRecordingHandler(journal, "!"));
    store.SetState("plugin:take", "1");
    store.SetState("plugin:read", "v");
    EXPECT_EQ(journal, (std::vector<std::string>{"! plugin:read=v"}));
    // The plug-in turns "v" into "v+plugin" and the recorder adds "!". For "other" the plug-in
    // answers NULL, which leaves the value as it was for the next handler.
    EXPECT_STREQ(store.GetState("plugin:read").CStr(), "v+plugin!");
    EXPECT_STREQ(store.GetState("other").CStr(), "!");
    EXPECT_TRUE(store.QueryPause());
    EXPECT_FALSE(store.QueryRestartMode());
    ClearFileIndex();
}

TEST(GameState, ScriptFunctions)
{
    TGameState store;
    lua_State* L = lua_open();
    store.RegisterScriptFunctions(L);
    const char kScript[] = "_SetState('mute', 1)\n"
                           "_SetState('++count', 'x')\n"
                           "count = GetState('count')\n"
                           "muted = QueryMuteGame()\n"
                           "restart = QueryRestartMode()\n"
                           "menu = QueryJumpToMenu()\n";
    // The size leaves out the zero that ends the array, which is not part of the script.
    ASSERT_EQ(luaL_loadbuffer(L, kScript, sizeof(kScript) - 1, "test"), 0);
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
    EXPECT_STREQ(store.GetState("mute").CStr(), "1");
    lua_getglobal(L, "count");
    EXPECT_STREQ(lua_tostring(L, -1), "1");
    // In Lua the number 0 counts as true, so the type is checked before the value: a script
    // testing a 0 with "if" would take the wrong branch.
    for (const auto& [name, expected] : {std::pair{"muted", 1}, {"restart", 0}, {"menu", 0}}) {
        lua_getglobal(L, name);
        EXPECT_TRUE(lua_isboolean(L, -1)) << name;
        EXPECT_EQ(lua_toboolean(L, -1), expected) << name;
    }
    // A missing argument is a script error, not a crash.
    const char kBad[] = "GetState()";
    ASSERT_EQ(luaL_loadbuffer(L, kBad, sizeof(kBad) - 1, "bad"), 0);
    EXPECT_NE(lua_pcall(L, 0, 0, 0), 0);
    lua_close(L);
}
