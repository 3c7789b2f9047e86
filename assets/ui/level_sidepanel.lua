-- The level's side panel with its worker panels, the workforce-upgrades
-- pop-up and the build menu. The level screen
-- (ui/openwnd_level.lua) reads this file after the shared pieces and makes
-- each window where it belongs among the others.
local gfx = "ui/level/gfx/"
local ink = {0.2, 0.15, 0.1, 1}
-- What a construction waits for stands out from the board's white.
local kNeedsColour = {1, 0.85, 0.4, 1}

local function Label(name, x, y, w, h, size, colour)
    return Text{ name = name, x = x, y = y, w = w, h = h, label = "", font = {"__DEFAULT", size, colour or kTextColour},
                 flags = kHAlignCenter + kVAlignCenter }
end

-- A small button with its caption and its two pictures.
-- The label fills the button but for `free` pixels at its right end.
local function SmallButton(name, picture, x, y, w, h, size, free)
    return CButton{ name = name, x = x, y = y, w = w, h = h,
                    graphics = {gfx .. picture .. ".png", gfx .. picture .. "_down.png", gfx .. picture .. ".png"},
                    Label("Button_Text", 0, 0, w - (free or 0), h, size) }
end

-- One worker panel on the support panel's board: the worker's icon hangs
-- over its top-left corner (the panel draws it); the anchor of the
-- returning workers, the type and the free workers, the construction or
-- healing bar, the umbrella and plague marks, the hire and doctor buttons in
-- one place. The type and the count stand high enough that the tooltip of
-- the panel beside, which opens 15 pixels below the pointer, leaves them
-- free.
local function WorkerPanel(index, x, w)
    return CMainPanelBuilding{ name = string.format("Building%.2d", index), x = x, y = 0, w = w, h = 112,
        Window{ name = "Bitmap_Workers_Units", x = w / 2 - 20, y = 4, w = 40, h = 40 },
        Label("Text_Workers_Type", 0, 38, w, 14, 10),
        Label("Text_Workers_Units", 0, 52, w, 18, 14),
        Bitmap{ name = "Bitmap_Progressbar_Background", x = w / 2 - 20, y = 58, image = gfx .. "progress_back.png" },
        Bitmap{ name = "Bitmap_Progressbar", x = w / 2 - 20, y = 58, image = gfx .. "progress.png" },
        Bitmap{ name = "Bitmap_Umbrellas", x = w - 16, y = 0, image = gfx .. "umbrella.png" },
        Bitmap{ name = "Bitmap_Plague", x = 0, y = 0, image = gfx .. "plague.png" },
        -- What the construction waits for, under its bar, where the hire
        -- button stood.
        Label("Text_Needs", 0, 68, w, 28, 10, kNeedsColour),
        -- The tutorial's arrows come down on the hire button's right end,
        -- clear of its price.
        SmallButton("Button_Hire", "button_hire", 4, 82, 68, 26, 12, 24),
        SmallButton("Button_Doctor", "button_doctor", 4, 82, 68, 26, 12),
    }
end

-- The panel of a support without workers (security, infirmary,
-- warehouse): a low cell with the construction bar, as such a panel shows
-- nothing else; it keeps a worker panel's parts, which stay hidden.
local kCellWidth, kCellHeight = 58, 36
local function SupportCell(index, x, y)
    return CMainPanelBuilding{ name = string.format("Building%.2d", index), x = x, y = y, w = kCellWidth,
                               h = kCellHeight,
        Window{ name = "Bitmap_Workers_Units", x = kCellWidth / 2 - 10, y = 0, w = 20, h = 20 },
        Label("Text_Workers_Type", 0, 2, kCellWidth, 14, 10),
        Label("Text_Workers_Units", 0, 16, kCellWidth, 18, 14),
        Bitmap{ name = "Bitmap_Progressbar_Background", x = kCellWidth / 2 - 20, y = 20,
                image = gfx .. "progress_back.png" },
        Bitmap{ name = "Bitmap_Progressbar", x = kCellWidth / 2 - 20, y = 20, image = gfx .. "progress.png" },
        Bitmap{ name = "Bitmap_Umbrellas", x = kCellWidth - 16, y = 0, image = gfx .. "umbrella.png" },
        Bitmap{ name = "Bitmap_Plague", x = 0, y = 0, image = gfx .. "plague.png" },
        SmallButton("Button_Hire", "button_hire", -5, 6, 68, 26, 12),
        SmallButton("Button_Doctor", "button_doctor", -5, 6, 68, 26, 12),
    }
end

