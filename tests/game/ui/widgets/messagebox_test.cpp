// The message box on its own: kinds and answers, the fades on the real
// clock, the pause it holds, the veil over the screen and the owner told
// only once the box has gone.
#include "core/graphics/renderer.h"
#include "core/windows/text.h"
#include "game/engine/gameevent.h"
#include "game/ui/widgets/button.h"
#include "game/ui/widgets/messagebox.h"
#include "tests/game/ui/refusingtutorial.h"
#include "tests/game/ui/screenfixture.h"
#include "tests/support/goldenimage.h"

#include <vector>

namespace {

// Notes the answer each time a box tells it that it closed.
class TBoxOwner : public ui::CWindowClass<TBoxOwner, ui::CWindow> {
public:
    static constexpr char kClassName[] = "TBoxOwner";

    // The result is read at the moment of the call, so the list shows both the answer the owner
    // could see then and how often it was told.
    void OnMessageBoxClosed(ui::CMessagebox* box) override { mAnswers.push_back(box->GetResult()); }

    std::vector<int> mAnswers;
};

// Time passes only when a test moves the manual clock, and the box's timer is called by hand. Each
// fade can therefore be stopped at an exact point.
class MessageboxTest : public TScreenTest {
protected:
    void SetUp() override
    {
        TScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        AddType<ui::CMessagebox>();
        AddType<ui::CButton>();
        // The board is 420 by 300 and centred on the 800 by 600 screen: (800 - 420) / 2 = 190 and
        // (600 - 300) / 2 = 150. This is its resting place once the opening slide is over.
        Run("CMessagebox{ name = 'Messagebox', w = 800, h = 600,\n"
            "  Bitmap{ name = 'Bitmap_Background', x = 190, y = 150, w = 420, h = 300,\n"
            "    Text{ name = 'Text_Title', w = 420, h = 30 },\n"
            "    Text{ name = 'Text_Message', y = 40, w = 420, h = 100 },\n"
            "    CButton{ name = 'Button_Message_Accept', x = 160, y = 240, w = 96, h = 32 },\n"
            "    CButton{ name = 'Button_Message_Yes', x = 90, y = 240, w = 96, h = 32 },\n"
            "    CButton{ name = 'Button_Message_No', x = 230, y = 240, w = 96, h = 32 } } }()");
        mBox = Find<ui::CMessagebox>("Messagebox");
        ASSERT_NE(mBox, nullptr) << Log();
        mOwner = Place(new TBoxOwner, mMain, 0, 0, 10, 10);
        // The game runs until the box pauses it.
        engine::GetGameEngine().ResumeGame();
    }

    void Open(int kind)
    {
        // Kind, owner and texts are all set before Show, so the box opens with its buttons already
        // chosen.
        mBox->SetKind(kind);
        mBox->SetOwner(mOwner);
        mBox->SetTitle("Title");
        mBox->SetMessage("Message");
        mBox->Show();
    }

    // One 16 ms tick of the box's timer on the manual clock.
    void Tick(int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i) {
            // The clock moves first, so that the timer call sees 16 ms gone by.
            Frame(16);
            mBox->OnTimer();
        }
    }

    // The buttons and texts lie inside the board, not directly under the box, so the search has to
    // reach below the box's own children.
    TWindow* Child(const char* name) { return mBox->FindChild(name, -1); }
    bool Shown(const char* name) { return ui::IsWindowVisible(Child(name)); }
    static bool Paused() { return engine::GetGameEngine().IsUiPaused(); }

    ui::CMessagebox* mBox = nullptr;
    TBoxOwner* mOwner = nullptr;
};

} // namespace

