// The event letter and the request bubble over the fixture level: letters
// queued, opened, unrolled and closed with their money, the replaced letter
// that still pays, the checkpoint that closes an open letter; the bubble's
// veil and its Continue button.
#include "core/windows/text.h"
#include "game/engine/gameevent.h"
#include "game/engine/levelcommitable.h"
#include "game/engine/objective.h"
#include "game/ui/level/levelevent.h"
#include "game/ui/level/levelrequest.h"
#include "game/ui/widgets/button.h"
#include "tests/game/engine/soundrecorder.h"
#include "tests/game/ui/levelfixture.h"

namespace {

// The level overlay, writing down the floating texts it is given.
class TTextOverlay : public ui::CWindowClass<TTextOverlay, ui::CLevelOverlay> {
public:
    // The same name as the game's own overlay class, so that a layout asking for a CLevelOverlay
    // gets this recorder once SetUp has registered its factory.
    static constexpr char kClassName[] = "CLevelOverlay";
    void AddText(int layer, uint32_t fontId, const TString& text, TVec2 start, TVec2 end, TColor colour0,
                 TColor colour1, float moveRate) override
    {
        // A font id packs four characters with the lowest byte first, so shifting by 8, 16 and 24
        // bits gives them back in reading order. Packing them again must yield the same id; if it
        // does not, "?" is written in place of the name.
        const char id[] = {static_cast<char>(fontId), static_cast<char>(fontId >> 8), static_cast<char>(fontId >> 16),
                           static_cast<char>(fontId >> 24), 0};
        mTexts.push_back(std::to_string(layer) + " " + (fontId == core::MakeId(id) ? id : "?") + " " + text.CStr());
        // The text still goes to the real overlay, so recording changes nothing in how the screen
        // behaves.
        CLevelOverlay::AddText(layer, fontId, text, start, end, colour0, colour1, moveRate);
    }

    // One entry a text in the order they came, written as layer, font and words: "1 FNTP +40" is
    // the text +40 in font FNTP on layer 1.
    std::vector<std::string> mTexts;
};

// Adds the letter and the bubble to the fixture's level screen and drives them by hand: money is
// queued as the engine would leave it, the clock is moved step by step, and clicks go straight to
// the letter. The level's money stands at 300 when a test begins.
class LevelEventTest : public TLevelScreenTest {
protected:
    void SetUp() override
    {
        TLevelScreenTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be asked for
        // here before going on with a half-built screen.
        if (HasFatalFailure())
            return;
        AddType<ui::CLevelEvent>();
        AddType<ui::CLevelRequest>();
        AddType<ui::CButton>();
        // Must come before OpenLevelScreen creates the overlay; otherwise the screen would hold
        // the ordinary one and the search for a TTextOverlay below could not succeed.
        mManager->AddWindowType("CLevelOverlay", TTextOverlay::GetFactory());
        // The star in IDS_GIFT is where the amount goes, already worded by the money format: 40
        // turns "A gift of *" into "A gift of 40 coins".
        LoadStrings({{"IDS_NUMBER_LOCALITATION_FORMAT_TENS", "%%d"},
                     {"IDS_MONEY_LOCALITATION_FORMAT_TENS", "%%d coins"},
                     {"IDS_GIFT", "A gift of *"},
                     {"IDS_FROM", "The mayor"},
                     {"IDS_REQUEST", "Build a well"}});
        WriteImage("ui/papyrus.png", 400, 300, 0xFFE0D0A0u);
        // Pending refers to mEvents[0], so this event has to be the level's first one, and it is
        // filled in before the level starts.
        core::CEvent& event = *LevelData().mEvents.TakeSlot();
        event.mType = core::kEventCityContribution;
        std::snprintf(event.mMessage, sizeof event.mMessage, "IDS_GIFT");
        std::snprintf(event.mSignature, sizeof event.mSignature, "IDS_FROM");
        StartLevel();
        OpenLevelScreen();
        Run("CLevelEvent{ name = 'LevelEvent', w = 800, h = 600,\n"
            "  Text{ name = 'Text_Message_Positive', w = 300, h = 40 },\n"
            "  Text{ name = 'Text_Message_Negative', w = 300, h = 40 },\n"
            "  Text{ name = 'Text_Signature_Positive', w = 300, h = 40 },\n"
            "  Text{ name = 'Text_Signature_Negative', w = 300, h = 40 },\n"
            "  Bitmap{ name = 'Bitmap_Papyrus', image = 'ui/papyrus.png' },\n"
            "  Text{ name = 'Text_Continue', w = 100, h = 20 },\n"
            "  CButton{ name = 'Button_Accept', x = 350, y = 400, w = 100, h = 30 } }()\n"
            "CLevelRequest{ name = 'LevelRequest', w = 800, h = 600,\n"
            "  Text{ name = 'Text_Chat_Bobble', w = 300, h = 60 },\n"
            "  Bitmap{ name = 'Bitmap_Chat_Bubble', w = 300, h = 60 },\n"
            "  Bitmap{ name = 'Bitmap_Noble_Neutral', w = 100, h = 150 },\n"
            "  CButton{ name = 'Button_Continue', x = 350, y = 500, w = 100, h = 30 },\n"
            "  CButton{ name = 'Button_Other', x = 150, y = 500, w = 100, h = 30 } }()\n");
        using Slot = ui::CWindowManager::Slot;
        // The windows have to exist before they can be cached, hence after the script above has
        // run. The tests then open them through the window manager.
        for (Slot slot : {Slot::LevelEvent, Slot::LevelRequest})
            ui::GetWindowManager().CacheWindow(slot);
        mLetter = Find<ui::CLevelEvent>("LevelEvent");
        mBubble = Find<ui::CLevelRequest>("LevelRequest");
        mTextOverlay = Find<TTextOverlay>("LevelOverlay");
        ASSERT_NE(mLetter, nullptr);
        ASSERT_NE(mBubble, nullptr);
        ASSERT_NE(mTextOverlay, nullptr);
    }

