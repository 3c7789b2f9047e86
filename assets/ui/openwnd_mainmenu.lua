-- The main menu: the estate as far as the player has built it (the game
-- hands in "menu_number" 1 to 9, which sets the sky and the houses standing
-- beside the chateau, and the chateau "parts"), the title and the six
-- choices on their board.
ReadFile("ui/screenparts.lua")
local dir = "ui/mainmenu/gfx/"
local images = {dir .. "button.png", dir .. "button_down.png", dir .. "button_over.png"}
local stage = menu_number or 1

local function Choice(name, label, row)
    return GameButton(name, label, 30, 30 + row * 58, images, 200, 48)
end

local estate = {}
for i = 1, stage do
    table.insert(estate, Bitmap{ name = string.format("Bitmap_House%.2d", i), x = 300 + math.mod(i - 1, 5) * 92,
                                 y = 430 + math.floor((i - 1) / 5) * 60, image = dir .. "house.png" })
end

CMainMenu{ name = "MainMenu", w = kScreenWidth, h = kScreenHeight,
    Bitmap{ name = "Bitmap_Background", image = string.format(dir .. "background%.2d.png", stage) },
    Bitmap{ name = "Bitmap_Meadow", y = 420, image = dir .. "meadow.png" },
    Bitmap{ name = "Bitmap_Chateau", x = 560, y = 300, image = dir .. "chateau.png" },
    Group(estate),
    Caption("Text_Title", "APP_TITLE", 300, 40, 480, 80, 56),
    Bitmap{ name = "Bitmap_Board", x = 40, y = 150, image = dir .. "board.png",
        Choice("Button_Play", "IDS_MAINMENU_PLAY", 0),
        Choice("Button_Options", "IDS_MAINMENU_OPTIONS", 1),
        Choice("Button_Help", "IDS_MAINMENU_HELP", 2),
        Choice("Button_HighScores", "IDS_MAINMENU_HIGHSCORES", 3),
        Choice("Button_Credits", "IDS_MAINMENU_CREDITS", 4),
        Choice("Button_Quit", "IDS_MAINMENU_QUIT", 5),
    },
}()
