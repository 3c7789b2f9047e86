-- The loading screen between the menus and a level.
ReadFile("ui/screenparts.lua")
CLoad{ name = "Load", w = kScreenWidth, h = kScreenHeight,
    Bitmap{ name = "Bitmap_Background", image = "ui/mainmenu/gfx/background01.png" },
    Caption("Text_Loading", "IDS_LOADING", 200, 500, 400, 40, 24),
}()