    // The event's money waiting to be applied, as the engine leaves it.
    engine::CLevelCommitable* Pending(int32_t value)
    {
        // The value is only stored here. The budget stays as it is until the letter holding this
        // commitable is closed or replaced.
        engine::CLevelCommitable* commitable = Level().mCommitables.Acquire();
        EXPECT_NE(commitable, nullptr);
        commitable->Init(engine::CLevelCommitable::kEventMoney, value, 0, &LevelData().mEvents[0], nullptr);
        return commitable;
    }
    void Queue(int32_t value) { ui::GetWindowManager().OpenLevelEvent(Pending(value)); }

    // Frames of the game's clock running, the letter stepping with it.
    void LetterFrames(int count, unsigned milliseconds = 16)
    {
        // The clock moves first, so that the engine, the window manager and then the letter see
        // the same new time. The letter's OnTimer is called by hand as its own step of the frame.
        for (int i = 0; i < count; ++i) {
            AdvanceManualTime(milliseconds);
            Engine().Update();
            ui::GetWindowManager().Update();
            mLetter->OnTimer();
        }
    }
    // 80 frames of 16 ms are 1.28 s, enough for the letter to unroll fully; after 30 frames, 0.48
    // s, it is still on its way.
    void Unroll() { LetterFrames(80); }
    // Goes through the IWindow interface; the result tells whether the letter took the press.
    bool Click(int x, int y) { return static_cast<ui::IWindow*>(mLetter)->OnMouseDown(TPoint{x, y}); }
    static int32_t Money() { return Level().mBudget.mMoney; }
    bool Shown(const char* name) { return ui::IsWindowVisible(Find(name)); }
    std::string Text(const char* name) { return Find<TText>(name)->GetLabel().CStr(); }

    ui::CLevelEvent* mLetter = nullptr;
    ui::CLevelRequest* mBubble = nullptr;
    TTextOverlay* mTextOverlay = nullptr;
};

} // namespace

