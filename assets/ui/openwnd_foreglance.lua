-- The preview programme's last screen: thanks, what the full game holds and
-- the medals the player won.
ReadFile("ui/screenparts.lua")
local medals = {}
for i = 0, 24 do
    table.insert(medals, Bitmap{ name = string.format("Medal_%.2d", i), x = 25 + i * 30, y = 420,
                                 w = 28, h = 28, scale = 0.5, image = string.format("ui/medals/gfx/medal%.2d.png", i) })
end
CForeglance{ name = "Foreglance", w = kScreenWidth, h = kScreenHeight,
    Bitmap{ name = "Bitmap_Background", image = "ui/mainmenu/gfx/background09.png" },
    Caption("Text_Title", "IDS_FOREGLANCE_TITLE", 100, 60, 600, 50, 32),
    Caption("Text_Credits", "IDS_FOREGLANCE_CREDITS", 100, 140, 600, 240, 20),
    Group(medals),
    GameButton("Button_Back", "IDS_BUTTON_BACK", 352, 520),
}()
