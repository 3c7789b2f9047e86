-- The level's side panel with its worker panels, the workforce-upgrades
-- pop-up and the build menu. The level screen
-- (ui/openwnd_level.lua) reads this file after the shared pieces and makes
-- each window where it belongs among the others.
local gfx = "ui/level/gfx/"
local ink = {0.2, 0.15, 0.1, 1}

local function Label(name, x, y, w, h, size, colour)
    return Text{ name = name, x = x, y = y, w = w, h = h, label = "", font = {"__DEFAULT", size, colour or kTextColour},
                 flags = kHAlignCenter + kVAlignCenter }
end

-- A small button with its caption and its two pictures.
local function SmallButton(name, picture, x, y, w, h, size)
    return CButton{ name = name, x = x, y = y, w = w, h = h,
                    graphics = {gfx .. picture .. ".png", gfx .. picture .. "_down.png", gfx .. picture .. ".png"},
                    Label("Button_Text", 0, 0, w, h, size) }
end

-- One worker panel on the support panel's board: the worker's icon hangs
-- over its top-left corner (the panel draws it); the anchor of the returning workers, the type and the
-- free workers, the construction or healing bar, the umbrella and plague
-- marks, the hire and doctor buttons in one place.
local function WorkerPanel(index)
    return CMainPanelBuilding{ name = string.format("Building%.2d", index), x = index * 50, y = 0, w = 48, h = 112,
        Window{ name = "Bitmap_Workers_Units", x = 4, y = 4, w = 40, h = 40 },
        Label("Text_Workers_Type", 0, 44, 48, 14, 10),
        Label("Text_Workers_Units", 0, 60, 48, 18, 14),
        Bitmap{ name = "Bitmap_Progressbar_Background", x = 4, y = 65, image = gfx .. "progress_back.png" },
        Bitmap{ name = "Bitmap_Progressbar", x = 4, y = 65, image = gfx .. "progress.png" },
        Bitmap{ name = "Bitmap_Umbrellas", x = 32, y = 0, image = gfx .. "umbrella.png" },
        Bitmap{ name = "Bitmap_Plague", x = 0, y = 0, image = gfx .. "plague.png" },
        SmallButton("Button_Hire", "button_hire", 2, 82, 44, 26, 10),
        SmallButton("Button_Doctor", "button_doctor", 2, 82, 44, 26, 10),
    }
end

-- The support panel along the bottom: the Build and Menu buttons and the
-- level number on the left of its clickable background, then the row of
-- worker panels (six lodgings, then security, infirmary and warehouse).
function MakeSupportPanel()
    local row = { name = "MainPanelBuildings", x = 150, y = 4, w = 450, h = 112 }
    for i = 0, 8 do
        table.insert(row, WorkerPanel(i))
    end
    CPanelSupport{ name = "PanelSupport", x = 0, y = 480, w = 600, h = 120,
        Bitmap{ name = "Background", image = gfx .. "sidepanel.png", w = 600, h = 120 },
        Label("Text_Level", 10, 4, 130, 24, 18),
        GameButton("Button_Build", "IDS_LEVEL_BUILD", 15, 32, {gfx .. "button_build.png", gfx .. "button_build_down.png",
                                                             gfx .. "button_build.png"}, 120, 36),
        GameButton("Button_Menu", "IDS_LEVEL_MENU", 15, 74, {gfx .. "button_ok.png", gfx .. "button_ok_down.png",
                                                           gfx .. "button_ok.png"}, 120, 36),
        CMainPanelBuildings(row),
    }()
end

-- The workforce-upgrades pop-up: a top piece over two rows, each row
-- holding its button; the worker panel places it above itself.
function MakeUpgradesPopup()
    local function Row(name, y, button)
        return Bitmap{ name = name, x = 0, y = y, image = gfx .. "upgrades_row.png",
            SmallButton(button, "button_upgrade", 4, 6, 132, 48, 14) }
    end
    CMainPanelMiniforceUpgrades{ name = "MiniforceUpgrades", x = 0, y = 0, w = 140, h = 180,
        Bitmap{ name = "Bitmap_Background_Ini", x = 0, y = 0, image = gfx .. "upgrades_top.png" },
        Row("Bitmap_Background_Mid00", 60, "Button_Workforce"),
        Row("Bitmap_Background_Mid01", 120, "Button_Umbrellas"),
    }()
