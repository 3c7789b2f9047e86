-- Who made the game: the credits text scrolls up in a window over the
-- estate, with the version and the medals the player has won along the
-- bottom.
ReadFile("ui/screenparts.lua")
local medals = {}
for i = 0, 24 do
    table.insert(medals, Bitmap{ name = string.format("Medal_%.2d", i), x = 25 + i * 30, y = 500,
                                 w = 28, h = 28, scale = 0.5, image = string.format("ui/medals/gfx/medal%.2d.png", i) })
end
CCredits{ name = "Credits", w = kScreenWidth, h = kScreenHeight,
    Bitmap{ name = "Bitmap_Background", image = "ui/mainmenu/gfx/background05.png" },
    -- The text scrolls up through its own window, on a board that keeps the
    -- sky's clouds from behind it, above the row of medals. The credits
    -- start 400 pixels down their roll; the roll is hung so high that
    -- their first line shows near the board's top as they open.
    Window{ name = "Window_Credits", x = 200, y = 40, w = 400, h = 440,
        Bitmap{ name = "Bitmap_Board", image = "ui/mainmenu/gfx/credits_board.png" },
        Window{ name = "Window_Roll", y = 60 - 400, w = 400, h = 2800, align = 0,
            Caption("Text_Credits", "IDS_CREDITS_TEXT", 0, 400, 400, 2000, 22, kHAlignCenter) },
    },
    Group(medals),
    Caption("Text_Copyright", "", 20, 560, 200, 24, 14, kHAlignLeft + kVAlignCenter),
    GameButton("Button_Back", "IDS_BUTTON_BACK", 680, 556),
}()
