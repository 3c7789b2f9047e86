// Checkpoint records: the buffer's encoding, records of any length, and the
// records of the clock, the level and the UI state in the current
// profile's row.
#include "game/engine/serializablebuffer.h"
#include "tests/game/engine/enginefixture.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The tests write fields into a buffer, commit them as one binary record and fetch them back,
// first with the buffer alone and then through the clock, the level and the UI state. A record
// goes to the row of the current profile, under the buffer's name and the record's key joined by
// an underscore. SetUp therefore creates "Ann", whose row is 0, before any test body runs. Commit
// empties the buffer, and Fetch fills it again for reading from the start.
class CheckpointRecordTest : public TEngineTest {
protected:
    void SetUp() override
    {
        TEngineTest::SetUp();
        ASSERT_TRUE(Profiles().CreateProfile("Ann"));
    }
};

} // namespace

TEST_F(CheckpointRecordTest, FieldsAreLittleEndianBackToBack)
{
    engine::CSerializableBuffer buffer("checkpoint");
    buffer.WriteInt(0x04030201);
    buffer.WriteByte(0xAB);
    buffer.WriteFloat(1.0f);
    buffer.WriteInt(-2);
    // Two integers and a float of four bytes each and one single byte, with no padding: 4 + 1 + 4
    // + 4.
    EXPECT_EQ(buffer.GetLength(), 13);
    ASSERT_TRUE(buffer.Commit("probe", 0));
    EXPECT_EQ(buffer.GetLength(), 0);
    // The length is passed because the record holds zero bytes, at which a plain C string would
    // end.
    EXPECT_EQ(Record("probe", 0), std::string("\x01\x02\x03\x04\xAB\x00\x00\x80\x3F\xFE\xFF\xFF\xFF", 13));

    ASSERT_TRUE(buffer.Fetch("probe", 0));
    int32_t a = 0, b = 0;
    uint8_t c = 0;
    float f = 0.0f;
    EXPECT_TRUE(buffer.ReadInt(a));
    EXPECT_TRUE(buffer.ReadByte(c));
    EXPECT_TRUE(buffer.ReadFloat(f));
    EXPECT_TRUE(buffer.ReadInt(b));
    EXPECT_EQ(a, 0x04030201);
    EXPECT_EQ(c, 0xAB);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(b, -2);
    // Reads stop at the record's end and yield zeros.
    int32_t past = 7;
    EXPECT_FALSE(buffer.ReadInt(past));
    EXPECT_EQ(past, 0);
}

TEST_F(CheckpointRecordTest, ShortRecordReadsFailWithoutPassingItsEnd)
{
    // The record is put straight into the store with two bytes, fewer than the four an integer
    // needs.
    Store().SetBinary("checkpoint_probe", "\x01\x02", 2, 0, false);
    engine::CSerializableBuffer buffer("checkpoint");
    ASSERT_TRUE(buffer.Fetch("probe", 0));
    int32_t value = 5;
    EXPECT_FALSE(buffer.ReadInt(value));
    EXPECT_EQ(value, 0);
    uint8_t byte = 9;
    // Two bytes were there, yet the byte read fails too: after the failed integer read nothing of
    // the record is left to read.
    EXPECT_FALSE(buffer.ReadByte(byte));
}

TEST_F(CheckpointRecordTest, AbsentKeyFetchesNothing)
{
    engine::CSerializableBuffer buffer("checkpoint");
    buffer.WriteInt(1);
    // A failed fetch also drops what was written before, here the four bytes of the integer.
    EXPECT_FALSE(buffer.Fetch("absent", 0));
    EXPECT_EQ(buffer.GetLength(), 0);
    EXPECT_EQ(buffer.GetPosition(), 0);
    EXPECT_FALSE(engine::CGameEngine::GetLevel()->Load(buffer));
}

