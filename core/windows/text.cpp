// A window showing marked-up text laid out by a text block inside its
// rectangle.
#include "core/windows/text.h"

#include "core/graphics/renderer.h"
#include "core/graphics/textblock.h"
#include "core/platform/application.h"
#include "core/platform/log.h"
#include "core/platform/stringtable.h"
#include "core/script/lua.h"
#include "core/windows/button.h"
#include "core/windows/modalwindow.h"
#include "core/windows/script.h"
#include "core/windows/scriptthunk.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowscript.h"
#include "core/windows/windowstyle.h"

#include <memory>

namespace {

// Without a window manager the request is simply dropped, so callers need no check of their own.
void Invalidate()
{
    if (TWindowManager* manager = GetWindowManager())
        manager->Invalidate();
}

// False when there is no manager or no window script, and labels are then shown as written.
bool TranslatesLabels()
{
    TWindowManager* manager = GetWindowManager();
    TWindowScript* script = manager ? manager->GetWindowScript() : nullptr;
    return script && script->GetTranslateLabels();
}

// A label is a string-table key unless it is marked literal with a leading
// "#" or is a plain number.
TString TranslateLabel(const TString& label)
{
    // With translation off the label comes back untouched, a leading "#" included. The empty label
    // has to leave here too: the scan below would find nothing against it and take it for a
    // number.
    if (label.IsEmpty() || !TranslatesLabels())
        return label;
    if (label.CharAt(0) == '#')
        return label.Substring(1);
    // Digits and dots alone make a number: "12.5" is shown as it stands, while "-5" fails on its
    // first character and is looked up.
    bool number = true;
    for (unsigned i = 0; i < label.Length() && number; ++i) {
        const char c = label.CharAt(i);
        number = (c >= '0' && c <= '9') || c == '.';
    }
    if (number)
        return label;
    // Stays empty when there is no application or string table; the key itself is not shown in its
    // place.
    TString text;
    TApplication* application = TApplication::Instance();
    if (application && application->GetStringTable())
        application->GetStringTable()->Lookup(text, label);
    return text;
}

} // namespace

TText::TText(bool cacheable)
{
    if (cacheable)
        AddFixedFlags(kWindowCacheable);
}

TText::~TText()
{
    TTextBlock::Delete(mTextBlock);
}

TWindow* TText::Create()
{
    return new TText(false);
}

TString TText::GetClassName() const
{
    return "TText";
}

bool TText::IsKindOf(TWindowCreator id) const
{
    // The address of a creator serves as the type's identity. A mismatch is passed up, so a text
    // window also answers to the ids of its base class.
    return id == &TText::Create || TWindow::IsKindOf(id);
}

void TText::InitFromTable(TWindowStyle& description)
{
    TString fontName = kDefaultFont;
    int fontSize = kDefaultFontSize;
    TColor colour(0.0f, 1.0f, 0.0f, 1.0f);
    if (std::unique_ptr<TLuaTable> font{description.GetTable("font")}) {
        // The object is pushed only to test its type and popped at once, which keeps the Lua stack
        // balanced.
        lua_State* L = font->GetState();
        font->PushRegisteredScriptObject();
        const bool isTable = lua_istable(L, -1);
        lua_pop(L, 1);
        // Entries 1, 2 and 3 hold the font's name, size and colour. When the value is not a real
        // table the defaults above stand.
        if (isTable) {
            fontName = font->GetStringAt(1, kDefaultFont);
            fontSize = ScriptInteger(font->GetNumberAt(2, kDefaultFontSize));
            // A missing size gives 16, but an explicit 0 gives 12.
            if (fontSize == 0)
                fontSize = 12;
            colour = font->GetColorAt(3, colour);
        }
    }
    const TString name = description.GetString("name", "");
    const TString label = TranslateLabel(description.GetString("label", ""));
    // "defflags" counts only when the description has no "flags" of its own.
    const int flags = description.GetInt("flags", description.GetInt("defflags", 0));
    const int padding = description.GetInt("padding", 0);
    const double rotation = description.GetNumber("rotation", 0.0);
    const int originX = description.GetInt("rotationOriginX", 0);
    const int originY = description.GetInt("rotationOriginY", 0);
    const int rotationAlign = description.GetInt("rotationAlign", 0);
    // Has to come before the size test and CreateBlock, which both read the window's width and
    // height.
    TWindow::InitFromTable(description);

    // One side of 0 is enough to stop here. No block is built then, and a window without one draws
    // nothing, has no links and reports an empty label.
    if (GetWidth() == 0 || GetHeight() == 0) {
        WriteLog("ERROR: Attempting to create text window of size(0,0): named '%s', label '%s'", name.CStr(),
                 label.CStr());
        return;
    }
    mPadding = padding;
    CreateBlock(label, GetWidth(), GetHeight(), flags, fontName, fontSize, colour);
    // Comes after CreateBlock because SetRotation only reaches an existing block. Bits 1 and 2 of
    // rotationAlign go to the x origin, bits 4 and 8 to the y origin: a value of 6 passes 2 for x
    // and 4 for y.
    if (rotation != 0.0) {
        TWindow* parent = GetParent();
        const bool hasParent = parent != nullptr;
        const int x = ResolvePosition(originX, GetWidth(), hasParent ? parent->GetWidth() : 0, rotationAlign & 1,
                                      rotationAlign & 2, hasParent);
        const int y = ResolvePosition(originY, GetHeight(), hasParent ? parent->GetHeight() : 0, rotationAlign & 4,
                                      rotationAlign & 8, hasParent);
        SetRotation(static_cast<float>(rotation), x, y);
    }
}

