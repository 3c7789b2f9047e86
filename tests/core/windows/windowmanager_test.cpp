// Input routing, the modal stack, message delivery, deletion and frame
// pacing of the window manager, driven through the event pump.
#include "core/graphics/imagefile.h"
#include "core/graphics/platform.h"
#include "core/graphics/texture.h"
#include "core/platform/settings.h"
#include "core/windows/image.h"
#include "port/display/pixelformat.h"
#include "port/display/surface.h"
#include "tests/core/windows/goldenimage.h"
#include "tests/core/windows/windowfixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

// The log entries beginning with one of the window names.
TLog From(const TLog& log, std::initializer_list<std::string> names)
{
    TLog picked;
    for (const std::string& entry : log) {
        for (const std::string& name : names) {
            if (entry.rfind(name + " ", 0) == 0)
                picked.push_back(entry);
        }
    }
    return picked;
}

size_t Count(const TLog& log, const std::string& entry)
{
    return static_cast<size_t>(std::count(log.begin(), log.end(), entry));
}

// A window that fills itself with one colour.
class TFill : public TWindow {
public:
    explicit TFill(const TColor& colour) : mColour(colour) { }
    void Draw() override { TRenderer::Instance()->FillRect(GetClientRect(), mColour, nullptr); }

private:
    TColor mColour;
};

// A window that notes the back buffer's pixel at a point of the screen as
// it is drawn, before the windows inside it.
class TBackBufferProbe : public TWindow {
public:
    TBackBufferProbe(int x, int y) : mX(x), mY(y) { }
    void Draw() override { mSeen = ReadBackBuffer(mX, mY, 1, 1)[0] & 0x00FFFFFFu; }
    uint32_t mSeen = 0;

private:
    int mX, mY;
};

// A picture of one colour, with or without an alpha channel.
std::shared_ptr<TTexture> OneColourPicture(int width, int height, bool alpha, uint32_t argb)
{
    std::shared_ptr<TTexture> texture = TTexture::CreateBlank(width, height, alpha);
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (!texture || !texture->LockPixels(pixels, pitch))
        return nullptr;
    for (int y = 0; y < height; ++y)
        std::fill_n(pixels + static_cast<size_t>(y) * pitch, width, argb);
    texture->UnlockPixels();
    return texture;
}

class WindowManagerTest : public TWindowSystemTest {
protected:
    TRecordingModal* Push(const std::string& name, int left, int top, int width, int height)
    {
        auto* modal = new TRecordingModal(name, &mLog);
        modal->MoveTo(left, top);
        modal->SetSize(width, height);
        mManager->PushModal(modal);
        return modal;
    }

    // Hands the events of the pump to the window manager one by one, up to
    // and including one of the type.
    void StepThrough(int type)
    {
        for (int i = 0; i < 100; ++i) {
            TPlatformEvent event;
            mApplication->GetNextEvent(event);
            mManager->HandleEvent(event);
            if (event.type == type)
                return;
        }
        ADD_FAILURE() << "no event of type " << type;
    }

    // One frame drawn a second after the last.
    void Frame()
    {
        AdvanceManualTime(1000);
        mManager->Invalidate();
        Idle();
    }
};

} // namespace

TEST_F(WindowManagerTest, OnlyTheTopLayerGetsTheMouseAndKeysGoToTheFocus)
{
    TRecordingModal* a = Push("A", 0, 0, 0, 0);
    Place(new TRecorder("a1", &mLog), a, 0, 0, 800, 600);
    TRecordingModal* b = Push("B", 100, 100, 600, 400);
    TRecordingModal* c = Push("C", 100, 50, 200, 200);
    auto* button = Place(new TRecorder("c1", &mLog), c, 10, 10, 50, 50);
    button->mHandlesInput = true;
    button->MakeFocusable();
    EXPECT_EQ(b->GetChildren().front(), c);

    // Inside the top layer's child, then outside the top layer entirely.
    Click(220, 170);
    Click(50, 50);
    EXPECT_EQ(From(mLog, {"a1", "A", "B", "C", "c1"}),
              (TLog{"c1 down 10,10", "c1 up 10,10", "C down -150,-100", "C up -150,-100", "C message 4 mouse:up"}));

    // The click outside focused the layer; the click on c1 before it c1.
    EXPECT_EQ(mManager->GetFocusWindow(), c);
    mLog.clear();
    Click(230, 180);
    PushKey(true, SDLK_k, SDL_SCANCODE_K);
    PushKey(false, SDLK_k, SDL_SCANCODE_K);
    Pump();
    EXPECT_EQ(mManager->GetFocusWindow(), button);
    EXPECT_EQ(Count(mLog, "c1 key K"), 1u);
    EXPECT_TRUE(From(mLog, {"a1", "A", "B", "C"}).empty());
}

