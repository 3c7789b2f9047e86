-- The tutorial panel, the tip panel and the money notice with what they
-- share: the two character pictures, the five arrows and the reward
-- picture. The level screen (ui/openwnd_level.lua) reads this file and
-- makes them last, over everything else. Both panels cover the screen
-- without taking clicks, so the places a step or a tip gives for its
-- character and speech background are screen places; the message and the
-- Skip button ride on the background.
local gfx = "ui/tutorial/gfx/"
local ink = {0.2, 0.15, 0.1, 1}

-- The speech background beside the character, as small as the longest
-- message lets it be: a step's panel stands where the step puts it, and
-- the less it covers the more of the estate and the panels stays in view.
local function Speech()
    return Bitmap{ name = "Bitmap_Background", image = gfx .. "speech.png",
        Text{ name = "Text_Message", x = 12, y = 6, w = 256, h = 60, label = "", font = {"__DEFAULT", 14, ink},
              flags = kHAlignLeft + kVAlignCenter },
        CButton{ name = "Button_Tutorial_Skip", x = 200, y = 68, w = 72, h = 22,
                 graphics = {gfx .. "skip.png", gfx .. "skip_down.png", gfx .. "skip.png"} },
    }
end

-- An arrow with its picture for each way it can point.
local function Arrow(index)
    local arrow = { name = string.format("TutorialArrow%.2d", index), w = 40, h = 40 }
    for _, way in ipairs({"Up", "Right_Up", "Right", "Right_Down", "Down", "Left_Down", "Left", "Left_Up"}) do
        table.insert(arrow, Bitmap{ name = "Bitmap_Arrow_" .. way, image = gfx .. "arrow_" .. string.lower(way) .. ".png" })
    end
    return CTutorialArrow(arrow)
end

function MakeTutorialWindows()
    Bitmap{ name = "Bitmap_Metareward", x = 330, y = 240, image = gfx .. "reward.png" }()
    Bitmap{ name = "Bitmap_Character00", image = gfx .. "character00.png" }()
    Bitmap{ name = "Bitmap_Character01", image = gfx .. "character01.png" }()
    for i = 0, 4 do
        Arrow(i)()
    end
    CTutorial{ name = "Tutorial", w = kScreenWidth, h = kScreenHeight, Speech() }()
    CTutorialTip{ name = "TutorialTip", w = kScreenWidth, h = kScreenHeight, Speech() }()
    -- The money notice under the top strip, a line of words in its box,
    -- which ends above the build menu's tabs.
    CTipMoney{ name = "TipMoney", x = 280, y = 70, w = 240, h = 22,
        Bitmap{ name = "Bitmap_Background", image = gfx .. "tipmoney.png",
            Text{ name = "Text_Message", x = 8, y = 0, w = 224, h = 22, label = "", font = {"__DEFAULT", 14, ink},
                  flags = kHAlignCenter + kVAlignCenter } } }()
end
