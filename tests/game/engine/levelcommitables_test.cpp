// Pending effects: the pool of twenty, applying them to the money and the
// stock, discarding them, and their part of the record "commitable".
#include "game/engine/serializablebuffer.h"
#include "tests/game/engine/economyfixture.h"

#include <string>

namespace {

using Commitable = engine::CLevelCommitable;

class LevelCommitablesTest : public TEconomyTest {
protected:
    // The level gets one event, so that a pending effect has something to point at and a loaded
    // record has an event to find again.
    void SetUp() override
    {
        TEconomyTest::SetUp();
        core::CEvent& event = *engine::CGameEngine::GetLevelData()->mEvents.TakeSlot();
        event.mType = core::kEventClientPleased;
        Level().Reset();
        Materials().SetEnabled(true);
    }
    static engine::CLevelCommitables& Pool() { return Level().mCommitables; }
    // The lookup's result is used unchecked, so the id must be one of the materials the level
    // holds.
    static int32_t Stock(const char* id) { return Materials().GetMaterial(core::MakeId(id))->mStock; }
};

} // namespace

TEST_F(LevelCommitablesTest, TwentyEffectsFillThePoolAndTheLowestFreeSlotIsTakenNext)
{
    std::vector<Commitable*> taken;
    for (int i = 0; i < 20; ++i) {
        Commitable* commitable = Pool().Acquire();
        // On an empty pool the slots are handed out in ascending order.
        ASSERT_EQ(commitable, &Pool().mPool[i]);
        taken.push_back(commitable);
    }
    // A full pool answers null instead of growing or reusing a slot, so callers have to expect it.
    EXPECT_EQ(Pool().Acquire(), nullptr);
    EXPECT_EQ(Pool().mActive, taken);

    // Slot 3 gets a type, value and material that differ from the cleared state, so the checks
    // after the discard can tell that they were wiped.
    taken[3]->Init(Commitable::kMaterialGiven, 2, core::MakeId("MT02"), nullptr, nullptr);
    EXPECT_TRUE(Level().DiscardCommitable(taken[3]));
    // The second discard finds the slot no longer in use and answers false.
    EXPECT_FALSE(Level().DiscardCommitable(taken[3]));
    // Discarding does not carry the effect out: the two units of MT02 never reach the stock.
    EXPECT_EQ(Stock("MT02"), 0);
    EXPECT_EQ(taken[3]->mType, Commitable::kMoney);
    EXPECT_EQ(taken[3]->mValue, 0);
    EXPECT_EQ(taken[3]->mMaterial, 0u);
    std::vector<Commitable*> active;
    EXPECT_EQ(Pool().GetActive(&active, true), 19);
    EXPECT_EQ(std::find(active.begin(), active.end(), taken[3]), active.end());
    // The freed slot is taken again, and listed last.
    EXPECT_EQ(Pool().Acquire(), taken[3]);
    EXPECT_EQ(Pool().mActive.back(), taken[3]);
    EXPECT_FALSE(Pool().Release(nullptr));
}

// Every case starts from 50 coins and 4 units of MT01. The answer is not simply the change: -80
// coins answer the uncovered balance, 50 - 80 = -30, while the money stops at 0. Taking 10 units
// from 4 answers the 4 that were there, but taking 3 answers -3 and leaves 1. MT06 and the type 7
// answer 0 and change neither money nor MT01.
TEST_F(LevelCommitablesTest, ApplyingChangesTheMoneyOrTheStockAndFreesTheEffect)
{
    struct TCase {
        int32_t type, value;
        const char* material;
        int32_t answer, money, mt01;
    } cases[] = {
        {Commitable::kMoney, 30, "", 30, 80, 4},
        {Commitable::kEventMoney, -80, "", -30, 0, 4},
        {Commitable::kMaterialTaken, 10, "MT01", 4, 50, 0},
        {Commitable::kMaterialTaken, 3, "MT01", -3, 50, 1},
        {Commitable::kMaterialGiven, 6, "MT01", 6, 50, 10},
        {Commitable::kMaterialGiven, 6, "MT06", 0, 50, 4},
        {7, 100, "MT01", 0, 50, 4},
    };
    for (const TCase& c : cases) {
        // Money and stock carry over from the case before, so both are set again.
        Budget().mMoney = 50;
        Materials().GetMaterial(core::MakeId("MT01"))->mStock = 4;
        Commitable* commitable = Pool().Acquire();
        commitable->Init(c.type, c.value, core::MakeId(c.material), nullptr, nullptr);
        EXPECT_EQ(Level().ApplyCommitable(commitable), c.answer) << c.type << " " << c.value;
        EXPECT_EQ(Budget().mMoney, c.money) << c.type << " " << c.value;
        EXPECT_EQ(Stock("MT01"), c.mt01) << c.type << " " << c.value;
        // The slot is freed even when the effect answered 0.
        EXPECT_TRUE(Pool().mActive.empty());
    }
}