TEST_F(WindowManagerTest, AHoveredWindowTakesTheMouseUntilItLeaves)
{
    TRecordingModal* m = Push("M", 0, 0, 0, 0);
    auto* under = Place(new TRecorder("under", &mLog), m, 0, 0, 100, 100);
    under->mHandlesInput = true;
    auto* hovered = Place(new TRecorder("hovered", &mLog), m, 200, 200, 50, 50);
    hovered->mHandlesInput = true;
    mManager->AddHoverWindow(hovered);

    // Inside it, the hovered window gets the press in its own coordinates.
    PushButton(true, SDL_BUTTON_LEFT, 210, 205);
    Pump();
    EXPECT_EQ(mLog, (TLog{"hovered down 10,5"}));

    // Outside it, the press makes it leave and goes nowhere else.
    mLog.clear();
    PushButton(true, SDL_BUTTON_LEFT, 50, 50);
    Pump();
    EXPECT_EQ(mLog, (TLog{"hovered leave"}));
    EXPECT_FALSE(mManager->IsHovered(hovered));

    mLog.clear();
    PushButton(false, SDL_BUTTON_LEFT, 50, 50);
    PushButton(true, SDL_BUTTON_LEFT, 50, 50);
    Pump();
    EXPECT_EQ(mLog, (TLog{"under up 50,50", "under down 50,50"}));
}

TEST_F(WindowManagerTest, UnhandledInputGoesBeneathThenUpAndStopsAtTheModalWindow)
{
    TRecordingModal* m = Push("M", 0, 0, 0, 0);
    Place(new TRecorder("other", &mLog), mScreen, 0, 0, 800, 600);
    auto* parent = Place(new TRecorder("P", &mLog), m, 100, 100, 200, 200);
    Place(new TRecorder("B", &mLog), parent, 0, 0, 100, 100);
    Place(new TRecorder("F", &mLog), parent, 10, 10, 50, 50);

    Click(120, 120);
    EXPECT_EQ(mLog, (TLog{"F down 10,10", "B down 20,20", "P down 20,20", "M down 120,120", "F up 10,10",
                          "B up 20,20", "P up 20,20", "M up 120,120", "M message 4 mouse:up"}));

    PushKey(true, SDLK_a, SDL_SCANCODE_A);
    Pump();
    EXPECT_EQ(Count(mLog, "M message 4 raw:A"), 1u);

    // With "overlaymouse" on, the window manager reports the mouse-up and
    // nobody reports the key.
    SetConfig("overlaymouse", "1");
    mLog.clear();
    Click(120, 120);
    PushKey(true, SDLK_a, SDL_SCANCODE_A);
    Pump();
    EXPECT_EQ(Count(mLog, "M message 4 mouse:up"), 1u);
    EXPECT_EQ(Count(mLog, "M message 4 raw:A"), 0u);
}

TEST_F(WindowManagerTest, PoppingByNameOrIdRestartsTheLayerBeneath)
{
    TRecordingModal* a = Push("A", 0, 0, 0, 0);
    // Pushed with width 0, a layer takes its parent's size.
    EXPECT_EQ(a->GetRect(), TRect(0, 0, 800, 600));
    auto* timed = Place(new TRecorder("timed", &mLog), a, 0, 0, 10, 10);
    ASSERT_TRUE(timed->SetTimer(100, kTimerRepeat, kTimerFromDueTime, kTimerSkipMissed));
    AdvanceManualTime(100);
    Idle();
    EXPECT_EQ(timed->mTicks, 1);

    TRecordingModal* b = Push("B", 10, 10, 100, 100);
    const std::string bId = b->FormatId().CStr();
    TRecordingModal* c = Push("C", 10, 10, 50, 50);
    const std::string cId = c->FormatId().CStr();
    for (int i = 0; i < 5; ++i) {
        AdvanceManualTime(300);
        Idle();
    }
    EXPECT_EQ(timed->mTicks, 1);

    mManager->DoPopModal("nobody");
    EXPECT_EQ(mManager->GetTopModal(), c);
    mManager->DoPopModal("B");
    EXPECT_EQ(mManager->GetTopModal(), a);
    // The layer's clock stood still meanwhile: one period later, one tick.
    AdvanceManualTime(100);
    Idle();
    EXPECT_EQ(timed->mTicks, 2);
    EXPECT_EQ(Count(mLog, "A message 6 " + bId), 1u);
    EXPECT_EQ(Count(mLog, "A message 6 " + cId), 1u);

    TRecordingModal* d = Push("D", 0, 0, 10, 10);
    const std::string dId = d->FormatId().CStr();
    mManager->DoPopModal(dId.c_str());
    EXPECT_EQ(mManager->GetTopModal(), a);
    Idle();
    EXPECT_EQ(Count(mLog, "A message 6 " + dId), 1u);
}

