#pragma once
// The record in which windows, the window manager, the game and the screen
// scripts tell each other that something happened.
#include "core/platform/string.h"
#include "core/windows/script.h"

struct lua_State;

class TWindow;

enum TMessageType : int {
    kGeneric = 0,
    kCloseWindow = 1,
    kDefaultAction = 2,
    kButtonPress = 3,
    kPressAnyKey = 4,
    kQuitNow = 5,
    kModalClosed = 6,
    kTextEditChanged = 7,
    kCommandOnly = 8,
    kSliderValChanged = 9,
    kSliderMouseUp = 10,
    kSliderPageUp = 11,
    kSliderPageDown = 12,
    // The first type of the messages screen scripts define themselves.
    kUserMessageBase = 1000,
};

class TMessage {
public:
    // A message class is known by the address of its TypeId function.
    using TTypeId = const void*;

    TMessage(int type, const TString& name, TWindow* target);

    virtual TString GetClassName() const;
    virtual bool IsKindOf(TTypeId id) const;
    virtual ~TMessage();
    TMessage(const TMessage&) = delete;
    TMessage& operator=(const TMessage&) = delete;

    static TTypeId TypeId();

    int mType;
    TString mName;
    // Not owned; null sends the message the window manager's default way.
    TWindow* mTarget;
};

// The script view of a message: a boxed pointer with the metatable stored
// in the registry under "mqMessageMetatable". The script value owns the
// message; "__index" answers "type" and "name".
void RegisterMessageMetatable(lua_State* L);
// Pushes a new script value owning the message.
void PushScriptMessage(lua_State* L, TMessage* message);
// The message a script message at the index holds; null for any other value.
TMessage* ToScriptMessage(lua_State* L, int index);

// Keeps a script message value alive in the registry.
class TLuaMessage : public TLuaObjectWrapper {
public:
    using TLuaObjectWrapper::TLuaObjectWrapper;
    TMessage* GetMessage();
};

// Takes a script-made message through the native queue: it carries the
// script value (so the script gets back the very value it posted) and
// copies its type, name and target.
class TLuaMessageWrapper : public TMessage {
public:
    // Takes the script message on top of the stack, popping it.
    explicit TLuaMessageWrapper(lua_State* L);

    TString GetClassName() const override;
    bool IsKindOf(TTypeId id) const override;
    static TTypeId TypeId();

    // The message windows are offered: the one the script value holds.
    TMessage* GetMessage() { return mCarrier.GetMessage(); }

    TLuaMessage mCarrier;
};

// The message a queued message stands for: a wrapper's script message, or
// the message itself.
TMessage* OfferedMessage(TMessage* message);
