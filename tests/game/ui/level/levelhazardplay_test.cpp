// The hazards on the shipped levels that bring them, met through the
// screen: every press of the broom aimed at the skunk, on it or where it
// stood a moment ago, strikes it or says it missed; the burglar's theft,
// a hit and a miss are each told where they happen.
#include "core/platform/application.h"
#include "core/platform/stringtable.h"
#include "core/windows/text.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/levelskunk.h"
#include "game/engine/levelcommitable.h"
#include "game/engine/material.h"
#include "game/ui/level/levelskunk.h"
#include "game/ui/panels/panelwarehouseburglar.h"
#include "tests/game/ui/shippedlevelfixture.h"

#include <string>

namespace {

std::string Describe(const TRect& rect)
{
    return std::to_string(rect.mLeft) + "," + std::to_string(rect.mTop) + ".." + std::to_string(rect.mRight) + ","
           + std::to_string(rect.mBottom);
}

class HazardPlayTest : public TShippedLevelTest {
protected:
    // The skunk comes as the engine reports it, on the level's own map,
    // and walks.
    ui::CLevelSkunk* Arrive()
    {
        auto* skunk = ui::WindowCast<ui::CLevelSkunk>(Find("LevelSkunk"));
        EXPECT_NE(skunk, nullptr);
        if (!skunk)
            return nullptr;
        for (int i = 0; i < 50 && !Level().mSkunk.mArmed; ++i)
            Frames(1);
        EXPECT_TRUE(Level().mSkunk.mArmed);
        Level().mSkunk.mPresent = true;
        engine::CGameEngineChanges changes;
        changes.mFlags = engine::CGameEngineChanges::kSkunkArrived;
        Engine().Notify(changes);
        Frames(10);
        EXPECT_EQ(skunk->GetState(), ui::CLevelSkunk::kWalking);
        return skunk;
    }

    // The middle of the places where the pointer's broom covers the skunk
    // as it is drawn now.
    static TPoint OnTheSkunk(ui::CLevelSkunk* skunk)
    {
        TPoint picture{0, 0};
        skunk->GetScreenPoint(picture);
        int count = 0;
        TPoint sum{0, 0};
        for (int y = picture.y - 200; y <= picture.y + 200; y += 2) {
            for (int x = picture.x - 200; x <= picture.x + 200; x += 2) {
                if (x >= 0 && y >= 0 && x < 800 && y < 600 && ReachedAt<ui::CLevelSkunk>(TPoint{x, y}) == skunk) {
                    ++count;
                    sum = TPoint{sum.x + x, sum.y + y};
                }
            }
        }
        EXPECT_GT(count, 0);
        return count > 0 ? TPoint{sum.x / count, sum.y / count} : TPoint{-1, -1};
    }

    // A press and its release at the point, the pointer brought there a
    // frame before as the player moves it, then the frames of the swing.
    void PressAt(TPoint at)
    {
        Point(at.x, at.y);
        Frames(1);
        ClickAt(at.x, at.y);
        Frames(12, 20);
    }

    // A theft of the units of the material, as the engine reports it.
    static void Steal(uint32_t material, int32_t units)
    {
        engine::CLevelCommitable* theft = Level().mCommitables.Acquire();
        ASSERT_NE(theft, nullptr);
        theft->Init(engine::CLevelCommitable::kMaterialTaken, units, material, nullptr, nullptr);
        engine::CGameEngineChanges changes;
        changes.mFlags = engine::CGameEngineChanges::kTheft;
        changes.mNewCommitables = {theft};
        Engine().Notify(changes);
    }
    static int32_t Stock(uint32_t material) { return Level().mMaterials.GetMaterial(material)->mStock; }
    // The burglar's picture as it shows now; an empty rectangle when none
    // does.
    TRect BurglarPicture()
    {
        TWindow* burglar = Find("Burglar");
        if (!burglar || !ui::IsWindowVisible(burglar))
            return TRect{0, 0, 0, 0};
        for (TWindow* picture : burglar->GetChildren()) {
            if (ui::IsWindowVisible(picture))
                return picture->GetScreenRect();
        }
        return TRect{0, 0, 0, 0};
    }
    // A point of the burglar's picture where the pointer reaches him.
    TPoint OnTheBurglar()
    {
        const TRect picture = BurglarPicture();
        for (int y = picture.mTop; y < picture.mBottom; ++y) {
            for (int x = picture.mLeft; x < picture.mRight; ++x) {
                if (ReachedAt<ui::CPanelWarehouseBurglar>(TPoint{x, y}))
                    return TPoint{x, y};
            }
        }
        return TPoint{-1, -1};
    }
    // The words on the board that tells what happened, when it shows.
    std::string Note()
    {
        if (!ui::IsWindowVisible(Find("Bitmap_Reason")))
            return std::string();
        return Find<TText>("Text_Reason")->GetLabel().CStr();
    }
    // The words of the label with the value in place of its "*".
    static std::string Words(const char* label, const std::string& value = std::string())
    {
        TString text;
        TApplication::Instance()->GetStringTable()->Lookup(text, label, TString(), TString(), TString(), TString(),
                                                          TString());
        std::string words = text.CStr();
        if (const size_t star = words.find('*'); star != std::string::npos)
            words.replace(star, 1, value);
        return words;
    }

