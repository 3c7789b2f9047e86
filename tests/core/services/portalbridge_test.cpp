// The portal bridge and its game-state handler over a socket pair, the test
// playing the host under the manual clock. The texts the game sent are
// reassembled by an independent reader (fixtures/portalrecords.py).
#include "core/platform/application.h"
#include "core/platform/gamestate.h"
#include "core/platform/settings.h"
#include "core/platform/winplatform.h"
#include "core/services/portalbridge.h"
#include "core/sound/soundmanager.h"
#include "port/host/fakehost.h"
#include "port/system/systemtime.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The message number that carries the host's notices, with their kind in the first word, and also
// the records of the game's texts.
constexpr uint32_t kUserMessage = 0x400;

const std::string kLoadBroadcast = "LoadBroadcast(\"<data><percentcomplete>100</percentcomplete></data>\")";
const std::string kSessionReady = "SessionReady(\"<data></data>\")";
const std::string kGameEnd = "GameEnd(\"<gamedata></gamedata>\")";

// One text as the host reassembled it, with the records it took.
using Texts = std::vector<std::pair<int, std::string>>;

class PortalBridgeTest : public ::testing::Test {
protected:
    // The order matters: the channel is open and child mode set before the application and its
    // window are built on the platform, and the portal handlers are in place before the command
    // line reaches the store, so that they can take their switches from it.
    void Start(const std::string& switches)
    {
        SetManualTime(1000000);
        mHost = std::make_unique<TFakeHost>();
        const std::string commandLine = "--multiple " + switches;
        mPlatform = new TWinPlatform(commandLine.c_str(), 1, true);
        // substr(5) drops the switch's own five characters and passes on only the channel part. A
        // failed assertion leaves Start, not the test that called it.
        ASSERT_TRUE(mPlatform->OpenHostChannel(mHost->WndSwitch().substr(5).c_str()));
        mHost->HandOver();
        mPlatform->mChildMode = true;
        mApplication = new TApplication(mPlatform);
        ASSERT_TRUE(mPlatform->CreateMainWindow());
        mApplication->InitSound();
        // Installation follows this list and not the order of the switches; the letter after the
        // dash picks the handler.
        for (const char* portal : {"-msn", "-zylom", "-aol"}) {
            if (switches.find(portal) == std::string::npos)
                continue;
            if (portal[1] == 'm')
                InstallMsnPortalHandler();
            else if (portal[1] == 'z')
                InstallZylomPortalHandler();
            else
                InstallAolPortalHandler();
        }
        State()->SetState("cmdline", commandLine.c_str());
    }

    void TearDown() override
    {
        delete mApplication;
        // SystemModeNamesTheHost calls TearDown itself, and the framework calls it again; deleting
        // a null pointer does nothing.
        mApplication = nullptr;
        UseRealTime();
        ClearSettings();
    }

    TGameState* State() { return TGameState::Instance(); }

    void Set(const char* key, const char* value) { State()->SetState(key, value); }

    // Pump turns until the game is idle; what the host posted before is
    // handled on the way.
    void Pump()
    {
        TPlatformEvent event;
        // The limit turns a game that keeps producing events into a failed test instead of an
        // endless loop.
        for (int i = 0; i < 100; ++i) {
            mApplication->GetNextEvent(event);
            if (event.type == kEventIdle)
                return;
        }
        FAIL() << "the game never went idle";
    }

    // The texts the game sent since the last call, read by the Python reader.
    Texts HostTexts()
    {
        // Reading takes the records from the host, so each text is seen once. They are encoded
        // into bytes again because the script reads them from a file.
        const std::vector<THostRecord> records = mHost->Read();
        std::string bytes;
        for (const THostRecord& record : records) {
            uint8_t encoded[kHostRecordSize];
            EncodeHostRecord(record, encoded);
            bytes.append(reinterpret_cast<const char*>(encoded), sizeof(encoded));
        }
        const std::string file = mFolder.Write("records.bin", bytes);
        const std::string command = std::string(MQ_PYTHON) + " " + MQ_SERVICES_FIXTURES + "/portalrecords.py " + file;
        Texts texts;
        FILE* reader = popen(command.c_str(), "r");
        if (!reader) {
            ADD_FAILURE() << "cannot run " << command;
            return texts;
        }
        char line[4096];
        // A line is the record count, a tab and the text. The buffer takes 4095 characters, well
        // above the longest text here of 339.
        while (std::fgets(line, sizeof(line), reader)) {
            std::string text(line);
            if (!text.empty() && text.back() == '\n')
                text.pop_back();
            const size_t tab = text.find('\t');
            texts.emplace_back(std::stoi(text.substr(0, tab)), text.substr(tab + 1));
        }
        EXPECT_EQ(pclose(reader), 0);
        return texts;
    }

