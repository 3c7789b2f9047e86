// The level's stock: the first five materials of the game data, buying at
// a discount, taking and adding, the disabled stock, and the record
// "matmgr".
#include "game/engine/serializablebuffer.h"
#include "tests/game/engine/economyfixture.h"

#include <string>

namespace {

// Each test starts from a fresh budget and the level's opening stock, already open for business.
class MaterialManagerTest : public TEconomyTest {
protected:
    void SetUp() override
    {
        TEconomyTest::SetUp();
        Budget().Reset();
        Materials().Reset();
        // Reset leaves the stock closed, and a closed stock refuses purchases, so it has to be
        // opened after the reset.
        Materials().SetEnabled(true);
    }
    // For the five kept materials only: GetMaterial answers null for another id, and this reads
    // through the pointer.
    static int32_t Stock(const char* id) { return Materials().GetMaterial(core::MakeId(id))->mStock; }
    static constexpr uint32_t kMt01 = core::MakeId("MT01");
    static constexpr uint32_t kMt02 = core::MakeId("MT02");
    // The sixth material stands for an id the stock does not know.
    static constexpr uint32_t kMt06 = core::MakeId("MT06");
};

} // namespace

TEST_F(MaterialManagerTest, ResetKeepsTheFirstFiveMaterialsWithTheLevelsStartingStock)
{
    // Reset again, because SetUp has opened the stock and the test wants the state a reset leaves
    // by itself.
    Materials().Reset();
    EXPECT_FALSE(Materials().IsEnabled());
    EXPECT_FALSE(Materials().mGuard);
    std::vector<engine::CMaterial*> materials;
    ASSERT_EQ(Materials().GetMaterials(&materials, true), 5);
    const char* ids[] = {"MT01", "MT02", "MT03", "MT04", "MT05"};
    const int32_t stock[] = {4, 0, 2, 0, 0};
    for (int slot = 0; slot < 5; ++slot) {
        EXPECT_EQ(materials[slot]->GetId(), core::MakeId(ids[slot]));
        EXPECT_EQ(materials[slot]->mSlot, slot);
        EXPECT_EQ(materials[slot]->mStock, stock[slot]);
        // Unit prices run 10, 20, 30, 40, 50 by slot, so MT02 costs 20 in the tests below.
        EXPECT_EQ(materials[slot]->mUnitPrice, 10 * (slot + 1));
        EXPECT_EQ(Materials().IndexOf(core::MakeId(ids[slot])), slot);
    }
    // An unknown id gives -1 as an index and null as a material, so callers must check before use.
    EXPECT_EQ(Materials().IndexOf(kMt06), -1);
    EXPECT_EQ(Materials().GetMaterial(kMt06), nullptr);
    // A null list is allowed when only the count is wanted.
    EXPECT_EQ(Materials().GetMaterials(nullptr, false), 5);
}

TEST_F(MaterialManagerTest, BuyingChargesOneUnitLessThanBoughtBeyondTheFirst)
{
    // At 20 a unit, five units are charged as four, 4 * 20 = 80, and two as one, 20. A single unit
    // still costs its full 20, and buying none succeeds for nothing.
    struct TCase {
        int32_t units, cost;
    } cases[] = {{0, 0}, {1, 20}, {2, 20}, {5, 80}};
    for (const TCase& c : cases) {
        // Read afresh for each case, because money and stock carry over from the case before.
        const int32_t money = Budget().mMoney;
        const int32_t stock = Stock("MT02");
        EXPECT_TRUE(Materials().BuyMaterial(kMt02, c.units)) << c.units;
        EXPECT_EQ(Budget().mMoney, money - c.cost) << c.units;
        EXPECT_EQ(Stock("MT02"), stock + c.units) << c.units;
    }
}

TEST_F(MaterialManagerTest, RefusedPurchasesChangeNothing)
{
    // One coin short of the 80 that five units cost, so the first refusal is about money alone.
    Budget().mMoney = 79;
    EXPECT_FALSE(Materials().BuyMaterial(kMt02, 5));
    EXPECT_FALSE(Materials().BuyMaterial(kMt06, 1));
    // A negative amount must not turn into a sale that pays the player.
    EXPECT_FALSE(Materials().BuyMaterial(kMt02, -3));
    Materials().SetEnabled(false);
    EXPECT_FALSE(Materials().BuyMaterial(kMt02, 1));
    EXPECT_EQ(Budget().mMoney, 79);
    EXPECT_EQ(Stock("MT02"), 0);
}

