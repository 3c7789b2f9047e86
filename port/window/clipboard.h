#pragma once
// The system clipboard's text, replaceable so tests need no display.
#include <string>

class TClipboard {
public:
    virtual ~TClipboard() = default;
    // False when the clipboard cannot take the text.
    virtual bool SetText(const std::string& utf8) = 0;
    // False when it holds no text or cannot be read.
    virtual bool GetText(std::string& utf8) = 0;
};

// The clipboard in use: SDL's, unless one was installed.
TClipboard& GetClipboard();
// Installs a clipboard (not owned); null returns to SDL's.
void SetClipboard(TClipboard* clipboard);

// A clipboard in memory, for tests.
class TMemoryClipboard : public TClipboard {
public:
    bool SetText(const std::string& utf8) override;
    bool GetText(std::string& utf8) override;

    bool mAvailable = true;
    bool mHasText = false;
    std::string mText;
};
