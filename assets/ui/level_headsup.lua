-- The level's heads-up panels: the budget display, the objectives and
-- their completed notice, the warehouse with the material counters, the
-- processing panel, the mini-shop, the burglar and the wood-processing
-- game. The level screen (ui/openwnd_level.lua) reads this file after the
-- shared pieces and makes each window where it belongs among the others.
local hud = "ui/headsup/gfx/"
local ink = {0.2, 0.15, 0.1, 1}

local function Label(name, x, y, w, h, size, colour, flags)
    return Text{ name = name, x = x, y = y, w = w, h = h, label = "", font = {"__DEFAULT", size, colour or kTextColour},
                 flags = flags or (kHAlignCenter + kVAlignCenter) }
end

local function Picture(name, image, x, y)
    return Bitmap{ name = name, x = x or 0, y = y or 0, image = hud .. image }
end

-- The heads-up strip along the top: the budget's board on the left with
-- the seal's place at its right end (the panel draws the seal there), the
-- objectives beside it. The budget window spans the strip so that the
-- objectives, moved under it after the briefing, show inside it; only its
-- board takes the pointer. The pay-day frame (under the coins, with its
-- glow) and the seal's frame (under the seal) wait behind the board, made
-- before it, and slide down out of it.
function MakeBudget()
    Bitmap{ name = "Bitmap_Payday_Frame", x = 8, y = 64, image = hud .. "payday_frame.png",
        Picture("Bitmap_Payday_Glow", "payday_glow.png"),
        Caption("Text_Payday", "IDS_BUDGET_PAYDAY", 0, 0, 140, 32, 16) }()
    Bitmap{ name = "Bitmap_RoyalSeal_Frame", x = 218, y = 64, image = hud .. "royalseal_frame.png",
        Caption("Text_RoyalSeal_TurnOn", "IDS_BUDGET_ROYALSEAL_ON", 0, 0, 220, 36, 16),
        Caption("Text_RoyalSeal_TurnOff", "IDS_BUDGET_ROYALSEAL_OFF", 0, 0, 220, 36, 16) }()
    Picture("Bitmap_Background", "budget.png")()
    CBudget{ name = "Budget", x = 0, y = 0, w = kScreenWidth, h = 150,
        Picture("Bitmap_Coin_Down", "coin_down.png", 8, 12),
        Picture("Bitmap_Coin_Front", "coin_front.png", 8, 6),
        Picture("Bitmap_Coin_Up", "coin_up.png", 14, 6),
        Label("Text_Coins", 36, 4, 96, 26, 18, nil, kHAlignLeft + kVAlignCenter),
        Caption("Text_MonthRewardTitle", "IDS_BUDGET_MONTH_REWARD", 8, 34, 80, 24, 14),
        Label("Text_MonthReward", 90, 34, 56, 24, 14, nil, kHAlignLeft + kVAlignCenter),
        Caption("Text_AppealTitle", "IDS_BUDGET_APPEAL", 150, 4, 70, 26, 14),
        Label("Text_Appeal", 220, 4, 78, 26, 18, nil, kHAlignLeft + kVAlignCenter),
        Picture("Bitmap_TimebarBack", "bar_back.png", 148, 32),
        Picture("Bitmap_Timebar", "bar.png", 150, 34),
        Picture("Bitmap_PaybarBack", "bar_back.png", 148, 46),
        Picture("Bitmap_Paybar", "bar.png", 150, 48),
    }()
end

-- Up to four lines of objectives. During the briefing they show under the
-- top letterbox bar at this place, slide up into the strip as the briefing
-- fades and stay there beside the budget's board, clear of the corner
-- where a letter waits. Lines after the first follow on its row or start
-- new rows at x 25, so the first starts there too.
function MakeObjectives()
    local t = { name = "Objectives", x = 440, y = 150, w = 280, h = 130,
        Picture("Bitmap_Background", "objectives.png"),
        Caption("Text_Title", "IDS_OBJECTIVES_TITLE", 10, 4, 260, 22, 16),
        Window{ name = "Facebook_Button_Holder", x = 230, y = 4, w = 40, h = 22,
            Bitmap{ name = "Bitmap_Social", image = hud .. "coin.png" } },
    }
    for i = 0, 3 do
        table.insert(t, CObjectiveMain{ name = string.format("MainObjective%.2d", i), x = 25, y = 30 + i * 23,
                                        w = 250, h = 28,
            Picture("Bitmap_Checked", "checked.png", 0, 4),
            Picture("Bitmap_Unchecked", "unchecked.png", 0, 4),
            Picture("Bitmap_Coin", "coin.png", 22, 4),
            Label("Text_Description", 44, 0, 250, 26, 13, nil, kHAlignLeft + kVAlignCenter) })
    end
    CObjectives(t)()
    CObjectiveCompleted{ name = "ObjectiveCompleted", x = 280, y = 0, w = 240, h = 44,
        Picture("Bitmap_Background", "notice.png"),
        Caption("Text_Objective", "IDS_OBJECTIVE_COMPLETED", 0, 0, 240, 44, 16) }()
end

