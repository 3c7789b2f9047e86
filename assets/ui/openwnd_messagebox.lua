-- A message box: title and text come from the game; Ok, or Yes and No.
ReadFile("ui/screenparts.lua")
CMessagebox{ name = "Messagebox", x = kBoardX, y = kBoardY, w = kBoardWidth, h = kBoardHeight,
    Board(""),
    Caption("Text_Message", "", 30, 60, 360, 150, 18),
    GameButton("Button_Ok", "IDS_BUTTON_OK", 162, 240),
    GameButton("Button_Yes", "IDS_BUTTON_YES", 90, 240),
    GameButton("Button_No", "IDS_BUTTON_NO", 234, 240),
}()
