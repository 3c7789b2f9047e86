#pragma once
// The framework's one-line text entry field: a text window showing an
// edited text with a blinking cursor, optional password stars, a length
// limit, characters to ignore and clipboard pasting; Tab moves the focus
// between the entry fields of one modal window. Every accepted change
// posts a message so that screen scripts can react.
#include "core/platform/clock.h"
#include "core/windows/text.h"

#include <list>
#include <memory>

class TTextEdit : public TText {
public:
    // The kinds of edit the two hooks are asked about.
    enum TEditKind : int {
        kInsert = 0,
        kMove = 1,
        kEnter = 2,
        kTab = 3,
        kPaste = 4,
        // A notification that an edit was refused; the answer is ignored.
        kRefused = 5,
    };
    // The cursor blinks with this period, hidden for its first half.
    static constexpr unsigned kBlinkPeriod = 800;
    static constexpr unsigned kBlinkHidden = 400;
    static constexpr int kBlinkTimer = 200;
    static constexpr int kDefaultMaxLength = 10;

    TTextEdit();
    ~TTextEdit() override;
    // The creator of "TextEdit" windows.
    static TWindow* Create();

    TString GetClassName() const override;
    bool IsKindOf(TWindowCreator id) const override;
    bool OnActivate() override;
    void InitFromTable(TWindowStyle& description) override;
    void Draw() override;
    bool OnTimer() override;
    bool OnChar(int character) override;
    bool OnText(const TString& text) override;
    bool OnKeyDown(int key, int modifiers) override;
    // The edited text, not what is shown.
    void SetLabel(const TString& text) override;
    TString GetLabel() const override;
    // The hooks a derived field overrides to allow Enter or Tab as edits
    // or to react to refusals.
    virtual bool AllowEdit(int kind, int character);
    virtual bool FilterCharacter(int kind, unsigned codePoint);
    // Whether the field's font, or the fallback font, draws the character.
    bool CanShow(unsigned codePoint);
    // Whether the shown text stays on the field's one line with the
    // character typed at the cursor.
    bool FitsWith(unsigned codePoint) const;

    void SetPassword(bool on);
    void SetUtf8(bool on) { mUtf8 = on; }
    void SetIgnore(const TString& characters) { mIgnore = characters; }
    void SetMaxLength(int length) { mMaxLength = length; }
    int GetMaxLength() const { return mMaxLength; }
    void SetEditable(bool on) { mEditable = on; }
    unsigned GetCursor() const { return mCursor; }

    void JoinTabGroup();
    void LeaveTabGroup();
    const std::shared_ptr<std::list<TTextEdit*>>& GetTabGroup() const { return mTabGroup; }
    // Rebuilds the shown text: the edited text (or its stars), with the
    // cursor tag while the field has the focus and the blink shows it.
    void UpdateDisplay();
    // The bytes of the character before the cursor, which Backspace takes.
    unsigned LengthBeforeCursor() const;
    void DeleteBeforeCursor();
    bool QueryEdit(int kind, const TString& text);
    // Replaces the content by clipboard text, cut to the limit and without
    // ignored and control characters and characters the font cannot draw
    // (each reported as refused); false, changing nothing, when the text
    // is refused.
    bool PasteText(TString text);

private:
    // The shown form of an edited text: its stars or its escaped letters,
    // and the cursor tag at the position when asked for.
    TString Shown(const TString& text, unsigned cursor, bool withCursor) const;
    // Whether the edited text, shown with the cursor, stays on one line.
    bool Fits(const TString& text) const;
    bool Type(const TString& text);
    bool ReportChange();
    void MoveFocusToNextField();

    int mMaxLength = kDefaultMaxLength;
    std::shared_ptr<std::list<TTextEdit*>> mTabGroup;
    TString mEditText;
    unsigned mCursor = 0;
    bool mEditable = true;
    bool mUtf8 = false;
    bool mPassword = false;
    bool mCursorShown = false;
    TString mIgnore;
    TClock mBlinkClock;
    // Text input unhandled by OnText; the window tree offers a one-byte
    // text again as a character, which must not be typed twice.
    TString mUnhandledText;
};

// UTF-8 helpers of the entry field. A sequence length is never taken past
// the end of the text by the field.
unsigned Utf8SequenceLength(unsigned char lead);
unsigned Utf8Length(const TString& text);
// The length of the character that ends at the byte position.
unsigned Utf8SequenceLengthAt(unsigned position, const TString& text);
// Whether the text is well-formed UTF-8 without NUL.
bool IsValidUtf8(const TString& text);
