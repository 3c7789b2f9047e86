// The metrics handlers' block protocol, as the game-state store drives it.
#include "core/platform/application.h"
#include "core/platform/gamestate.h"
#include "core/platform/winplatform.h"
#include "core/services/foreglancehandler.h"
#include "core/services/postmetricshandler.h"
#include "metricsfixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

constexpr unsigned kMinute = 60000;

using Keys = std::vector<std::pair<const char*, const char*>>;

class MetricsHandlerTest : public MetricsTest {
protected:
    // A handler set up as start-up does, with minutes carried from earlier
    // runs in the timer file.
    void Create(unsigned carriedMinutes = 0)
    {
        // With 0 no timer file is written, and one already in the folder stays. Otherwise the
        // total goes out lowest byte first: 10 minutes are 600000 ms, or 0x927C0, and give the
        // bytes C0 27 09 00.
        if (carriedMinutes) {
            const uint32_t total = carriedMinutes * kMinute;
            const char bytes[4] = {static_cast<char>(total), static_cast<char>(total >> 8),
                static_cast<char>(total >> 16), static_cast<char>(total >> 24)};
            mFolder.Write("user/time.dat", std::string(bytes, 4));
        }
        mHandler.reset(TPostMetricsHandler::Create());
        EXPECT_FALSE(mHandler->SetState("commondatadir", (mFolder / "common").c_str()));
        // This key makes the handler active. It answers false to both folder keys, which leaves
        // them to others as well.
        EXPECT_FALSE(mHandler->SetState("userdatadir", User().c_str()));
    }

    // Offers the keys in order; the answers in order.
    std::vector<bool> Send(const Keys& keys)
    {
        std::vector<bool> taken;
        for (const auto& [key, value] : keys)
            taken.push_back(mHandler->SetState(key, value));
        return taken;
    }

    // Shutdown as the store does it: close, then delete.
    void Shutdown()
    {
        mHandler->Close();
        mHandler.reset();
    }

    // The rows before the system report.
    Rows GameRows()
    {
        Rows rows = ReadRows();
        EXPECT_GE(rows.size(), 3u);
        // With the double's default answer the report has three rows. The check for fewer keeps
        // the unsigned subtraction from wrapping round.
        rows.resize(rows.size() >= 3 ? rows.size() - 3 : 0);
        return rows;
    }

    // Drops name, date, time and seconds; the row must have at least these four fields.
    static Row Values(const Row& row) { return Row(row.begin() + 4, row.end()); }

    std::unique_ptr<TMetricsGameStateHandler> mHandler;
};

TEST_F(MetricsHandlerTest, TheProtocolTakesBlocksAndLeavesPlainKeys)
{
    Create();
    struct Case {
        const char* key;
        const char* value;
        bool taken;
    };
    // An end key counts only while a block is open. Inside one, unknown keys and further begin
    // keys are swallowed without effect, so "nested begins" leaves no row. A count of 0 minutes is
    // refused with an error row, yet its block is still taken up to the end key, so that its
    // contents don't leak out as plain keys.
    const Case cases[] = {
        {"end-status", "idle end keys are plain keys", false},
        {"SessionTime", "1", false},
        {"begin-status", "Status", true},
        {"add-state", "SessionTime", true},
        {"unknown", "swallowed inside a block", true},
        {"begin-session", "nested begins are swallowed", true},
        {"end-status", "Status", true},
        {"outputfile", "metrics.txt", false},
        {"begin-elapsed(0)", "Broken", true},
        {"add-value", "skipped", true},
        {"end-elapsed(0)", "Broken", true},
        {"LastLevel", "4", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mHandler->SetState(c.key, c.value), c.taken) << c.key;
    Shutdown();
    const Rows rows = GameRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (Row{"Status", "09.01.2010", "08:05:03", "0", "1"}));
    EXPECT_EQ(rows[1], (Row{"TForeglanceHandlerError", "09.01.2010", "08:05:03", "0",
                           "Incorrect time value in: begin-elapsed(0)"}));
    EXPECT_NE(Raw().find(",\"Incorrect time value in: begin-elapsed(0)\"\r\n"), std::string::npos);
}

