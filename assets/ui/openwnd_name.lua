-- The name entry of a new or renamed player.
ReadFile("ui/screenparts.lua")
CName{ name = "Name", x = kBoardX, y = kBoardY, w = kBoardWidth, h = kBoardHeight,
    Board("IDS_NAME_TITLE"),
    Bitmap{ name = "Bitmap_Field", x = 80, y = 110, image = "ui/widgets/field.png" },
    TextEdit{ name = "TextEdit_Name", x = 84, y = 110, w = 252, h = 24, length = 20,
              font = {"__DEFAULT", 16, {1, 1, 0.6, 1}}, flags = kVAlignCenter },
    GameButton("Button_Ok", "IDS_BUTTON_OK", 90, 230),
    GameButton("Button_Cancel", "IDS_BUTTON_CANCEL", 234, 230),
}()