-- The warehouse on the right above the support panel: five counters in a
-- row, with room above them for the shop that opens over a counter. The row
-- moves right by the counters left out, plus 63 pixels (100 on a level with
-- processing buildings), so it is laid out that much to the left; its
-- explicit alignment keeps that negative x a plain offset instead of one
-- from the warehouse's right edge.
function MakeWarehouse()
    local row = { name = "MainPanelMaterials", x = 8 - 63, y = 4, w = 290, h = 72, align = 0 }
    for i = 0, 4 do
        table.insert(row, CMainPanelMaterial{ name = string.format("Material%.2d", i), x = i * 58, w = 56, h = 70,
            Label("Text_Material_Units", 0, 48, 56, 20, 16) })
    end
    CPanelWarehouse{ name = "Warehouse", x = 480, y = 400, w = 320, h = 80,
        Picture("Background", "warehouse.png"),
        CMainPanelMaterials(row),
    }()
end

-- The processing building's panel on the right above the warehouse. The
-- wood game opens 111 pixels left of and 142 above the building's panel,
-- below the objectives.
function MakeProcessingPanel()
    CPanelProcessing{ name = "PanelProcessing", x = 470, y = 270, w = 220, h = 130,
        CPanelProcessingBuildings{ name = "PanelProcessingBuildings", w = 220, h = 130,
            CPanelProcessingBuilding{ name = "Processing00", x = 110, y = 10, w = 100, h = 110,
                CButton{ name = "Button_Build", y = 70, w = 100, h = 36,
                         graphics = {hud .. "build.png", hud .. "build_down.png", hud .. "build.png"},
                    Label("Button_Text", 0, 0, 100, 36, 14),
                    Picture("Bitmap_NotUse", "build_notuse.png") },
                Picture("Bitmap_Disabled", "disabled.png"),
                Picture("Bitmap_Builder00", "builder00.png", 4, 56),
                Picture("Bitmap_Builder01", "builder01.png", 4, 56),
                Picture("Bitmap_Builder02", "builder02.png", 4, 56),
                Bitmap{ name = "Bitmap_Workers_Units", x = 36, y = 60, w = 24, h = 24 },
                Label("Text_Workers_Units", 36, 84, 60, 22, 16),
                Picture("Bitmap_Progressbar_Background", "progress_back.png", 5, 98),
                Picture("Bitmap_Progressbar", "progress.png", 5, 98),
            } } }()
end

-- The mini-shop, opened over a counter: two packs with their prices.
local function PackButton(name, x)
    return CButton{ name = name, x = x, y = 30, w = 74, h = 92,
                    graphics = {hud .. "pack.png", hud .. "pack_down.png", hud .. "pack.png"},
        Label("Button_Text", 0, 4, 74, 40, 14),
        Label("Text_Cost", 0, 56, 74, 30, 16),
        Picture("Bitmap_NotUse", "pack_notuse.png") }
end

function MakeMinishop()
    CMainPanelMinishop{ name = "Minishop", x = 460, y = 80, w = 170, h = 130,
        Picture("Bitmap_Background", "shop.png"),
        Label("Text_Title", 0, 4, 170, 22, 16),
        PackButton("Button_Buy", 8),
        PackButton("Button_BuyMore", 88),
    }()
end

-- The burglar beside a counter, in his eight pictures; he climbs up to the
-- counters' height.
function MakeBurglar()
    local t = { name = "Burglar", x = 480, y = 404, w = 48, h = 64 }
    for i = 1, 8 do
        table.insert(t, Picture(string.format("Bitmap_Burglar_Frame%.2d", i), string.format("burglar_frame%02d.png", i)))
    end
    CPanelWarehouseBurglar(t)()
end

-- The wood-processing game, moved above the processing panel it opens for.
function MakeWoodGame()
    local t = { name = "WoodProcessingMiniGame", x = 470, y = 0, w = 320, h = 150,
        Picture("Bitmap_Background", "wood_board.png"),
        Picture("Bitmap_Plank00", "plank00.png", 40, 96),
        Picture("Bitmap_Plank01", "plank01.png", 40, 96),
        Picture("Bitmap_Plank02", "plank02.png", 40, 96),
        Picture("Bitmap_Plank03", "plank03.png", 40, 96),
        Picture("Bitmap_WoodShavings00", "shavings00.png", 90, 122),
        Picture("Bitmap_WoodShavings01", "shavings01.png", 90, 122),
        Picture("Bitmap_WoodShavings02", "shavings02.png", 90, 122),
        Picture("Bitmap_ToolShadow", "saw_shadow.png", 120, 90),
        Picture("Bitmap_Tool", "saw.png", 120, 66),
        Picture("Bitmap_Click", "wood_click.png", 200, 20),
        Picture("Bitmap_Release", "wood_release.png", 200, 20),
        Picture("Bitmap_Miss", "wood_miss.png", 136, 20),
        Picture("Bitmap_Alert", "wood_alert.png", 128, 40),
        Picture("Bitmap_Right_Arrow", "arrow_right.png", 170, 26),
        Picture("Bitmap_Left_Arrow", "arrow_left.png", 276, 26),
        Bitmap{ name = "Bitmap_SrcMaterial", image = "gfx/materials/mt01_icon.png" },
        Bitmap{ name = "Bitmap_DstMaterial", image = "gfx/materials/mt05_icon.png" },
    }
    CWoodProcessingMiniGame(t)()
end
