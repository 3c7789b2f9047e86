-- The level screen. The game hands in MaxStructuresPerLevel, Paydays,
-- NumberOfObjectives and NumberOfOptionals.
--
-- "Level" is the map view the scroller moves: the backdrop "LevelMap"
-- holds the per-entity windows (the templates below are copied for every
-- structure, person and firework), the marks and the construction preview;
-- the tokens and heads-up displays lie above it. The panels, the
-- letters and the level flow stay in place on the screen in front of it.
ReadFile("ui/screenparts.lua")
ReadFile("ui/level_sidepanel.lua")
ReadFile("ui/level_headsup.lua")
ReadFile("ui/level_tutorial.lua")
local gfx = "ui/level/gfx/"
local ink = {0.2, 0.15, 0.1, 1}

-- A text the game fills in, or one showing the string-table label given.
local function Label(name, x, y, w, h, size, colour, flags, label)
    return Text{ name = name, x = x, y = y, w = w, h = h, label = label or "",
                 font = {"__DEFAULT", size, colour or kTextColour}, flags = flags or (kHAlignCenter + kVAlignCenter) }
end

local function LevelButton(name, label, x, y)
    return GameButton(name, label, x, y, {gfx .. "button_ok.png", gfx .. "button_ok_down.png", gfx .. "button_ok.png"},
                      120, 36)
end

-- A worker or material alert of a heads-up display.
local function WorkerAlert(x)
    return CLevelWorkerAlert{ name = "WorkerAlert", x = x, y = 40, w = 56, h = 40,
        Bitmap{ name = "Bitmap_Worker", image = "gfx/workers/buil_alert.png" },
        Bitmap{ name = "Bitmap_Units", x = 28, image = gfx .. "alert.png" },
        Label("Text_Units", 28, 0, 28, 40, 14) }
end

local function MaterialAlert(index, x)
    return CLevelMaterialAlert{ name = string.format("MaterialAlert%.2d", index), x = x, y = 40, w = 56, h = 40,
        Bitmap{ name = "Bitmap_Material", image = "gfx/materials/mt01_alert.png" },
        Bitmap{ name = "Bitmap_Units", x = 28, image = gfx .. "alert.png" },
        Label("Text_Units", 28, 0, 28, 40, 14) }
end

-- One of the four backgrounds of a heads-up display with its alerts.
local function HudBackground(name, materials, w, extra)
    local t = { name = name, image = gfx .. "panel.png", w = w, h = 100,
                WorkerAlert(8), Label("Description", 8, 4, w - 16, 32, 14, ink) }
    for i = 0, materials - 1 do
        table.insert(t, MaterialAlert(i, 72 + i * 64))
    end
    if extra then
        table.insert(t, extra)
    end
    return Bitmap(t)
end

local function StructureHud(name)
    return CLevelStructureHud{ name = name, w = 240, h = 140,
        HudBackground("Hud_Background_Small", 1, 140),
        HudBackground("Hud_Background_Medium", 2, 200),
        HudBackground("Hud_Background_Large", 2, 240),
        HudBackground("Hud_Background_Next", 2, 240, Label("Text_AllDone", 8, 70, 224, 24, 14, ink)),
        Bitmap{ name = "Bitmap_Step", y = 104, image = gfx .. "construct.png" },
        Label("Text_Step", 64, 104, 170, 32, 14, nil, kHAlignLeft + kVAlignCenter),
        Bitmap{ name = "Hud_Bitmap_Message", image = gfx .. "tooltip.png",
            Label("Text_Message", 8, 4, 184, 52, 14, ink) },
    }
end

local layers = {}
for i = 0, 4 do
    table.insert(layers, CLevelOverlayLayer{ name = string.format("LevelOverlayLayer%.2d", i),
                                             w = kScreenWidth, h = kScreenHeight })
end

