// The framework's push, toggle and radio button.
#include "core/windows/button.h"

#include "core/graphics/texture.h"
#include "core/platform/settings.h"
#include "core/script/lua.h"
#include "core/sound/sound.h"
#include "core/windows/image.h"
#include "core/windows/message.h"
#include "core/windows/modalwindow.h"
#include "core/windows/script.h"
#include "core/windows/text.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowscript.h"
#include "core/windows/windowstyle.h"

#include <memory>

namespace {

// Runs a push, toggle or radio button: mouse events move it between kNormal, kHover and kPressed,
// and SetState passes the change to OnStateChanged, which picks the picture layer and may play a
// sound. Releasing a pressed button goes through Click to RunCommand, which runs the action, if
// there is one, and posts a message before a toggle or radio setting changes. The button joins the
// window manager's hover windows as it leaves kNormal, and OnMouseLeave takes it off again.
// Turning a radio button on first sends TRadioButtonSpider over its siblings to turn the rest of
// its group off.
int ReturnFirstUpvalue(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    return 1;
}

// Makes the script function "GetButtonName" answer the name. The name goes
// in as a value, never as script text, so it comes back whatever it holds.
void DefineButtonName(lua_State* L, const TString& name)
{
    lua_pushstring(L, "GetButtonName");
    // The length goes along so a name with a zero byte inside stays whole.
    lua_pushlstring(L, name.CStr(), name.Length());
    lua_pushcclosure(L, &ReturnFirstUpvalue, 1);
    lua_settable(L, LUA_GLOBALSINDEX);
}

} // namespace

TButton::LuaAction::LuaAction(TLuaFunction* function) : mFunction(function) { }

TButton::LuaAction::~LuaAction()
{
    delete mFunction;
}

void TButton::LuaAction::Execute(TButton* button)
{
    auto* message = new TMessage(kCommandOnly, TString("LuaAction:").Concat(button->GetName()), nullptr);
    TWindowManager* manager = GetWindowManager();
    TWindowScript* script = manager ? manager->GetWindowScript() : nullptr;
    if (!script) {
        delete message;
        return;
    }
    // Redefined at each run, so GetButtonName answers for the button that queued last.
    DefineButtonName(script->GetState(), button->GetName());
    script->QueueMessage(message, mFunction);
}

TButton::TButton() : TLayeredWindow(4)
{
    SelectLayer(0);
}

TButton::~TButton()
{
    // Takes a button that is still hovering or pressed off the hover windows before it is gone.
    TButton::OnMouseLeave();
}

TWindow* TButton::Create()
{
    return new TButton;
}

TString TButton::GetClassName() const
{
    return "TButton";
}

bool TButton::IsKindOf(TWindowCreator id) const
{
    return id == &TButton::Create || TLayeredWindow::IsKindOf(id);
}

bool TButton::OnActivate()
{
    SetState(kNormal);
    return true;
}

