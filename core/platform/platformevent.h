#pragma once
// The engine events the event pump hands to the game's main loop, one per
// call, every field filled.

enum TPlatformEventType : int {
    kEventIdle = 1,
    kEventNone = 2,
    kEventCloseRequest = 3,
    kEventQuit = 4,
    kEventLeftDown = 5,
    kEventOtherButton = 6,
    kEventLeftUp = 7,
    kEventMouseMove = 8,
    kEventMouseLeave = 9,
    kEventHover = 10,
    kEventKeyDown = 11,
    kEventKeyUp = 12,
    kEventCharacter = 13,
    kEventTextCharacter = 14,
    kEventPaint = 15,
    kEventDisplayChanged = 17,
    kEventActivation = 18,
    kEventFullScreenSwitch = 19,
};

// Values of kEventOtherButton.
enum TOtherButton : int {
    kRightUp = 0,
    kRightDown = 1,
    kMiddleUp = 2,
    kMiddleDown = 3,
    kExtra1Down = 4,
    kExtra2Down = 5,
    kWheelForward = 6,
    kWheelBackward = 7,
};

// Modifier bits.
enum TEventModifier : int {
    kModShift = 1,
    kModControl = 2,
    kModAlt = 4,
    kModExtended = 8,
};

// Engine key codes of the keys without a character of their own; printable
// keys arrive as their characters.
enum TEngineKey : int {
    kKeyCodeBackspace = 8,
    kKeyCodeTab = 9,
    kKeyCodeEnter = 13,
    kKeyCodeEscape = 27,
    kKeyCodeUp = -128,
    kKeyCodeDown = -127,
    kKeyCodeLeft = -126,
    kKeyCodeRight = -125,
    kKeyCodeInsert = -124,
    kKeyCodePageUp = -123,
    kKeyCodePageDown = -122,
    kKeyCodeDelete = -1,
};

struct TPlatformEvent {
    int type = kEventNone;
    // Key code, character, button code or state value.
    int value = 0;
    // Game coordinates, or the motion in relative mouse mode.
    int x = 0;
    int y = 0;
    int modifiers = 0;
};