    bool MissShown() { return ui::IsWindowVisible(Find("Bitmap_Reason")); }
    // The words of a miss put away, so that the next miss shows anew.
    void PutMissAway() { ui::SetWindowVisible(Find("Bitmap_Reason"), false); }
};

} // namespace

// The first strike makes the skunk jump to its other point; a press where
// it stood, as it jumps and once it has landed, misses and says so, and a
// press on it where it landed strikes it again.
TEST_F(HazardPlayTest, EveryPressAimedAtTheSkunkStrikesItOrSaysItMissed)
{
    OpenAndPlay(12);
    ui::CLevelSkunk* skunk = Arrive();
    ASSERT_NE(skunk, nullptr);
    const TPoint first = OnTheSkunk(skunk);
    PressAt(first);
    EXPECT_EQ(Level().mSkunk.mClicks, 1);
    EXPECT_FALSE(MissShown());

    // Where it stood, while it is struck or jumping away.
    ASSERT_NE(skunk->GetState(), ui::CLevelSkunk::kWalking);
    PressAt(first);
    EXPECT_TRUE(MissShown()) << "a press where the skunk stood as it jumps away";
    EXPECT_EQ(Level().mSkunk.mClicks, 1);
    PutMissAway();

    for (int i = 0; i < 100 && skunk->GetState() != ui::CLevelSkunk::kWalking; ++i)
        Frames(1, 20);
    ASSERT_EQ(skunk->GetState(), ui::CLevelSkunk::kWalking);
    // Where it stood, just after it has landed: the broom still reaches
    // it there, or the press says it missed.
    PressAt(first);
    const bool struck = !Level().mSkunk.IsPresent();
    EXPECT_TRUE(MissShown() || struck) << "a press where the skunk stood once it has landed";
    if (struck)
        return;
    PutMissAway();
    for (int i = 0; i < 100 && skunk->GetState() != ui::CLevelSkunk::kWalking; ++i)
        Frames(1, 20);

    // On it where it landed: the second strike sends it away.
    ASSERT_TRUE(Level().mSkunk.IsPresent());
    PressAt(OnTheSkunk(skunk));
    EXPECT_FALSE(Level().mSkunk.IsPresent());
    EXPECT_FALSE(MissShown());
}

// The burglars of their level: a click on him while he looks around stops
// him and says so, a click on him as he runs off says it missed, and what
// he takes is told over the counters.
TEST_F(HazardPlayTest, TheBurglarsTheftAHitAndAMissAreTold)
{
    OpenAndPlay(12);
    const uint32_t stone = core::MakeId("MT02");
    Level().mMaterials.AddMaterial(stone, 20);
    const int32_t stock = Stock(stone);

    Steal(stone, 3);
    auto* burglar = ui::WindowCast<ui::CPanelWarehouseBurglar>(Find("Burglar"));
    ASSERT_NE(burglar, nullptr);
    for (int i = 0; i < 100 && burglar->GetStep() < 2; ++i)
        Frames(1);
    ASSERT_EQ(burglar->GetStep(), 2);
    const TPoint him = OnTheBurglar();
    ASSERT_GE(him.x, 0);
    ClickAt(him.x, him.y);
    Frames(2);
    EXPECT_TRUE(burglar->IsPunched());
    EXPECT_EQ(Note(), Words("IDS_BURGLAR_PUNCHED"));
    for (int i = 0; i < 200 && ui::IsWindowVisible(burglar); ++i)
        Frames(1);
    EXPECT_EQ(Stock(stone), stock);

    // Left alone, he takes the stone, and the board says what went.
    Steal(stone, 3);
    for (int i = 0; i < 400 && burglar->GetStep() < 10; ++i)
        Frames(1, 20);
    ASSERT_GE(burglar->GetStep(), 10);
    const TPoint running = OnTheBurglar();
    ASSERT_GE(running.x, 0);
    ClickAt(running.x, running.y);
    Frames(1, 20);
    EXPECT_EQ(Note(), Words("IDS_BURGLAR_MISSED")) << "a click on him as he runs off";
    for (int i = 0; i < 200 && ui::IsWindowVisible(burglar); ++i)
        Frames(1, 20);
    EXPECT_EQ(Stock(stone), stock - 3);
    EXPECT_EQ(Note(), Words("IDS_BURGLAR_TOOK", "3 Stone"));
    const TRect board = Find("Bitmap_Reason")->GetScreenRect();
    EXPECT_TRUE(board.mLeft >= 0 && board.mRight <= 800 && board.mTop >= 0 && board.mBottom <= 480) << Describe(board);
}