    // Empties the host's records like HostTexts, so a second call returns only what was sent in
    // between.
    std::vector<std::string> HostMessages()
    {
        std::vector<std::string> messages;
        for (const auto& [records, text] : HostTexts())
            messages.push_back(text);
        return messages;
    }

    float MasterVolume() { return mApplication->GetSoundManager()->GetGroupVolume(-1); }

    TTempFolder mFolder;
    TCurrentFolder mCurrent{std::filesystem::current_path()};
    std::unique_ptr<TFakeHost> mHost;
    TWinPlatform* mPlatform = nullptr;
    TApplication* mApplication = nullptr;
};

TEST_F(PortalBridgeTest, MsnRunFromLoadingToTheEndOfAGame)
{
    Start("-msn");
    // Loading and readiness each hold the game until the host resumes it.
    mHost->Post(kUserMessage, 5, 0);
    Pump();
    EXPECT_EQ(HostMessages(), (std::vector<std::string>{kLoadBroadcast, kSessionReady}));
    EXPECT_FALSE(IsHostPaused());
    // Outside a session the bridge keeps the game silent.
    EXPECT_TRUE(IsPortalMuted());
    EXPECT_FLOAT_EQ(MasterVolume(), 0.0f);

    // The host starts a session; the first one asks for no restart.
    mHost->Post(kUserMessage, 7, 0);
    Pump();
    // Kind 7 starts a session; only a later one, with a session already under way, is taken as a
    // restart.
    EXPECT_FALSE(State()->QueryRestartMode());
    EXPECT_FALSE(IsPortalMuted());
    EXPECT_GT(MasterVolume(), 0.0f);

    AdvanceManualTime(3000);
    Set("breaknow", "1");
    EXPECT_EQ(HostMessages(), (std::vector<std::string>{"GameBreak(\"<data><breakpoint>1</breakpoint></data>\")"}));
    EXPECT_TRUE(State()->QueryPause());
    // The break holds the game clock and the engine's time.
    const unsigned engineTime = mApplication->GetTimer();
    AdvanceManualTime(20000);
    EXPECT_EQ(mApplication->GetTimer(), engineTime);
    mHost->Post(kUserMessage, 5, 0);
    Pump();
    EXPECT_FALSE(State()->QueryPause());

    Set("score", "1500");
    Set("gameover", "1");
    // The time is 3 although 23 seconds passed on the clock, because the 20 seconds of the break
    // don't count. The score key sends the broadcast; gameover sends the submission and the end.
    // No level was set, so the submission has no level element.
    EXPECT_EQ(HostMessages(), (std::vector<std::string>{
                                  "ScoreBroadcast(\"<game><score>1500</score><time>3</time></game>\")",
                                  "ScoreSubmit(\"<game><score>1500</score><time>3</time></game>\")",
                                  kGameEnd,
                              }));
    // The end of a game holds an MSN game just as loading, readiness and a break do.
    EXPECT_TRUE(IsHostPaused());
}