CLevel{ name = "Level", w = kScreenWidth, h = kScreenHeight,
    CLevelBackground{ name = "LevelMap", w = kScreenWidth, h = kScreenHeight,
        CLevelStructure{ name = "Structure00", w = 128, h = 128 },
        CLevelPeople{ name = "People00", w = 40, h = 40 },
        CLevelStructureMiniHud{ name = "StructureMiniHud00", w = 72, h = 40 },
        CLevelStructureFireworks{ name = "Fireworks00", w = 128, h = 160 },
        CLevelSkunk{ name = "LevelSkunk", w = 48, h = 48 },
        -- In map coordinates and sized to the map: the tint, the marks and
        -- the ghost of the building being placed, above the map's windows.
        CLevelFilter{ name = "LevelFilter", w = kScreenWidth, h = kScreenHeight,
            Bitmap{ name = "Bitmap_Filter", image = gfx .. "filter.png" } },
        CLevelChateauMark{ name = "LevelChateauMark", w = kScreenWidth, h = kScreenHeight,
            Bitmap{ name = "Bitmap_Dot", image = gfx .. "dot.png" } },
        CLevelInvalidMark{ name = "LevelInvalidMark", w = kScreenWidth, h = kScreenHeight,
            Bitmap{ name = "Bitmap_Dot", image = gfx .. "dot.png" } },
        CLevelConstructionPreview{ name = "LevelConstructionPreview", w = 128, h = 128,
            Bitmap{ name = "Bitmap_Cross", image = gfx .. "cross.png" } },
    },
    CLevelRain{ name = "LevelRain", w = kScreenWidth, h = kScreenHeight,
        Bitmap{ name = "Bitmap_Raindrop", image = gfx .. "raindrop.png" } },
    CLevelFlyingPaydays{ name = "LevelFlyingPaydays", w = kScreenWidth, h = kScreenHeight },
    CLevelFlyingAppeals{ name = "LevelFlyingAppeals", w = kScreenWidth, h = kScreenHeight },
    CLevelFlyingScores{ name = "LevelFlyingScores", w = kScreenWidth, h = kScreenHeight },
    StructureHud("StructureHudA"),
    StructureHud("StructureHudB"),
    Bitmap{ name = "Bitmap_LevelCompleted", x = 200, y = 240, image = gfx .. "levelcompleted.png",
        Label("Text_Description", 20, 70, 360, 40, 18) },
    Bitmap{ name = "Bitmap_Construct", x = 368, y = 392, image = gfx .. "construct.png",
        Label("Text_Construct", -68, 64, 200, 24, 16) },
}()

CLevelScroller{ name = "LevelScroller", w = kScreenWidth, h = kScreenHeight }()
CLevelStructureAlarms{ name = "LevelStructureAlarms", w = kScreenWidth, h = kScreenHeight,
    Bitmap{ name = "Bitmap_Alert", image = gfx .. "alert.png" } }()
Group(layers)()
CLevelOverlay{ name = "LevelOverlay", w = kScreenWidth, h = kScreenHeight,
    Label("Text_Units", 0, 0, 40, 24, 16),
    Bitmap{ name = "Bitmap_Units", image = "gfx/workers/buil_icon.png" },
}()

-- The panels along the screen's edges.
MakeBudget()
MakeWarehouse()
MakeSupportPanel()
MakeProcessingPanel()
MakeObjectives()
MakeBuildPanel()
MakeUpgradesPopup()
MakeMinishop()
MakeBurglar()
MakeWoodGame()
ReadFile("ui/level_harvest.lua")
ReadFile("ui/medalachieved.lua")
MedalAchievedPopup(240, 60)