-- The support panel along the bottom of the screen, its board up to the
-- warehouse at the strip's right end (ui/level_headsup.lua). The lodgings'
-- panels start near the left edge (their icons hang out to the left) in the
-- level's order, where the tutorials point at them (the first at x 38, the
-- second at 121, the third at 195; the tips for idle workers at 102, 490);
-- the Build button, where the first step of every tutorial points (x 384,
-- y 505), the Menu button and the level number stand in a column after the
-- fourth. The tooltip of a lodging opens 15 pixels below the pointer: with
-- the pointer in the middle of a lodging's panel it passes under Menu. No
-- level lodges more than the four kinds of workers, so the row has no
-- places for a fifth and sixth lodging. The security, the infirmary and the
-- warehouse have low cells in the strip's lower right, under the
-- warehouse's counters.
local kLodgingWidth = 76
local kLodgingPlaces = {14, 92, 170, 248}
local kCellPlaces = {484, 546, 608}
function MakeSupportPanel()
    local row = { name = "MainPanelBuildings", x = 0, y = 4, w = kScreenWidth, h = 112 }
    for i, x in ipairs(kLodgingPlaces) do
        table.insert(row, WorkerPanel(i - 1, x, kLodgingWidth))
    end
    for i, x in ipairs(kCellPlaces) do
        table.insert(row, SupportCell(i + 5, x, 76))
    end
    CPanelSupport{ name = "PanelSupport", x = 0, y = 480, w = kScreenWidth, h = 120,
        Bitmap{ name = "Background", image = gfx .. "sidepanel.png" },
        -- Build greys over once the level is over and it opens nothing.
        CButton{ name = "Button_Build", x = 350, y = 6, w = 120, h = 32,
                 graphics = {gfx .. "panel_build.png", gfx .. "panel_build_down.png", gfx .. "panel_build.png"},
                 Caption("Button_Text", "IDS_LEVEL_BUILD", 0, 0, 120, 32, 18),
                 Bitmap{ name = "Bitmap_NotUse", image = gfx .. "panel_build_notuse.png" } },
        GameButton("Button_Menu", "IDS_LEVEL_MENU", 350, 40, {gfx .. "panel_menu.png", gfx .. "panel_menu_down.png",
                                                            gfx .. "panel_menu.png"}, 120, 32),
        Label("Text_Level", 350, 78, 120, 26, 18),
        CMainPanelBuildings(row),
    }()
end

-- The workforce-upgrades pop-up: a top piece over two rows, each row
-- holding its button; the worker panel places it above itself. Narrow
-- enough that over the builders' panel its buttons end left of the
-- character of the tutorial panel that asks for the workforce upgrade.
-- A button's three lines tell its price, the materials its work takes and
-- what it brings.
function MakeUpgradesPopup()
    local function Row(name, y, button)
        return Bitmap{ name = name, x = 0, y = y, image = gfx .. "upgrades_row.png",
            SmallButton(button, "button_upgrade", 2, 6, 112, 48, 12) }
    end
    CMainPanelMiniforceUpgrades{ name = "MiniforceUpgrades", x = 0, y = 0, w = 120, h = 180,
        Bitmap{ name = "Bitmap_Background_Ini", x = 0, y = 0, image = gfx .. "upgrades_top.png" },
        Row("Bitmap_Background_Mid00", 60, "Button_Workforce"),
        Row("Bitmap_Background_Mid01", 120, "Button_Umbrellas"),
    }()
end

