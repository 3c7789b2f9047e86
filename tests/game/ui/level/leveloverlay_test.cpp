// The level overlay and its layers: pools that drop what does not fit,
// items that play out and report once, the appeal message's two lines, the
// carried workers beside the pointer and the firework bursts of a won level.
#include "core/platform/random.h"
#include "core/windows/text.h"
#include "tests/game/ui/levelfixture.h"

#include <cmath>

namespace {

const TColor kWhite(1.0f, 1.0f, 1.0f, 1.0f);

// Records the kinds of the items that reported their end.
class TProvider : public ui::IOverlayGraphicProvider {
public:
    // Kinds are kept in the order they come in, so comparing the whole list checks the kind and
    // the number of reports at once: a repeated report would show up as a second entry.
    void OnOverlayItemDone(int kind) override { mKinds.push_back(kind); }
    std::vector<int> mKinds;
};

class LevelOverlayTest : public TLevelScreenTest {
protected:
    void SetUp() override
    {
        TLevelScreenTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the level would be started on a fixture that is not ready.
        if (HasFatalFailure())
            return;
        StartLevel();
        OpenLevelScreen();
        ASSERT_NE(mOverlay, nullptr);
        for (int i = 0; i < 5; ++i)
            ASSERT_NE(mOverlay->GetLayer(i), nullptr) << i;
    }

    // One frame of game time for one layer only.
    void LayerFrame(ui::CLevelOverlaylayer& layer, unsigned milliseconds)
    {
        Frame(milliseconds);
        layer.OnTimer();
    }
};

} // namespace

TEST_F(LevelOverlayTest, FullPoolsDropTheRequestAndOtherLayersStayEmpty)
{
    const auto spark = MakeAnimation("spark", 4, 8, 8);
    const auto image = spark;
    // The loop counts here and below must stay above the pool limits, since the expectations want
    // each pool filled exactly to its constant with the surplus dropped. If a limit grows past its
    // loop count, raise the count too.
    for (int i = 0; i < 201; ++i)
        mOverlay->AddAnimation(2, spark, TVec2(), TVec2(), kWhite, kWhite, false, false, 1.0f, 0.1f, 0, true);
    for (int i = 0; i < 11; ++i) {
        mOverlay->AddImage(3, image, TVec2(), TVec2(10.0f, 10.0f), kWhite, kWhite, 1.0f);
        mOverlay->AddText(1, core::MakeId("FNTP"), "+5", TVec2(), TVec2(), kWhite, kWhite, 1.0f);
    }
    // Layers outside 0..4 take nothing.
    mOverlay->AddAnimation(5, spark, TVec2(), TVec2(), kWhite, kWhite, false, false, 1.0f, 0.1f, 0, true);
    mOverlay->AddImage(-1, image, TVec2(), TVec2(), kWhite, kWhite, 1.0f);

    EXPECT_EQ(mOverlay->GetLayer(2)->CountAnimations(), ui::CLevelOverlaylayer::kMaxAnimations);
    EXPECT_EQ(mOverlay->GetLayer(3)->CountImages(), ui::CLevelOverlaylayer::kMaxImages);
    EXPECT_EQ(mOverlay->GetLayer(1)->CountTexts(), ui::CLevelOverlaylayer::kMaxTexts);
    // Layers 0 and 4 are the neighbours of the bad indices -1 and 5, so a request clamped into
    // range instead of dropped would be counted here.
    for (int layer : {0, 4}) {
        EXPECT_EQ(mOverlay->GetLayer(layer)->CountAnimations(), 0);
        EXPECT_EQ(mOverlay->GetLayer(layer)->CountImages(), 0);
    }
}