void TButton::InitFromTable(TWindowStyle& description)
{
    TLayeredWindow::InitFromTable(description);
    const TString sound = description.GetString("sound", "");
    if (!sound.IsEmpty())
        SetSound(kClickSound, sound);
    const TString rollover = description.GetString("rolloversound", "");
    if (!rollover.IsEmpty())
        SetSound(kRolloverSound, rollover);
    const TString mask = description.GetString("mask", "");
    if (!mask.IsEmpty())
        BuildMask(TTexture::Get(mask));
    // Must precede the toggle state and the graphics below: SetToggleState asks for the radio
    // type, and the layer count depends on it.
    SetType(description.GetInt("type", kPush));
    const float scale = static_cast<float>(description.GetNumber("scale", 1.0));
    unsigned bits = 0;
    if (description.GetBool("sendToParent", false))
        bits |= kSendToParentBit;
    if (description.GetBool("beginGroup", false))
        bits |= kBeginGroupBit;
    if (description.GetBool("close", false))
        bits |= kCloseBit;
    if (description.GetBool("default", false))
        bits |= kDefaultBit;
    if (description.GetBool("cancel", false))
        bits |= kCancelBit;
    if (description.GetBool("on", false))
        SetToggleState(true);
    SetButtonFlags(bits);

    if (std::unique_ptr<TLuaTable> graphics{description.GetTable("graphics")}) {
        uint32_t flip = 0;
        if (description.GetBool("hflip", false))
            flip |= TImage::kFlipHorizontal;
        if (description.GetBool("vflip", false))
            flip |= TImage::kFlipVertical;
        const bool rotate = description.GetBool("rotate", false);
        const int layers = GetType() == kPush ? 3 : 4;
        TImage* image = nullptr;
        // Script tables count from 1, so layer i takes entry i + 1. With entries a, b and an empty
        // third, a push button shows b in layers 1 and 2; empty entries at the front leave their
        // layers without a picture.
        for (int i = 0; i < layers; ++i) {
            const TString file = graphics->GetStringAt(i + 1, "");
            if (!file.IsEmpty()) {
                image = new TImage(true);
                image->SetRotate(rotate);
                image->SetFlip(flip);
                image->SetImage(TTexture::Get(file), scale);
                image->SetName(TString::Format("image%d", i));
            }
            SelectLayer(i);
            // An empty entry shows the previous picture again.
            if (image)
                AddChild(image, true);
        }
        FitToChildren();
    }
    if (std::unique_ptr<TLuaFunction> command{description.GetFunction("command")}) {
        // Pushed just to check its type, then popped to balance the stack. Anything but a function
        // stays with the unique_ptr and is deleted; a function passes to the LuaAction, which
        // deletes it.
        command->PushRegisteredScriptObject();
        const bool isFunction = lua_isfunction(command->GetState(), -1);
        lua_pop(command->GetState(), 1);
        if (isFunction)
            SetAction(new LuaAction(command.release()));
    }
    SelectLayer(-1);
}

void TButton::PostCreate(TWindowStyle& description)
{
    TLayeredWindow::PostCreate(description);
    SetState(kNormal);
}

void TButton::JoinHover()
{
    if (TWindowManager* manager = GetWindowManager())
        manager->AddHoverWindow(this);
}

void TButton::LeaveHover()
{
    if (TWindowManager* manager = GetWindowManager())
        manager->RemoveHoverWindow(this);
}

bool TButton::OnMouseMove(const TPoint& point)
{
    if (IsMaskedOut(point))
        return false;
    if (GetState() == kNormal) {
        SetState(kHover);
        JoinHover();
    }
    return true;
}

bool TButton::OnMouseDown(const TPoint& point)
{
    if (GetState() == kNormal)
        JoinHover();
    SetState(kPressed);
    // Called for its side effect: a press outside the mask runs OnMouseLeave, which undoes the
    // pressed state and the hover entry made above.
    IsMaskedOut(point);
    return true;
}

bool TButton::OnMouseUp(const TPoint& point)
{
    if (GetState() == kNormal || IsMaskedOut(point))
        return true;
    // Click returns false after it has put the button back to kNormal, and setting kHover then
    // would light it up again.
    if (GetState() == kPressed && !Click())
        return true;
    if (IsVisibleInTree())
        SetState(kHover);
    else
        LeaveHover();
    return true;
}

bool TButton::OnMouseLeave()
{
    if (GetState() != kNormal)
        LeaveHover();
    SetState(kNormal);
    return true;
}

bool TButton::Click()
{
    OnStateChanged(kClicked, kPressed);
    if (mSounds[kClickSound] && IsVisibleInTree())
        mSounds[kClickSound]->Play(false);
    // True means the button is off the screen after its action, so the setting stays as it is. An
    // action that reads the toggle state sees the one from before this click.
    if (RunCommand()) {
        OnMouseLeave();
        return false;
    }
    if (GetType() == kRadio)
        SetToggleState(true);
    else if (GetType() == kToggle)
        Toggle();
    TWindowManager* manager = GetWindowManager();
    if (manager && manager->GetTopModal() == GetModalParent())
        return true;
    OnMouseLeave();
    return false;
}