TEST_F(MessageboxTest, EachKindShowsItsButtonsAndTheOwnerHearsTheAnswerOnlyAfterTheFadeOut)
{
    struct Case {
        int kind;
        const char* button;
        bool accept;
        bool yesNo;
        int answer;
    };
    const Case cases[] = {
        {1, "Button_Message_Accept", true, false, ui::CMessagebox::kAccept},
        {2, "Button_Message_Yes", false, true, ui::CMessagebox::kYes},
        {2, "Button_Message_No", false, true, ui::CMessagebox::kNo},
    };
    // The same box serves all three rounds, so each opening must also clear the answer left by the
    // round before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        mOwner->mAnswers.clear();
        Open(c.kind);
        EXPECT_TRUE(mBox->IsOpen());
        EXPECT_TRUE(Paused());
        EXPECT_EQ(Shown("Button_Message_Accept"), c.accept);
        EXPECT_EQ(Shown("Button_Message_Yes"), c.yesNo);
        EXPECT_EQ(Shown("Button_Message_No"), c.yesNo);
        EXPECT_EQ(static_cast<TText*>(Child("Text_Title"))->GetLabel(), TString("Title"));
        EXPECT_EQ(static_cast<TText*>(Child("Text_Message"))->GetLabel(), TString("Message"));
        // 40 ticks are 640 ms, longer than the 500 ms fade, so the box is fully open.
        Tick(40);
        EXPECT_EQ(mBox->GetResult(), ui::CMessagebox::kNoAnswer);
        // A window that is not one of the box's buttons answers nothing.
        mBox->OnAction(Child("Text_Title"));
        EXPECT_EQ(mBox->GetResult(), ui::CMessagebox::kNoAnswer);

        mBox->OnAction(Child(c.button));
        // The answer is set and the pause lifted at once; only the hiding and the call to the
        // owner wait for the fade-out.
        EXPECT_EQ(mBox->GetResult(), c.answer);
        EXPECT_FALSE(Paused());
        // Still fading out: visible, and the owner not told yet.
        Tick(30);
        EXPECT_TRUE(mBox->IsVisible());
        EXPECT_TRUE(mOwner->mAnswers.empty());
        // The 30 ticks before came to 480 ms, just short of the 500 ms fade. Two more make 512 ms
        // and finish it.
        Tick(2);
        EXPECT_FALSE(mBox->IsVisible());
        EXPECT_EQ(mOwner->mAnswers, std::vector<int>{c.answer});
        // Further timer calls on the closed box must not tell the owner again.
        Tick(10);
        EXPECT_EQ(mOwner->mAnswers.size(), 1u);
    }
}

// Board and veil both follow the fade value. At 0, 0.5 and 1 the top of the board is 130, 140 and
// 150, a slide of 20 pixels, and the veil's alpha is 0, 0.3 and 0.6.
TEST_F(MessageboxTest, OpeningSlidesTheBoardDownAndDarkensTheScreenOnTheRealClock)
{
    Open(1);
    TWindow* board = Child("Bitmap_Background");
    EXPECT_EQ(board->GetRect().mTop, 130);
    EXPECT_FLOAT_EQ(mBox->GetDim().mAlpha, 0.0f);
    // The game is paused; the real clock still drives the box.
    Frame(250);
    mBox->OnTimer();
    EXPECT_NEAR(mBox->GetFade(), 0.5f, 1e-4f);
    EXPECT_NEAR(mBox->GetDim().mAlpha, 0.3f, 1e-4f);
    EXPECT_EQ(board->GetRect().mTop, 140);
    Frame(250);
    mBox->OnTimer();
    EXPECT_FLOAT_EQ(mBox->GetFade(), 1.0f);
    EXPECT_FLOAT_EQ(mBox->GetDim().mAlpha, 0.6f);
    EXPECT_EQ(board->GetRect().mTop, 150);
    // The slide is vertical only, so the left edge is where the script put it.
    EXPECT_EQ(board->GetRect().mLeft, 190);
    // The fade stays at 1 however long the box stands open.
    Frame(2000);
    mBox->OnTimer();
    EXPECT_FLOAT_EQ(mBox->GetFade(), 1.0f);
}

