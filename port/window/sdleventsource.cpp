// The program's event source.
#include "port/window/sdleventsource.h"

#include "port/system/systemtime.h"
#include "port/system/terminationwatch.h"
#include "port/window/pointer.h"
#include "port/window/virtualkeys.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>

namespace {

unsigned HeldKeys(const SDL_KeyboardEvent& key)
{
    unsigned held = 0;
    if (key.keysym.mod & KMOD_SHIFT)
        held |= kKeyShift;
    if (key.keysym.mod & KMOD_CTRL)
        held |= kKeyControl;
    if (key.keysym.mod & KMOD_ALT)
        held |= kKeyAlt;
    // A modifier key counts as held from its own press on, whatever state
    // the event carries.
    unsigned own = 0;
    switch (key.keysym.sym) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: own = kKeyShift; break;
    case SDLK_LCTRL:
    case SDLK_RCTRL: own = kKeyControl; break;
    case SDLK_LALT:
    case SDLK_RALT: own = kKeyAlt; break;
    default: break;
    }
    return key.state == SDL_PRESSED ? held | own : held & ~own;
}

// Code points of UTF-8 text; malformed sequences are skipped.
template <typename Sink>
void DecodeUtf8(const char* text, Sink&& sink)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        const unsigned lead = *p++;
        int more = 0;
        uint32_t code = 0;
        if (lead < 0x80) {
            sink(lead);
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            more = 1;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            more = 2;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            more = 3;
            code = lead & 0x07;
        } else {
            continue;
        }
        bool valid = true;
        for (int i = 0; i < more; ++i) {
            if ((*p & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            code = (code << 6) | (*p++ & 0x3F);
        }
        if (valid && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF))
            sink(code);
    }
}

// The window moved or changed its size under a pointer that stayed put, as
// on entering or leaving full screen, or came under it: no motion tells
// where the pointer lies in it now (a window manager's frame can make the
// crossing's own point wrong), so one is made, which the renderer maps into
// the game's coordinates as any other.
void RepeatPointer(uint32_t windowId)
{
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_MOUSE_FOCUS))
        return;
    SDL_Event motion{};
    motion.motion.type = SDL_MOUSEMOTION;
    motion.motion.timestamp = SDL_GetTicks();
    motion.motion.windowID = windowId;
    motion.motion.state = SDL_GetGlobalMouseState(nullptr, nullptr);
    PointerInWindow(window, &motion.motion.x, &motion.motion.y);
    SDL_PushEvent(&motion);
}

void TranslateWindowEvent(TNativeWindow& window, const SDL_WindowEvent& event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_ENTER: RepeatPointer(event.windowID); break;
    case SDL_WINDOWEVENT_SHOWN: window.InputHidden(false); break;
    case SDL_WINDOWEVENT_HIDDEN: window.InputHidden(true); break;
    case SDL_WINDOWEVENT_EXPOSED: window.InputExposed(); break;
    case SDL_WINDOWEVENT_MINIMIZED: window.InputMinimised(true); break;
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: window.InputMinimised(false); break;
    case SDL_WINDOWEVENT_LEAVE: window.InputPointerLeft(); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: window.InputFocus(true); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: window.InputFocus(false); break;
    case SDL_WINDOWEVENT_CLOSE: window.InputCloseRequest(); break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: window.InputDisplayChanged(); break;
    default: break;
    }
}

bool PointerButton(uint8_t sdlButton, TPointerButton& button)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: button = TPointerButton::Left; return true;
    case SDL_BUTTON_RIGHT: button = TPointerButton::Right; return true;
    case SDL_BUTTON_MIDDLE: button = TPointerButton::Middle; return true;
    case SDL_BUTTON_X1: button = TPointerButton::Extra1; return true;
    case SDL_BUTTON_X2: button = TPointerButton::Extra2; return true;
    default: return false;
    }
}

} // namespace

void TSdlEventSource::Collect(TNativeWindow& window)
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Translate(window, event);
    TakeTerminationRequest(window);
}

void TSdlEventSource::Wait(TNativeWindow& window, unsigned milliseconds)
{
    // On the manual clock no wait brings anything due nearer: a test's
    // pump only looks for input.
    if (IsManualTime())
        milliseconds = std::min(milliseconds, 1u);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(std::min(milliseconds, static_cast<unsigned>(INT32_MAX)))))
        Translate(window, event);
    TakeTerminationRequest(window);
}

void TSdlEventSource::TakeTerminationRequest(TNativeWindow& window)
{
    if (mTerminationTaken || !IsTerminationRequested())
        return;
    mTerminationTaken = true;
    window.PostQuit(0);
}

void TSdlEventSource::Translate(TNativeWindow& window, const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        // Only signals bring it (the window's close button is a close
        // request the game answers by asking the player): the system or a
        // terminal ends the program, which then shuts down in order.
        window.PostQuit(0);
        break;
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(window, event.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        bool extended = false;
        const int key = VirtualKeyFromSdl(event.key.keysym.sym, event.key.keysym.scancode, extended);
        if (key != 0)
            window.InputKey(key, extended, event.type == SDL_KEYDOWN, HeldKeys(event.key));
        break;
    }
    case SDL_TEXTINPUT:
        DecodeUtf8(event.text.text, [&window](uint32_t code) { window.InputCharacter(code); });
        break;
    case SDL_MOUSEMOTION:
        window.InputPointerMoved(event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        TPointerButton button;
        if (PointerButton(event.button.button, button))
            window.InputButton(button, event.type == SDL_MOUSEBUTTONDOWN, event.button.x, event.button.y);
        break;
    }
    case SDL_MOUSEWHEEL:
        window.InputWheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
        break;
    default:
        break;
    }
}
