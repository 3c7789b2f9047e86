// Hot keys, Enter and Escape, close messages and the screen window.
#include "core/graphics/platform.h"
#include "core/windows/button.h"
#include "port/display/pixelformat.h"
#include "port/display/surface.h"
#include "tests/core/windows/windowfixture.h"

#include <algorithm>
#include <iterator>

namespace {

// Gives the tests named layers that record what reaches them in mLog, and a way to count lines in
// the program's own log, which is a separate record.
class ModalWindowTest : public TWindowSystemTest {
protected:
    // The layer is handed to the manager and is not deleted here. The returned pointer is only
    // good while the layer is on the stack.
    TRecordingModal* Push(const std::string& name)
    {
        auto* modal = new TRecordingModal(name, &mLog);
        mManager->PushModal(modal);
        return modal;
    }

    // Counts over everything logged so far, so a test that wants the effect of one step has to
    // compare with the count taken before it.
    size_t Logged(const std::string& text)
    {
        const std::string log = Log();
        size_t count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }
};

} // namespace

TEST(ModalWindowHotKeyTest, NormalizeHotKey)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // Modifiers come out in the fixed order shift, ctrl, alt whatever order they were written in,
    // and the key itself in upper case. A leading @ stands for any modifiers, so words after it
    // are dropped: "@ctrl-q" becomes "@Q". An unknown word such as "CTRL" is dropped as well and
    // leaves the bare key.
    const Case cases[] = {
        {"shift-ctrl-s", "shift-ctrl-S"},
        {"ctrl-shift-s", "shift-ctrl-S"},
        {"control-shift-S", "shift-ctrl-S"},
        {"alt-ctrl-x", "ctrl-alt-X"},
        {"s", "S"},
        {"@", "@"},
        {"@q", "@Q"},
        {"@ctrl-q", "@Q"},
        // Modifier words are only known in lower case.
        {"CTRL-s", "S"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TModalWindow::NormalizeHotKey(c.text), TString(c.expected)) << c.text;
}

TEST_F(ModalWindowTest, HotKeysAreHandledAndSwallowTheirCharacter)
{
    TRecordingModal* dialog = Push("dialog");
    // No buttons with these names exist, so a hot key that fires shows itself by the error about
    // the missing button. Registering "x" again with an empty name takes it back, and x then
    // arrives as an ordinary key.
    dialog->RegisterHotKey("ctrl-s", "Button_Save");
    dialog->RegisterHotKey("@q", "Button_Quit");
    dialog->RegisterHotKey("x", "Button_Gone");
    dialog->RegisterHotKey("x", "");

    struct Case {
        SDL_Keycode key;
        SDL_Scancode scancode;
        Uint16 held;
        const char* fired;
    };
    const Case cases[] = {
        {SDLK_s, SDL_SCANCODE_S, KMOD_LCTRL, "Button_Save"},
        {SDLK_s, SDL_SCANCODE_S, KMOD_NONE, nullptr},
        {SDLK_q, SDL_SCANCODE_Q, KMOD_LSHIFT, "Button_Quit"},
        {SDLK_x, SDL_SCANCODE_X, KMOD_NONE, nullptr},
    };
    for (const Case& c : cases) {
        mLog.clear();
        // Clearing mLog does not clear the program's log, so the number of earlier errors is taken
        // first and exactly one more is expected.
        const size_t before = c.fired ? Logged(std::string("Button:'") + c.fired + "'") : 0;
        PushKey(true, c.key, c.scancode, c.held);
        Pump();
        // The dialog records keys by their upper-case letter: for s this is 115 - 97 + 65 = 83,
        // which is S.
        const char letter = static_cast<char>(c.key - 'a' + 'A');
        if (c.fired) {
            EXPECT_EQ(Logged(std::string("ERROR: Hot key button not found. Button:'") + c.fired + "'"), before + 1);
            EXPECT_TRUE(std::none_of(mLog.begin(), mLog.end(), [](const std::string& e) {
                return e.rfind("dialog key", 0) == 0;
            })) << c.fired;
        } else {
            EXPECT_EQ(std::count(mLog.begin(), mLog.end(), std::string("dialog key ") + letter), 1) << letter;
        }
    }

    // The character of a hot key is dropped, the next one arrives.
    mLog.clear();
    PushKey(true, SDLK_LCTRL, SDL_SCANCODE_LCTRL);
    PushKey(true, SDLK_s, SDL_SCANCODE_S, KMOD_LCTRL);
    PushKey(false, SDLK_s, SDL_SCANCODE_S, KMOD_LCTRL);
    PushKey(false, SDLK_LCTRL, SDL_SCANCODE_LCTRL);
    PushText("z");
    Pump();
    // 122 is the character z. 19 is the control character of ctrl-s, S being the nineteenth
    // letter, and it must not reach the dialog.
    EXPECT_EQ(std::count(mLog.begin(), mLog.end(), std::string("dialog char 122")), 1);
    EXPECT_EQ(std::count(mLog.begin(), mLog.end(), std::string("dialog char 19")), 0);
}