void TText::Draw()
{
    if (!mTextBlock)
        return;
    T2dDrawScope scope(TRenderer::Instance()->Begin2d());
    mTextBlock->DrawInRect(TRect(0, 0, GetWidth(), GetHeight()), mTextScale, static_cast<float>(mPadding), mAlpha,
                           nullptr);
}

void TText::SetScale(float factor, float)
{
    if (!mTextBlock)
        return;
    // The bias makes up for the cut to a whole number. With a first line ending at 20, factor 1
    // gives 20.5 and so 20, and factor 1.5 gives 30.75 and so 30.
    const int size = static_cast<int>(
        (mFontSizeBias + static_cast<float>(mTextBlock->GetBottomFirstLine(mTextScale, static_cast<float>(mPadding))))
        * factor);
    // The text is laid out again only when the whole-number size really changes.
    if (size != mTextBlock->mFontSize) {
        mTextBlock->mFontSize = size;
        mTextBlock->Layout();
        Invalidate();
    }
}

TString TText::LinkAt(const TPoint& point) const
{
    if (!mTextBlock)
        return TString();
    return mTextBlock->GetLinkAt(TVec2(static_cast<float>(point.x), static_cast<float>(point.y)),
                                 static_cast<float>(mPadding));
}

bool TText::OnMouseDown(const TPoint& point)
{
    // Remembered until the button is released. A press on plain text answers false, so it is not
    // claimed by this window.
    mPressedLink = LinkAt(point);
    return !mPressedLink.IsEmpty();
}

bool TText::OnMouseMove(const TPoint& point)
{
    // A link that is not empty also proves that the text block exists, which is why it is used
    // below without a test.
    if (LinkAt(point).IsEmpty())
        return false;
    const TVec2 at(static_cast<float>(point.x), static_cast<float>(point.y));
    mTextBlock->UpdateHoverLink(&at, static_cast<float>(mPadding));
    Invalidate();
    if (TWindowManager* manager = GetWindowManager())
        manager->AddHoverWindow(this);
    return true;
}

bool TText::OnMouseLeave()
{
    // The null point stands for no position, so no link stays highlighted.
    if (mTextBlock)
        mTextBlock->UpdateHoverLink(nullptr, static_cast<float>(mPadding));
    Invalidate();
    if (TWindowManager* manager = GetWindowManager())
        manager->RemoveHoverWindow(this);
    return true;
}

bool TText::OnMouseUp(const TPoint& point)
{
    if (mPressedLink.IsEmpty())
        return false;
    // The member is emptied before anything else happens, so every way out leaves no press
    // pending; the copy carries the name on.
    const TString pressed = mPressedLink;
    mPressedLink = TString();
    // Releasing away from the pressed link cancels the command, yet the event still counts as
    // handled because the press was.
    if (LinkAt(point) != pressed)
        return true;
    TModalWindow* modal = GetModalParent();
    TWindow* window = modal ? modal->FindChild(pressed, -1) : nullptr;
    if (!window)
        WriteLog("ERROR: Command window %s not found", pressed.CStr());
    else if (auto* button = dynamic_cast<TButton*>(window))
        button->RunCommand();
    else
        WriteLog("ERROR: Command window %s not a derived class of TButton", pressed.CStr());
    return true;
}

void TText::SetLabel(const TString& text)
{
    // TTextEdit comes through here on every timer tick, so unchanged text must cost nothing more
    // than this comparison.
    if (!mTextBlock || mTextBlock->GetText() == text)
        return;
    if (!mTextBlock->GetText().IsEmpty())
        Invalidate();
    mTextBlock->SetText(text);
}

TString TText::GetLabel() const
{
    return mTextBlock ? mTextBlock->GetText() : TString();
}

bool TText::CreateBlock(const TString& label, int width, int height, int flags, const TString& fontName,
                        int fontSize, const TColor& colour)
{
    // Tested before the old block is deleted, so a refused call leaves the present text in place.
    if (width == 0 || height == 0)
        return false;
    TTextBlock::Delete(mTextBlock);
    mTextBlock = TTextBlock::Create(label, width, height, flags, fontName, fontSize, colour);
    SetSize(width, height);
    // A virtual call: in a TTextEdit it stores the label as the edited text and replaces the
    // block's raw text with the escaped form.
    SetLabel(label);
    return true;
}

void TText::SetRotation(float degrees, int originX, int originY)
{
    if (mTextBlock)
        mTextBlock->SetRotation(degrees, originX, originY);
}

void TText::MeasureText(TRect& rect) const
{
    // Without a block the rectangle is zeroed, so the caller does not go on with its old contents.
    if (mTextBlock)
        mTextBlock->Measure(rect, mTextScale);
    else
        rect = TRect(0, 0, 0, 0);
}

int TText::GetLineCount() const
{
    return mTextBlock ? mTextBlock->GetLineCount() : 0;
}
