// Fills a cross-sell window from an arbitrary file: the XML reader, the
// markup built from the file's texts and the text windows that lay it out
// must take whatever the file holds.
#include "core/platform/memoryfile.h"
#include "core/windows/text.h"
#include "core/windows/xsellwindow.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void AddText(TWindow& parent, const std::string& name)
{
    auto* text = new TText(false);
    text->SetName(name.c_str());
    text->CreateBlock("", 300, 80, 0, TText::kDefaultFont, TText::kDefaultFontSize, TColor(1, 1, 1, 1));
    parent.AddChild(text, false);
}

void AddWindow(TWindow& parent, const std::string& name)
{
    auto* window = new TWindow;
    window->SetName(name.c_str());
    window->MoveTo(100, 50);
    window->SetSize(40, 20);
    parent.AddChild(window, false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RegisterMemoryFile("xsell/xsell.xml", data, static_cast<unsigned>(size));
    TXSellWindow window;
    for (int n = 1; n <= TXSellWindow::kGameSlots; ++n) {
        AddText(window, "descrip" + std::to_string(n));
        AddWindow(window, "xsellbutton" + std::to_string(n));
    }
    for (const char* name : {"centertext1", "centertext2", "gamesite"})
        AddText(window, name);
    for (const char* name : {"sitelogo", "moonquilllogo"})
        AddWindow(window, name);
    window.SetupXSell();
    for (int n = 0; n <= TXSellWindow::kGameSlots; ++n)
        window.LaunchGameLink(n);
    RegisterMemoryFile("xsell/xsell.xml", nullptr, 0);
    return 0;
}
