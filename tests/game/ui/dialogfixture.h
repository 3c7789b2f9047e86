#pragma once
// The level screen of the level fixture with its dialogs: the pause menu,
// the quit confirmation and the options as small fixture scripts with the
// children the dialogs look for, and a message box that answers as the test
// says. Dialog frames run on the manual clock and step the dialogs' timers
// by hand.
#include "core/platform/prefsdb.h"
#include "core/windows/button.h"
#include "core/windows/slider.h"
#include "game/ui/dialogs/options.h"
#include "game/ui/dialogs/paused.h"
#include "game/ui/dialogs/quit.h"
#include "game/ui/widgets/messagebox.h"
#include "tests/game/ui/levelfixture.h"

#include <string>

// A message box whose answer the test chooses; it reports it as soon as it
// is asked.
class TAnsweringBox : public ui::CWindowClass<TAnsweringBox, ui::CMessagebox> {
public:
    static constexpr char kClassName[] = "CMessagebox";

    int GetResult() const override { return sAnswer; }

    static inline int sAnswer = 0;
};

class TDialogTest : public TLevelScreenTest {
protected:
    static constexpr int kYes = 2;
    static constexpr int kNo = 3;

    void SetUp() override
    {
        TLevelScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        AddType<ui::CPaused>();
        AddType<ui::CQuit>();
        AddType<ui::COptions>();
        AddType<TAnsweringBox>();
        const std::string buttons[] = {"Button_Resume", "Button_Reset", "Button_Help", "Button_Options",
                                       "Button_ProgressMap", "Button_Quit"};
        std::string paused = "CPaused{ name = 'Paused', w = 800, h = 600,\n";
        for (const std::string& name : buttons)
            paused += "  Button{ name = '" + name + "', w = 40, h = 20 },\n";
        WriteScript("openwnd_paused.lua", paused + "}()\n");
        WriteScript("openwnd_quit.lua", "CQuit{ name = 'Quit', w = 800, h = 600,\n"
                                        "  Window{ name = 'Background', x = 190, y = 150, w = 420, h = 300,\n"
                                        "    Button{ name = 'Button_Accept', w = 40, h = 20 },\n"
                                        "    Button{ name = 'Button_Cancel', x = 60, w = 40, h = 20 } } }()\n");
        WriteScript("openwnd_options.lua",
                    "COptions{ name = 'Options', w = 800, h = 600,\n"
                    "  Window{ name = 'Bitmap_Background', x = 190, y = 150, w = 420, h = 300 },\n"
                    "  Slider{ name = 'Slider_Sound', x = 300, y = 200, w = 200, h = 20,\n"
                    "          sliderimage = 'ui/thumb.png', sliderrollimage = 'ui/thumb.png' },\n"
                    "  Slider{ name = 'Slider_Music', x = 300, y = 240, w = 200, h = 20,\n"
                    "          sliderimage = 'ui/thumb.png', sliderrollimage = 'ui/thumb.png' },\n"
                    "  Button{ name = 'Check_FullScreen', type = kToggle, x = 300, y = 280, w = 20, h = 20 },\n"
                    "  Button{ name = 'Check_MuteAll', type = kToggle, x = 300, y = 310, w = 20, h = 20 },\n"
                    "  Button{ name = 'Button_Accept', x = 300, y = 350, w = 40, h = 20 } }()\n");
        WriteImage("ui/thumb.png", 20, 20, 0xFFFFFFFFu);
        WriteScript("openwnd_messagebox.lua", "CMessagebox{ name = 'Messagebox', w = 200, h = 100 }()\n");
        TAnsweringBox::sAnswer = 0;
    }

    // The running level's screen with its pause menu and quit dialog, as the
    // level screen's scripts leave them.
    void OpenLevelWithDialogs()
    {
        StartLevel();
        OpenLevelScreen();
        Run("ReadFile('ui/openwnd_paused.lua')");
        Run("ReadFile('ui/openwnd_quit.lua')");
        using Slot = ui::CWindowManager::Slot;
        for (Slot slot : {Slot::Paused, Slot::Quit}) {
            ui::GetWindowManager().CacheWindow(slot);
            ui::GetWindowManager().GetCached(slot)->SetFlags(ui::GetWindowManager().GetCached(slot)->GetFlags()
                                                             & ~kWindowVisible);
        }
        mPaused = Find<ui::CPaused>("Paused");
        mQuit = Find<ui::CQuit>("Quit");
    }

    // Real time moves on; the dialogs' timers tick once.
    void DialogFrame(unsigned milliseconds)
    {
        Frame(milliseconds);
        for (TWindow* window : {static_cast<TWindow*>(mPaused), static_cast<TWindow*>(mQuit),
                                static_cast<TWindow*>(mOptions)}) {
            if (window)
                window->OnTimer();
        }
    }

    // Presses the named button of the dialog as its action reports it.
    static void Press(ui::IWindow* dialog, TWindow* parent, const char* name)
    {
        TWindow* button = parent->FindChild(name, -1);
        ASSERT_NE(button, nullptr) << name;
        dialog->OnAction(button);
    }

    // The value of a key in a row, read through a second database opened on
    // the same file.
    static int StoredInt(const char* key, int row, int missing = -7)
    {
        TPrefsDB store(false);
        return store.GetInt(key, missing, row);
    }

    ui::CPaused* mPaused = nullptr;
    ui::CQuit* mQuit = nullptr;
    ui::COptions* mOptions = nullptr;
};