TEST_F(MaterialManagerTest, TakingAndAddingKeepTheStockAtOrAboveZero)
{
    // Asking for more than there is empties the stock and answers the amount that was there, as a
    // positive number: 4 with -10 answers 4. A covered taking answers the negative change: 4 with
    // -4 answers -4. INT32_MIN has no positive counterpart in 32 bits, so it checks that the
    // shortage is found without overflow.
    struct TCase {
        int32_t stock, delta, answer, after;
    } cases[] = {{4, -10, 4, 0}, {4, -4, -4, 0}, {4, 3, 3, 7}, {4, 0, 0, 4}, {4, INT32_MIN, 4, 0}};
    for (const TCase& c : cases) {
        Materials().GetMaterial(kMt01)->mStock = c.stock;
        EXPECT_EQ(Materials().AddMaterial(kMt01, c.delta), c.answer) << c.delta;
        EXPECT_EQ(Stock("MT01"), c.after) << c.delta;
    }
    Materials().GetMaterial(kMt01)->mStock = 3;
    EXPECT_TRUE(Materials().HasMaterial(kMt01, 3));
    EXPECT_FALSE(Materials().HasMaterial(kMt01, 4));
    // TakeMaterial is all or nothing, unlike AddMaterial: the refused 4 leaves the 3 in place, and
    // taking 2 then leaves 1.
    EXPECT_FALSE(Materials().TakeMaterial(kMt01, 4));
    EXPECT_TRUE(Materials().TakeMaterial(kMt01, 2));
    EXPECT_EQ(Stock("MT01"), 1);
    EXPECT_EQ(Materials().AddMaterial(kMt06, 5), 0);
    // An unknown material is refused even for an amount of zero, so zero is no shortcut past the
    // id check.
    EXPECT_FALSE(Materials().HasMaterial(kMt06, 0));
    EXPECT_FALSE(Materials().TakeMaterial(kMt06, 0));
}

TEST_F(MaterialManagerTest, ADisabledStockNeitherGivesNorTakes)
{
    Materials().SetEnabled(false);
    EXPECT_FALSE(Materials().HasMaterial(kMt01, 1));
    EXPECT_FALSE(Materials().TakeMaterial(kMt01, 1));
    EXPECT_EQ(Materials().AddMaterial(kMt01, 5), 0);
    // The 4 units are still there: closing the stock hides it and does not empty it.
    EXPECT_EQ(Stock("MT01"), 4);
}

TEST_F(MaterialManagerTest, PicturesAreFoundByIdOrMissing)
{
    const engine::CMaterial* material = Materials().GetMaterial(kMt02);
    EXPECT_STREQ(material->GetImageFile(kImage), "gfx/materials/MT02.png");
    // A missing picture gives a readable text, not null, so the answer can be used as a string.
    EXPECT_STREQ(material->GetImageFile(core::MakeId("IMGX")), "*Missing*");
}

TEST_F(MaterialManagerTest, RecordRoundTripsByteForByteAndRefusesDamage)
{
    // Created before saving, since the record goes to the profile store.
    ASSERT_TRUE(Profiles().CreateProfile("Ann"));
    // Guard and stock count are moved off their reset values, so that they show up in the record.
    Materials().mGuard = true;
    Materials().GetMaterial(kMt02)->mStock = 17;
    // Every save and load has a buffer of its own, as in the engine.
    engine::CSerializableBuffer buffer("checkpoint"), reloaded("checkpoint"), resaved("checkpoint");
    ASSERT_TRUE(Materials().Save(buffer));
    const std::string record = Record("matmgr", 0);
    // Six bytes of header, then five materials of 20 bytes each, 106 in all.
    ASSERT_EQ(record.size(), 6u + 5 * 20);
    EXPECT_EQ(record.substr(0, 6), std::string("\1\1\5\0\0\0", 6));
    // The second material starts at 6 + 20 = 26. Its id is followed by little-endian numbers,
    // among them slot 1, stock 17 (0x11) and price 20 (0x14).
    EXPECT_EQ(record.substr(26, 20), std::string("MT02\1\0\0\0\x11\0\0\0\0\0\0\0\x14\0\0\0", 20));

    // Wipes the 17 and closes the stock, so both can only come back from the record.
    Materials().Reset();
    ASSERT_TRUE(Materials().Load(reloaded));
    EXPECT_EQ(Stock("MT02"), 17);
    EXPECT_TRUE(Materials().IsEnabled());
    ASSERT_TRUE(Materials().Save(resaved));
    // Saving what was loaded must give the same bytes, which also covers the fields not checked
    // one by one.
    EXPECT_EQ(Record("matmgr", 0), record);

    // Each case spoils one thing in a good record. Offsets 26 and 30 are the id and the slot of
    // the second material, so the fault turns up only after a valid first entry.
    struct TDamage {
        const char* what;
        std::string bytes;
    } damages[] = {
        {"six materials", std::string("\1\1\6\0\0\0", 6) + record.substr(6)},
        {"negative count", std::string("\1\1\xff\xff\xff\xff", 6)},
        {"unknown id", record.substr(0, 26) + "MTXX" + record.substr(30)},
        {"slot out of order", record.substr(0, 30) + std::string("\3\0\0\0", 4) + record.substr(34)},
        {"cut short", record.substr(0, record.size() - 1)},
    };
    // Done once, outside the loop: a refused load has to leave this state as it is for the next
    // case.
    Materials().Reset();
    for (const TDamage& damage : damages) {
        Store().SetBinary("checkpoint_matmgr", damage.bytes.data(), static_cast<int>(damage.bytes.size()), 0, false);
        EXPECT_FALSE(Materials().Load(buffer)) << damage.what;
        EXPECT_EQ(Stock("MT01"), 4) << damage.what;
        // The spoiled records still begin like the saved one, whose stock was open, so a closed
        // stock shows that a refused load applied nothing from the header.
        EXPECT_FALSE(Materials().IsEnabled()) << damage.what;
    }
}