-- Letters, requests and the level's beginning and end.
-- The letter covers the screen: its small papyrus waits in the top-right
-- corner and unrolls to the middle, where its texts and button sit.
CLevelEvent{ name = "LevelEvent", w = kScreenWidth, h = kScreenHeight,
    Bitmap{ name = "Bitmap_Papyrus", image = gfx .. "papyrus.png" },
    Label("Text_Message_Positive", 240, 166, 320, 120, 16, ink),
    Label("Text_Message_Negative", 240, 166, 320, 120, 16, ink),
    Label("Text_Signature_Positive", 240, 290, 320, 24, 14, ink),
    Label("Text_Signature_Negative", 240, 290, 320, 24, 14, ink),
    Label("Text_Continue", 240, 314, 320, 20, 12, ink, nil, "IDS_LEVELEVENT_CONTINUE"),
    LevelButton("Button_Accept", "IDS_BUTTON_OK", 340, 336),
}()
-- The request's veil darkens the whole screen.
CLevelRequest{ name = "LevelRequest", w = kScreenWidth, h = kScreenHeight,
    Bitmap{ name = "Bitmap_Noble_Neutral", x = 200, y = 200, image = "levels/gfx/noble_neutral.png" },
    Bitmap{ name = "Bitmap_Chat_Bubble", x = 330, y = 190, image = gfx .. "chat_bubble.png",
        Label("Text_Chat_Bobble", 16, 10, 288, 100, 16, ink) },
    LevelButton("Button_Continue", "IDS_BUTTON_CONTINUE", 440, 350),
}()
-- The level's beginning and end between two letterbox bars. The noble
-- speaks from the left, his bubble above him, clear of the objectives on
-- the right during the briefing and of the result papyrus (from x 420)
-- after a win. The result papyrus unrolls inside its clipper; its roll
-- follows the clipper's lower edge. The seal animation plays at (620, 330),
-- where "Bitmap_RoyalSeal" lies. The buttons stand under the papyrus, right
-- of the tutorial panel that explains the seal's reward over the results.
CLevelFlow{ name = "LevelFlow", w = kScreenWidth, h = kScreenHeight,
    Bitmap{ name = "Bitmap_Noble", x = 10, y = 250, image = "levels/gfx/noble_neutral.png" },
    Bitmap{ name = "Bitmap_Chat_Bubble", x = 90, y = 152, image = gfx .. "chat_bubble.png",
        Label("Text_Chat_Bobble", 16, 10, 288, 100, 16, ink) },
    Window{ name = "Papyrus_Clipper", x = 420, y = 45, w = 360, h = 380,
        Bitmap{ name = "Bitmap_Papyrus_Back", image = gfx .. "papyrus_long.png" },
        Label("Text_Structures", 20, 40, 200, 24, 16, ink, kHAlignLeft, "IDS_LEVELFLOW_STRUCTURES"),
        Label("Text_Structures_Value", 220, 40, 120, 24, 16, ink, kHAlignRight),
        Label("Text_Time", 20, 72, 200, 24, 16, ink, kHAlignLeft),
        Label("Text_Time_Value", 220, 72, 120, 24, 16, ink, kHAlignRight),
        Label("Text_Appeal", 20, 104, 200, 24, 16, ink, kHAlignLeft),
        Label("Text_Appeal_Value", 220, 104, 120, 24, 16, ink, kHAlignRight),
        Bitmap{ name = "Bitmap_Separator", x = 20, y = 142, image = gfx .. "papyrus_rule.png" },
        Label("Text_Total", 20, 152, 200, 24, 18, ink, kHAlignLeft, "IDS_LEVELFLOW_TOTAL"),
        Label("Text_Total_Value", 220, 152, 120, 24, 18, ink, kHAlignRight),
    },
    Bitmap{ name = "Bitmap_Papyrus_Front", x = 410, y = 380, image = gfx .. "papyrus_roll.png" },
    Bitmap{ name = "Bitmap_Royal", x = 548, y = 340, image = gfx .. "royal.png" },
    Bitmap{ name = "Bitmap_RoyalSeal", x = 588, y = 298, image = gfx .. "royal.png" },
    Label("Text_Royal_Appeal", 440, 290, 280, 48, 16),
    Label("Text_Royal_Points", 440, 408, 280, 24, 14),
    Label("Text_Seal_Description", 440, 366, 320, 24, 14, ink, nil, "IDS_LEVELFLOW_SEAL_DESCRIPTION"),
    LevelButton("Button_Accept", "IDS_BUTTON_OK", 340, 500),
    LevelButton("Button_Continue", "IDS_BUTTON_CONTINUE", 460, 500),
    LevelButton("Button_TryAgain", "IDS_BUTTON_TRYAGAIN", 460, 500),
    LevelButton("Button_MainMenu", "IDS_BUTTON_MAINMENU", 620, 500),
    LevelButton("Button_Replay", "IDS_BUTTON_REPLAY", 620, 500),
}()
-- The won level's Continue stands over the view, just above the materials'
-- strip, clear of the Build and Menu buttons, which stay in reach, and of
-- the tutorial panel that asks for it.
CLevelContinue{ name = "LevelContinue", x = 600, y = 436, w = 120, h = 36,
    LevelButton("Button_LevelContinue", "IDS_BUTTON_CONTINUE", 0, 0) }()
-- The tutorial and tip panels over everything else.
MakeTutorialWindows()
