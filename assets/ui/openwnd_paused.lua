-- The pause menu of a level: over the whole screen, which it dims, the
-- board with its six choices.
ReadFile("ui/screenparts.lua")
CPaused{ name = "Paused", x = 0, y = 0, w = kScreenWidth, h = kScreenHeight,
    Window{ name = "Board", x = kBoardX, y = kBoardY - 40, w = kBoardWidth, h = kBoardHeight + 80,
        Bitmap{ name = "Bitmap_Background", image = "ui/dialogs/paused_board.png" },
        Caption("Text_Title", "IDS_PAUSED_TITLE", 20, 14, kBoardWidth - 40, 30, 22),
        GameButton("Button_Resume", "IDS_PAUSED_RESUME", 130, 64, nil, 160),
        GameButton("Button_Reset", "IDS_PAUSED_RESET", 130, 108, nil, 160),
        GameButton("Button_Help", "IDS_MAINMENU_HELP", 130, 152, nil, 160),
        GameButton("Button_Options", "IDS_MAINMENU_OPTIONS", 130, 196, nil, 160),
        GameButton("Button_ProgressMap", "IDS_PAUSED_PROGRESSMAP", 130, 240, nil, 160),
        GameButton("Button_Quit", "IDS_MAINMENU_QUIT", 130, 284, nil, 160),
    },
}()
