-- The pause menu of a level: over the whole screen, which it dims, the
-- board with its six choices.
ReadFile("ui/screenparts.lua")
local dialogs = "ui/dialogs/"
local kButtonImages = {dialogs .. "paused_button.png", dialogs .. "paused_button_pressed.png",
                       dialogs .. "paused_button_hover.png"}
CPaused{ name = "Paused", x = 0, y = 0, w = kScreenWidth, h = kScreenHeight,
    Window{ name = "Board", x = kBoardX, y = kBoardY - 40, w = kBoardWidth, h = kBoardHeight + 80,
        Bitmap{ name = "Bitmap_Background", image = dialogs .. "paused_board.png" },
        Caption("Text_Title", "IDS_PAUSED_TITLE", 20, 14, kBoardWidth - 40, 30, 22),
        GameButton("Button_Resume", "IDS_PAUSED_RESUME", 130, 64, kButtonImages, 160),
        GameButton("Button_Reset", "IDS_PAUSED_RESET", 130, 108, kButtonImages, 160),
        GameButton("Button_Help", "IDS_MAINMENU_HELP", 130, 152, kButtonImages, 160),
        GameButton("Button_Options", "IDS_MAINMENU_OPTIONS", 130, 196, kButtonImages, 160),
        GameButton("Button_ProgressMap", "IDS_PAUSED_PROGRESSMAP", 130, 240, kButtonImages, 160),
        GameButton("Button_Quit", "IDS_MAINMENU_QUIT", 130, 284, kButtonImages, 160),
    },
}()