TEST_F(LevelCommitablesTest, PendingEffectsComeBackInSlotOrderWithoutTheirStructure)
{
    ASSERT_TRUE(Profiles().CreateProfile("Ann"));
    const core::CEvent* event = &engine::CGameEngine::GetLevelData()->mEvents[0];
    Commitable* first = Pool().Acquire();
    Commitable* second = Pool().Acquire();
    Commitable* third = Pool().Acquire();
    // This content never reaches the record: the slot is released below and filled anew with no
    // structure before the save.
    first->Init(Commitable::kMaterialGiven, 3, core::MakeId("MT04"), nullptr,
                reinterpret_cast<engine::CLevelMapStructure*>(first));
    third->Init(Commitable::kEventMoney, -45, 0, event, nullptr);
    Pool().Release(first);
    first = Pool().Acquire();
    first->Init(Commitable::kMaterialTaken, 2, core::MakeId("MT02"), nullptr, nullptr);
    // The list follows the order of acquiring, not the slots: slot 0 was taken again last and so
    // stands at the end.
    ASSERT_EQ(Pool().mActive, (std::vector<Commitable*>{second, third, first}));
    // Every save and load has a buffer of its own, as in the engine.
    engine::CSerializableBuffer buffer("checkpoint"), reloaded("checkpoint"), resaved("checkpoint");
    ASSERT_TRUE(Level().Save(buffer));
    const std::string record = Record("commitable", 0);
    // Four bytes for the demolition counter, one in-use byte for each of the 20 slots, then 16
    // bytes per slot, 344 in all. Free slots are written too, so the size does not depend on how
    // many effects are pending.
    ASSERT_EQ(record.size(), 4u + 20 + 20 * 16);
    // No demolition counted yet, then the in-use bytes.
    EXPECT_EQ(record.substr(0, 8), std::string("\0\0\0\0\1\1\1\0", 8));
    // Slot 2 begins at 24 + 2 * 16 = 56. Its four little-endian fields are the type, the value
    // (-45 is 0xffffffd3), the material and the event's tag.
    EXPECT_EQ(record.substr(24 + 32, 16), std::string("\4\0\0\0\xd3\xff\xff\xff\0\0\0\0CLPL", 16));

    Level().Reset();
    ASSERT_TRUE(Level().Load(reloaded));
    // The record keeps in-use bytes but no order of acquiring, so the list comes back in slot
    // order; saving again still gives the same bytes.
    ASSERT_EQ(Pool().mActive, (std::vector<Commitable*>{&Pool().mPool[0], &Pool().mPool[1], &Pool().mPool[2]}));
    EXPECT_EQ(Pool().mPool[0].mType, Commitable::kMaterialTaken);
    EXPECT_EQ(Pool().mPool[0].mStructure, nullptr);
    // The event is stored by its tag and found again among the level's events, which gives back
    // the same pointer.
    EXPECT_EQ(Pool().mPool[2].mEvent, event);
    ASSERT_TRUE(Level().Save(resaved));
    EXPECT_EQ(Record("commitable", 0), record);

    // The event's tag is the last field of slot 2, at 24 + 32 + 12 = 68, so just these four bytes
    // are exchanged.
    const std::string unknownEvent = record.substr(0, 24 + 44) + "TRCS" + record.substr(24 + 48);
    Store().SetBinary("checkpoint_commitable", unknownEvent.data(), static_cast<int>(unknownEvent.size()), 0, false);
    EXPECT_FALSE(Level().Load(buffer));
    // The failed load leaves the three pending effects in the list.
    EXPECT_EQ(Pool().mActive.size(), 3u);
}
