-- The best careers of the players on this computer.
ReadFile("ui/screenparts.lua")
CHighScores{ name = "HighScores", x = kBoardX, y = kBoardY, w = kBoardWidth, h = kBoardHeight,
    Board("IDS_HIGHSCORES_TITLE"),
    Caption("Text_Scores", "", 30, 60, 360, 160, 16, kHAlignLeft),
    GameButton("Button_Ok", "IDS_BUTTON_OK", 162, 240),
}()
