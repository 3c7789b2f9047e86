// Text entry fields: typing through the event pump, limits, password
// stars and the blinking cursor, ignored characters, Tab between fields,
// cursor keys and clipboard pastes.
#include "core/graphics/textblock.h"
#include "core/windows/textedit.h"
#include "port/window/clipboard.h"
#include "tests/core/windows/widgetfixture.h"

namespace {

// Text fields are tested by pushing text and key events through the pump to whichever field has
// the focus, so a test sets the focus before it types. Two views of a field are compared: its
// label, which is the text it holds, and the text block's content, which adds password stars,
// escapes and the cursor mark. Pastes read a clipboard held in memory by the fixture, which SetUp
// installs and TearDown takes out again. The blinking cursor is driven by the manual clock.
class TextEditTest : public TWidgetTest {
protected:
    void SetUp() override
    {
        TWidgetTest::SetUp();
        // The base SetUp may have failed fatally, and PushDialog needs the manager it creates.
        if (HasFatalFailure())
            return;
        PushDialog();
        SetClipboard(&mClipboard);
    }
    void TearDown() override
    {
        // The installed clipboard is a member of this fixture, so it is unhooked before the
        // fixture goes away and leaves a dangling pointer behind.
        SetClipboard(nullptr);
        TWidgetTest::TearDown();
    }

    // The extra keys follow other entries and must begin with a comma. Fields of one test lie on
    // top of each other, so tests choose between them by focus and not by clicking.
    TTextEdit* Field(const std::string& name, const std::string& keys)
    {
        Build("TextEdit{name = '" + name + "', x = 10, y = 10, w = 200, h = 20" + keys + "}()");
        auto* field = Find<TTextEdit>(name.c_str());
        EXPECT_NE(field, nullptr) << name;
        return field;
    }

    void Type(const char* text)
    {
        PushText(text);
        Pump();
    }
    // Press and release carry the same held modifiers and are queued together, then handled in one
    // pump.
    void Key(SDL_Keycode key, SDL_Scancode scancode, Uint16 held = KMOD_NONE)
    {
        PushKey(true, key, scancode, held);
        PushKey(false, key, scancode, held);
        Pump();
    }
    // Goes through Ctrl+V, so the key handling is tested as well as the paste. The clipboard keeps
    // its text afterwards, and a later key paste can use it again.
    void Paste(const std::string& text)
    {
        mClipboard.mHasText = true;
        mClipboard.mText = text;
        Key(SDLK_v, SDL_SCANCODE_V, KMOD_LCTRL);
    }

    // Reads what is drawn and not what is stored. It needs a field with a size, which the Field
    // helper provides.
    static std::string Shown(TTextEdit* field) { return field->GetTextBlock()->GetText().CStr(); }

    TMemoryClipboard mClipboard;
};

} // namespace

TEST_F(TextEditTest, TypingStopsAtTheLengthLimit)
{
    // Without utf8 the limit counts bytes and keeps one in reserve, so 10 leaves nine letters.
    // With utf8 it counts characters: at 3 the two accented letters and the x stay, although they
    // take 5 bytes.
    const struct {
        const char* keys;
        const char* typed;
        const char* kept;
    } cases[] = {
        // Bytes: one less than the limit fits.
        {", length = 10", "abcdefghijkl", "abcdefghi"},
        // Characters: the limit itself fits.
        {", length = 10, utf8 = true", "abcdefghijkl", "abcdefghij"},
        {", length = 3, utf8 = true", "\xC3\xA9\xC3\xA9xy", "\xC3\xA9\xC3\xA9x"},
    };
    int i = 0;
    for (const auto& c : cases) {
        const std::string name = "field" + std::to_string(i++);
        TTextEdit* field = Field(name, c.keys);
        mManager->SetFocusWindow(field);
        // The field takes what the platform layer hands over as UTF-8.
        for (const char* p = c.typed; *p;) {
            // The lead byte gives the length of the sequence: C3 announces 2 bytes, which must
            // reach the field in one piece. Single bytes take the route through the event pump,
            // and longer sequences go straight to the field.
            const unsigned length = Utf8SequenceLength(static_cast<unsigned char>(*p));
            if (length == 1)
                Type(std::string(p, 1).c_str());
            else
                field->OnText(TString(p, length));
            p += length;
        }
        EXPECT_EQ(std::string(field->GetLabel().CStr()), c.kept) << c.keys;
    }
}

