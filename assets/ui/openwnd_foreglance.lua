-- A first glance at the full game.
ReadFile("ui/screenparts.lua")
CForeglance{ name = "Foreglance", x = kBoardX, y = kBoardY, w = kBoardWidth, h = kBoardHeight,
    Board("IDS_FOREGLANCE_TITLE"),
    Caption("Text_Message", "IDS_FOREGLANCE_MESSAGE", 30, 60, 360, 160, 16),
    GameButton("Button_Ok", "IDS_BUTTON_OK", 162, 240),
}()