-- The build menu, opened over the upper part of the map: a row of four
-- tabs, each with its page of structure buttons (a cost plate with coin and
-- amount under each), the support and processing buttons on the right of
-- the pages, each with what it takes under its name, and the balloon with
-- the hovered building's reward, appeal and steps (up to three lines), or
-- what a support or the sawmill brings and its work's steps. The tutorials
-- point at the second tab at (222, 110) on the screen, at the fourth at
-- (595, 110) in the panel, and on a page at the structure they ask for:
-- (125, 140) for the chateau and the garden, (125, 135) for the vase,
-- (235, 90) for the fountain. The pages' places give each structure a place
-- in a grid of two rows of three; the first place of the second row is the
-- one the tutorials point at.
local kTabX, kTabY, kTabWidth, kTabHeight, kTabPitch = 30, 92, 180, 34, 186
local kPageX, kPageY = 30, 126
local kCellX, kCellWidth, kCellPitch = 100, 104, 112
local kRowY = {24, 122}
local kButtonHeight = 70
local kTabButtons = {
    {{"Stable", 1, 1, "IDS_STABLE"}, {"GuestHouse", 1, 2, "IDS_GUESTHOUSE"},
     {"ServantsHouse", 1, 3, "IDS_SERVANTSHOUSE"}, {"Chateau", 2, 1, "IDS_CHATEAU"}, {"Chapel", 2, 2, "IDS_CHAPEL"}},
    {{"Lake", 1, 1, "IDS_LAKE"}, {"Fountain", 1, 2, "IDS_FOUNTAIN"}, {"Gazebo", 1, 3, "IDS_GAZEBO"},
     {"Garden", 2, 1, "IDS_GARDEN"}, {"BotanicGarden", 2, 2, "IDS_BOTANICGARDEN"}},
    {{"Auditorium", 1, 1, "IDS_AUDITORIUM"}, {"ArtGallery", 1, 2, "IDS_ARTGALLERY"},
     {"Menagerie", 2, 1, "IDS_MENAGERIE"}, {"Opera", 2, 2, "IDS_OPERA"}},
    {{"Tree1", 1, 1, "IDS_ORNAMENT04"}, {"Statue1", 1, 2, "IDS_ORNAMENT03"}, {"Myth1", 1, 3, "IDS_ORNAMENT02"},
     {"Vase1", 2, 1, "IDS_ORNAMENT05"}, {"Hero1", 2, 2, "IDS_ORNAMENT01"}},
}
local kSupportButtons = {
    {"Warehouse", "IDS_BUILDPANEL_WAREHOUSE"}, {"PlanningRoom", "IDS_BUILDPANEL_PLANNINGROOM"},
    {"SculptorStudio", "IDS_BUILDPANEL_SCULPTORSTUDIO"}, {"GardenerRoom", "IDS_BUILDPANEL_GARDENERROOM"},
    {"Infirmary", "IDS_BUILDPANEL_INFIRMARY"}, {"Security", "IDS_BUILDPANEL_SECURITY"},
    {"WoodProcessing", "IDS_BUILDPANEL_WOODPROCESSING"},
}
local function Pictures(name)
    return {gfx .. name .. ".png", gfx .. name .. "_down.png", gfx .. name .. ".png"}
end

local function Page(tab)
    local page = { name = "Bitmap_Tab" .. tab, x = kPageX, y = kPageY, image = gfx .. "buildpanel_page.png",
        GameButton("Button_Tab" .. tab .. "_Cancel", "", 706, 6, Pictures("buildpanel_close"), 28, 28) }
    for _, place in ipairs(kTabButtons[tab]) do
        local suffix, row, column, name = place[1], place[2], place[3], place[4]
        local x = kCellX + (column - 1) * kCellPitch
        local y = kRowY[row]
        table.insert(page, CButton{ name = "Button_" .. suffix, x = x, y = y, w = kCellWidth, h = kButtonHeight,
                                    graphics = Pictures("buildpanel_structure"),
                                    Caption("Button_Text", name, 4, 0, kCellWidth - 8, kButtonHeight, 15) })
        table.insert(page, Bitmap{ name = "Bitmap_Cost_" .. suffix, x = x, y = y + kButtonHeight + 2,
                                   image = gfx .. "buildpanel_cost.png",
            Bitmap{ name = "Bitmap_Coin", x = 4, y = 3, image = gfx .. "buildpanel_coin.png" },
            Label("Text_Cost_" .. suffix, 22, 0, kCellWidth - 24, 22, 14, ink) })
    end
    return Bitmap(page)
end

function MakeBuildPanel()
    local panel = { name = "BuildPanel", x = 0, y = 0, w = kScreenWidth, h = kPageY + 226 }
    for tab = 1, 4 do
        local x = kTabX + (tab - 1) * kTabPitch
        table.insert(panel, GameButton("Button_Tab" .. tab, "IDS_BUILDPANEL_TAB" .. tab, x, kTabY,
                                       Pictures("buildpanel_tab"), kTabWidth, kTabHeight))
        table.insert(panel, Bitmap{ name = "Image_HeaderTab" .. tab, x = x, y = kTabY + kTabHeight - 4,
                                    image = gfx .. "buildpanel_header.png" })
        table.insert(panel, Page(tab))
    end
    for i, support in ipairs(kSupportButtons) do
        local row = math.floor((i - 1) / 2)
        local x = kPageX + 440 + (i - 1 - row * 2) * 146
        local y = kPageY + 40 + row * 46
        table.insert(panel, CButton{ name = "Button_" .. support[1], x = x, y = y, w = 140, h = 40,
                                     graphics = Pictures("buildpanel_support"),
                                     Caption("Button_Text", support[2], 0, 1, 140, 22, 16),
                                     Label("Text_Cost", 0, 21, 140, 17, 12) })
    end
    table.insert(panel, Bitmap{ name = "Bitmap_MonthReward", image = gfx .. "buildpanel_balloon.png",
        Label("Text_MonthReward", 0, 4, 240, 20, 14, ink),
        Label("Text_NobleAppeal", 0, 24, 240, 20, 14, ink),
        Text{ name = "Text_Steps", x = 10, y = 46, w = 220, h = 54, label = "", font = {"__DEFAULT", 12, ink},
              flags = kHAlignLeft + kVAlignTop } })
    CBuildPanel(panel)()
end