TEST_F(WindowManagerTest, ATimerOutsideAnyModalWindowIsRefused)
{
    TRecorder loose("loose", &mLog);
    EXPECT_FALSE(loose.SetTimer(10, kTimerRepeat, kTimerFromDueTime, kTimerSkipMissed));
    EXPECT_NE(Log().find("ERROR: Timer refused: window 'loose'"), std::string::npos);
}

TEST_F(WindowManagerTest, WindowsAreDeletedBeforeTheNextEventAndMessagesFollowTheRules)
{
    TRecordingModal* m = Push("M", 0, 0, 0, 0);
    bool destroyed = false;
    auto* doomed = Place(new TRecorder("doomed", &mLog), m, 0, 0, 100, 100);
    doomed->mDestroyed = &destroyed;
    doomed->mOnMouseDown = [this, m, doomed] {
        m->RemoveChild(doomed);
        mManager->DeleteWindowLater(doomed);
    };
    PushButton(true, SDL_BUTTON_LEFT, 10, 10);
    StepThrough(kEventLeftDown);
    EXPECT_FALSE(destroyed);
    StepThrough(kEventIdle);
    EXPECT_TRUE(destroyed);

    // Posted while delivering: out in the same call.
    mLog.clear();
    m->mOnMessage = [this](TMessage* message) {
        if (message->mName == TString("first"))
            mManager->PostMessage(new TMessage(kUserMessageBase, "second", nullptr));
    };
    mManager->PostMessage(new TMessage(kUserMessageBase, "first", nullptr));
    mManager->DeliverMessages();
    EXPECT_EQ(mLog, (TLog{"M message 1000 first", "M message 1000 second"}));

    // Aimed at a window queued for deletion, or destroyed with its parent:
    // the message arrives without a target.
    mLog.clear();
    auto* queued = Place(new TRecorder("queued", &mLog), m, 0, 0, 10, 10);
    auto* holder = Place(new TWindow, m, 20, 20, 10, 10);
    auto* inner = Place(new TRecorder("inner", &mLog), holder, 0, 0, 5, 5);
    mManager->PostMessage(new TMessage(kUserMessageBase, "to queued", queued));
    mManager->PostMessage(new TMessage(kUserMessageBase, "to inner", inner));
    m->RemoveChild(queued);
    mManager->DeleteWindowLater(queued);
    delete holder;
    mManager->DeliverMessages();
    EXPECT_EQ(mLog, (TLog{"M message 1000 to queued", "M message 1000 to inner"}));
}

TEST_F(WindowManagerTest, QuitMessagesEndTheGame)
{
    mManager->PostMessage(new TMessage(kQuitNow, "", nullptr));
    Idle();
    StepThrough(kEventQuit);
}