TEST_F(MessageboxTest, HidingTwiceKeepsTheFadeOutGoingAndResumesTheGameEachTime)
{
    Open(1);
    Tick(40);
    mBox->Hide();
    EXPECT_FALSE(Paused());
    Tick(10);
    const float fade = mBox->GetFade();
    EXPECT_LT(fade, 1.0f);
    // The game is paused again by hand, because otherwise the second Hide would have no pause to
    // lift and the check would prove nothing.
    engine::GetGameEngine().PauseGame();
    mBox->Hide();
    EXPECT_FALSE(Paused());
    // Not restarted: the fade goes on from where it was.
    Tick(1);
    EXPECT_LT(mBox->GetFade(), fade);
    // This makes 41 ticks, or 656 ms, since the first Hide, but only 31 ticks, or 496 ms, since
    // the second. Had the second call restarted the 500 ms fade, the box would still be visible.
    Tick(30);
    EXPECT_FALSE(mBox->IsVisible());
    // A box closed without a button still tells its owner, once, with kNoAnswer.
    EXPECT_EQ(mOwner->mAnswers, std::vector<int>{ui::CMessagebox::kNoAnswer});
}

TEST_F(MessageboxTest, ABoxWithoutAnOwnerClosesQuietly)
{
    // Open is not used here because it would set an owner. The answer stays readable from the box
    // itself after it has closed.
    mBox->SetKind(1);
    mBox->Show();
    Tick(40);
    mBox->OnAction(Child("Button_Message_Accept"));
    Tick(40);
    EXPECT_FALSE(mBox->IsVisible());
    EXPECT_EQ(mBox->GetResult(), ui::CMessagebox::kAccept);
}

TEST_F(MessageboxTest, TheOpenVeilLeavesFortyPercentOfEveryChannelBehindIt)
{
    Open(1);
    // One step of 500 ms completes the fade, which puts the veil at its full alpha of 0.6.
    Frame(500);
    mBox->OnTimer();
    TRenderer* renderer = TRenderer::Instance();
    renderer->PushViewport(TRect(0, 0, 800, 600));
    ASSERT_TRUE(renderer->BeginDraw());
    // The three channels get different values, so a mix-up between them would show. The fill comes
    // before the box, as the veil has to blend over it.
    renderer->FillRect(TRect(0, 0, 800, 600), TColor(1.0f, 0.5f, 0.25f, 1.0f), nullptr);
    mBox->Draw();
    // Corners and the middle: the veil covers the whole screen.
    const std::vector<uint32_t> pixels = ReadBackBuffer(800, 600);
    TPlatform::Instance()->EndDraw(false);
    renderer->EndDraw();
    renderer->PopViewport();
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {799, 0}, {0, 599}, {799, 599}, {400, 300}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        // The pixels lie row by row, 800 to a row, so (799, 599) is at 599 * 800 + 799 = 479999.
        const uint32_t pixel = pixels[static_cast<size_t>(y) * 800 + x];
        // With 0.4 of each channel left, red is 1.0 * 0.4 * 255 = 102, green 51 and blue 25.5. The
        // tolerance of 2 allows for rounding.
        EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 102, 2);
        EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), 51, 2);
        EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 26, 2);
    }
}

TEST_F(MessageboxTest, AnAnswerARunningTutorialRefusesLeavesTheBoxOpen)
{
    Open(2);
    Tick(40);
    {
        // The tutorial refuses the answer event only while this object lives, so the inner braces
        // set how long the refusal lasts.
        const TRefusingTutorial tutorial({tutorials::kEventMessageBoxAnswered});
        mBox->OnAction(Child("Button_Message_Yes"));
        EXPECT_EQ(mBox->GetResult(), ui::CMessagebox::kNoAnswer);
        EXPECT_TRUE(mBox->IsOpen());
        EXPECT_TRUE(Paused());
        // 640 ms would be enough for a whole fade-out, so a closing begun in spite of the refusal
        // would have reached the owner by now.
        Tick(40);
        EXPECT_TRUE(mOwner->mAnswers.empty());
    }
    // The same press is taken once the tutorial is gone, which shows that the refused one left the
    // box able to answer.
    mBox->OnAction(Child("Button_Message_Yes"));
    EXPECT_EQ(mBox->GetResult(), ui::CMessagebox::kYes);
    Tick(40);
    EXPECT_EQ(mOwner->mAnswers, std::vector<int>{ui::CMessagebox::kYes});
}