TEST_F(LevelEventTest, AClickOnTheSmallPapyrusUnrollsTheLetterAndAClickOnItClosesItWithTheMoney)
{
    // Made before the letter is queued, so that the sound of its arrival is caught too.
    TSoundRecorder sounds;
    Queue(40);
    EXPECT_TRUE(ui::IsWindowVisible(mLetter));
    EXPECT_FALSE(mLetter->IsOpen());
    EXPECT_EQ(sounds.Played(), std::vector<std::string>{"EVTA"});
    // The small papyrus is a fifth of the picture: 80 x 60 at (716, 86).
    EXPECT_FALSE(Click(715, 120));
    // The picture spans x 716 to 796 and y 86 to 146. One pixel to either side misses, while the
    // far corner (796, 146) still counts as a hit.
    EXPECT_FALSE(Click(797, 120));
    EXPECT_TRUE(Click(796, 146));
    EXPECT_TRUE(mLetter->IsOpen());

    // A click while it unrolls is taken and does nothing.
    LetterFrames(30);
    EXPECT_LT(mLetter->GetProgress(), 1.0f);
    EXPECT_TRUE(Click(400, 300));
    EXPECT_TRUE(mLetter->IsOpened());
    EXPECT_EQ(Money(), 300);
    EXPECT_FALSE(Shown("Button_Accept"));

    Unroll();
    EXPECT_EQ(mLetter->GetProgress(), 1.0f);
    for (const char* name : {"Text_Message_Positive", "Text_Signature_Positive", "Text_Continue", "Button_Accept"})
        EXPECT_TRUE(Shown(name)) << name;
    EXPECT_FALSE(Shown("Text_Message_Negative"));
    EXPECT_EQ(Text("Text_Message_Positive"), "A gift of 40 coins");
    EXPECT_EQ(Text("Text_Signature_Positive"), "The mayor");

    EXPECT_TRUE(Click(400, 300));
    EXPECT_EQ(Money(), 340);
    EXPECT_EQ(mTextOverlay->mTexts, std::vector<std::string>{"1 FNTP +40"});
    EXPECT_EQ(mEvents.Count(tutorials::kEventLetterClosed), 1);
    EXPECT_FALSE(ui::IsWindowVisible(mLetter));
    EXPECT_FALSE(Shown("Button_Accept"));
    EXPECT_EQ(sounds.Played(), (std::vector<std::string>{"EVTA", "EVTD"}));
}

