-- The main menu: the estate as far as the player has built it (the game
-- hands in "menu_number" 1 to 9 and the chateau "parts"), the title and
-- the six choices.
ReadFile("ui/screenparts.lua")
local dir = "ui/mainmenu/gfx/"
local images = {dir .. "button.png", dir .. "button_down.png", dir .. "button_over.png"}
local function Choice(name, label, row)
    return GameButton(name, label, 300, 200 + row * 58, images, 200, 48)
end
CMainMenu{ name = "MainMenu", w = kScreenWidth, h = kScreenHeight,
    Bitmap{ name = "Bitmap_Background", image = string.format(dir .. "background%.2d.png", menu_number or 1) },
    Caption("Text_Title", "APP_TITLE", 100, 60, 600, 80, 48),
    Choice("Button_Play", "IDS_MAINMENU_PLAY", 0),
    Choice("Button_Options", "IDS_MAINMENU_OPTIONS", 1),
    Choice("Button_Help", "IDS_MAINMENU_HELP", 2),
    Choice("Button_HighScores", "IDS_MAINMENU_HIGHSCORES", 3),
    Choice("Button_Credits", "IDS_MAINMENU_CREDITS", 4),
    Choice("Button_Quit", "IDS_MAINMENU_QUIT", 5),
}()
