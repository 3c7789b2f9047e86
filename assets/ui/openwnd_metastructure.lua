-- The estate between levels: the chateau's 35 parts (built parts with their
-- royal seals, and outlines) on their named plots, the nobles at court with
-- the glow of the next one, the arrow over the next part, the fireworks,
-- the buttons, the level popup and the medal popup.
ReadFile("ui/screenparts.lua")
local gfx = "ui/metastructure/gfx/"
local kPartWidth, kPartHeight = 64, 48

-- The part's place: seven to a row over the chateau's ground (x 120 to
-- 680), the parts with their names centred on it and clear of its edges.
-- The arrow over the next part bounces above its name.
local function PartPlace(i)
    local column = math.mod(i - 1, 7)
    local row = math.floor((i - 1) / 7)
    return 140 + column * 76, 170 + row * 62
end

local function ChateauButton(name, image, i)
    local x, y = PartPlace(i)
    return CMetaStructureChateau{ name = name, x = x, y = y, w = kPartWidth, h = kPartHeight,
                                  graphics = {image, image, image} }
end

local children = {
    name = "MetaStructure", w = kScreenWidth, h = kScreenHeight,
    Bitmap{ name = "Bitmap_Background", image = gfx .. "background.png" },
    Bitmap{ name = "Bitmap_ChateauBase", x = 120, y = 150, image = gfx .. "chateau_base.png" },
}
-- Under each part its plot, with the padlock of a level not open yet, and
-- the level's name below it.
for i = 1, 35 do
    local x, y = PartPlace(i)
    table.insert(children, Bitmap{ name = string.format("Bitmap_Plot%.2d", i), x = x, y = y, image = gfx .. "plot.png" })
    table.insert(children, Bitmap{ name = string.format("Bitmap_Lock%.2d", i), x = x + (kPartWidth - 20) / 2,
                                   y = y + kPartHeight - 26, image = gfx .. "lock.png" })
    table.insert(children, Caption(string.format("Text_Part%.2d", i), "", x - 7, y + kPartHeight, kPartWidth + 14, 14,
                                   11))
end
for i = 1, 35 do
    table.insert(children, ChateauButton(string.format("Chateau%.2d", i), string.format(gfx .. "part%.2d.png", i), i))
    table.insert(children, ChateauButton(string.format("ChateauShadow%.2d", i), gfx .. "outline.png", i))
end
for i = 1, 35 do
    local x, y = PartPlace(i)
    table.insert(children, Bitmap{ name = string.format("Bitmap_RoyalSeal%.2d", i), x = x + kPartWidth - 22, y = y + 2,
                                   image = gfx .. "seal.png" })
end
for k = 1, 7 do
    local x = 40 + (k - 1) * 52
    table.insert(children, Bitmap{ name = string.format("NobleGlow%.2d", k), x = x - 4, y = 496,
                                   image = gfx .. "noble_glow.png" })
    table.insert(children, Bitmap{ name = string.format("Noble%.2d", k), x = x, y = 500,
                                   image = string.format(gfx .. "noble%.2d.png", k) })
end
table.insert(children, Bitmap{ name = "Bitmap_Arrow_Up", image = gfx .. "arrow_up.png" })
table.insert(children, Bitmap{ name = "Bitmap_Arrow_UpRight", image = gfx .. "arrow_upright.png" })
table.insert(children, CMetaStructureFireworks{ name = "Fireworks", w = 480, h = 320,
    Bitmap{ name = "Bitmap_Firework_Blue_FirstStage", x = 220, y = 300, image = gfx .. "rocket_blue.png" },
    Bitmap{ name = "Bitmap_Firework_Red_FirstStage", x = 250, y = 300, image = gfx .. "rocket_red.png" },
})
table.insert(children, Bitmap{ name = "Bitmap_CareerBonus", x = 20, y = 16, image = gfx .. "career.png" })
table.insert(children, Caption("Text_CareerBonus", "", 28, 16, 224, 36, 18))
table.insert(children, GameButton("Button_MainMenu", "IDS_BUTTON_MAINMENU", 690, 556))
table.insert(children, GameButton("Button_Continue", "IDS_BUTTON_CONTINUE", 580, 556))
table.insert(children, GameButton("Button_MetaReward", "IDS_METASTRUCTURE_REWARD", 690, 16))
table.insert(children, CMetaStructureLevelInfo{ name = "MetaStructureLevelInfo", w = 240, h = 120,
    Bitmap{ name = "Bitmap_Background", image = gfx .. "levelinfo.png" },
    Bitmap{ name = "Bitmap_LevelInfo_Left", x = 240, y = 50, image = gfx .. "pointer_left.png" },
    Bitmap{ name = "Bitmap_LevelInfo_Up", x = 110, y = 120, image = gfx .. "pointer_up.png" },
    Bitmap{ name = "Bitmap_LevelInfo_Right", x = -20, y = 50, image = gfx .. "pointer_right.png" },
    Bitmap{ name = "Bitmap_LevelInfo_Down", x = 110, y = -20, image = gfx .. "pointer_down.png" },
    Caption("Text_Level", "", 10, 6, 220, 26, 20),
    Text{ name = "Text_NobleMessage", x = 12, y = 34, w = 216, h = 80, label = "",
          font = {"__DEFAULT", 15, kTextColour}, flags = kHAlignCenter + kVAlignCenter },
    Caption("Text_BestScore", "", 10, 36, 220, 24, 16),
    Caption("Text_BestTime", "", 10, 60, 220, 24, 16),
    Caption("Text_RoyalSealReached", "IDS_METASTRUCTURE_TEXT_SEAL_REACHED", 10, 86, 220, 24, 16),
    Caption("Text_RoyalSealNotReached", "IDS_METASTRUCTURE_TEXT_SEAL_NOT_REACHED", 10, 86, 220, 24, 16),
})
CMetaStructure(children)()
ReadFile("ui/medalachieved.lua")
MedalAchievedPopup(240, 20)
