-- The name entry of a new or renamed player: the board slides down into
-- its place over the darkened screen.
ReadFile("ui/screenparts.lua")
CName{ name = "Name", w = kScreenWidth, h = kScreenHeight,
    Bitmap{ name = "Bitmap_Background", x = kBoardX, y = kBoardY, image = "ui/widgets/panel.png",
        Caption("Text_Title", "IDS_NAME_TITLE", 20, 14, kBoardWidth - 40, 30, 22),
        Caption("Text_Prompt", "IDS_NAME_PROMPT", 30, 60, kBoardWidth - 60, 40, 16),
        Bitmap{ name = "Bitmap_Field", x = 80, y = 110, image = "ui/widgets/field.png" },
        CEdit{ name = "Edit_Name", x = 84, y = 110, w = 252, h = 24, length = 20, utf8 = true,
               font = {"__DEFAULT", 16, {1, 1, 0.6, 1}}, flags = kVAlignCenter },
        Caption("Text_Refused", "", 30, 140, kBoardWidth - 60, 80, 14),
        GameButton("Button_Accept", "IDS_BUTTON_OK", 90, 230),
        GameButton("Button_Cancel", "IDS_BUTTON_CANCEL", 234, 230),
    },
}()