TEST_F(CheckpointRecordTest, RecordsPastEightKilobytesRoundTripWhole)
{
    std::vector<uint8_t> bytes(20 * 1024);
    // The second term keeps the pattern from repeating every 256 bytes. Byte 0 is 0 but byte 8192
    // is 32, so a block stored twice or in the wrong place is noticed.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    engine::CSerializableBuffer buffer("checkpoint");
    buffer.Write(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_TRUE(buffer.Commit("big", 0));
    ASSERT_EQ(Record("big", 0).size(), bytes.size());

    // A second buffer makes sure the bytes come from the store and not from the writer's memory.
    engine::CSerializableBuffer reader("checkpoint");
    ASSERT_TRUE(reader.Fetch("big", 0));
    EXPECT_EQ(reader.GetLength(), static_cast<int>(bytes.size()));
    std::vector<uint8_t> back(bytes.size());
    EXPECT_TRUE(reader.Read(back.data(), static_cast<int>(back.size())));
    EXPECT_EQ(back, bytes);
}

TEST_F(CheckpointRecordTest, ComponentRecordsRoundTripByteIdentical)
{
    struct TCase {
        const char* key;
        int size;
        std::function<bool(engine::CSerializableBuffer&)> save;
        std::function<bool(engine::CSerializableBuffer&)> load;
        std::function<void()> scramble;
    };
    engine::CGameClock& clock = Engine().GetClock();
    engine::CLevel& level = *engine::CGameEngine::GetLevel();
    engine::CUiState& ui = Engine().GetUiState();
    // Game time has to run, or the clock's record would hold no elapsed time to compare.
    Engine().ResumeGame();
    clock.mTimeScale = 1.5f;
    AdvanceManualTime(1234);
    Engine().Update();
    level.Reset();
    level.mLevelNumber = 12;
    level.AddAppeal(345);
    engine::CGameEngine::GetLevelData()->mMapWidth = 1600;
    engine::CGameEngine::GetLevelData()->mMapHeight = 1200;
    level.SetViewOrigin(400, 300);
    ui.mBuildTab = 2;
    ui.mConstructionMode = true;
    ui.mLevelId = 17;
    ui.mStructureType = 5;
    // The sizes are those of the whole records in bytes, so a field added to or dropped from a
    // component's Save shows up here.
    const TCase cases[] = {
        {"clock", 20, [&](auto& b) { return clock.Save(b); }, [&](auto& b) { return clock.Load(b); },
         [&] {
             clock.mTimeScale = 4.0f;
             AdvanceManualTime(999);
             Engine().Update();
         }},
        {"level", 25, [&](auto& b) { return level.Save(b); }, [&](auto& b) { return level.Load(b); },
         [&] {
             level.Reset();
             level.mLevelNumber = 1;
         }},
        {"uistate", 13, [&](auto& b) { return ui.Save(b); }, [&](auto& b) { return ui.Load(b); },
         [&] {
             ui.Reset();
             ui.mStructureType = 0;
         }},
    };
    // A buffer lives for one save or one load.
    for (const TCase& c : cases) {
        engine::CSerializableBuffer saver("checkpoint");
        ASSERT_TRUE(c.save(saver)) << c.key;
        const std::string first = Record(c.key, 0);
        EXPECT_EQ(static_cast<int>(first.size()), c.size) << c.key;
        // The live state is changed after the first save. Without this the second save would match
        // even if the load did nothing.
        c.scramble();
        engine::CSerializableBuffer loader("checkpoint");
        ASSERT_TRUE(c.load(loader)) << c.key;
        engine::CSerializableBuffer resaver("checkpoint");
        ASSERT_TRUE(c.save(resaver)) << c.key;
        // The second save replaces the record under the same key, so it is compared with the copy
        // taken earlier.
        EXPECT_EQ(Record(c.key, 0), first) << c.key;
    }
    EXPECT_EQ(level.mViewLeft, 400);
    // The view is 600 high, so from 300 it ends at 900, inside the map's 1200.
    EXPECT_EQ(level.mViewBottom, 900);
    EXPECT_EQ(level.mAppeal, 345);
    EXPECT_TRUE(ui.mConstructionMode);
}

TEST_F(CheckpointRecordTest, ClockContinuesWithoutAJumpAfterALoad)
{
    engine::CGameClock& clock = Engine().GetClock();
    Engine().ResumeGame();
    AdvanceManualTime(5000);
    Engine().Update();
    engine::CSerializableBuffer buffer("checkpoint");
    ASSERT_TRUE(clock.Save(buffer));
    const float saved = clock.GetGameTime();

    // A minute passes after the save, and the load has to take game time back over it.
    AdvanceManualTime(60000);
    Engine().Update();
    ASSERT_TRUE(clock.Load(buffer));
    // No time passes between the load and this update, so the frame must be 0 long. A clock still
    // measuring from the moment of the save would add the 60 seconds here.
    Engine().Update();
    EXPECT_FLOAT_EQ(clock.GetGameTime(), saved);
    EXPECT_EQ(clock.GetFrameDelta(), 0.0f);
    AdvanceManualTime(500);
    Engine().Update();
    // Only the half second after the load is added to the saved time.
    EXPECT_FLOAT_EQ(clock.GetGameTime(), saved + 0.5f);
}

TEST_F(CheckpointRecordTest, ProfilesKeepTheirRecordsApart)
{
    engine::CLevel& level = *engine::CGameEngine::GetLevel();
    level.Reset();
    level.mLevelNumber = 4;
    engine::CSerializableBuffer buffer("checkpoint");
    ASSERT_TRUE(level.Save(buffer));
    const std::string annRecord = Record("level", 0);

    // Creating Bob makes him current, so the next save goes to row 1 and leaves Ann's record as it
    // was.
    ASSERT_TRUE(Profiles().CreateProfile("Bob"));
    level.mLevelNumber = 9;
    ASSERT_TRUE(level.Save(buffer));
    EXPECT_EQ(Record("level", 0), annRecord);
    EXPECT_NE(Record("level", 1), annRecord);

    Profiles().SetCurrentProfile(Profiles().GetProfile(0));
    ASSERT_TRUE(level.Load(buffer));
    // Level 4 comes from Ann's row; the live value before the load was 9.
    EXPECT_EQ(level.mLevelNumber, 4);
}

TEST_F(CheckpointRecordTest, NoCurrentProfileSavesNothing)
{
    Profiles().SetCurrentProfile(nullptr);
    engine::CSerializableBuffer buffer("checkpoint");
    EXPECT_FALSE(Engine().GetUiState().Save(buffer));
    EXPECT_EQ(Record("uistate", 0), "<none>");
    // Row -1 holds the values shared by all profiles and is also the number that stands for no
    // profile, so a save that used it as a row would leave its record there.
    EXPECT_EQ(Record("uistate", -1), "<none>");
}