TEST_F(PortalBridgeTest, ZylomRunOffersARestartAfterTheCommercialInterval)
{
    Start("-zylom -com_interval=600");
    Pump();
    // Zylom hosts are not told about loading and are never waited for.
    EXPECT_EQ(HostMessages(), (std::vector<std::string>{kSessionReady}));
    EXPECT_FALSE(IsHostPaused());

    mHost->Post(kUserMessage, 7, 0);
    Pump();
    EXPECT_EQ(State()->GetState("restartbutton"), "0");
    // 600000 ms are exactly the 600 seconds of the switch, which is not yet enough; 601 is.
    AdvanceManualTime(600000);
    // Whole seconds must exceed the interval.
    EXPECT_EQ(State()->GetState("restartbutton"), "0");
    // A Zylom host is told of the break but the game runs on, and the break doesn't start the
    // interval anew.
    Set("breaknow", "1");
    EXPECT_FALSE(IsHostPaused());
    AdvanceManualTime(1000);
    EXPECT_EQ(State()->GetState("restartbutton"), "1");

    // No restart is offered before a level's score went out.
    Set("restartbutton", "1");
    Set("level", "3");
    Set("sublevel", "2");
    Set("score", "900");
    Set("gameover", "1");
    Set("restartbutton", "1");
    EXPECT_EQ(HostMessages(), (std::vector<std::string>{
                                  "GameBreak(\"<data><breakpoint>1</breakpoint></data>\")",
                                  "ScoreBroadcast(\"<game><score>900</score><time>601</time></game>\")",
                                  "ScoreSubmit(\"<game><score>900</score><time>601</time><level>3</level>"
                                  "<sublevel>2</sublevel></game>\")",
                                  kGameEnd,
                                  "Restart",
                              }));
    EXPECT_FALSE(IsHostPaused());
}

TEST_F(PortalBridgeTest, TextsAreCutIntoRecordsOfEightBytes)
{
    Start("-msn");
    mHost->Post(kUserMessage, 5, 0);
    Pump();
    // Takes the loading and readiness texts away, so that the raw read below finds only the end
    // text.
    HostTexts();

    // 32 characters and the terminating zero: five records, the last one
    // holding only the zero.
    SendGameEnd();
    // Read raw and not through HostTexts, because the words themselves are checked.
    const std::vector<THostRecord> records = mHost->Read();
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[4].mMessage, kUserMessage);
    EXPECT_EQ(records[4].mFirst, 0u);
    EXPECT_EQ(records[4].mSecond, 0u);
    // A record holds two 32-bit words of four characters each, lowest byte first: 47 61 6d 65 are
    // G, a, m, e.
    EXPECT_EQ(records[0].mFirst, 0x656d6147u); // "Game"

    // The end text has put the game on hold, and kind 5 releases it again.
    mHost->Post(kUserMessage, 5, 0);
    Pump();
    const std::string longMode(300, 'm');
    Set("gamemode", longMode.c_str());
    SendGameEnd();
    const std::string ready = "GameReady(\"<data><mode>" + longMode + "</mode></data>\")";
    // Length / 8 + 1 always leaves room for the terminating zero: 339 characters take 43 records,
    // and 32 take 5 although they fill four exactly.
    EXPECT_EQ(HostTexts(), (Texts{{static_cast<int>(ready.size() / 8 + 1), ready}, {5, kGameEnd}}));
}

TEST_F(PortalBridgeTest, ScoreBroadcastsAreSpacedByFiveSeconds)
{
    Start("-zylom");
    Pump();
    HostTexts();
    Set("score", "1");
    EXPECT_TRUE(HostTexts().empty()) << "no session runs yet";
    mHost->Post(kUserMessage, 7, 0);
    Pump();
    // The first score of the session goes out at once. The one 4999 ms later is dropped, not sent
    // afterwards, and at 5000 ms the next passes.
    Set("score", "2");
    AdvanceManualTime(4999);
    Set("score", "3");
    AdvanceManualTime(1);
    Set("score", "4");
    const std::vector<std::string> sent = HostMessages();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[0].find("<score>2</score>"), std::string::npos);
    EXPECT_NE(sent[1].find("<score>4</score>"), std::string::npos);
}