TEST_F(LevelOverlayTest, AnAnimationWithoutRestartsPlaysItsFramesOnceThenGoes)
{
    ui::CLevelOverlaylayer& layer = *mOverlay->GetLayer(2);
    TProvider provider;
    // Four frames of 0.1 s; it reaches its end point at once.
    mOverlay->AddAnimation(2, MakeAnimation("puff", 4, 8, 8), TVec2(), TVec2(50.0f, 0.0f), kWhite, kWhite, false,
                           false, 999999.0f, 0.1f, 0, false, 7, &provider);
    std::vector<int> frames;
    // Seven steps of 0.05 s are expected although the loop allows eight: frame 0 at 0.05 s, 1 at
    // 0.10 and 0.15, 2 at 0.20 and 0.25, 3 at 0.30. The seventh step removes the animation, which
    // ends the loop and gives -1 for the empty layer.
    for (int i = 0; i < 8 && layer.CountAnimations() > 0; ++i) {
        LayerFrame(layer, 50);
        frames.push_back(layer.GetFirstAnimationFrame());
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 2, 2, 3, -1}));
    EXPECT_EQ(provider.mKinds, std::vector<int>{7});
    // One more frame after the end shows that the removed item does not report again.
    LayerFrame(layer, 50);
    EXPECT_EQ(provider.mKinds, std::vector<int>{7});
}

TEST_F(LevelOverlayTest, AnImageReportsOnceInTheFrameAfterItArrived)
{
    ui::CLevelOverlaylayer& layer = *mOverlay->GetLayer(3);
    TProvider provider;
    // 0.1 s from start to end.
    mOverlay->AddImage(3, MakeAnimation("coin", 1, 6, 6), TVec2(), TVec2(100.0f, 0.0f), kWhite, kWhite, 10.0f, 2,
                       &provider);
    // The speed of 10 counts whole paths a second, not units: 1 / 10 = 0.1 s for the 100 units.
    // Two steps of 50 ms cover it, but the image still counts in the frame it arrives, and the
    // third step removes and reports it.
    LayerFrame(layer, 50);
    LayerFrame(layer, 50);
    EXPECT_EQ(layer.CountImages(), 1);
    EXPECT_TRUE(provider.mKinds.empty());
    LayerFrame(layer, 16);
    EXPECT_EQ(layer.CountImages(), 0);
    EXPECT_EQ(provider.mKinds, std::vector<int>{2});
    LayerFrame(layer, 16);
    EXPECT_EQ(provider.mKinds, std::vector<int>{2});
}

TEST_F(LevelOverlayTest, TheAppealMessageTellsTheAppealOrThatThereIsNone)
{
    // The star in the first line gives way to the appeal, so 25 turns "+* appeal" into "+25
    // appeal".
    LoadStrings({{"IDS_NUMBER_LOCALITATION_FORMAT_TENS", "%%d"},
                 {"IDS_LEVEL_APPEAL_LINE1", "+* appeal"},
                 {"IDS_LEVEL_APPEAL_LINE2", "here"},
                 {"IDS_LEVEL_NO_APPEAL_LINE1", "no appeal"},
                 {"IDS_LEVEL_NO_APPEAL_LINE2", "there"}});
    ui::CLevelOverlaylayer& layer = *mOverlay->GetLayer(4);
    const TColor pink(0.9f, 0.6f, 0.75f, 1.0f);
    struct Case {
        int appeal;
        const char* first;
        const char* second;
    };
    for (const Case& c : {Case{25, "+25 appeal", "here"}, Case{0, "no appeal", "there"},
                          Case{-3, "no appeal", "there"}}) {
        // Each case is shown over the one before without hiding it, so both lines must be replaced
        // every time. Zero and negative appeals share the second pair of texts.
        mOverlay->ShowAppealMessage(4, c.appeal, TPoint{300, 260}, pink);
        EXPECT_TRUE(layer.IsAppealMessageVisible());
        EXPECT_STREQ(layer.GetAppealLine(0).CStr(), c.first) << c.appeal;
        EXPECT_STREQ(layer.GetAppealLine(1).CStr(), c.second) << c.appeal;
    }
    EXPECT_EQ(layer.GetAppealPoint().y, 260);
    EXPECT_EQ(layer.GetAppealColour().mBlue, pink.mBlue);
    mOverlay->HideAppealMessage(4);
    EXPECT_FALSE(layer.IsAppealMessageVisible());
}