TEST_F(MetricsHandlerTest, StatusValuesAreReadWhenTheBlockEnds)
{
    Create();
    // Send leaves the block open. "Never" names a state that is not set, and its column comes out
    // empty like that of the empty value.
    Send({{"LastLevel", "3"}, {"LevelPlayTime", "1"}, {"begin-status", "LevelDone"}, {"add-state", "LastLevel"},
        {"add-timer", "LevelPlayTime"}, {"add-value", ""}, {"add-value", "fixed"}, {"add-state", "Never"}});
    // Keys inside the block reach no plain handling.
    AdvanceManualTime(2500);
    // Swallowed by the open block, so the stored level stays 3 and the row below shows 3. Time
    // spent inside the block does count: 2500 ms make both the stamp and the timer column read 2.
    mHandler->SetState("LastLevel", "inside");
    mHandler->SetState("end-status", "LevelDone");
    EXPECT_FALSE(mHandler->SetState("LastLevel", "5"));
    // The end key's value need not repeat the block's name.
    Send({{"begin-status", "Again"}, {"add-state", "LastLevel"}, {"end-status", ""}});
    Shutdown();
    const Rows rows = GameRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (Row{"LevelDone", "09.01.2010", "08:05:03", "2", "3", "2", "", "fixed", ""}));
    EXPECT_EQ(Values(rows[1]), (Row{"5"}));
    EXPECT_NE(Raw().find("LevelDone,09.01.2010,08:05:03,2,3,2,\"\",\"fixed\",\"\"\r\n"), std::string::npos);
}

TEST_F(MetricsHandlerTest, SessionBlocksAreWrittenOnceAtShutdownByName)
{
    Create();
    // The blocks arrive as Zeta, Alpha, Alpha. The two Alpha blocks join into one row, a1 before
    // a2, and the rows come out sorted by name, not in order of arrival.
    Send({{"begin-session", "Zeta"}, {"add-value", "z"}, {"end-session", ""}, {"begin-session", "Alpha"},
        {"add-value", "a1"}, {"end-status", "any end key closes"}, {"begin-session", "Alpha"}, {"add-value", "a2"},
        {"end-session", ""}});
    EXPECT_FALSE(std::filesystem::exists(User() + "/metrics.txt"));
    Shutdown();
    const Rows rows = GameRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "Alpha");
    EXPECT_EQ(Values(rows[0]), (Row{"a1", "a2"}));
    EXPECT_EQ(rows[1][0], "Zeta");
}

TEST_F(MetricsHandlerTest, ElapsedBlocksFallDueOnceOverAllRuns)
{
    const Keys progress = {{"begin-elapsed(15)", "Progress-15"}, {"add-state", "LastLevel"},
        {"add-timer", "LevelPlayTime"}, {"end-elapsed(15)", "Progress-15"}};
    struct Case {
        const char* name;
        unsigned carried;
        unsigned rows;
    };
    // A block is due by total play time. With 20 minutes carried the 15-minute mark lies in an
    // earlier run, so no row follows; with 10 carried it falls 5 minutes into this one.
    for (const Case& c : {Case{"written in an earlier run", 20, 0}, Case{"falls due in this run", 10, 1}}) {
        std::filesystem::remove(User() + "/metrics.txt");
        SetManualTime(1000);
        Create(c.carried);
        // The keys are swallowed even when the block's time has gone by, so the sender sees no
        // difference.
        EXPECT_EQ(Send(progress), std::vector<bool>(4, true)) << c.name;
        // Set after the block was closed, yet the row shows them: states and timers are read when
        // the row is written.
        Send({{"LastLevel", "7"}, {"LevelPlayTime", "1"}});
        // One millisecond short of the mark: 10 minutes and 299999 ms.
        AdvanceManualTime(5 * kMinute - 1);
        mHandler->QueryPause();
        EXPECT_FALSE(std::filesystem::exists(User() + "/metrics.txt")) << c.name;
        AdvanceManualTime(1);
        mHandler->QueryPause();
        // More queries after the one that wrote the row must not write it again.
        mHandler->GetState("anything", "");
        mHandler->QueryMuteGame();
        Shutdown();
        const Rows rows = GameRows();
        ASSERT_EQ(rows.size(), c.rows) << c.name;
        if (c.rows) {
            // 900 is the total of 15 minutes in seconds; 300 is the timer, which ran only for the
            // 5 minutes of this run.
            EXPECT_EQ(rows[0], (Row{"Progress-15", "09.01.2010", "08:05:03", "900", "7", "300"}));
        }
        // The play time goes on to the next run.
        EXPECT_EQ(TimeFile(), (c.carried + 5) * kMinute) << c.name;
    }
}