TEST_F(PortalBridgeTest, RestartAndMenuRequestsAreTakenOnce)
{
    Start("-msn");
    mHost->Post(kUserMessage, 5, 0);
    Pump();

    struct Step {
        int kind;
        bool restart;
        bool menu;
    };
    const Step steps[] = {
        {7, false, false}, // the first session after start-up
        {7, true, false},  // a second one is a restart
        {8, true, false},
        {1, false, true},
        {7, false, false}, // a session after the menu is no restart
        {7, true, false},
    };
    // Kind 8 asks for a restart and kind 1 for the menu. Leaving for the menu ends the session, so
    // the next kind 7 counts as a first one again.
    for (const Step& step : steps) {
        mHost->Post(kUserMessage, static_cast<uint32_t>(step.kind), 0);
        Pump();
        EXPECT_EQ(State()->QueryRestartMode(), step.restart) << "kind " << step.kind;
        EXPECT_EQ(State()->QueryJumpToMenu(), step.menu) << "kind " << step.kind;
        // The queries above took the requests with them, so asking a second time finds nothing.
        EXPECT_FALSE(State()->QueryRestartMode());
        EXPECT_FALSE(State()->QueryJumpToMenu());
    }
}

TEST_F(PortalBridgeTest, HostPausesAndMutes)
{
    Start("-msn");
    mHost->Post(kUserMessage, 5, 0);
    Pump();
    mHost->Post(kUserMessage, 7, 0);
    Pump();
    // Taken inside a session, where the bridge lets the sound through, to compare with after each
    // unmute.
    const float volume = MasterVolume();
    // Start-up has holds of its own, so only the difference is checked at the end.
    const unsigned pausedBefore = GetPortalPausedMilliseconds();

    struct Step {
        int kind;
        bool paused;
        bool muted;
    };
    // Kinds 5, 6, 9 and 10 each resume; 2 and 3 mute and unmute; unknown
    // kinds change nothing.
    const Step steps[] = {{4, true, true}, {5, false, false}, {4, true, true}, {6, false, false},
        {4, true, true}, {9, false, false}, {4, true, true}, {10, false, false}, {2, false, true},
        {11, false, true}, {3, false, false}, {0, false, false}};
    for (const Step& step : steps) {
        // Handed straight to the bridge, without records or a pump turn in between.
        OnHostMessage(step.kind);
        // Each hold lasts from its kind 4 to the next step, 100 ms later; the four holds make the
        // 400 ms below.
        AdvanceManualTime(100);
        EXPECT_EQ(IsHostPaused(), step.paused) << "kind " << step.kind;
        // A hold also mutes, and the resuming kinds lift that. Kind 11 leaves the mute of kind 2
        // in force, so mute doesn't depend on a hold.
        EXPECT_EQ(IsPortalMuted(), step.muted) << "kind " << step.kind;
        EXPECT_FLOAT_EQ(MasterVolume(), step.muted ? 0.0f : volume) << "kind " << step.kind;
        // The game's cursor gives way to the system's while the host holds the game.
        EXPECT_EQ(mPlatform->mCursorShown, !step.paused) << "kind " << step.kind;
    }
    EXPECT_EQ(GetPortalPausedMilliseconds() - pausedBefore, 400u);
}

TEST_F(PortalBridgeTest, TheGameMuteKeyIsTakenByTheBridge)
{
    Start("-zylom");
    Pump();
    const float volume = MasterVolume();
    Set("mute", "1");
    EXPECT_TRUE(IsPortalMuted());
    // The store reports the bridge's mute as its own, so the game sees one state.
    EXPECT_TRUE(State()->QueryMuteGame());
    EXPECT_FLOAT_EQ(MasterVolume(), 0.0f);
    Set("mute", "0");
    EXPECT_FALSE(State()->QueryMuteGame());
    EXPECT_FLOAT_EQ(MasterVolume(), volume);

    // The player's pause silences and, for Zylom hosts, is reported.
    HostTexts();
    Set("pause", "1");
    // Setting the same value again is not reported: three keys make two texts.
    Set("pause", "1");
    EXPECT_TRUE(IsPortalMuted());
    Set("pause", "0");
    EXPECT_EQ(HostMessages(), (std::vector<std::string>{"GamePause(\"<data>true</data>\")",
                                  "GamePause(\"<data>false</data>\")"}));
}

