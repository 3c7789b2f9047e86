-- The medal cabinet: one place per medal, and the popup that describes
-- the medal under the pointer.
ReadFile("ui/screenparts.lua")
local medals = {}
for i = 0, 24 do
    table.insert(medals, CMedal{ name = string.format("Medal%.2d", i), x = 30 + math.mod(i, 9) * 40,
                                 y = 56 + math.floor(i / 9) * 48, w = 36, h = 36,
                                 graphics = {"ui/widgets/mark_off.png", "ui/widgets/mark_on.png",
                                             "ui/widgets/mark_off_hover.png"} })
end
CMedals{ name = "Medals", x = kBoardX, y = kBoardY, w = kBoardWidth, h = kBoardHeight,
    Board("IDS_MEDALS_TITLE"),
    Group(medals),
    GameButton("Button_Ok", "IDS_BUTTON_OK", 162, 240),
}()
CMedalInfo{ name = "MedalInfo", x = 290, y = 420, w = 220, h = 60,
    Bitmap{ name = "Bitmap_Background", image = "ui/level/gfx/tooltip.png", w = 220, h = 60 },
    Text{ name = "Text_Message", x = 10, y = 4, w = 200, h = 52, label = "",
          font = {"__DEFAULT", 14, {0.2, 0.15, 0.1, 1}}, flags = kHAlignCenter + kVAlignCenter },
}()
