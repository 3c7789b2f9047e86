-- The level screen's dialogs over the map and the fruit harvest: the
-- demolition bubble and the gathering popup (each in an above and a below
-- form with its own Accept and Cancel), the fruit boost indicator and the
-- fruit game. Read by "ui/openwnd_level.lua".
local dialogs = "ui/dialogs/"
local paper = {0.2, 0.15, 0.1, 1}

local function Question(label, w)
    return Text{ name = "Text_Question", x = 10, y = 8, w = w - 20, h = 40, label = label,
                 font = {"__DEFAULT", 15, paper}, flags = kHAlignCenter + kVAlignCenter }
end

-- A speech bubble pointing down (above the target) or up (below it).
local function Bubble(name, image, label, w, h, buttonsY)
    return Window{ name = name, w = w, h = h,
        Bitmap{ name = "Bitmap_Bubble", image = dialogs .. image },
        Question(label, w),
        GameButton("Button_Accept", "IDS_BUTTON_YES", w / 2 - 100, buttonsY),
        GameButton("Button_Cancel", "IDS_BUTTON_NO", w / 2 + 4, buttonsY) }
end

CDemolish{ name = "Demolish", w = 220, h = 110,
    Bubble("Bitmap_Demolish_Above", "bubble_above.png", "IDS_DEMOLISH_QUESTION", 220, 110, 56),
    Bubble("Bitmap_Demolish_Below", "bubble_below.png", "IDS_DEMOLISH_QUESTION", 220, 110, 66),
}()
CGathering{ name = "Gathering", w = 220, h = 130,
    Bubble("Bitmap_Gathering_Above", "gathering_above.png", "IDS_GATHERING_QUESTION", 220, 130, 60),
    Bubble("Bitmap_Gathering_Below", "gathering_below.png", "IDS_GATHERING_QUESTION", 220, 130, 80),
}()
CFruitBoost{ name = "FruitBoost", x = 610, y = 70, w = 170, h = 48,
    Bitmap{ name = "Bitmap_FruitBoost_Back", x = 44, y = 16, image = dialogs .. "boost_back.png" },
    Bitmap{ name = "Bitmap_FruitBoost_Bar", x = 46, y = 18, image = dialogs .. "boost_bar.png" },
}()
-- The fruit game stands over the map, between the strips along the top
-- (with the frames that slide out of them) and the bottom. Its title has a
-- band of its own across the top; the sky and meadow start below the band,
-- and the fruits hang from the sky's corner down, so none lies over the
-- title.
CFruitMiniGame{ name = "FruitMiniGame", x = 100, y = 90, w = 600, h = 388,
    Bitmap{ name = "Bitmap_Title_Band", image = dialogs .. "fruit_band.png" },
    Bitmap{ name = "Bitmap_Background_01", y = 56, image = dialogs .. "fruit_background1.png" },
    Bitmap{ name = "Bitmap_Background_02", y = 56, image = dialogs .. "fruit_background2.png" },
    Bitmap{ name = "Bitmap_Background_03", y = 56, image = dialogs .. "fruit_background3.png" },
    Bitmap{ name = "Bitmap_Background_04", y = 56, image = dialogs .. "fruit_background4.png" },
    -- The clouds drift over the sky.
    Bitmap{ name = "Bitmap_Background_Clouds_A", y = 62, image = dialogs .. "fruit_clouds.png" },
    Bitmap{ name = "Bitmap_Background_Clouds_B", x = 600, y = 62, image = dialogs .. "fruit_clouds.png" },
    Text{ name = "Text_Title", x = 150, y = 13, w = 300, h = 30, label = "IDS_FRUITMINIGAME_TITLE",
          font = {"__DEFAULT", 22, kTextColour}, flags = kHAlignCenter + kVAlignCenter },
    Text{ name = "Text_Time", x = 20, y = 352, w = 200, h = 30, label = "",
          font = {"__DEFAULT", 18, kTextColour}, flags = kVAlignCenter },
    Text{ name = "Text_Collected", x = 380, y = 352, w = 200, h = 30, label = "",
          font = {"__DEFAULT", 18, kTextColour}, flags = kHAlignRight + kVAlignCenter },
    -- When the time is up, what was gathered and the boost it brings, alone
    -- over the meadow.
    Bitmap{ name = "Bitmap_Result", x = 120, y = 130, image = dialogs .. "fruit_result.png",
        Text{ name = "Text_Result", x = 10, y = 12, w = 340, h = 32, label = "",
              font = {"__DEFAULT", 20, paper}, flags = kHAlignCenter + kVAlignCenter },
        Text{ name = "Text_Boost", x = 10, y = 48, w = 340, h = 40, label = "",
              font = {"__DEFAULT", 16, paper}, flags = kHAlignCenter + kVAlignCenter } },
}()