TEST_F(ModalWindowTest, EnterAndEscapeBecomeADefaultActionForTheFocus)
{
    TRecordingModal* dialog = Push("dialog");
    auto* field = Place(new TRecorder("field", &mLog), dialog, 10, 10, 50, 20);
    field->MakeFocusable();
    PushKey(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    Pump();
    // Escape was pumped before the field had the focus, so its message goes to the dialog alone.
    // Enter comes after and goes to the field first, which makes three entries in all.
    mManager->SetFocusWindow(field);
    PushKey(true, SDLK_RETURN, SDL_SCANCODE_RETURN);
    Pump();
    // Not consumed by the field, the message goes on up to its layer.
    TLog messages;
    // The recorders also note keys and other events; only the entries for message 2 matter here,
    // and their order shows the route.
    std::copy_if(mLog.begin(), mLog.end(), std::back_inserter(messages),
                 [](const std::string& entry) { return entry.find(" message 2") != std::string::npos; });
    EXPECT_EQ(messages, (TLog{"dialog message 2 ", "field message 2 ", "dialog message 2 "}));
}

TEST_F(ModalWindowTest, EnterAndEscapePressTheVisibleDefaultAndCancelButtons)
{
    TRecordingModal* dialog = Push("dialog");
    const auto button = [](const char* name, unsigned bits) {
        auto* made = new TButton;
        made->SetName(name);
        made->SetButtonFlags(bits);
        return made;
    };
    TButton* ok = Place(button("ok", TButton::kDefaultBit), dialog, 10, 10, 40, 20);
    Place(button("cancel", TButton::kCancelBit), dialog, 60, 10, 40, 20);
    // Met first in the walk, but inside a hidden panel.
    auto* panel = Place(new TWindow, dialog, 0, 50, 100, 40);
    // This button's own flags are left alone and only its panel is hidden. The search for a
    // default button must therefore respect hidden parents, or Enter would press "hidden" instead
    // of "ok".
    Place(button("hidden", TButton::kDefaultBit), panel, 0, 0, 40, 20);
    panel->SetFlags(panel->GetFlags() & ~kWindowVisible);

    // Returns the presses since the last call and then empties mLog, so every check starts afresh.
    // Anything else wanted from mLog has to be read before calling it.
    const auto presses = [this] {
        TLog found;
        std::copy_if(mLog.begin(), mLog.end(), std::back_inserter(found),
                     [](const std::string& entry) { return entry.find(" message 3 ") != std::string::npos; });
        mLog.clear();
        return found;
    };
    PushKey(true, SDLK_RETURN, SDL_SCANCODE_RETURN);
    Pump();
    EXPECT_EQ(presses(), TLog{"dialog message 3 ok"});
    PushKey(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    Pump();
    EXPECT_EQ(presses(), TLog{"dialog message 3 cancel"});
    // With no visible default button Enter is only a default action.
    ok->SetFlags(ok->GetFlags() & ~kWindowVisible);
    PushKey(true, SDLK_RETURN, SDL_SCANCODE_RETURN);
    Pump();
    // Has to come before presses(), which clears the log this count is made from.
    EXPECT_EQ(std::count(mLog.begin(), mLog.end(), std::string("dialog message 2 ")), 1);
    EXPECT_TRUE(presses().empty());
}

TEST_F(ModalWindowTest, HotKeysClickTheirButtons)
{
    TRecordingModal* dialog = Push("dialog");
    // Both buttons lie on the same rectangle. That does no harm, as the hot keys find them by name
    // and no mouse is used.
    for (const char* name : {"save", "quit"}) {
        auto* button = new TButton;
        button->SetName(name);
        Place(button, dialog, 10, 10, 40, 20);
    }
    dialog->RegisterHotKey("ctrl-s", "save");
    dialog->RegisterHotKey("@q", "quit");
    // "ctrl-s" needs its modifier, so a plain s presses nothing, while "@q" fires both with no
    // modifier and with ctrl and shift held.
    const struct {
        SDL_Keycode key;
        SDL_Scancode scancode;
        Uint16 held;
        const char* pressed;
    } cases[] = {
        {SDLK_s, SDL_SCANCODE_S, KMOD_LCTRL, "save"},
        {SDLK_s, SDL_SCANCODE_S, KMOD_NONE, nullptr},
        {SDLK_q, SDL_SCANCODE_Q, KMOD_NONE, "quit"},
        {SDLK_q, SDL_SCANCODE_Q, KMOD_LCTRL | KMOD_LSHIFT, "quit"},
    };
    for (const auto& c : cases) {
        mLog.clear();
        PushKey(true, c.key, c.scancode, c.held);
        PushKey(false, c.key, c.scancode, c.held);
        Pump();
        TLog presses;
        std::copy_if(mLog.begin(), mLog.end(), std::back_inserter(presses),
                     [](const std::string& entry) { return entry.find(" message 3 ") != std::string::npos; });
        // The whole list is compared, so the release after each key must not add a second press.
        EXPECT_EQ(presses, c.pressed ? TLog{std::string("dialog message 3 ") + c.pressed} : TLog{}) << c.key;
    }

    // With alt the hot key makes no character; the next key's arrives.
    mLog.clear();
    // No text event follows alt-q. If the hot key still waited for a character to swallow, it
    // would take the z, and the last check would fail.
    PushKey(true, SDLK_q, SDL_SCANCODE_Q, KMOD_LALT);
    PushKey(false, SDLK_q, SDL_SCANCODE_Q, KMOD_LALT);
    PushKey(true, SDLK_z, SDL_SCANCODE_Z);
    PushText("z");
    Pump();
    EXPECT_EQ(std::count(mLog.begin(), mLog.end(), std::string("dialog message 3 quit")), 1);
    EXPECT_EQ(std::count(mLog.begin(), mLog.end(), std::string("dialog char 122")), 1);
}

TEST_F(ModalWindowTest, CloseMessagesPopToTheNamedLayer)
{
    TRecordingModal* first = Push("first");
    TRecordingModal* second = Push("second");
    Push("third");
    // Consumed even without a name, popping nothing.
    mManager->PostMessage(new TMessage(kCloseWindow, "", second));
    mManager->DeliverMessages();
    EXPECT_EQ(mManager->GetTopModal()->GetName(), TString("third"));
    // Here the name is the id of the second layer. The third and the second both go, the named
    // layer included, and the pointer to the second is not used again.
    mManager->PostMessage(new TMessage(kCloseWindow, second->FormatId(), nullptr));
    mManager->DeliverMessages();
    EXPECT_EQ(mManager->GetTopModal(), first);
}

TEST_F(ModalWindowTest, TheDefaultFocusChildTakesTheFocusOfItsLayer)
{
    TRecordingModal* dialog = Push("dialog");
    auto* field = Place(new TRecorder("field", &mLog), dialog, 0, 0, 10, 10);
    // The dialog is the top layer, so the field gets the focus at once. Once a layer above has
    // come and gone, the focus must return to it.
    dialog->SetDefaultFocus(field);
    EXPECT_EQ(mManager->GetFocusWindow(), field);
    Push("above");
    mManager->DoPopModal("above");
    EXPECT_EQ(mManager->GetFocusWindow(), field);

    // A message nobody on the way consumed is offered to it too.
    field->mConsumesMessages = true;
    mLog.clear();
    mManager->PostMessage(new TMessage(kUserMessageBase, "late", dialog));
    mManager->DeliverMessages();
    // The message is addressed to the dialog, which sees it first and does not consume it; only
    // then does the field get it. The number 1000 is kUserMessageBase as the recorder prints it.
    EXPECT_EQ(mLog, (TLog{"dialog message 1000 late", "field message 1000 late"}));

    // Destroyed, it is forgotten.
    dialog->RemoveChild(field);
    delete field;
    EXPECT_EQ(dialog->GetDefaultFocus(), nullptr);
    EXPECT_EQ(mManager->GetFocusWindow(), nullptr);
}

TEST_F(ModalWindowTest, TheScreenClearsOnlyAsTheTopLayer)
{
    // Reads the middle of the 800 x 600 back buffer and drops alpha, so only the colour is
    // compared.
    const auto pixel = [] {
        const TSurface& back = *TPlatform::Instance()->GetData()->mBackBuffer;
        const int bytes = back.Format().BytesPerPixel();
        return back.Format().Unpack(ReadPixel(back.Bits() + 300 * back.Pitch() + 400 * bytes, bytes)) & 0xFFFFFF;
    };
    // Time is moved on and the windows are marked for drawing before the idle turn, so that it
    // draws a new frame.
    const auto frame = [this] {
        AdvanceManualTime(1000);
        mManager->Invalidate();
        Idle();
    };
    EXPECT_EQ(mScreen->GetName(), TString("_screen_"));
    EXPECT_EQ(mScreen->GetRect(), TRect(0, 0, 800, 600));
    frame();
    EXPECT_EQ(pixel(), 0u);

    // A layer that draws nothing over the middle leaves what was there.
    TRecordingModal* layer = Push("layer");
    // The layer covers only the corner up to 100,100, so it cannot touch the pixel read at
    // 400,300.
    layer->MoveTo(0, 0);
    layer->SetSize(100, 100);
    TRenderer* renderer = TRenderer::Instance();
    ASSERT_TRUE(renderer->BeginDraw());
    // White is painted straight into the display, past the windows. If the screen still cleared
    // itself below the layer, the next frame would turn the middle black again.
    renderer->FillRect(TRect(0, 0, 800, 600), TColor(1, 1, 1, 1), nullptr);
    renderer->EndDraw();
    frame();
    EXPECT_EQ(pixel(), 0xFFFFFFu);
}