TEST_F(PortalBridgeTest, LoadPercentIsClamped)
{
    Start("-msn");
    SendLoadBroadcast(150);
    // For an MSN host a load broadcast puts the game on hold, so it is released before the next
    // one. Pump is not called here, which keeps the start-up texts out of the list.
    LeaveHostPause();
    SendLoadBroadcast(-3);
    LeaveHostPause();
    EXPECT_EQ(HostMessages(),
        (std::vector<std::string>{"LoadBroadcast(\"<data><percentcomplete>100</percentcomplete></data>\")",
            "LoadBroadcast(\"<data><percentcomplete>0</percentcomplete></data>\")"}));
}

TEST_F(PortalBridgeTest, HostOptionSendsNothingAndNeverPauses)
{
    Start("-pq=1 -msn");
    Pump();
    // With this switch a break neither sends a text nor stops the game, though the portal is MSN.
    Set("breaknow", "1");
    EXPECT_TRUE(mHost->Read().empty());
    EXPECT_FALSE(IsHostPaused());
    EXPECT_FALSE(State()->QueryPause());

    // The host's own pause still holds the game, and takes the mouse back.
    mPlatform->GetMainWindow().SetCapture();
    OnHostMessage(4);
    EXPECT_FALSE(mPlatform->GetMainWindow().HasCapture());
    EXPECT_TRUE(IsHostPaused());
}

TEST_F(PortalBridgeTest, SystemModeNamesTheHost)
{
    struct Case {
        const char* switches;
        const char* mode;
    };
    // With both -msn and -zylom the mode is msn, while -aol wins over -msn.
    for (const Case& c : {Case{"-msn", "msn"}, Case{"-zylom", "zylom"}, Case{"-msn -zylom", "msn"},
             Case{"-msn -aol", "aol"}, Case{"-aol", "aol"}}) {
        Start(c.switches);
        EXPECT_EQ(State()->GetState("systemmode"), c.mode) << c.switches;
        // Each case needs an application of its own, so the old one goes before the next Start.
        TearDown();
    }
}

TEST_F(PortalBridgeTest, WithoutTheIntervalNoRestartIsOffered)
{
    Start("-zylom");
    mHost->Post(kUserMessage, 7, 0);
    Pump();
    // 100000 seconds would exceed any usual interval, yet without the switch the offer stays off.
    AdvanceManualTime(100000000);
    EXPECT_EQ(State()->GetState("restartbutton"), "0");
}

TEST_F(PortalBridgeTest, OutsidePortalModeNothingHappens)
{
    Start("-aol");
    // Kind 4 would pause under the other two portals; with -aol alone it has no effect and adds no
    // paused time.
    mHost->Post(kUserMessage, 4, 0);
    Pump();
    Set("breaknow", "1");
    Set("mute", "1");
    EXPECT_TRUE(mHost->Read().empty());
    EXPECT_FALSE(IsHostPaused());
    EXPECT_EQ(GetPortalPausedMilliseconds(), 0u);
    EXPECT_TRUE(State()->QueryMuteGame()) << "the store mutes by itself";
}

TEST_F(PortalBridgeTest, HostRecordsReachTheWindowProcedure)
{
    Start("");
    // 1026 goes back to the host as it came; 1124 changes nothing.
    mHost->Post(0x402, 11, 22);
    mHost->Post(0x464, 1, 2);
    mHost->Post(kUserMessage, 42, 0);
    Pump();
    const std::vector<THostRecord> back = mHost->Read();
    // Only the first of the three records is answered, and with no portal installed the bridge
    // adds no texts of its own.
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].mMessage, 0x402u);
    EXPECT_EQ(back[0].mFirst, 11u);
    EXPECT_EQ(back[0].mSecond, 22u);
    // The kind of a user message is left in the store as decimal text under this key.
    EXPECT_EQ(State()->GetState("windowmessage"), "42");
}

TEST_F(PortalBridgeTest, ALostZylomHostEndsTheGameWithAQuit)
{
    Start("-zylom");
    Pump();
    mHost->Close();
    TPlatformEvent event;
    // The very next event must be the quit, so a single call is made instead of Pump, which looks
    // for the idle event.
    mApplication->GetNextEvent(event);
    EXPECT_EQ(event.type, kEventQuit);
}

} // namespace
