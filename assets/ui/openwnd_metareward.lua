-- The reward after a level that added a part to the chateau; "parts" is
-- handed in by the game.
ReadFile("ui/screenparts.lua")
CMetaReward{ name = "MetaReward", w = kScreenWidth, h = kScreenHeight,
    Bitmap{ name = "Bitmap_Background", image = "ui/mainmenu/gfx/background01.png" },
    Caption("Text_Title", "IDS_METAREWARD_TITLE", 100, 60, 600, 40, 28),
    Bitmap{ name = "Bitmap_Royal", x = 368, y = 240, image = "ui/level/gfx/royal.png" },
    GameButton("Button_Continue", "IDS_BUTTON_CONTINUE", 352, 520),
}()