TEST_F(WindowManagerTest, FramesArePacedAndOnlyDrawnWhenInvalidated)
{
    auto* drawn = Place(new TRecorder("drawn", &mLog), mScreen, 0, 0, 10, 10);
    TNativeWindow& window = mPlatform->GetMainWindow();
    window.InputFocus(true);
    Pump();
    ASSERT_TRUE(mApplication->IsWindowForeground());
    AdvanceManualTime(1000);
    mManager->Invalidate();
    Idle();
    const int first = drawn->mDraws;
    ASSERT_GE(first, 1);
    struct Step {
        unsigned advance;
        bool invalidate;
        int frames;
    };
    // In the foreground: at most one frame per 12 ms, none without a reason.
    for (const Step& step : {Step{5, true, 0}, Step{7, false, 1}, Step{100, false, 1}, Step{12, true, 2}}) {
        AdvanceManualTime(step.advance);
        if (step.invalidate)
            mManager->Invalidate();
        Idle();
        EXPECT_EQ(drawn->mDraws - first, step.frames) << step.advance;
    }

    // With vertical sync no frame comes before the last one's flip has
    // completed at the display's refresh (60 Hz, 16.67 ms), though the
    // frame interval has passed.
    SetConfig("vsync", "1");
    AdvanceManualTime(100);
    mManager->Invalidate();
    Idle();
    const int synced = drawn->mDraws;
    for (const Step& step : {Step{12, true, 0}, Step{4, false, 0}, Step{1, false, 1}, Step{100, false, 1},
                             Step{12, true, 2}, Step{12, true, 2}, Step{5, false, 3}}) {
        AdvanceManualTime(step.advance);
        if (step.invalidate)
            mManager->Invalidate();
        Idle();
        EXPECT_EQ(drawn->mDraws - synced, step.frames) << step.advance;
    }
    SetConfig("vsync", "0");

    // In the background: two idle events 100 ms apart draw once.
    window.InputFocus(false);
    Pump();
    ASSERT_FALSE(mApplication->IsWindowForeground());
    AdvanceManualTime(1000);
    mManager->Invalidate();
    Idle();
    const int background = drawn->mDraws;
    AdvanceManualTime(100);
    mManager->Invalidate();
    Idle();
    EXPECT_EQ(drawn->mDraws, background);
    AdvanceManualTime(100);
    Idle();
    EXPECT_EQ(drawn->mDraws, background + 1);
}

// How long the event pump may sleep: until the top layer's next timer, or
// until a frame can be drawn once one is wanted.
TEST_F(WindowManagerTest, TheIdleWaitRunsToTheNextTimerOrFrame)
{
    auto* ticking = Place(new TRecorder("ticking", &mLog), mScreen, 0, 0, 10, 10);
    SetConfig("vsync", "1");
    mPlatform->GetMainWindow().InputFocus(true);
    Pump();
    AdvanceManualTime(1000);
    mManager->Invalidate();
    Idle();
    const int drawn = ticking->mDraws;
    ASSERT_GE(drawn, 1);
    EXPECT_EQ(mManager->GetIdleWait(), kNeverReady);

    ASSERT_TRUE(ticking->SetTimer(50, kTimerRepeat, kTimerFromNow, kTimerSkipMissed));
    EXPECT_EQ(mManager->GetIdleWait(), 50u);
    // A frame is wanted: it waits for the last flip (16.67 ms at 60 Hz).
    mManager->Invalidate();
    EXPECT_EQ(mManager->GetIdleWait(), 17u);
    AdvanceManualTime(10);
    EXPECT_EQ(mManager->GetIdleWait(), 7u);
    AdvanceManualTime(7);
    EXPECT_EQ(mManager->GetIdleWait(), 0u);
    Idle();
    EXPECT_EQ(ticking->mDraws, drawn + 1);
    EXPECT_EQ(mManager->GetIdleWait(), 33u);

    // A layer above holds the screen's timers still.
    auto* dialog = new TRecordingModal("dialog", &mLog);
    mManager->PushModal(dialog);
    AdvanceManualTime(20);
    Idle();
    EXPECT_EQ(mManager->GetIdleWait(), kNeverReady);
    mManager->PopModal();
    SetConfig("vsync", "0");
}

TEST_F(WindowManagerTest, AFullScreenOpaqueLayerHidesTheLayersBeneath)
{
    auto* beneath = Place(new TRecorder("beneath", &mLog), mScreen, 0, 0, 10, 10);
    TRecordingModal* layer = Push("L", 0, 0, 0, 0);
    auto* cover = Place(new TRecorder("cover", &mLog), layer, 0, 0, 800, 600);
    cover->SetFlags(cover->GetFlags() | kWindowOpaque);
    EXPECT_TRUE(layer->GetFlags() & kWindowOpaque);

    Frame();
    const int hidden = beneath->mDraws;
    Frame();
    EXPECT_EQ(beneath->mDraws, hidden);
    EXPECT_GE(cover->mDraws, 2);

    // Shrunk, the covering child no longer covers; the screen shows again.
    cover->SetSize(400, 300);
    EXPECT_FALSE(layer->GetFlags() & kWindowOpaque);
    Frame();
    EXPECT_EQ(beneath->mDraws, hidden + 1);
}