TEST_F(LevelEventTest, TheSignOfTheAmountChoosesTheTextsAndNothingIsPositive)
{
    struct Case {
        int32_t value;
        const char* message;
        const char* floating;
        int32_t money;
        const char* sound;
    };
    const Case cases[] = {
        {0, "Text_Message_Positive", "1 FNTP +0", 300, "EVTD"},
        {-25, "Text_Message_Negative", "1 FNTN -25", 275, "EVTC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Each case starts from 300 again, so the -25 letter ends at 275 whatever the case before
        // it paid.
        Level().mBudget.mMoney = 300;
        mTextOverlay->mTexts.clear();
        Queue(c.value);
        Click(750, 110);
        Unroll();
        EXPECT_TRUE(Shown(c.message));
        // Starts listening after the letter has arrived and opened, so the closing sound is the
        // one it hears. The accept button is the second way to close, beside a click on the
        // letter.
        TSoundRecorder sounds;
        mLetter->OnAction(Find("Button_Accept"));
        EXPECT_EQ(mTextOverlay->mTexts, std::vector<std::string>{c.floating});
        EXPECT_EQ(Money(), c.money);
        EXPECT_EQ(sounds.Played(), std::vector<std::string>{c.sound});
    }
}

TEST_F(LevelEventTest, ASecondLetterOpensTheFirstAndAThirdPaysTheReplacedOne)
{
    Queue(10);
    EXPECT_FALSE(mLetter->IsOpened());
    // A letter still waiting in the corner makes way by opening, and the new one is held as
    // pending until the open one is done.
    Queue(20);
    EXPECT_TRUE(mLetter->IsOpened());
    EXPECT_EQ(mLetter->GetPending().mCommitable->mValue, 20);

    // The first letter is replaced before it was closed: its money still
    // arrives, with its floating text.
    Queue(30);
    // 300 + 10: the 10 is paid as it is pushed out, the 20 moves up already open, and the 30
    // becomes the pending letter.
    EXPECT_EQ(Money(), 310);
    EXPECT_EQ(mTextOverlay->mTexts, std::vector<std::string>{"1 FNTP +10"});
    EXPECT_EQ(mLetter->GetCurrent().mCommitable->mValue, 20);
    EXPECT_TRUE(mLetter->IsOpened());

    Unroll();
    Click(400, 300);
    EXPECT_EQ(Money(), 330);
    // The last letter waits in the corner again.
    EXPECT_TRUE(ui::IsWindowVisible(mLetter));
    EXPECT_FALSE(mLetter->IsOpened());
    EXPECT_EQ(mLetter->GetCurrent().mCommitable->mValue, 30);
}

TEST_F(LevelEventTest, AMinuteOfWaitingOpensTheLetterAndReplacesAnOpenOneWithItsPendingLetter)
{
    Queue(10);
    LetterFrames(1);
    // 16 ms and 59 steps of a second make 59.016 s, just short of the minute; the two further
    // seconds cross it.
    LetterFrames(59, 1000);
    EXPECT_FALSE(mLetter->IsOpened());
    LetterFrames(2, 1000);
    EXPECT_TRUE(mLetter->IsOpened());

    Queue(20);
    // Open with one pending: the deadline replaces the open letter, whose
    // money is applied as it goes.
    LetterFrames(1);
    LetterFrames(61, 1000);
    EXPECT_EQ(Money(), 310);
    EXPECT_EQ(mLetter->GetCurrent().mCommitable->mValue, 20);
    EXPECT_FALSE(mLetter->GetPending().mPresent);
}

TEST_F(LevelEventTest, SavingACheckpointClosesAnOpenLetterAndAppliesItsMoneyFirst)
{
    Queue(50);
    // The letter has not been opened yet, so saving leaves its 50 unpaid. Five frames after the
    // click it is still unrolling, and the next save closes it all the same: 300 + 50 = 350, with
    // no commitable left active.
    Engine().SaveCheckpoint();
    EXPECT_EQ(Money(), 300);
    Click(750, 110);
    LetterFrames(5);
    Engine().SaveCheckpoint();
    EXPECT_EQ(Money(), 350);
    EXPECT_FALSE(mLetter->IsOpened());
    EXPECT_TRUE(Level().mCommitables.mActive.empty());
}

TEST_F(LevelEventTest, TheSmallPapyrusWobblesTwiceEveryEightSeconds)
{
    Queue(10);
    LetterFrames(1);
    float largest = 0.0f;
    // The wobble starts a second after the letter shows and lasts about
    // 1.6 s.
    for (int i = 0; i < 200; ++i) {
        // 200 frames of 16 ms cover 3.2 s, past the end of the wobble at about 2.6 s, which is why
        // the largest tilt has been seen and the last one is back at 0.
        LetterFrames(1);
        largest = std::max(largest, mLetter->GetTilt());
    }
    EXPECT_EQ(largest, 0.5f);
    EXPECT_EQ(mLetter->GetTilt(), 0.0f);
}

TEST_F(LevelEventTest, TheBubbleOffersContinueOnlyOnceTheVeilIsDark)
{
    engine::CObjective request(engine::CObjective::kFinancial);
    core::CObjective definition;
    std::snprintf(definition.mMessage, sizeof definition.mMessage, "IDS_REQUEST");
    request.mDefinition = &definition;
    ui::GetWindowManager().OpenLevelRequest(&request);
    EXPECT_EQ(Text("Text_Chat_Bobble"), "Build a well");
    EXPECT_TRUE(mBubble->IsOpen());
    // The bubble's timer is called by hand after each 16 ms frame, as LetterFrames does for the
    // letter.
    const auto frames = [this](int count) {
        for (int i = 0; i < count; ++i) {
            Frame(16);
            mBubble->OnTimer();
        }
    };
    // 31 frames are 496 ms and leave the veil just short of dark; two more make 528 ms and
    // complete it, and with it comes the button.
    frames(31);
    EXPECT_LT(mBubble->GetFade(), 1.0f);
    EXPECT_FALSE(Shown("Button_Continue"));
    frames(2);
    EXPECT_EQ(mBubble->GetFade(), 1.0f);
    EXPECT_TRUE(Shown("Button_Continue"));
    EXPECT_FLOAT_EQ(mBubble->GetColour().mAlpha, 210.0f / 255.0f);

    // A button other than Continue must not close the bubble, even after 640 ms, the time in which
    // Continue makes it disappear below.
    mBubble->OnAction(Find("Button_Other"));
    frames(40);
    EXPECT_TRUE(ui::IsWindowVisible(mBubble));

    // Continue hides its button at once, but the bubble goes gradually: still visible after 320
    // ms, gone after 640 ms.
    mBubble->OnAction(Find("Button_Continue"));
    EXPECT_FALSE(Shown("Button_Continue"));
    frames(20);
    EXPECT_TRUE(ui::IsWindowVisible(mBubble));
    frames(20);
    EXPECT_FALSE(ui::IsWindowVisible(mBubble));
}
