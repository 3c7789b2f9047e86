#pragma once
// The messages of the main window. They keep the numbers of the message
// protocol the framework was written against, so the host bridge's user
// messages (1024 and up) travel through the same queue unchanged.
#include <cstdint>

enum TNativeMessageId : unsigned {
    kMsgDestroy = 0x0002,
    kMsgSize = 0x0005,
    kMsgPaint = 0x000F,
    kMsgClose = 0x0010,
    kMsgQuit = 0x0012,
    kMsgActivateApp = 0x001C,
    kMsgMouseActivate = 0x0021,
    kMsgWindowPosChanged = 0x0047,
    kMsgDisplayChange = 0x007E,
    kMsgKeyDown = 0x0100,
    kMsgKeyUp = 0x0101,
    kMsgChar = 0x0102,
    kMsgSysKeyDown = 0x0104,
    kMsgSysKeyUp = 0x0105,
    kMsgTimer = 0x0113,
    kMsgMouseMove = 0x0200,
    kMsgLButtonDown = 0x0201,
    kMsgLButtonUp = 0x0202,
    kMsgRButtonDown = 0x0204,
    kMsgRButtonUp = 0x0205,
    kMsgMButtonDown = 0x0207,
    kMsgMButtonUp = 0x0208,
    kMsgMouseWheel = 0x020A,
    kMsgXButtonDown = 0x020B,
    kMsgXButtonUp = 0x020C,
    kMsgCaptureChanged = 0x0215,
    kMsgMouseHover = 0x02A1,
    kMsgMouseLeave = 0x02A3,
    kMsgUser = 0x0400,
};

// Keys held when a message was made, and the extended-key flag of key
// messages. The event pump reports the same bits.
enum TKeyFlags : unsigned {
    kKeyShift = 1,
    kKeyControl = 2,
    kKeyAlt = 4,
    kKeyExtended = 8,
};

// Values of kMsgSize.
enum TSizeKind : int {
    kSizeRestored = 0,
    kSizeMinimised = 1,
    kSizeMaximised = 2,
};

struct TNativeMessage {
    unsigned id = 0;
    // By message: the virtual-key number (key messages); the character
    // (kMsgChar: a UTF-16 code unit with wide characters, else an 8-bit
    // code); wheel notches, positive away from the user; the extra button,
    // 1 or 2 (kMsgXButtonDown/Up); 1 active or 0 (kMsgActivateApp); a
    // TSizeKind (kMsgSize); 1 when minimised or hidden (kMsgWindowPosChanged);
    // 1 when another window took the capture (kMsgCaptureChanged); the exit
    // code (kMsgQuit); the first word of user messages.
    int value = 0;
    // Pointer position in window pixels (mouse messages).
    int x = 0;
    int y = 0;
    // TKeyFlags held when the message was made.
    unsigned modifiers = 0;
    // Second word of user messages.
    intptr_t param = 0;
};
