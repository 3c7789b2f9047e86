// The program killed with SIGKILL in the middle of a store operation: a
// checkpoint save, a profile change, a level's result with its medal. A
// forked child runs the operation over a user folder prepared by the test
// and dies before a chosen write or sync reaches the store's files; the next
// run opens the same folder and must find every profile, medal, reached
// level and the last checkpoint that was reported saved as they were, or
// the operation's changes whole. Whatever the killed run had told the
// player was stored, it reported through the pipe before going on, and the
// next run must find it.
#include "core/platform/log.h"
#include "tests/game/engine/killingvfs.h"
#include "tests/game/engine/shippedfixture.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using TRecords = std::map<std::string, std::string>;

// Ann's row as every run before the crash left it.
constexpr int kAnnReached = 3;
constexpr int kAnnMedals[] = {1, 7};
constexpr int kAnnStructures = 4;
constexpr int kAnnCareer = 2500;
constexpr int kBobReached = 1;

// Messages from the child, each a label and bytes, back to back.
class TChannel {
public:
    explicit TChannel(int fd) : mFd(fd) { }
    void Send(const std::string& label, const std::string& bytes) const
    {
        WriteText(label);
        WriteText(bytes);
    }

private:
    void WriteText(const std::string& text) const
    {
        const uint32_t length = static_cast<uint32_t>(text.size());
        if (write(mFd, &length, sizeof length) != sizeof length
            || write(mFd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            _exit(4);
    }

    int mFd;
};

struct TChildRun {
    bool mKilled = false;
    int mExitCode = -1;
    std::map<std::string, std::string> mMessages;
};

bool ReadText(int fd, std::string& text)
{
    uint32_t length = 0;
    if (read(fd, &length, sizeof length) != sizeof length)
        return false;
    text.resize(length);
    size_t done = 0;
    while (done < length) {
        const ssize_t got = read(fd, text.data() + done, length - done);
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

// The checkpoint records of a profile row, read as any SQLite client would
// (the values stay enciphered, which is enough to compare them).
TRecords CheckpointRecords(const std::string& database, int row)
{
    TRecords records;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        sqlite3_prepare_v2(db,
            "SELECT key, value FROM user_value WHERE slot = ?1 AND key LIKE 'checkpoint\\_%' ESCAPE '\\'", -1,
            &query, nullptr);
        sqlite3_bind_int(query, 1, row);
        while (query && sqlite3_step(query) == SQLITE_ROW) {
            const auto* value = static_cast<const char*>(sqlite3_column_blob(query, 1));
            records[reinterpret_cast<const char*>(sqlite3_column_text(query, 0))]
                = std::string(value ? value : "", static_cast<size_t>(sqlite3_column_bytes(query, 1)));
        }
        sqlite3_finalize(query);
    }
    sqlite3_close(db);
    return records;
}

std::string Keys(const TRecords& records)
{
    std::string keys;
    for (const auto& [key, value] : records)
        keys += key + "(" + std::to_string(value.size()) + ") ";
    return keys;
}

class CrashSafetyTest : public TShippedDataTest {
protected:
    static constexpr int kFrameMilliseconds = 125;
    // Kill points spread over an operation's writes and syncs.
    static constexpr int kSpread = 5;

    // Ann (row 0, current) with her medals, reached level, level records and
    // a checkpoint of level 1 taken 10 s in; Bob on row 1. The store is then
    // closed and its files kept as the state every run starts from.
    void SetUp() override
    {
        TShippedDataTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(Profiles().CreateProfile("Ann"));
        engine::CProfile& ann = *Profiles().GetCurrentProfile();
        ann.SetInt("reached", kAnnReached);
        for (int medal : kAnnMedals)
            ann.SetMedal(medal, true);
        ann.SetSbuilds(kAnnStructures);
        ann.SaveLevelRecord(1, 1000, 200, true);
        ann.SaveLevelRecord(2, 1500, 250, false);
        ASSERT_TRUE(Profiles().CreateProfile("Bob"));
        Profiles().GetCurrentProfile()->SetInt("reached", kBobReached);
        Profiles().SetCurrentProfile(Profiles().GetProfile(0));

        StartShippedLevel(1);
        RunFrames(80, kFrameMilliseconds);
        ASSERT_TRUE(StoreCheckpoint());
        mSavedBefore = CheckpointRecords(Database(), 0);
        ASSERT_FALSE(mSavedBefore.empty());

        CloseEngine();
        fs::create_directories(mFolder.Path() / "base");
        for (const fs::directory_entry& file : fs::directory_iterator(mFolder.Path() / "user"))
            fs::copy_file(file.path(), mFolder.Path() / "base" / file.path().filename());
    }

    void CloseEngine()
    {
        Engine().DetachAll();
        Engine().Shutdown();
        engine::ResetGameEngine();
    }

    std::string Database() const { return mFolder / "user/prefsdb.dat"; }

    // The level's checkpoint as leaving through the pause menu stores it.
    static bool StoreCheckpoint()
    {
        const bool saved = Engine().SaveCheckpoint();
        if (saved) {
            Profiles().GetCurrentProfile()->SetInt("checkpoint", 1);
            Profiles().GetCurrentProfile()->SetInt("checklevel", 0);
        }
        return saved;
    }

    // Puts the prepared user folder back and runs the body in a child whose
    // store files go through the killing layer. The body arms the layer
    // before its operation; killAt 0 lets it run to the end.
    TChildRun RunChild(int killAt, const std::function<void(int killAt, const TChannel&)>& body)
    {
        const fs::path user = mFolder.Path() / "user";
        fs::remove_all(user);
        fs::copy(mFolder.Path() / "base", user);
        int pipeEnds[2];
        TChildRun run;
        if (pipe(pipeEnds) != 0) {
            ADD_FAILURE() << "no pipe";
            return run;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(pipeEnds[0]);
            TKillingVfs::Install();
            Engine().Init();
            body(killAt, TChannel(pipeEnds[1]));
            _exit(HasFailure() ? 3 : 0);
        }
        close(pipeEnds[1]);
        std::string label, bytes;
        while (ReadText(pipeEnds[0], label) && ReadText(pipeEnds[0], bytes))
            run.mMessages[label] = bytes;
        close(pipeEnds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        run.mKilled = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        run.mExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    // Runs the operation to its end, then once killed before each of a
    // spread of its writes and syncs (the first two and the last two among
    // them), or before every one of them, checking the restarted store after
    // each against the run to the end and against what the killed run told.
    void KillThroughout(
        const std::function<void(int killAt, const TChannel&)>& body,
        const std::function<void(const TChildRun& dry, const TChildRun& killed)>& checkRestart,
        bool everyStep = false)
    {
        const TChildRun dry = RunChild(0, body);
        ASSERT_EQ(dry.mExitCode, 0);
        ASSERT_EQ(dry.mMessages.count("steps"), 1u);
        const int steps = std::stoi(dry.mMessages.at("steps"));
        ASSERT_GT(steps, 0);
        std::set<int> points{1, std::min(2, steps), std::max(1, steps - 1)};
        for (int part = 0; part <= kSpread; ++part)
            points.insert(1 + (steps - 1) * part / kSpread);
        for (int step = 1; everyStep && step <= steps; ++step)
            points.insert(step);
        for (int killAt : points) {
            std::printf("[ killed   ] before write or sync %d of %d\n", killAt, steps);
            SCOPED_TRACE("killed before write or sync " + std::to_string(killAt) + " of "
                + std::to_string(steps));
            const TChildRun run = RunChild(killAt, body);
            ASSERT_TRUE(run.mKilled) << "exit code " << run.mExitCode;
            Restart();
            checkRestart(dry, run);
            CloseEngine();
        }
    }

    // The program's next start over the same folder.
    void Restart()
    {
        fs::remove(mFolder.Path() / "log/logfile.txt");
        SetLogFolder((mFolder.Path() / "log").c_str(), true);
        Engine().Init();
        SetLogFolder(nullptr);
        EXPECT_EQ(mFolder.Read("log/logfile.txt").find("Preferences database"), std::string::npos)
            << mFolder.Read("log/logfile.txt");
    }

    // Ann's row holds what it held before the crash; the reached level is
    // the one given (a result may have raised it).
    void ExpectAnnIntact(int reached)
    {
        engine::CProfile* ann = Profiles().FindProfileByName("Ann");
        ASSERT_NE(ann, nullptr);
        EXPECT_EQ(ann->GetRow(), 0);
        EXPECT_EQ(ann->GetReachedLevel(), reached);
        for (int medal : kAnnMedals)
            EXPECT_TRUE(ann->HasMedal(medal)) << medal;
        EXPECT_EQ(ann->GetInt("sbuilds", 0), kAnnStructures);
        int score = 0, time = 0;
        bool quality = false;
        ann->GetLevelRecord(1, score, time, quality);
        EXPECT_EQ(score, 1000);
        EXPECT_EQ(time, 200);
        EXPECT_TRUE(quality);
        EXPECT_EQ(ann->GetInt("checkpoint", 0), 1);
    }

    // Every profile row the store holds has its name.
    void ExpectEveryProfileNamed()
    {
        for (int row = 0; row < Profiles().GetProfileCount(); ++row)
            EXPECT_FALSE(Profiles().GetProfile(row)->GetName().IsEmpty()) << "row " << row;
    }

    // Whether the run told the player the step was stored.
    static bool Told(const TChildRun& run, const std::string& step)
    {
        return run.mMessages.count(step) == 1;
    }

    TRecords mSavedBefore;
};

TEST_F(CrashSafetyTest, AKilledCheckpointSaveLeavesTheLastSavedCheckpointWhole)
{
    auto body = [this](int killAt, const TChannel& channel) {
        LoadGameData();
        StartShippedLevel(1);
        RunFrames(240, kFrameMilliseconds);
        TKillingVfs::Arm(killAt);
        if (StoreCheckpoint())
            channel.Send("saved", "");
        channel.Send("steps", std::to_string(TKillingVfs::Steps()));
        for (const auto& [key, value] : CheckpointRecords(Database(), 0))
            channel.Send("record " + key, value);
    };
    auto checkRestart = [this](const TChildRun& dry, const TChildRun& killed) {
        ASSERT_TRUE(Told(dry, "saved"));
        // The new checkpoint, as the run that was not killed stored it.
        TRecords savedAfter;
        for (const auto& [label, bytes] : dry.mMessages) {
            if (label.starts_with("record "))
                savedAfter[label.substr(7)] = bytes;
        }
        ASSERT_EQ(savedAfter.size(), mSavedBefore.size());
        ASSERT_NE(savedAfter, mSavedBefore);
        ExpectAnnIntact(kAnnReached);
        const TRecords found = CheckpointRecords(Database(), 0);
        EXPECT_TRUE(found == savedAfter || (found == mSavedBefore && !Told(killed, "saved")))
            << Keys(found);
        // The next run resumes the level from what it found.
        LoadGameData();
        LoadLevelFile(1, true);
        EXPECT_TRUE(Engine().LoadCheckpoint());
    };
    KillThroughout(body, checkRestart);
}

TEST_F(CrashSafetyTest, AKilledProfileChangeLeavesTheOtherProfilesWhole)
{
    // A new profile, then the second one removed, then the first chosen.
    auto body = [](int killAt, const TChannel& channel) {
        TKillingVfs::Arm(killAt);
        if (Profiles().CreateProfile("Cid"))
            channel.Send("created", "");
        Profiles().DeleteProfile(1);
        if (!Profiles().FindProfileByName("Bob"))
            channel.Send("deleted", "");
        Profiles().SetCurrentProfile(Profiles().FindProfileByName("Ann"));
        channel.Send("chosen", "");
        channel.Send("steps", std::to_string(TKillingVfs::Steps()));
    };
    auto checkRestart = [this](const TChildRun& dry, const TChildRun& killed) {
        ASSERT_TRUE(Told(dry, "created") && Told(dry, "deleted") && Told(dry, "chosen"));
        EXPECT_TRUE(!Told(killed, "created") || Profiles().FindProfileByName("Cid"));
        EXPECT_TRUE(!Told(killed, "deleted") || !Profiles().FindProfileByName("Bob"));
        const engine::CProfile* current = Profiles().GetCurrentProfile();
        EXPECT_TRUE(!Told(killed, "chosen") || (current && current->GetName() == TString("Ann")));
        ExpectAnnIntact(kAnnReached);
        ExpectEveryProfileNamed();
        EXPECT_EQ(CheckpointRecords(Database(), 0), mSavedBefore);
        if (engine::CProfile* bob = Profiles().FindProfileByName("Bob")) {
            EXPECT_EQ(bob->GetRow(), 1);
            EXPECT_EQ(bob->GetReachedLevel(), kBobReached);
        }
        const int count = Profiles().GetProfileCount();
        EXPECT_TRUE(count == 2 || count == 3) << count;
    };
    KillThroughout(body, checkRestart);
}

// A won level is one event: its record, the career points, the level
// reached and the end of its checkpoint reach the store together. The medal
// the estate map awards for it comes after, never without the win.
TEST_F(CrashSafetyTest, AWonLevelKilledAtAnyWriteIsStoredWholeOrNotAtAll)
{
    constexpr int kWon = kAnnReached + 1;
    auto body = [](int killAt, const TChannel& channel) {
        engine::CProfile& ann = *Profiles().GetCurrentProfile();
        TKillingVfs::Arm(killAt);
        if (ann.StoreWonLevel(kWon, 1200, 300, true, false, true))
            channel.Send("stored", "");
        ann.SetMedal(12, true);
        channel.Send("medal", "");
        channel.Send("steps", std::to_string(TKillingVfs::Steps()));
    };
    auto checkRestart = [this](const TChildRun& dry, const TChildRun& killed) {
        ASSERT_TRUE(Told(dry, "stored") && Told(dry, "medal"));
        engine::CProfile* ann = Profiles().FindProfileByName("Ann");
        ASSERT_NE(ann, nullptr);
        int score = 0, time = 0;
        bool quality = false;
        ann->GetLevelRecord(kWon, score, time, quality);
        const bool won = ann->GetReachedLevel() == kWon;
        EXPECT_TRUE(won || !Told(killed, "stored"));
        EXPECT_TRUE(ann->HasMedal(12) || !Told(killed, "medal"));
        struct TState
        {
            int mScore, mTime;
            bool mQuality;
            int mCareer, mCheckpoint;
        };
        const TState expected = won ? TState{1200, 300, true, kAnnCareer + 1200, 0} : TState{0, 0, false, kAnnCareer, 1};
        EXPECT_EQ(score, expected.mScore);
        EXPECT_EQ(time, expected.mTime);
        EXPECT_EQ(quality, expected.mQuality);
        EXPECT_EQ(ann->GetCareerScore(), expected.mCareer);
        EXPECT_EQ(ann->GetInt("checkpoint", -1), expected.mCheckpoint);
        EXPECT_TRUE(!ann->HasMedal(12) || won);
        for (int medal : kAnnMedals)
            EXPECT_TRUE(ann->HasMedal(medal)) << medal;
        EXPECT_EQ(ann->GetInt("sbuilds", 0), kAnnStructures);
        EXPECT_EQ(CheckpointRecords(Database(), 0), mSavedBefore);
    };
    KillThroughout(body, checkRestart, true);
}

// A new profile is one event: its name, its options and its becoming the
// current one reach the store together.
TEST_F(CrashSafetyTest, AProfileCreationKilledAtAnyWriteIsStoredWholeOrNotAtAll)
{
    auto body = [](int killAt, const TChannel& channel) {
        Engine().ApplyOptions(false, false, 420, 380);
        TKillingVfs::Arm(killAt);
        if (Profiles().CreateProfile("Cid"))
            channel.Send("created", "");
        channel.Send("steps", std::to_string(TKillingVfs::Steps()));
    };
    auto checkRestart = [this](const TChildRun& dry, const TChildRun& killed) {
        ASSERT_TRUE(Told(dry, "created"));
        ExpectAnnIntact(kAnnReached);
        ExpectEveryProfileNamed();
        engine::CProfile* cid = Profiles().FindProfileByName("Cid");
        engine::CProfile* current = Profiles().GetCurrentProfile();
        ASSERT_NE(current, nullptr);
        EXPECT_TRUE(cid || !Told(killed, "created"));
        if (!cid) {
            EXPECT_EQ(Profiles().GetProfileCount(), 2);
            EXPECT_EQ(current->GetName(), TString("Ann"));
            return;
        }
        EXPECT_EQ(Profiles().GetProfileCount(), 3);
        EXPECT_EQ(current, cid);
        EXPECT_EQ(cid->GetInt("fullscreen", -1), 0);
        EXPECT_EQ(cid->GetInt("muteall", -1), 0);
        EXPECT_EQ(cid->GetInt("svolume", -1), 420);
        EXPECT_EQ(cid->GetInt("mvolume", -1), 380);
    };
    KillThroughout(body, checkRestart, true);
}

} // namespace
