-- The ending after the last level, with the closing credits.
ReadFile("ui/screenparts.lua")
CEnding{ name = "Ending", w = kScreenWidth, h = kScreenHeight,
    Bitmap{ name = "Bitmap_Background", image = "ui/mainmenu/gfx/background09.png" },
    Caption("Text_Title", "IDS_ENDING_TITLE", 100, 60, 600, 40, 28),
    CEndCredits{ name = "EndCredits", w = kScreenWidth, h = kScreenHeight,
        Bitmap{ name = "Bitmap_Sky", image = "ui/mainmenu/gfx/background09.png" },
        Bitmap{ name = "Bitmap_CloudsA", y = 20, image = "ui/mainmenu/gfx/clouds.png" },
        Bitmap{ name = "Bitmap_CloudsB", x = 800, y = 20, image = "ui/mainmenu/gfx/clouds.png" },
        Caption("Text_Credits", "IDS_CREDITS_TEXT", 0, 600, kScreenWidth, 2000, 22, kHAlignCenter),
        GameButton("Button_Back", "IDS_BUTTON_BACK", 680, 556) },
    GameButton("Button_Continue", "IDS_BUTTON_CONTINUE", 352, 540),
}()
