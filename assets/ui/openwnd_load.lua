-- The loading screen between the estate map and a level: a still picture of
-- the estate under the sand clock, which the screen draws itself.
ReadFile("ui/screenparts.lua")
CLoad{ name = "Load", w = kScreenWidth, h = kScreenHeight,
    Bitmap{ name = "Bitmap_Background", image = "ui/metastructure/gfx/background.png" },
    Caption("Text_Loading", "IDS_LOADING", 200, 400, 400, 40, 24),
}()