void TButton::OnStateChanged(int newState, int oldState)
{
    // State numbers below 3 double as sound slots. Setting the same state again, as SetToggleState
    // and Toggle do to refresh the picture, is silent; so is kPressed, since Click plays the click
    // sound at the release.
    if (newState != oldState && newState != kPressed && oldState != kClicked && newState >= 0 && newState < 3
        && mSounds[newState] && (GetFlags() & kWindowVisible))
        mSounds[newState]->Play(false);
    const int type = GetType();
    if (type == kPush) {
        if (newState != kClicked)
            SelectLayer(newState);
    } else if (type == kToggle || type == kRadio) {
        // Layers 0 and 1 are the off and on pictures, 2 and 3 the same under the pointer. A press
        // shows the resting picture of the opposite setting: an off button shows layer 1.
        const int on = GetToggleState() ? 1 : 0;
        switch (newState) {
        case kNormal:
            SelectLayer(on);
            break;
        case kPressed:
            SelectLayer(1 - on);
            break;
        case kHover:
            SelectLayer(on ? 3 : 2);
            break;
        default:
            break;
        }
    }
}

// The state sits in bits 4 to 6, above the type in bits 0 to 3: state 2 is stored as 0x20 and
// leaves the type alone.
void TButton::SetState(int state)
{
    const int old = GetState();
    mStateBits = (mStateBits & ~0x70u) | ((static_cast<uint32_t>(state) & 0x7u) << 4);
    OnStateChanged(state, old);
}

void TButton::SetAction(Action* action)
{
    mAction.reset(action);
}

void TButton::SetSound(int slot, const TString& name)
{
    if (slot >= 0 && slot < 3)
        mSounds[slot] = TSound::Get(name, true, 0);
}

void TButton::SetType(int type)
{
    mStateBits = (mStateBits & ~0xFu) | (static_cast<uint32_t>(type) & 0xFu);
}

int TButton::GetType() const
{
    // A signed 4-bit field.
    return static_cast<int>((mStateBits & 0xFu) ^ 0x8u) - 8;
}

// Adds flags and clears none. The group start goes into the window's own flags, where
// TRadioButtonSpider looks for it.
void TButton::SetButtonFlags(unsigned bits)
{
    if (bits & kBeginGroupBit)
        AddFixedFlags(kWindowGroupStart);
    if (bits & kSendToParentBit)
        mButtonFlags |= kSendToParent;
    if (bits & kCloseBit)
        mButtonFlags |= kClose;
    if (bits & kDefaultBit)
        mButtonFlags |= kDefault;
    if (bits & kCancelBit)
        mButtonFlags |= kCancel;
}

void TButton::SetToggleState(bool on)
{
    // The spider turns others off with SetToggleState(false), which fails this test, so the walk
    // does not start again from them.
    if (on && GetType() == kRadio && GetParent()) {
        TRadioButtonSpider spider(this);
        spider.Run();
    }
    if (on)
        mButtonFlags |= kToggleOn;
    else
        mButtonFlags &= static_cast<uint8_t>(~kToggleOn);
    SetState(GetState());
    if (TWindowManager* manager = GetWindowManager())
        manager->Invalidate();
}

void TButton::Toggle()
{
    mButtonFlags ^= kToggleOn;
    SetState(GetState());
}

void TButton::SetLabel(const TString& text)
{
    if (auto* label = dynamic_cast<TText*>(FindChild("label", -1)))
        label->SetLabel(text);
}

TString TButton::GetLabel()
{
    auto* label = dynamic_cast<TText*>(FindChild("label", -1));
    return label ? label->GetLabel() : TString();
}

bool TButton::IsBelowScreen() const
{
    TWindowManager* manager = GetWindowManager();
    const TWindow* screen = manager ? manager->GetScreen() : nullptr;
    for (const TWindow* window = this; window; window = window->GetParent()) {
        if (window == screen)
            return true;
    }
    return false;
}

bool TButton::RunCommand()
{
    TWindowManager* manager = GetWindowManager();
    TModalWindow* modal = GetModalParent();
    if ((mButtonFlags & kClose) && modal && manager) {
        manager->PostMessage(new TMessage(kCloseWindow, modal->FormatId(), nullptr));
        if (TWindowScript* script = manager->GetWindowScript())
            script->SetGlobalString("gReturnValue", GetName());
    }
    TWindow* target = GetParent();
    if (mButtonFlags & kSendToParent) {
        TModalWindow* top = manager ? manager->GetTopModal() : nullptr;
        target = top ? top->GetParent() : nullptr;
    }
    // Built before the action runs, because name and target are read from a button and a tree the
    // action may change.
    auto* message = new TMessage(kButtonPress, GetName(), target);
    if (mAction) {
        mAction->Execute(this);
        // The button is off the screen after its action. A message to its own parent is dropped,
        // since that parent may have gone too; one for the top modal's parent still goes out.
        if (!IsBelowScreen()) {
            if ((mButtonFlags & kSendToParent) && manager)
                manager->PostMessage(message);
            else
                delete message;
            return true;
        }
    }
    if (manager)
        manager->PostMessage(message);
    else
        delete message;
    return false;
}

