/*
 * Every function here fills one event and hands it to SDL_PushEvent, which copies it into the
 * queue, so the local may die on return. Events come out in the order of the calls; a full key
 * press or click takes two of them, down then up. Fields left unset, such as the window ID, stay
 * zero.
 */
#pragma once
// SDL input pushed onto SDL's queue, as the dummy video driver never makes
// any: what a user would have typed, clicked and done to the window.
#include <SDL2/SDL.h>

#include <cstring>

inline void PushKey(bool down, SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
}

inline void PushText(const char* utf8)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The last byte is never written and the event starts zeroed, so the text stays terminated;
    // longer text is cut to what fits.
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    SDL_PushEvent(&event);
}

inline void PushMotion(int x, int y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    SDL_PushEvent(&event);
}

inline void PushButton(bool down, Uint8 button, int x, int y)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

inline void PushWheel(int y, bool flipped = false)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = y;
    // Flipping changes just the direction field: y goes out with the sign given, and undoing the
    // flip is the receiver's part.
    event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&event);
}

inline void PushWindow(Uint8 what)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    SDL_PushEvent(&event);
}

inline void PushQuit()
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}