end

-- The build menu: four tabs, each a page of structure buttons with a cost
-- plate (coin and amount) below each; the support and processing buttons
-- along the bottom; the balloon with the hovered structure's reward and
-- appeal.
local kTabButtons = {
    {"Chateau", "Stable", "GuestHouse", "ServantsHouse", "Chapel"},
    {"Fountain", "Garden", "Gazebo", "BotanicGarden", "Lake"},
    {"Auditorium", "ArtGallery", "Menagerie", "Opera"},
    {"Tree1", "Statue1", "Vase1", "Myth1", "Hero1"},
}
local kSupportButtons = {
    {"Warehouse", "IDS_BUILDPANEL_WAREHOUSE"}, {"PlanningRoom", "IDS_BUILDPANEL_PLANNINGROOM"},
    {"SculptorStudio", "IDS_BUILDPANEL_SCULPTORSTUDIO"}, {"GardenerRoom", "IDS_BUILDPANEL_GARDENERROOM"},
    {"Infirmary", "IDS_BUILDPANEL_INFIRMARY"}, {"Security", "IDS_BUILDPANEL_SECURITY"},
    {"WoodProcessing", "IDS_BUILDPANEL_WOODPROCESSING"},
}
local kButtonImages = {gfx .. "button_ok.png", gfx .. "button_ok_down.png", gfx .. "button_ok.png"}

local function Page(tab)
    local page = { name = "Bitmap_Tab" .. tab, x = 0, y = 26, image = gfx .. "buildpanel_page.png",
        GameButton("Button_Tab" .. tab .. "_Cancel", "", 570, 4, {gfx .. "button_cancel.png",
                                                                 gfx .. "button_cancel_down.png",
                                                                 gfx .. "button_cancel.png"}, 24, 24) }
    for i, suffix in ipairs(kTabButtons[tab]) do
        local x = 10 + (i - 1) * 112
        table.insert(page, GameButton("Button_" .. suffix, "", x, 8,
                                      kButtonImages, 104, 80))
        table.insert(page, Bitmap{ name = "Bitmap_Cost_" .. suffix, x = x, y = 94, w = 104, h = 26,
                                   image = gfx .. "tooltip.png",
            Bitmap{ name = "Bitmap_Coin", x = 4, y = 5, w = 16, h = 16, image = gfx .. "alert.png" },
            Label("Text_Cost_" .. suffix, 22, 0, 80, 26, 14, ink) })
    end
    return Bitmap(page)
end

function MakeBuildPanel()
    local panel = { name = "BuildPanel", x = 200, y = 400, w = 600, h = 200 }
    for tab = 1, 4 do
        table.insert(panel, GameButton("Button_Tab" .. tab, "IDS_BUILDPANEL_TAB" .. tab, (tab - 1) * 100, 0,
                                       kButtonImages, 96, 26))
        table.insert(panel, Bitmap{ name = "Image_HeaderTab" .. tab, x = (tab - 1) * 100, y = 22, w = 96, h = 4,
                                    image = gfx .. "alert.png" })
        table.insert(panel, Page(tab))
    end
    for i, support in ipairs(kSupportButtons) do
        table.insert(panel, GameButton("Button_" .. support[1], support[2], (i - 1) * 85, 176, kButtonImages, 82, 22))
    end
    table.insert(panel, Bitmap{ name = "Bitmap_MonthReward", w = 160, h = 56, image = gfx .. "chat_bubble.png",
        Label("Text_MonthReward", 0, 4, 160, 22, 14, ink),
        Label("Text_NobleAppeal", 0, 26, 160, 22, 14, ink) })
    CBuildPanel(panel)()
end
