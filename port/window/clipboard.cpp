// The system clipboard's text, replaceable so tests need no display.
#include "port/window/clipboard.h"

#include <SDL2/SDL.h>

namespace {

// Routes clipboard text to SDL or to an installed replacement. GetClipboard chooses at each call,
// and only a pointer is kept, so an installed clipboard must stay alive until another or null is
// set. A failed read leaves the caller's string as it was.
class TSdlClipboard : public TClipboard {
public:
    bool SetText(const std::string& utf8) override
    {
        return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(utf8.c_str()) == 0;
    }

    bool GetText(std::string& utf8) override
    {
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !SDL_HasClipboardText())
            return false;
        char* text = SDL_GetClipboardText();
        if (!text)
            return false;
        // SDL hands over a buffer of its own, which is copied before it is freed.
        utf8 = text;
        SDL_free(text);
        return true;
    }
};

TSdlClipboard gSdlClipboard;
TClipboard* gClipboard = nullptr;

} // namespace

TClipboard& GetClipboard()
{
    return gClipboard ? *gClipboard : gSdlClipboard;
}

void SetClipboard(TClipboard* clipboard)
{
    gClipboard = clipboard;
}

bool TMemoryClipboard::SetText(const std::string& utf8)
{
    if (!mAvailable)
        return false;
    mText = utf8;
    mHasText = true;
    return true;
}

bool TMemoryClipboard::GetText(std::string& utf8)
{
    if (!mAvailable || !mHasText)
        return false;
    utf8 = mText;
    return true;
}
