-- The reward after a level: the chateau as "parts" royal seals (handed in by
-- the game) have built it, the previous picture under the next one, the
-- clouds, the seal badge, the family and, for the finale, the end picture
-- with its credits. The end credits that follow the finale stand beside
-- the screen, hidden.
ReadFile("ui/screenparts.lua")
local gfx = "ui/metareward/gfx/"
local seals = parts or 0
local previous = seals > 0 and seals - 1 or 0
CMetaReward{ name = "MetaReward", w = kScreenWidth, h = kScreenHeight,
    Bitmap{ name = "Bitmap_Sky", image = gfx .. "sky.png" },
    Bitmap{ name = "Bitmap_CloudsA", y = 20, image = "ui/mainmenu/gfx/clouds.png" },
    Bitmap{ name = "Bitmap_CloudsB", x = 800, y = 20, image = "ui/mainmenu/gfx/clouds.png" },
    Bitmap{ name = "Chateau_Prev_Part", x = 40, y = 150, image = string.format(gfx .. "chateau%.2d.png", previous) },
    Bitmap{ name = "Chateau_Next_Part", x = 40, y = 150, image = string.format(gfx .. "chateau%.2d.png", seals) },
    Bitmap{ name = "Bitmap_Preview", x = 560, y = 300, image = gfx .. "preview.png" },
    Bitmap{ name = "Bitmap_Fin", x = 40, y = 150, image = gfx .. "fin.png" },
    Bitmap{ name = "Bitmap_Family", image = "ui/mainmenu/gfx/family.png" },
    Bitmap{ name = "Bitmap_RoyalSeal", x = 600, y = 110, image = gfx .. "seal.png" },
    Text{ name = "Text_RoyalSeal", x = 560, y = 176, w = 144, h = 30, label = string.format("#%d / 35", seals),
          font = {"__DEFAULT", 20, kTextColour}, flags = kHAlignCenter + kVAlignCenter },
    Caption("Text_Title", "IDS_METAREWARD_TITLE", 100, 60, 600, 40, 28),
    Caption("Text_Message", "IDS_METAREWARD_MESSAGE", 100, 470, 600, 40, 18),
    -- The finale's credits scroll up beside the end picture and under the
    -- clouds, through a window of their own, in ink that reads on the sky.
    -- They start 600 pixels down their roll, hung so high that their first
    -- line shows at the window's top as the finale opens.
    Window{ name = "Window_Credits", x = 470, y = 110, w = 310, h = 430,
        Window{ name = "Window_Roll", y = 40 - 600, w = 310, h = 3000, align = 0,
            Text{ name = "Text_Credits", y = 600, w = 310, h = 2000, label = "IDS_METAREWARD_CREDITS",
                  font = {"__DEFAULT", 20, {0.12, 0.14, 0.24, 1}}, flags = kHAlignCenter } },
    },
    GameButton("Button_MetaStructure", "IDS_BUTTON_CONTINUE", 690, 556),
}()
CEndCredits{ name = "EndCredits", w = kScreenWidth, h = kScreenHeight,
    Bitmap{ name = "Bitmap_Sky", image = "ui/mainmenu/gfx/background09.png" },
    Bitmap{ name = "Bitmap_CloudsA", y = 20, image = "ui/mainmenu/gfx/clouds.png" },
    Bitmap{ name = "Bitmap_CloudsB", x = 800, y = 20, image = "ui/mainmenu/gfx/clouds.png" },
    -- The end credits start 600 pixels down their roll, hung so high that
    -- their first line shows near the board's top as they open.
    Window{ name = "Window_Credits", x = 200, y = 40, w = 400, h = 500,
        Bitmap{ name = "Bitmap_Board", image = "ui/mainmenu/gfx/credits_board.png" },
        Window{ name = "Window_Roll", y = 60 - 600, w = 400, h = 3000, align = 0,
            Caption("Text_Credits", "IDS_CREDITS_TEXT", 0, 600, 400, 2000, 22, kHAlignCenter) },
    },
    GameButton("Button_Back", "IDS_BUTTON_BACK", 680, 556),
}()
