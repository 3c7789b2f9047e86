-- The pause menu of a level.
ReadFile("ui/screenparts.lua")
CPaused{ name = "Paused", x = kBoardX, y = kBoardY, w = kBoardWidth, h = kBoardHeight,
    Board("IDS_PAUSED_TITLE"),
    GameButton("Button_Continue", "IDS_BUTTON_CONTINUE", 162, 90),
    GameButton("Button_Options", "IDS_MAINMENU_OPTIONS", 162, 140),
    GameButton("Button_MainMenu", "IDS_BUTTON_MAINMENU", 162, 190),
}()