TEST_F(LevelOverlayTest, TheCarriedCountFollowsThePointerAndJumpsAboveItNearTheBottom)
{
    TWindow* units = Find("Bitmap_Units");
    mOverlay->SetCarried(MakeAnimation("worker", 1, 12, 12), 3);
    EXPECT_STREQ(static_cast<TText*>(Find("Text_Units"))->GetLabel().CStr(), "3");
    EXPECT_TRUE(ui::IsWindowVisible(units));
    struct Case {
        int y;
        int top;
    };
    // The count is 20 pixels high: below the pointer while its bottom stays
    // on the screen, else 58 pixels above the pointer.
    for (const Case& c : {Case{100, 128}, Case{552, 580}, Case{553, 495}, Case{590, 532}}) {
        // The count sits 10 pixels left of the pointer and 28 below it. At 552 its top is 580 and
        // its bottom 600, which still fits; at 553 the bottom would be 601, so the top becomes 553
        // - 58 = 495.
        ui::GetCursor().OnMouseMove(200, c.y);
        mOverlay->OnTimer();
        EXPECT_EQ(units->GetRect().mLeft, 190) << c.y;
        EXPECT_EQ(units->GetRect().mTop, c.top) << c.y;
    }

    // A modal animation hides the carried count while it plays, and stopping it brings the count
    // back because the units are still carried.
    mOverlay->PlayModalAnimation(MakeAnimation("seal", 2, 8, 8), 10, 10, mLevel, 0);
    EXPECT_FALSE(ui::IsWindowVisible(units));
    mOverlay->StopModalAnimation();
    EXPECT_TRUE(ui::IsWindowVisible(units));
    mOverlay->ClearCarried();
    EXPECT_FALSE(ui::IsWindowVisible(units));
    // With nothing carried any more, the end of a modal animation must not bring the count back.
    mOverlay->PlayModalAnimation(MakeAnimation("seal", 2, 8, 8), 10, 10, mLevel, 0);
    mOverlay->StopModalAnimation();
    EXPECT_FALSE(ui::IsWindowVisible(units));
}

TEST_F(LevelOverlayTest, BurstsFollowTheSeededGeneratorUntilTheFireworksEnd)
{
    ui::CLevelOverlaylayer& top = *mOverlay->GetLayer(ui::CLevelOverlay::kTopLayer);
    Level().SetViewOrigin(200, 100);
    mOverlay->OnTimer();
    EXPECT_EQ(top.CountAnimations(), 0);

    mOverlay->StartFireworks();
    // Seeding after the start keeps the twin in step whatever was drawn from the generator
    // earlier.
    Engine().GetRandom().Seed(20261214);
    TRandom twin;
    twin.Seed(20261214);
    int expected = 0;
    // Steps of 0.04 s give 0 to 2 bursts; a stall counts as 0.16 s and
    // gives up to 11.
    for (unsigned milliseconds : {40u, 40u, 40u, 40u, 40u, 40u, 700u, 700u}) {
        Frame(milliseconds);
        mOverlay->OnTimer();
        // Dividing by 2 to the 32nd maps the draw to 0 up to but not including 1. A 0.04 s step
        // then gives less than 3 and a stall less than 12, and the cast cuts off the fraction.
        const double r = static_cast<double>(twin.Next()) / 4294967296.0;
        const double bursts = r * 3.0 * (milliseconds >= 600 ? 0.16 : 0.04) / 0.04;
        // Close to a whole number, a tiny rounding difference could make the overlay and this sum
        // cut to different counts, so such a seed has to be replaced.
        ASSERT_GT(std::abs(bursts - std::round(bursts)), 1e-3) << "the seed puts a step on an edge";
        expected += static_cast<int>(bursts);
        for (int i = 0; i < static_cast<int>(bursts); ++i) {
            // Every burst uses up three more numbers; the twin must draw them too, or its next
            // step would start from a different one.
            for (int j = 0; j < 3; ++j)
                twin.RandomReal53();
        }
        // The expected count is a running total, so it holds only while no burst finishes or is
        // dropped during these steps.
        EXPECT_EQ(top.CountAnimations(), expected) << milliseconds;
    }
    EXPECT_GT(expected, 0);

    // The last frame with bursts, then none.
    mOverlay->EndFireworks();
    Frame(700);
    mOverlay->OnTimer();
    // The baseline is taken after the first frame that follows the end, since that frame may still
    // add bursts.
    const int last = top.CountAnimations();
    for (int i = 0; i < 3; ++i) {
        Frame(700);
        mOverlay->OnTimer();
    }
    EXPECT_EQ(top.CountAnimations(), last);
}
