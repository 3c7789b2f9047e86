-- How to play.
ReadFile("ui/screenparts.lua")
CHelp{ name = "Help", x = kBoardX, y = kBoardY, w = kBoardWidth, h = kBoardHeight,
    Board("IDS_HELP_TITLE"),
    Caption("Text_Message", "IDS_HELP_MESSAGE", 30, 60, 360, 160, 16, kHAlignLeft),
    GameButton("Button_Ok", "IDS_BUTTON_OK", 162, 240),
}()
