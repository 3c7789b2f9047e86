-- The medal cabinet: a place per medal in five rows of five, each an empty
-- recess with the medal's name under it, the medal itself shown over the
-- recess once the player has earned it; and the info box that describes
-- the medal under the pointer.
ReadFile("ui/screenparts.lua")
local kPitchX, kPitchY, kPlaceWidth, kMedalSize = 112, 74, 108, 56
local medals = {}
for i = 0, 24 do
    local x = 20 + math.mod(i, 5) * kPitchX
    local y = 48 + math.floor(i / 5) * kPitchY
    local medalX = x + (kPlaceWidth - kMedalSize) / 2
    local picture = string.format("ui/medals/gfx/medal%.2d.png", i)
    table.insert(medals, Bitmap{ name = string.format("Bitmap_MedalSlot%.2d", i), x = medalX, y = y,
                                 image = "ui/medals/gfx/slot.png" })
    table.insert(medals, CMedal{ name = string.format("Medal_%.2d", i), x = medalX, y = y, w = kMedalSize,
                                 h = kMedalSize, graphics = {picture, picture, picture} })
    -- The name fits just under the medal, clear of the ribbon of the row below.
    table.insert(medals, Caption(string.format("Text_Medal_%.2d", i), "", x, y + kMedalSize, kPlaceWidth, 16, 10))
end
CMedals{ name = "Medals", w = kScreenWidth, h = kScreenHeight,
    Bitmap{ name = "Bitmap_Background", image = "ui/mainmenu/gfx/background03.png" },
    -- The Back button stands inside the cabinet's frame, under the last row.
    Bitmap{ name = "Bitmap_Cabinet", x = 100, y = 50, image = "ui/medals/gfx/cabinet.png",
        Caption("Text_Title", "IDS_MEDALS_TITLE", 20, 14, 560, 30, 24),
        Group(medals),
        GameButton("Button_Back", "IDS_BUTTON_BACK", 252, 432),
    },
}()
CMedalInfo{ name = "MedalInfo", w = 240, h = 80,
    Bitmap{ name = "Bitmap_Background", image = "ui/medals/gfx/info.png" },
    Bitmap{ name = "Bitmap_MedalInfo_Left", x = 240, y = 32, image = "ui/medals/gfx/pointer_left.png" },
    Bitmap{ name = "Bitmap_MedalInfo_Up", x = 112, y = 80, image = "ui/medals/gfx/pointer_up.png" },
    Bitmap{ name = "Bitmap_MedalInfo_Right", x = -16, y = 32, image = "ui/medals/gfx/pointer_right.png" },
    Bitmap{ name = "Bitmap_MedalInfo_Down", x = 112, y = -16, image = "ui/medals/gfx/pointer_down.png" },
    Text{ name = "Text_Medal", x = 10, y = 4, w = 220, h = 72, label = "",
          font = {"__DEFAULT", 14, {0.2, 0.15, 0.1, 1}}, flags = kHAlignCenter + kVAlignCenter },
}()