TEST_F(TextEditTest, APasswordShowsStarsAndTheCursorOnlyWhileFocusedPastTheHiddenPhase)
{
    TTextEdit* field = Field("secret", ", password = true");
    mManager->SetFocusWindow(field);
    Type("ab");
    EXPECT_EQ(field->GetLabel(), TString("ab"));
    field->UpdateDisplay();
    EXPECT_EQ(Shown(field), "**");
    // Just after typing, the cursor is in its hidden phase; 500 ms later it shows, and 300 ms
    // after that it is hidden again.
    AdvanceManualTime(500);
    field->UpdateDisplay();
    EXPECT_EQ(Shown(field), "**<cursor>");
    Key(SDLK_LEFT, SDL_SCANCODE_LEFT);
    // No display update is asked for here: the cursor key refreshes the shown text itself.
    EXPECT_EQ(Shown(field), "*<cursor>*");
    AdvanceManualTime(300);
    field->UpdateDisplay();
    EXPECT_EQ(Shown(field), "**");
    // Moves on by the same 500 ms that brought the cursor up before, but now without the focus.
    AdvanceManualTime(500);
    mManager->SetFocusWindow(nullptr);
    field->UpdateDisplay();
    EXPECT_EQ(Shown(field), "**");
}

TEST_F(TextEditTest, TheFieldShowsWhatWasTyped)
{
    TTextEdit* field = Field("plain", ", length = 20");
    mManager->SetFocusWindow(field);
    Type("<b>\\x");
    EXPECT_EQ(field->GetLabel(), TString("<b>\\x"));
    // The opening bracket and the backslash each get a backslash in front, so the block draws them
    // and does not read them as markup. The label keeps the five typed characters.
    EXPECT_EQ(Shown(field), "\\<b>\\\\x");
    AdvanceManualTime(500);
    field->UpdateDisplay();
    EXPECT_EQ(Shown(field), "\\<b>\\\\x<cursor>");
    // Typed link markup makes no link.
    field->SetLabel("<a id='plain'>go</a>");
    for (int x = 0; x < field->GetWidth(); ++x)
        EXPECT_EQ(field->GetTextBlock()->GetLinkAt(TVec2(static_cast<float>(x), 8.0f), 0), TString()) << x;
}

TEST_F(TextEditTest, AnIgnoredCharacterIsSwallowedWithAChangeMessage)
{
    TTextEdit* field = Field("nospace", ", ignore = ' '");
    mManager->SetFocusWindow(field);
    Type("a b");
    EXPECT_EQ(field->GetLabel(), TString("ab"));
    // Three characters typed, three messages: the swallowed space sends one although the label
    // does not change.
    EXPECT_EQ(Entries("message 7"), (TLog{"message 7 nospace", "message 7 nospace", "message 7 nospace"}));
    // Backspace at the start changes nothing and is not handled.
    field->SetLabel("");
    EXPECT_FALSE(field->OnChar(kKeyCodeBackspace));
}

TEST_F(TextEditTest, TabCyclesThroughTheVisibleFieldsInJoinOrder)
{
    Build("TextEdit{name = 'one', y = 0, w = 100, h = 20}()"
          "TextEdit{name = 'two', y = 30, w = 100, h = 20}()"
          "TextEdit{name = 'hidden', y = 60, w = 100, h = 20}()"
          "TextEdit{name = 'three', y = 90, w = 100, h = 20}()");
    // Hiding comes after building, so the hidden field is already a member of the group. It still
    // counts in the size of 4, but Tab passes over it.
    mScript->DoLuaString("EnableWindow('hidden', false)");
    auto* one = Find<TTextEdit>("one");
    ASSERT_NE(one->GetTabGroup(), nullptr);
    EXPECT_EQ(one->GetTabGroup()->size(), 4u);
    // The fields share one group object, so the pointers are equal and not just the contents.
    EXPECT_EQ(one->GetTabGroup(), Find<TTextEdit>("three")->GetTabGroup());
    mManager->SetFocusWindow(one);
    std::string order;
    // Four steps are one more than the visible fields, which shows the wrap from the last back to
    // the first.
    for (int i = 0; i < 4; ++i) {
        Key(SDLK_TAB, SDL_SCANCODE_TAB);
        order += std::string(mManager->GetFocusWindow()->GetName().CStr()) + " ";
    }
    EXPECT_EQ(order, "two three one two ");
}

