-- Who made the game.
ReadFile("ui/screenparts.lua")
CCredits{ name = "Credits", x = kBoardX, y = kBoardY, w = kBoardWidth, h = kBoardHeight,
    Board("IDS_CREDITS_TITLE"),
    Caption("Text_Message", "IDS_CREDITS_MESSAGE", 30, 60, 360, 160, 16),
    GameButton("Button_Ok", "IDS_BUTTON_OK", 162, 240),
}()
