#pragma once
// The framework's push, toggle and radio button: a layered window with one
// layer per look (normal, pressed, hover, and "on" for toggles), whose
// pictures are child images. It follows the pointer through the window
// manager's hover list, may limit its clickable area by a mask picture,
// plays a rollover and a click sound, and on a click runs its action and
// posts a button-press message into the window tree.
#include "core/windows/layeredwindow.h"

#include <cstdint>
#include <memory>
#include <vector>

class TLuaFunction;
class TSound;
class TTexture;

class TButton : public TLayeredWindow {
public:
    // What a click runs besides posting its message.
    class Action {
    public:
        virtual ~Action() = default;
        virtual void Execute(TButton* button) = 0;
    };

    // A script function, handed to the window script with a command-only
    // message named after the button.
    class LuaAction : public Action {
    public:
        // Takes the function.
        explicit LuaAction(TLuaFunction* function);
        ~LuaAction() override;
        void Execute(TButton* button) override;

    private:
        TLuaFunction* mFunction;
    };

    // Button types.
    static constexpr int kPush = 0;
    static constexpr int kToggle = 1;
    static constexpr int kRadio = 2;
    // States; kClicked is only ever passed to OnStateChanged.
    static constexpr int kNormal = 0;
    static constexpr int kPressed = 1;
    static constexpr int kHover = 2;
    static constexpr int kClicked = 3;
    // Button flags.
    static constexpr uint8_t kSendToParent = 0x1;
    static constexpr uint8_t kToggleOn = 0x2;
    static constexpr uint8_t kClose = 0x4;
    static constexpr uint8_t kDefault = 0x8;
    static constexpr uint8_t kCancel = 0x10;
    // Bits of SetButtonFlags, as descriptions give them.
    static constexpr unsigned kBeginGroupBit = 0x1;
    static constexpr unsigned kSendToParentBit = 0x2;
    static constexpr unsigned kCloseBit = 0x4;
    static constexpr unsigned kDefaultBit = 0x8;
    static constexpr unsigned kCancelBit = 0x10;
    // Sound slots, by the state entered.
    static constexpr int kClickSound = 1;
    static constexpr int kRolloverSound = 2;
    // Mask pixels whose red, green and blue are all below this are outside.
    static constexpr int kMaskThreshold = 20;

    TButton();
    ~TButton() override;
    // The creator of "Button" windows.
    static TWindow* Create();

    TString GetClassName() const override;
    bool IsKindOf(TWindowCreator id) const override;
    bool OnActivate() override;
    void InitFromTable(TWindowStyle& description) override;
    void PostCreate(TWindowStyle& description) override;
    bool OnMouseDown(const TPoint& point) override;
    bool OnMouseUp(const TPoint& point) override;
    bool OnMouseMove(const TPoint& point) override;
    bool OnMouseLeave() override;
    // False when the button no longer takes part afterwards.
    virtual bool Click();
    virtual void OnStateChanged(int newState, int oldState);
    virtual void SetState(int state);

    // The button owns the action.
    void SetAction(Action* action);
    void SetSound(int slot, const TString& name);
    void SetType(int type);
    int GetType() const;
    int GetState() const { return static_cast<int>((mStateBits >> 4) & 0x7); }
    // Adds flags given as description bits; none is ever removed.
    void SetButtonFlags(unsigned bits);
    uint8_t GetButtonFlags() const { return mButtonFlags; }
    void SetToggleState(bool on);
    bool GetToggleState() const { return mButtonFlags & kToggleOn; }
    void Toggle();
    // The text of the child text window named "label".
    void SetLabel(const TString& text);
    TString GetLabel();
    // Posts the close and button-press messages and runs the action; true
    // when the button has left the screen's tree meanwhile.
    bool RunCommand();
    bool IsMaskedOut(const TPoint& point);
    void BuildMask(const std::shared_ptr<TTexture>& texture);

private:
    // Whether the parent chain still reaches the window manager's screen.
    bool IsBelowScreen() const;
    void JoinHover();
    void LeaveHover();

    uint32_t mStateBits = 0;
    uint8_t mButtonFlags = 0;
    std::unique_ptr<Action> mAction;
    std::shared_ptr<TSound> mSounds[3];
    std::vector<uint32_t> mMask;
    int32_t mMaskWidth = 0;
    int32_t mMaskHeight = 0;
};

// Turns off the other buttons of a radio button's group: the run of its
// parent's children, from the earliest added, that begins at the last
// group start at or before the button and ends before the next one. The
// first phase finds the group start, the second turns the others off.
class TRadioButtonSpider : public TWindowSpider {
public:
    explicit TRadioButtonSpider(TButton* button) : mButton(button) { }
    bool Visit(TWindow* window) override;
    void Run();

private:
    int mPhase = 0;
    bool mInGroup = false;
    TWindow* mGroupStart = nullptr;
    TButton* mButton;
};
