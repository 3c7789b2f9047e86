#pragma once
// The record in which windows, the window manager, the game and the screen
// scripts tell each other that something happened.
#include "core/platform/string.h"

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
