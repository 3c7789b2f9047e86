-- The level screen. The game hands in MaxStructuresPerLevel, Paydays,
-- NumberOfObjectives and NumberOfOptionals.
--
-- "Level" is the map view the scroller moves: the backdrop "LevelMap"
-- holds the per-entity windows (the templates below are copied for every
-- structure, person and firework), the marks and the construction preview;
-- the tokens and heads-up displays lie above it. The panels, the
-- letters and the level flow stay in place on the screen in front of it.
-- The appeal and coin tokens fly to the counters on the top strip: once
-- the screen is built they are moved in front of the strip.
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

-- A worker or material alert of a heads-up display: the worker or material
-- with a small badge on its corner, and the count beside it, clear of the
-- badge.
local kAlertWidth, kAlertPitch, kAlertTop = 56, 64, 22
local function Alert(class, name, picture, pictureName, place)
    return class{ name = name, x = 8 + place * kAlertPitch, y = kAlertTop, w = kAlertWidth, h = 40,
        Bitmap{ name = pictureName, y = pictureName == "Bitmap_Material" and 8 or 0, image = picture },
        Bitmap{ name = "Bitmap_Units", x = 16, image = gfx .. "badge.png" },
        Label("Text_Units", 30, 0, 26, 40, 14, nil, kHAlignLeft + kVAlignCenter) }
end

local function WorkerAlert(place)
    return Alert(CLevelWorkerAlert, "WorkerAlert", "gfx/workers/buil_alert.png", "Bitmap_Worker", place)
end

local function MaterialAlert(index, place)
    return Alert(CLevelMaterialAlert, string.format("MaterialAlert%.2d", index), "gfx/materials/mt01_alert.png",
                 "Bitmap_Material", place)
end

-- One of the four backgrounds of a heads-up display, as wide as its places
-- for alerts: what the work needs (or, on the next step's board, what it
-- will need) over the alerts. With one place the worker and the first
-- material share it; with two the second material takes the second; with
-- three each has its own.
local function HudBackground(name, places, heading, extra)
    local w = 8 + places * kAlertPitch
    local t = { name = name, image = string.format(gfx .. "hud_%d.png", places),
                Label("Description", 6, 3, w - 12, 18, 13, ink, nil, heading),
                WorkerAlert(0), MaterialAlert(0, places == 3 and 1 or 0) }
    if places > 1 then
        table.insert(t, MaterialAlert(1, places - 1))
    end
    if extra then
        table.insert(t, extra)
    end
    return Bitmap(t)
end

-- The box of what a site under work needs, in front of the site when the
-- pointer is on it or when it is pinned by a click: as small as its
-- alerts, so that it covers as little of the site and the map as it can.
-- Its step sign and the step's name stand by the site.
local function StructureHud(name)
    return CLevelStructureHud{ name = name, w = 240, h = 140,
        HudBackground("Hud_Background_Small", 1, "IDS_STRUCTURE_HUD_NEEDS"),
        HudBackground("Hud_Background_Medium", 2, "IDS_STRUCTURE_HUD_NEEDS"),
        HudBackground("Hud_Background_Large", 3, "IDS_STRUCTURE_HUD_NEEDS"),
        HudBackground("Hud_Background_Next", 3, nil, Label("Text_AllDone", 6, 22, 188, 40, 14, ink)),
        Bitmap{ name = "Bitmap_Step", y = 104, image = gfx .. "hud_step.png" },
        Label("Text_Step", 36, 104, 170, 20, 13, nil, kHAlignLeft + kVAlignCenter),
        Bitmap{ name = "Hud_Bitmap_Message", image = gfx .. "hud_message.png",
            Label("Text_Message", 8, 4, 184, 40, 13, ink) },
    }
end

-- The overlay's layers: the effects of the sites' mini displays (layer 3:
-- sparkles and dust) play in the level view under the information boxes;
-- the others over the view.
local function OverlayLayer(i)
    return CLevelOverlayLayer{ name = string.format("LevelOverlayLayer%.2d", i), w = kScreenWidth,
                               h = kScreenHeight }
end
local kSiteEffectsLayer = 3
local layers = {}
for i = 0, 4 do
    if i ~= kSiteEffectsLayer then
        table.insert(layers, OverlayLayer(i))
    end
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
    OverlayLayer(kSiteEffectsLayer),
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
-- The overlay shows the carried workers' count at the pointer and, on a
-- board like a site's message, why the hand let go of them.
CLevelOverlay{ name = "LevelOverlay", w = kScreenWidth, h = kScreenHeight,
    Label("Text_Units", 0, 0, 40, 24, 16),
    Bitmap{ name = "Bitmap_Units", image = "gfx/workers/buil_icon.png" },
    Bitmap{ name = "Bitmap_Reason", image = gfx .. "hud_message.png",
        Label("Text_Reason", 8, 4, 184, 40, 13, ink) },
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
-- The medal popup rises over the map's lower left, clear of the strips,
-- the build panel's tabs and the objectives.
MedalAchievedPopup(20, 384)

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
    -- At the briefing the bubble also says what earns the royal seal; when
    -- the level is lost, in the same place, what was not met.
    Bitmap{ name = "Bitmap_Chat_Bubble", x = 90, y = 152, image = gfx .. "chat_bubble.png",
        Label("Text_Chat_Bobble", 16, 8, 288, 62, 16, ink),
        Label("Text_Royal_Appeal", 16, 70, 288, 44, 14, ink),
        Label("Text_Lost", 16, 70, 288, 44, 14, ink) },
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