TEST_F(TextEditTest, CursorKeysAndDeletionStayInsideTheText)
{
    TTextEdit* field = Field("edit", ", length = 20, utf8 = true");
    mManager->SetFocusWindow(field);
    field->SetLabel("a\xC3\xA9z");
    // The cursor is a byte offset and starts at the end, 4. Left goes to 3 and then to 1, stepping
    // over both bytes of the accented letter, and Delete there removes both. The later steps press
    // against the start and the end, where cursor and text must stay as they are.
    const struct {
        SDL_Keycode key;
        SDL_Scancode scancode;
        unsigned cursor;
        const char* text;
    } steps[] = {
        {SDLK_LEFT, SDL_SCANCODE_LEFT, 3, "a\xC3\xA9z"},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, 1, "a\xC3\xA9z"},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, 1, "az"},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, "z"},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, 0, "z"},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, "z"},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 1, "z"},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 1, "z"},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, 1, "z"},
    };
    for (const auto& s : steps) {
        Key(s.key, s.scancode);
        EXPECT_EQ(field->GetCursor(), s.cursor) << s.key;
        EXPECT_EQ(std::string(field->GetLabel().CStr()), s.text) << s.key;
    }
    // A cut sequence at the end never takes the cursor past it.
    field->SetLabel("ab\xE2\x82");
    // E2 announces three bytes and just two are there. Stepping by the announced length would pass
    // the end at 4.
    Key(SDLK_LEFT, SDL_SCANCODE_LEFT);
    // Where the cursor lands inside a broken sequence is left open; it just has to stay within the
    // text.
    EXPECT_LE(field->GetCursor(), 4u);
    Key(SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    EXPECT_EQ(field->GetCursor(), 4u);
    field->SetLabel("\xE2");
    Key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(field->GetLabel(), TString());
}

TEST_F(TextEditTest, APasteReplacesTheContentWithoutAMessage)
{
    TTextEdit* field = Field("paste", ", ignore = ' '");
    mManager->SetFocusWindow(field);
    Type("old");
    // Typing has logged change messages of its own, which would hide whether the paste sent one.
    mLog.clear();
    Paste("line\nbreak and more");
    // The old content is gone, the line break is dropped, and nothing from the first space on is
    // kept.
    EXPECT_EQ(field->GetLabel(), TString("linebreak"));
    EXPECT_TRUE(Entries("message 7").empty());

    // Text the field cannot take changes nothing.
    Paste("");
    EXPECT_EQ(field->GetLabel(), TString("linebreak"));
    // This field has no utf8 key, so the accented letter makes it refuse the whole paste.
    Paste("caf\xC3\xA9");
    EXPECT_EQ(field->GetLabel(), TString("linebreak"));

    // Shift+Insert pastes too; control combinations stay free for hot keys.
    mClipboard.mText = "x";
    Key(SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_LSHIFT);
    EXPECT_EQ(field->GetLabel(), TString("x"));
    // False hands the key back as unhandled, while the plain letter is claimed by the field.
    EXPECT_FALSE(field->OnKeyDown('S', kModControl));
    EXPECT_TRUE(field->OnKeyDown('S', 0));

    // A UTF-8 field refuses what is not UTF-8.
    TTextEdit* wide = Field("wide", ", utf8 = true, length = 4");
    // A lone E9 announces a three-byte sequence that never follows.
    EXPECT_FALSE(wide->PasteText(TString("caf\xE9")));
    // Five characters against a limit of four: the paste is cut and still counts as a success.
    EXPECT_TRUE(wide->PasteText(TString("\xC3\xA9t\xC3\xA9s!")));
    EXPECT_EQ(std::string(wide->GetLabel().CStr()), "\xC3\xA9t\xC3\xA9s");
    // What the font cannot draw stays out rather than being kept unseen.
    EXPECT_TRUE(wide->PasteText(TString("a\xF0\x9F\x98\x80\xE5\x90\x8D!")));
    EXPECT_EQ(std::string(wide->GetLabel().CStr()), "a!");
}
