-- The message box: it covers the screen (its veil darkens what lies behind)
-- and slides its board in; title and text come from the game, with Accept,
-- or Yes and No.
ReadFile("ui/screenparts.lua")
local widgets = "ui/widgets/"
CMessagebox{ name = "Messagebox", x = 0, y = 0, w = kScreenWidth, h = kScreenHeight,
    Bitmap{ name = "Bitmap_Background", x = kBoardX, y = kBoardY, w = kBoardWidth, h = kBoardHeight,
            image = widgets .. "panel.png",
        Caption("Text_Title", "", 20, 14, kBoardWidth - 40, 30, 22),
        Caption("Text_Message", "", 30, 60, 360, 150, 18),
        GameButton("Button_Message_Accept", "IDS_BUTTON_OK", 162, 240),
        GameButton("Button_Message_Yes", "IDS_BUTTON_YES", 90, 240),
        GameButton("Button_Message_No", "IDS_BUTTON_NO", 234, 240),
    },
}()
