// The framework's one-line text entry field.
#include "core/windows/textedit.h"

#include "core/graphics/markup.h"
#include "core/graphics/textblock.h"
#include "core/graphics/vectorfont.h"
#include "core/platform/application.h"
#include "core/platform/platformevent.h"
#include "core/windows/message.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowstyle.h"

#include <algorithm>
#include <functional>

namespace {

constexpr const char* kFallbackFont = "fonts/default.mvec";
constexpr const char* kCursorTag = "<cursor>";

// Walks a subtree front to back, each window before its children, until
// the visit answers false.
class TextSpider : public TWindowSpider {
public:
    explicit TextSpider(std::function<bool(TTextEdit*)> visit) : mVisit(std::move(visit)) { }
    bool Visit(TWindow* window) override
    {
        // Other windows are not offered to the visit, but their children are still searched, so
        // fields nested in plain containers are found.
        if (auto* field = dynamic_cast<TTextEdit*>(window)) {
            if (!mVisit(field))
                return false;
        }
        return window->VisitChildren(*this, false);
    }

private:
    std::function<bool(TTextEdit*)> mVisit;
};

// The shown form of edited text: the markup's special characters are
// escaped, so what was typed can neither format the text nor make links.
TString Escape(const TString& text)
{
    TString result;
    for (unsigned i = 0; i < text.Length(); ++i) {
        const char c = text.CharAt(i);
        // The backslash needs escaping as well, or a typed one would act on the character after
        // it.
        if (c == '<' || c == '\\')
            result.AppendChar('\\');
        result.AppendChar(c);
    }
    return result;
}

// The length of the character at a byte position, held inside the text.
unsigned CharacterLengthAt(const TString& text, unsigned position)
{
    if (position >= text.Length())
        return 0;
    // At least 1, because a zero byte has sequence length 0 and the loops that step by this value
    // would never end. The upper limit covers a sequence cut off by the end: a two-byte lead as
    // the last byte counts as 1.
    const unsigned length = std::max(1u, Utf8SequenceLength(static_cast<unsigned char>(text.CharAt(position))));
    return std::min(length, text.Length() - position);
}

unsigned FirstCodePoint(const TString& text)
{
    // Gives 0 for empty text, otherwise the code of the first character only.
    int index = 0;
    return text.IsEmpty() ? 0 : DecodeUtf8(text.CStr(), static_cast<int>(text.Length()), index);
}

} // namespace