TEST_F(MetricsHandlerTest, ElapsedBlocksNotYetDueAreDroppedAtShutdown)
{
    Create();
    // A blank before the number is accepted, as no error row appears, and the end key works
    // without the number.
    Send({{"begin-elapsed( 30)", "Progress-30"}, {"add-value", "x"}, {"end-elapsed", ""}});
    AdvanceManualTime(29 * kMinute);
    Shutdown();
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"DxInfo", "DxDiagNames", "DxDiag"}));
}

TEST_F(MetricsHandlerTest, ABlockThatFallsDueWhileOpenIsWrittenWhole)
{
    Create(10);
    // 10 carried minutes plus 6 pass the 15-minute mark before the block opens, so it is overdue
    // from its first key. It still waits for its end key, or the row would lack values.
    AdvanceManualTime(6 * kMinute);
    Send({{"begin-elapsed(15)", "Progress-15"}, {"add-value", "first"}, {"add-value", "second"},
        {"end-elapsed(15)", ""}});
    mHandler->QueryPause();
    mHandler->QueryPause();
    Shutdown();
    const Rows rows = GameRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Values(rows[0]), (Row{"first", "second"}));
}

TEST_F(MetricsHandlerTest, PlainKeysDriveTimersOfTheirName)
{
    Create();
    EXPECT_FALSE(mHandler->SetState("SessionTime", "1"));
    AdvanceManualTime(1234);
    EXPECT_EQ(mHandler->GetState("elapsed-time SessionTime", "fallback"), "        1234");
    // The handler stores the plain value but doesn't answer for it; only keys with the
    // elapsed-time prefix get an answer from it.
    EXPECT_EQ(mHandler->GetState("SessionTime", "fallback"), "fallback");
    EXPECT_EQ(mHandler->GetMetricsFile().GetStateValue("SessionTime"), "1");
    EXPECT_FALSE(mHandler->QueryRestartMode());
    EXPECT_FALSE(mHandler->QueryJumpToMenu());
    EXPECT_FALSE(mHandler->QueryMuteGame());
    EXPECT_FALSE(mHandler->QueryPause());
}

TEST_F(MetricsHandlerTest, BlocksBeforeTheFolderAreDroppedUnread)
{
    // Created directly and without Create(), so the handler has no data folder yet.
    mHandler.reset(TForeglanceHandler::Create());
    Send({{"begin-status", "Early"}, {"add-value", "x"}, {"end-status", ""}, {"begin-elapsed(1)", "Soon"},
        {"end-elapsed", ""}});
    // Two minutes are past the one-minute mark, but without a folder the elapsed block is kept
    // back. The status block gets no such wait and is lost.
    AdvanceManualTime(2 * kMinute);
    mHandler->QueryPause();
    EXPECT_FALSE(mHandler->SetState("userdatadir", User().c_str()));
    // Active now: the elapsed block that waited is written.
    mHandler->QueryPause();
    Shutdown();
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Soon", "DxInfo", "DxDiagNames", "DxDiag"}));
}

} // namespace

namespace {

TEST_F(MetricsTest, TheSettingsChooseTheHandler)
{
    struct Case {
        const char* foreglance;
        const char* postmetrics;
        bool written;
    };
    // Either setting at "1" is enough for a metrics handler; a null leaves that setting untouched
    // in its turn.
    const Case cases[] = {{"1", "1", true}, {nullptr, "1", true}, {"1", "0", true}, {"0", nullptr, false}};
    for (const Case& c : cases) {
        std::filesystem::remove_all(User());
        std::filesystem::create_directories(User());
        if (c.foreglance)
            SetConfig("foreglance", c.foreglance);
        if (c.postmetrics)
            SetConfig("postmetrics", c.postmetrics);
        TCurrentFolder current(std::filesystem::current_path());
        TApplication* application = new TApplication(new TWinPlatform("--multiple", 1, true));
        TGameState* state = TGameState::Instance();
        state->SetState("userdatadir", User().c_str());
        state->SetState("begin-status", "Row");
        state->SetState("add-value", "x");
        state->SetState("end-status", "");
        // The report is written at shutdown, so the files are complete only once the application
        // is gone.
        delete application;

        const std::string label =
            std::string(c.foreglance ? c.foreglance : "-") + (c.postmetrics ? c.postmetrics : "-");
        // time.dat shows whether a metrics handler ran at all; without one the folder stays empty.
        EXPECT_EQ(std::filesystem::exists(User() + "/time.dat"), c.written) << label;
        if (c.written)
            EXPECT_EQ(RowNames(), (std::vector<std::string>{"Row", "DxInfo", "DxDiagNames", "DxDiag"})) << label;
        else
            EXPECT_TRUE(std::filesystem::is_empty(User())) << label;
    }
}

} // namespace