bool TButton::IsMaskedOut(const TPoint& point)
{
    bool outside = point.x < 0 || point.y < 0 || point.x >= GetWidth() || point.y >= GetHeight();
    if (!outside && !mMask.empty() && mMaskWidth >= 1 && mMaskHeight >= 1) {
        // A 200-wide button with a 50-wide mask gives rx = 4, and point.x / rx takes x = 100 to
        // mask column 25.
        const double rx = static_cast<double>(GetWidth()) / mMaskWidth;
        const double ry = static_cast<double>(GetHeight()) / mMaskHeight;
        // Only the first form maps the window onto the mask; the second is
        // right when the mask has the window's size.
        const bool fix = IsEnabled("fixbuttonmask");
        const double mx = fix ? point.x / rx : point.x * rx;
        const double my = fix ? point.y / ry : point.y * ry;
        if (!(mx >= 0 && mx < mMaskWidth && my >= 0 && my < mMaskHeight)) {
            outside = true;
        } else {
            const uint32_t pixel
                = mMask[static_cast<size_t>(static_cast<int>(my)) * mMaskWidth + static_cast<size_t>(mx)];
            const int red = (pixel >> 16) & 0xFF;
            const int green = (pixel >> 8) & 0xFF;
            const int blue = pixel & 0xFF;
            outside = red < kMaskThreshold && green < kMaskThreshold && blue < kMaskThreshold;
        }
    }
    if (outside)
        OnMouseLeave();
    return outside;
}

void TButton::BuildMask(const std::shared_ptr<TTexture>& texture)
{
    // Emptied first, so a texture that is missing or cannot be locked leaves the button without a
    // mask and its full rectangle active.
    mMask.clear();
    mMaskWidth = 0;
    mMaskHeight = 0;
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (!texture || !texture->LockPixels(pixels, pitch))
        return;
    const int width = texture->GetWidth();
    const int height = texture->GetHeight();
    mMask.reserve(static_cast<size_t>(width) * height);
    // The pitch counts pixels, as it steps a uint32_t pointer. Copying width pixels per row drops
    // any padding, so IsMaskedOut can index by mMaskWidth alone.
    for (int y = 0; y < height; ++y)
        mMask.insert(mMask.end(), pixels + static_cast<ptrdiff_t>(y) * pitch,
                     pixels + static_cast<ptrdiff_t>(y) * pitch + width);
    texture->UnlockPixels();
    mMaskWidth = width;
    mMaskHeight = height;
}

void TRadioButtonSpider::Run()
{
    TWindow* parent = mButton->GetParent();
    if (!parent)
        return;
    // Take children A, B, C, D, E where A and C start groups and D is the button: the first walk
    // ends at D with mGroupStart at C, the second passes over A and B and turns off C and E.
    // Without a group start nothing is turned off.
    mPhase = 0;
    parent->VisitChildren(*this, true);
    if (!mGroupStart)
        return;
    mPhase = 1;
    mInGroup = false;
    parent->VisitChildren(*this, true);
}

bool TRadioButtonSpider::Visit(TWindow* window)
{
    const bool groupStart = window->GetFlags() & kWindowGroupStart;
    if (mPhase == 0) {
        if (groupStart)
            mGroupStart = window;
        return window != mButton;
    }
    // Tested before groupStart, because the group's first window carries that flag too and would
    // end the walk at once.
    if (window == mGroupStart)
        mInGroup = true;
    else if (!mInGroup)
        return true;
    else if (groupStart)
        return false;
    if (window != mButton) {
        if (auto* button = dynamic_cast<TButton*>(window))
            button->SetToggleState(false);
    }
    return true;
}
