-- The quit confirmation while the social network is up.
ReadFile("ui/screenparts.lua")
CFacebookQuit{ name = "FacebookQuit", x = kBoardX, y = kBoardY, w = kBoardWidth, h = kBoardHeight,
    Board("IDS_QUIT_TITLE"),
    Caption("Text_Message", "IDS_QUIT_MESSAGE", 30, 70, 360, 120, 18),
    GameButton("Button_Yes", "IDS_BUTTON_YES", 90, 230),
    GameButton("Button_No", "IDS_BUTTON_NO", 234, 230),
}()
