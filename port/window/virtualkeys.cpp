// SDL keys as the virtual-key numbers the framework's key handling expects.
#include "port/window/virtualkeys.h"

#include <SDL2/SDL_keyboard.h>

// Turns an SDL key into a virtual-key number by trying the key's character or name first and its
// place on the keyboard last. Ranges are computed by offset, single keys come from two switches,
// and the scancode is read when neither matched. The two switches differ in the value extended has
// when they return, so a key's place in one or the other decides the flag. A key found nowhere
// gives 0 with extended false.
int VirtualKeyFromSdl(int sdlKeycode, int sdlScancode, bool& extended)
{
    extended = false;
    // SDL's letter keycodes are the lower-case ASCII codes, so the offset from SDLK_a gives the
    // capital: SDLK_c becomes 65 + 2 = 67.
    if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z)
        return kVkA + (sdlKeycode - SDLK_a);
    if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9)
        return '0' + (sdlKeycode - SDLK_0);
    if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12)
        return kVkF1 + (sdlKeycode - SDLK_F1);
    // F13 to F24 need a range of their own, since SDL does not number them right after F12. F13
    // becomes 112 + 12 = 124.
    if (sdlKeycode >= SDLK_F13 && sdlKeycode <= SDLK_F24)
        return kVkF1 + 12 + (sdlKeycode - SDLK_F13);
    // SDL places the pad's 0 after its 9, so 0 is left to the switch. The pad's 7 becomes 96 + 1 +
    // 6 = 103.
    if (sdlKeycode >= SDLK_KP_1 && sdlKeycode <= SDLK_KP_9)
        return kVkNumpad0 + 1 + (sdlKeycode - SDLK_KP_1);

    switch (sdlKeycode) {
    case SDLK_BACKSPACE: return kVkBack;
    case SDLK_TAB: return kVkTab;
    case SDLK_RETURN: return kVkReturn;
    case SDLK_ESCAPE: return kVkEscape;
    case SDLK_SPACE: return ' ';
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return kVkShift;
    case SDLK_LCTRL: return kVkControl;
    case SDLK_LALT: return kVkMenu;
    case SDLK_PAUSE: return 19;
    case SDLK_CAPSLOCK: return 20;
    case SDLK_SCROLLLOCK: return 145;
    case SDLK_KP_0: return kVkNumpad0;
    case SDLK_KP_MULTIPLY: return 106;
    case SDLK_KP_PLUS: return 107;
    case SDLK_KP_COMMA: return 108;
    case SDLK_KP_MINUS: return 109;
    case SDLK_KP_PERIOD: return 110;
    case SDLK_SEMICOLON: return 186;
    case SDLK_EQUALS: return 187;
    case SDLK_COMMA: return 188;
    case SDLK_MINUS: return 189;
    case SDLK_PERIOD: return 190;
    case SDLK_SLASH: return 191;
    case SDLK_BACKQUOTE: return 192;
    case SDLK_LEFTBRACKET: return 219;
    case SDLK_BACKSLASH: return 220;
    case SDLK_RIGHTBRACKET: return 221;
    case SDLK_QUOTE: return 222;
    default: break;
    }

    // Set before the switch so that each return inside it reports an extended key.
    extended = true;
    switch (sdlKeycode) {
    case SDLK_PAGEUP: return kVkPrior;
    case SDLK_PAGEDOWN: return kVkNext;
    case SDLK_END: return 35;
    case SDLK_HOME: return 36;
    case SDLK_LEFT: return kVkLeft;
    case SDLK_UP: return kVkUp;
    case SDLK_RIGHT: return kVkRight;
    case SDLK_DOWN: return kVkDown;
    case SDLK_PRINTSCREEN: return 44;
    case SDLK_INSERT: return kVkInsert;
    case SDLK_DELETE: return kVkDelete;
    case SDLK_LGUI: return 91;
    case SDLK_RGUI: return 92;
    case SDLK_APPLICATION: return 93;
    case SDLK_NUMLOCKCLEAR: return 144;
    // Right Control and Alt share the numbers of the left ones; only extended tells them apart, as
    // it does for the pad's Enter and Return.
    case SDLK_RCTRL: return kVkControl;
    case SDLK_RALT: return kVkMenu;
    case SDLK_KP_ENTER: return kVkReturn;
    case SDLK_KP_DIVIDE: return 111;
    default: break;
    }
    // No extended key matched, so the flag is taken back before the scancode is tried.
    extended = false;

    // Keys a non-US layout names by another character keep the number of
    // their position on a US keyboard.
    if (sdlScancode >= SDL_SCANCODE_A && sdlScancode <= SDL_SCANCODE_Z)
        return kVkA + (sdlScancode - SDL_SCANCODE_A);
    // SDL's scancodes run 1 to 9 and then 0, hence the separate test for 0.
    if (sdlScancode >= SDL_SCANCODE_1 && sdlScancode <= SDL_SCANCODE_9)
        return '1' + (sdlScancode - SDL_SCANCODE_1);
    if (sdlScancode == SDL_SCANCODE_0)
        return '0';
    switch (sdlScancode) {
    case SDL_SCANCODE_SEMICOLON: return 186;
    case SDL_SCANCODE_EQUALS: return 187;
    case SDL_SCANCODE_COMMA: return 188;
    case SDL_SCANCODE_MINUS: return 189;
    case SDL_SCANCODE_PERIOD: return 190;
    case SDL_SCANCODE_SLASH: return 191;
    case SDL_SCANCODE_GRAVE: return 192;
    case SDL_SCANCODE_LEFTBRACKET: return 219;
    case SDL_SCANCODE_BACKSLASH: return 220;
    case SDL_SCANCODE_RIGHTBRACKET: return 221;
    case SDL_SCANCODE_APOSTROPHE: return 222;
    default: return 0;
    }
}
