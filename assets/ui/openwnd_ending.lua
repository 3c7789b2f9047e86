-- The ending after the last level, with the closing credits.
ReadFile("ui/screenparts.lua")
CEnding{ name = "Ending", w = kScreenWidth, h = kScreenHeight,
    Bitmap{ name = "Bitmap_Background", image = "ui/mainmenu/gfx/background09.png" },
    Caption("Text_Title", "IDS_ENDING_TITLE", 100, 60, 600, 40, 28),
    CEndCredits{ name = "EndCredits", x = 200, y = 140, w = 400, h = 360,
        Caption("Text_Message", "IDS_CREDITS_MESSAGE", 0, 0, 400, 360, 18) },
    GameButton("Button_Continue", "IDS_BUTTON_CONTINUE", 352, 540),
}()