// Judges by the lead byte alone. Continuation bytes, 0x80 to 0xBF, give 1, so a walk over
// malformed text still moves forward.
unsigned Utf8SequenceLength(unsigned char lead)
{
    if (lead == 0)
        return 0;
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// Counts characters, not bytes: "a" followed by a two-byte letter is 3 bytes long but gives 2.
unsigned Utf8Length(const TString& text)
{
    unsigned count = 0;
    for (unsigned i = 0; i < text.Length(); i += CharacterLengthAt(text, i))
        ++count;
    return count;
}

// Gives the length in bytes of the character that ends at the position, which is the step back
// from a cursor. It walks from the start and remembers where the last character began. For a
// one-byte letter followed by a two-byte one, position 3 leaves start at 1 and gives 2; position 0
// gives 0.
unsigned Utf8SequenceLengthAt(unsigned position, const TString& text)
{
    position = std::min(position, text.Length());
    unsigned start = 0;
    for (unsigned i = 0; i < position; i += CharacterLengthAt(text, i))
        start = i;
    // A sequence running past the position ends there.
    return position - start;
}

// Checks each sequence for its lead byte, its continuation bytes and the resulting code. Empty
// text is valid; a zero byte is not.
bool IsValidUtf8(const TString& text)
{
    for (unsigned i = 0; i < text.Length();) {
        const auto lead = static_cast<unsigned char>(text.CharAt(i));
        unsigned length = 0;
        unsigned minimum = 0;
        unsigned code = 0;
        // 0x80 to 0xBF cannot begin a character, 0xC0 and 0xC1 could only begin overlong forms,
        // and leads above 0xF4 would pass 0x10FFFF.
        if (lead == 0 || (lead >= 0x80 && lead < 0xC2) || lead > 0xF4)
            return false;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if (lead < 0xE0) {
            length = 2;
            minimum = 0x80;
            code = lead & 0x1F;
        } else if (lead < 0xF0) {
            length = 3;
            minimum = 0x800;
            code = lead & 0x0F;
        } else {
            length = 4;
            minimum = 0x10000;
            code = lead & 0x07;
        }
        // Must precede the loop below, which reads the continuation bytes without a bounds test.
        if (i + length > text.Length())
            return false;
        for (unsigned k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text.CharAt(i + k));
            if ((next & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82 and ends as
            // 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        // Refuses codes written with more bytes than they need, such as E0 80 80, as well as
        // surrogates and codes past the Unicode range.
        if (length > 1 && (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)))
            return false;
        i += length;
    }
    return true;
}

TTextEdit::TTextEdit() : TText(false)
{
    AddFixedFlags(kWindowFocusable);
    // The blinking of the cursor is worked out from this clock; the timer only prompts the field
    // to look at it.
    mBlinkClock.Reset();
    mBlinkClock.Start();
}

TTextEdit::~TTextEdit()
{
    // The group holds plain pointers, so a field that stayed listed would leave the others with a
    // dangling one.
    LeaveTabGroup();
}

TWindow* TTextEdit::Create()
{
    return new TTextEdit;
}

TString TTextEdit::GetClassName() const
{
    return "TTextEdit";
}

bool TTextEdit::IsKindOf(TWindowCreator id) const
{
    return id == &TTextEdit::Create || TText::IsKindOf(id);
}

bool TTextEdit::OnActivate()
{
    // Joining needs a modal parent, which may not be there yet when the field is set up. Several
    // events therefore try again, and once the field has a group the call returns at once.
    JoinTabGroup();
    return true;
}

void TTextEdit::InitFromTable(TWindowStyle& description)
{
    JoinTabGroup();
    // These options are read before the base class runs, because its setup ends in SetLabel and
    // UpdateDisplay, which already need to know whether to show stars.
    mPassword = description.GetBool("password", false);
    mMaxLength = description.GetInt("length", kDefaultMaxLength);
    mIgnore = description.GetString("ignore", "");
    mUtf8 = description.GetBool("utf8", false);
    // The initial text is taken literally, never translated.
    TWindowManager* manager = GetWindowManager();
    // SetScriptFlag hands back the former setting, which is restored after the base setup so that
    // other windows keep their translation.
    const bool translate = manager && manager->SetScriptFlag(false);
    TText::InitFromTable(description);
    if (manager)
        manager->SetScriptFlag(translate);
}

void TTextEdit::Draw()
{
    JoinTabGroup();
    TText::Draw();
}

bool TTextEdit::OnTimer()
{
    UpdateDisplay();
    return true;
}

bool TTextEdit::OnChar(int character)
{
    const TString text = TString().ConcatChar(static_cast<char>(character));
    // Text that OnText has just turned down may arrive again as a character. It is dropped here
    // once, so the same key press is not tried and refused twice.
    if (!mUnhandledText.IsEmpty() && text == mUnhandledText) {
        mUnhandledText = TString();
        return false;
    }
    return Type(text);
}

bool TTextEdit::OnText(const TString& text)
{
    const bool handled = Type(text);
    mUnhandledText = handled ? TString() : text;
    return handled;
}

// Handles typed input for both OnChar and OnText. The first byte picks a control key or an
// insertion, and true means the input was used. Nothing is typed into a field that is not
// editable.
bool TTextEdit::Type(const TString& text)
{
    if (!mEditable || text.IsEmpty())
        return false;
    const auto first = static_cast<unsigned char>(text.CharAt(0));
    switch (first) {
    case kKeyCodeBackspace:
        // At the start there is nothing to delete. The refusal still passes through AllowEdit,
        // whose default branch answers false.
        if (mCursor == 0)
            return QueryEdit(kRefused, text);
        if (!AllowEdit(kMove, kKeyCodeBackspace))
            return false;
        DeleteBeforeCursor();
        UpdateDisplay();
        return ReportChange();
    case kKeyCodeTab:
        // AllowEdit as written here declines Tab, so the focus moves on; the key is reported as
        // unhandled even then.
        if (QueryEdit(kTab, text))
            return ReportChange();
        MoveFocusToNextField();
        return false;
    case kKeyCodeEnter:
        if (QueryEdit(kEnter, text))
            return ReportChange();
        return false;
    default:
        break;
    }
    // Bytes from 0x80 up are taken only by password and UTF-8 fields. Control codes below 32,
    // other than those handled above, are not typed.
    const bool typeable = (first >= 32 && first <= 127) || (first >= 0x80 && (mPassword || mUtf8));
    if (!typeable)
        return false;
    // One character is typed at a time: the limits are checked for it.
    const unsigned length = mUtf8 ? CharacterLengthAt(text, 0) : 1;
    const TString character = text.Substring(0, static_cast<int>(length));
    // An ignored character counts as handled and is reported, though the text stays as it was.
    if (!mIgnore.IsEmpty() && mIgnore.Find(character) >= 0)
        return ReportChange();
    if (!QueryEdit(kInsert, character))
        return false;
    // The cursor is a byte offset, so the text is split there and rejoined around the new
    // character: "ab" with the cursor at 1 and "X" typed gives "aXb" and cursor 2.
    mEditText = mEditText.Substring(0, static_cast<int>(mCursor)).Concat(character).Concat(mEditText.Substring(mCursor));
    mCursor += length;
    UpdateDisplay();
    return ReportChange();
}

bool TTextEdit::ReportChange()
{
    if (TWindowManager* manager = GetWindowManager())
        manager->PostMessage(new TMessage(kTextEditChanged, GetName(), nullptr));
    return true;
}

// Passes the focus to the next visible field in the order in which the fields joined the group,
// wrapping at the end. In a group A, B, C, starting from C, it tries A and then B.
void TTextEdit::MoveFocusToNextField()
{
    if (!mTabGroup)
        return;
    TWindowManager* manager = GetWindowManager();
    const std::list<TTextEdit*>& group = *mTabGroup;
    auto self = std::find(group.begin(), group.end(), this);
    if (self == group.end() || !manager)
        return;
    auto next = self;
    // Starting at 1 leaves the field itself out. A lone field makes no step, and the focus stays
    // put if no other field is visible.
    for (size_t step = 1; step < group.size(); ++step) {
        if (++next == group.end())
            next = group.begin();
        if ((*next)->IsVisibleInTree()) {
            manager->SetFocusWindow(*next);
            return;
        }
    }
}

bool TTextEdit::OnKeyDown(int key, int modifiers)
{
    JoinTabGroup();
    // Most keys are claimed only without these modifiers, so that combinations with them can be
    // handled elsewhere.
    const bool plain = !(modifiers & (kModControl | kModAlt | kModExtended));
    switch (key) {
    case kKeyCodeLeft:
        if (mCursor == 0) {
            AllowEdit(kRefused, key);
            return true;
        }
        if (!AllowEdit(kMove, key))
            return plain;
        // Steps over the whole character before the cursor: from byte 3, behind a two-byte letter,
        // to byte 1. Moving by single bytes would leave the cursor inside a character.
        mCursor -= Utf8SequenceLengthAt(mCursor, mEditText);
        UpdateDisplay();
        return true;
    case kKeyCodeRight:
        if (mCursor >= mEditText.Length()) {
            AllowEdit(kRefused, key);
            return true;
        }
        if (!AllowEdit(kMove, key))
            return plain;
        mCursor += CharacterLengthAt(mEditText, mCursor);
        UpdateDisplay();
        return true;
    case kKeyCodeDelete:
        if (mCursor >= mEditText.Length()) {
            AllowEdit(kRefused, key);
        } else {
            // Deletes the character after the cursor, so the cursor itself need not move.
            mEditText.Erase(mCursor, static_cast<int>(CharacterLengthAt(mEditText, mCursor)));
            UpdateDisplay();
        }
        return true;
    default:
        break;
    }
    // Tested after the switch, so the editing keys above are handled whatever their codes are.
    // Lower codes without modifiers are claimed even though nothing happens here, since their text
    // comes through OnChar or OnText.
    if (key >= 91)
        return false;
    if ((key == 'V' && (modifiers & kModControl)) || key == kKeyCodeInsert) {
        if (!FilterCharacter(kPaste, 0))
            return plain;
        TApplication* application = TApplication::Instance();
        // With Control held plain is false, so a refused paste is reported as unhandled; a bare
        // Insert key is claimed either way.
        return PasteText(application ? application->GetClipboardString() : TString()) || plain;
    }
    return plain;
}

// Replaces the whole contents and does not insert at the cursor. The text is cut to the maximum
// length first and filtered afterwards, so dropped characters use up room: in a UTF-8 field of
// length 5, "12", a line break and "345" are cut after the 4 and leave "1234".
bool TTextEdit::PasteText(TString text)
{
    // Text the field could not hold as it stands is refused whole.
    if (text.IsEmpty() || (mUtf8 ? !IsValidUtf8(text) : !TextIsPlainUtf8(text)))
        return false;
    unsigned end = 0;
    // Counts characters in a UTF-8 field and bytes otherwise, so the cut never splits a character.
    for (int count = 0; count < mMaxLength && end < text.Length(); ++count)
        end += mUtf8 ? CharacterLengthAt(text, end) : 1;
    text = text.Substring(0, static_cast<int>(end));
    for (unsigned i = 0; i < mIgnore.Length();) {
        const unsigned length = mUtf8 ? CharacterLengthAt(mIgnore, i) : 1;
        const TString ignored = mIgnore.Substring(i, static_cast<int>(length));
        // Only whole characters leave UTF-8 text, so what stays is valid.
        if (!mUtf8 || IsValidUtf8(ignored))
            text.Replace(ignored, TString(), TString::kReplaceAll);
        i += length;
    }
    TString kept;
    for (unsigned i = 0; i < text.Length();) {
        const unsigned length = mUtf8 ? CharacterLengthAt(text, i) : 1;
        const TString character = text.Substring(i, static_cast<int>(length));
        // Advanced before the tests below, since their continue statements would otherwise repeat
        // the same character for ever.
        i += length;
        const unsigned code = FirstCodePoint(character);
        // Line breaks and tabs are among the codes dropped here, which keeps the field to one
        // line.
        if (code < 32)
            continue;
        // A character the font cannot draw would be kept unseen.
        if (!CanShow(code)) {
            FilterCharacter(kRefused, code);
            continue;
        }
        kept.Append(character);
    }
    // Letters past the field's width would run out of it.
    while (!kept.IsEmpty() && !Fits(kept))
        kept.Erase(kept.Length() - (mUtf8 ? Utf8SequenceLengthAt(kept.Length(), kept) : 1u), -1);
    // Runs even when nothing was kept, so a paste whose characters were all filtered out empties
    // the field and still answers true.
    SetLabel(TString());
    if (!kept.IsEmpty()) {
        FilterCharacter(kInsert, ' ');
        SetLabel(kept);
    }
    return true;
}

void TTextEdit::SetLabel(const TString& text)
{
    // The cursor goes to the end along with the new text, so an old offset can never point past a
    // shorter one.
    mEditText = text;
    mCursor = text.Length();
    UpdateDisplay();
}

TString TTextEdit::GetLabel() const
{
    return mEditText;
}

// The last word on an edit. Moves and pastes pass, insertions depend on the length, and the
// remaining kinds, kRefused among them, answer false.
bool TTextEdit::AllowEdit(int kind, int character)
{
    switch (kind) {
    case kMove:
    case kPaste:
        return true;
    case kInsert:
        // The limit of a UTF-8 field is counted in characters, which FilterCharacter has already
        // done; the byte count below would be too strict.
        if (mUtf8)
            return true;
        if (static_cast<int>(mEditText.Length()) + 1 >= mMaxLength) {
            AllowEdit(kRefused, character);
            return false;
        }
        return true;
    default:
        return false;
    }
}

bool TTextEdit::FilterCharacter(int kind, unsigned codePoint)
{
    // AllowEdit deals in ASCII characters, so a higher code point is passed on as a space.
    const int character = codePoint < 128 ? static_cast<int>(codePoint) : ' ';
    if (kind != kInsert)
        return AllowEdit(kind, character);
    // The tests run from cheap to costly: the length, then the font, and last a trial layout in
    // FitsWith.
    const bool accepted =
        !(mUtf8 && static_cast<int>(Utf8Length(mEditText)) >= mMaxLength) && CanShow(codePoint) && FitsWith(codePoint);
    if (!accepted) {
        if (codePoint < 128)
            AllowEdit(kRefused, character);
        else
            FilterCharacter(kRefused, codePoint);
        // The call above cannot recurse further, because kRefused takes the early return for kinds
        // other than kInsert.
        return false;
    }
    return AllowEdit(kInsert, character);
}

bool TTextEdit::FitsWith(unsigned codePoint) const
{
    // Room for the longest UTF-8 sequence. Outside UTF-8 fields one raw byte is used instead.
    char bytes[4];
    const int length = mUtf8 ? EncodeUtf8(codePoint, bytes) : 1;
    if (!mUtf8)
        bytes[0] = static_cast<char>(codePoint);
    const TString character(bytes, static_cast<unsigned>(length));
    // Tests the text as it would read after the insertion, without touching the edited text or the
    // cursor.
    return Fits(
        mEditText.Substring(0, static_cast<int>(mCursor)).Concat(character).Concat(mEditText.Substring(mCursor)));
}

bool TTextEdit::CanShow(unsigned codePoint)
{
    TTextBlock* block = GetTextBlock();
    if (!block)
        return true;
    TFontManager& fonts = TFontManager::Instance();
    TVectorFont* font = fonts.GetFont(block->GetFontName());
    TVectorFont* fallback = fonts.GetFont(kFallbackFont);
    // One of the two fonts is enough. Without a text block there is no font to ask, and everything
    // passes.
    return (font && font->FindGlyph(codePoint) >= 0) ||
           (fallback && fallback->FindGlyph(codePoint) >= 0);
}

bool TTextEdit::QueryEdit(int kind, const TString& text)
{
    return FilterCharacter(kind, FirstCodePoint(text));
}

void TTextEdit::SetPassword(bool on)
{
    mPassword = on;
    UpdateDisplay();
}

void TTextEdit::JoinTabGroup()
{
    TModalWindow* modal = GetModalParent();
    if (mTabGroup || !modal)
        return;
    // Reached once for each time a field joins, so repeated calls do not restart the timer.
    // OnTimer then refreshes the display, which makes the cursor blink.
    SetTimer(kBlinkTimer, kTimerRepeat, kTimerFromNow, kTimerSkipMissed);
    // Answering true carries on the search and false ends it. The first other field with a group
    // shares its list, so all the fields that join this way work on one list.
    TextSpider spider([this](TTextEdit* field) {
        if (field == this || !field->mTabGroup)
            return true;
        std::list<TTextEdit*>& group = *field->mTabGroup;
        if (std::find(group.begin(), group.end(), this) != group.end())
            return true;
        mTabGroup = field->mTabGroup;
        group.push_back(this);
        return false;
    });
    modal->VisitChildren(spider, false);
    // No other field has a group yet, so this one starts the list that later fields will find.
    if (!mTabGroup)
        mTabGroup = std::make_shared<std::list<TTextEdit*>>(1, this);
}

void TTextEdit::LeaveTabGroup()
{
    if (!mTabGroup)
        return;
    // Removal comes before the pointer is released, because the reset may free the list if this
    // was its last member.
    mTabGroup->remove(this);
    mTabGroup.reset();
}

void TTextEdit::UpdateDisplay()
{
    TWindowManager* manager = GetWindowManager();
    const bool focused = manager && manager->GetFocusWindow() == this;
    const bool showCursor = focused && mBlinkClock.GetElapsed() % kBlinkPeriod > kBlinkHidden;
    // Being focused implies that the manager exists, so it is used without a test. A redraw is
    // asked for only when the cursor appears or vanishes, not on every tick.
    if (showCursor != mCursorShown && focused) {
        mCursorShown = showCursor;
        manager->Invalidate();
    }
    // The base version is named on purpose: the field's own SetLabel would overwrite the edited
    // text, move the cursor and call this method again.
    TText::SetLabel(Shown(mEditText, mCursor, focused && showCursor));
}

TString TTextEdit::Shown(const TString& text, unsigned cursor, bool withCursor) const
{
    TString base;
    if (mPassword) {
        // One star for each byte, so a two-byte letter shows as two stars.
        for (unsigned i = 0; i < text.Length(); ++i)
            base.AppendChar('*');
    } else {
        base = text;
    }
    if (!withCursor)
        return mPassword ? base : Escape(base);
    // Stars stand byte for byte, so the cursor position holds for them too.
    cursor = std::min(cursor, base.Length());
    // The halves are escaped separately because the cursor counts unescaped bytes. In a<b with the
    // cursor at 2 the first half grows to four bytes, and an offset applied after escaping would
    // fall in the wrong place.
    TString shown =
        mPassword ? base.Substring(0, static_cast<int>(cursor)) : Escape(base.Substring(0, static_cast<int>(cursor)));
    if (mEditable)
        shown.Append(kCursorTag);
    shown.Append(mPassword ? base.Substring(cursor) : Escape(base.Substring(cursor)));
    return shown;
}

// Lays the text out in a trial block with the field's own size and font and accepts it if it stays
// on one line. The field's block is left alone, and the trial must be deleted before returning.
bool TTextEdit::Fits(const TString& text) const
{
    const TTextBlock* block = GetTextBlock();
    if (!block)
        return true;
    // The cursor takes room too while it blinks.
    TTextBlock* trial = TTextBlock::Create(Shown(text, text.Length(), true), block->mWidth, block->mHeight,
                                           block->mAlign, block->mFontName, block->mFontSize, block->mColour);
    const bool fits = trial->GetLineCount() <= 1;
    TTextBlock::Delete(trial);
    return fits;
}

unsigned TTextEdit::LengthBeforeCursor() const
{
    // Never more than the cursor itself, so the subtraction in DeleteBeforeCursor cannot wrap
    // below 0.
    return std::min(Utf8SequenceLengthAt(mCursor, mEditText), mCursor);
}

void TTextEdit::DeleteBeforeCursor()
{
    const unsigned length = LengthBeforeCursor();
    // The cursor moves first, since the erasure starts where the character began: behind a
    // two-byte letter at byte 3 it goes to 1, and two bytes are removed from there.
    mCursor -= length;
    mEditText.Erase(mCursor, static_cast<int>(length));
}