TEST_F(WindowManagerTest, AWindowAttachedOpaqueAndFullSizeCoversItsLayerFromTheNextFrame)
{
    auto* beneath = Place(new TRecorder("beneath", &mLog), mScreen, 0, 0, 10, 10);
    TRecordingModal* layer = Push("L", 0, 0, 0, 0);
    auto* panel = Place(new TRecorder("panel", &mLog), layer, 0, 0, 800, 600);
    Frame();
    const int shown = beneath->mDraws;

    // Made opaque while outside the tree, it has no layer to tell; the
    // frame's walk finds it below a window that covers nothing.
    auto* cover = new TRecorder("cover", &mLog);
    cover->SetFlags(cover->GetFlags() | kWindowOpaque);
    Place(cover, panel, 0, 0, 800, 600);
    Frame();
    EXPECT_TRUE(layer->GetFlags() & kWindowOpaque);
    EXPECT_EQ(beneath->mDraws, shown);
    Frame();
    EXPECT_EQ(beneath->mDraws, shown);

    panel->RemoveChild(cover);
    delete cover;
    EXPECT_FALSE(layer->GetFlags() & kWindowOpaque);
    Frame();
    EXPECT_EQ(beneath->mDraws, shown + 1);
}

// The screen's clear is left out only when opaque pictures inside it paint
// every pixel of it: four tiles side by side. A gap, a hidden tile, one
// with alpha or without a picture, or a parent that clips a tile, and the
// clear comes back.
TEST_F(WindowManagerTest, TheScreenIsClearedUnlessOpaquePicturesPaintAllOfIt)
{
    constexpr uint32_t kLeftOver = 0x123456, kTile = 0xFF20A040;
    enum TChange { kNone, kGap, kHidden, kAlpha, kNoPicture, kClipped };
    struct Case {
        TChange change;
        bool cleared;
    };
    for (Case c : {Case{kNone, false}, Case{kGap, true}, Case{kHidden, true}, Case{kAlpha, true},
             Case{kNoPicture, true}, Case{kClipped, true}}) {
        SCOPED_TRACE(static_cast<int>(c.change));
        // The probe at the bottom right, where the last tile lies.
        auto* probe = Place(new TBackBufferProbe(799, 599), mScreen, 0, 0, 800, c.change == kClipped ? 599 : 600);
        for (int i = 0; i < 4; ++i) {
            const bool last = i == 3;
            auto* tile = new TImage(false);
            std::shared_ptr<TTexture> picture;
            if (!(last && c.change == kNoPicture))
                picture = OneColourPicture(400, 300, last && c.change == kAlpha, kTile);
            tile->SetImage(picture, 1.0f);
            Place(tile, probe, (i % 2) * 400, (i / 2) * 300, 400, 300);
            if (last && c.change == kGap)
                tile->MoveTo(400, 299);
            if (last && c.change == kHidden)
                tile->SetFlags(tile->GetFlags() & ~kWindowVisible);
        }
        TPlatform::Instance()->GetData()->mBackBuffer->Fill(nullptr, kLeftOver);
        Frame();
        EXPECT_EQ(probe->mSeen, c.cleared ? 0u : kLeftOver);
        if (!c.cleared) {
            EXPECT_EQ(ReadBackBuffer(799, 599, 1, 1)[0], kTile);
        }
        mScreen->RemoveChild(probe);
        delete probe;
    }
}

TEST_F(WindowManagerTest, NestedWindowsDrawClippedToTheirParents)
{
    constexpr int kWidth = 200;
    constexpr int kHeight = 140;
    constexpr int kTolerance = 2;
    auto* outer = Place(new TFill({1, 0, 0, 1}), mScreen, 20, 20, 120, 80);
    Place(new TFill({0, 1, 0, 1}), outer, 60, 40, 100, 60);
    Place(new TFill({0, 0, 1, 1}), outer, -10, -10, 30, 30);
    auto* hidden = Place(new TFill({1, 1, 0, 1}), outer, 5, 50, 20, 20);
    hidden->SetFlags(hidden->GetFlags() & ~kWindowVisible);
    auto* side = Place(new TFill({1, 1, 1, 1}), mScreen, 150, 20, 40, 40);
    Place(new TFill({0.5f, 0.5f, 0.5f, 1}), side, 30, 30, 40, 40);
    AdvanceManualTime(1000);
    mManager->Invalidate();
    Idle();
    ASSERT_FALSE(mManager->NeedsRedraw());

    ExpectGoldenImage("nestedwindows", 0, 0, kWidth, kHeight, kTolerance);
}
