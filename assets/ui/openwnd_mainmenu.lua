-- The main menu: the estate as far as the player has built it (the game
-- hands in "menu_number" 1 to 9, which sets the sky and the houses standing
-- beside the chateau, and the chateau "parts"), clouds drifting over it,
-- the title, the choices on their board, the current player's badge and,
-- with the social network on, its connect button and friend feed (empty
-- places otherwise).
ReadFile("ui/screenparts.lua")
local social = IsFacebookEnabled and IsFacebookEnabled()
if social then
    ReadFile("ui/facebook.lua")
end
local dir = "ui/mainmenu/gfx/"
local images = {dir .. "button.png", dir .. "button_down.png", dir .. "button_over.png"}
local stage = menu_number or 1

local function Choice(name, label, row)
    return GameButton(name, label, 30, 20 + row * 52, images, 200, 44)
end

-- The choices; the container with More games is used when the cross-sell
-- data is installed.
local function Choices(name, moreGames)
    local buttons = {
        Choice("Button_Play", "IDS_MAINMENU_PLAY", 0),
        Choice("Button_Options", "IDS_MAINMENU_OPTIONS", 1),
        Choice("Button_Help", "IDS_MAINMENU_HELP", 2),
        Choice("Button_Trophies", "IDS_MAINMENU_TROPHIES", 3),
        Choice("Button_HighScores", "IDS_MAINMENU_HIGHSCORES", 4),
        Choice("Button_Credits", "IDS_MAINMENU_CREDITS", 5),
    }
    if moreGames then
        table.insert(buttons, Choice("Button_MoreGames", "IDS_MAINMENU_MOREGAMES", 6))
        table.insert(buttons, Choice("Button_Quit", "IDS_MAINMENU_QUIT", 7))
    else
        table.insert(buttons, Choice("Button_Quit", "IDS_MAINMENU_QUIT", 6))
    end
    return Window{ name = name, x = 40, y = 130, w = 260, h = 440,
        Bitmap{ name = "Bitmap_Board", image = dir .. "board.png" },
        Group(buttons),
    }
end

local estate = {}
for i = 1, stage do
    table.insert(estate, Bitmap{ name = string.format("Bitmap_House%.2d", i), x = 300 + math.mod(i - 1, 5) * 92,
                                 y = 430 + math.floor((i - 1) / 5) * 60, image = dir .. "house.png" })
end

CMainMenu{ name = "MainMenu", w = kScreenWidth, h = kScreenHeight,
    Bitmap{ name = "Bitmap_Background", image = string.format(dir .. "background%.2d.png", stage) },
    Bitmap{ name = "Bitmap_CloudsA", y = 10, image = dir .. "clouds.png" },
    Bitmap{ name = "Bitmap_CloudsB", x = 800, y = 10, image = dir .. "clouds.png" },
    Bitmap{ name = "Bitmap_Meadow", y = 420, image = dir .. "meadow.png" },
    Bitmap{ name = "Chateau", x = 560, y = 300, image = dir .. "chateau.png" },
    Group(estate),
    Bitmap{ name = "Bitmap_Nobles", x = 470, y = 500, image = dir .. "nobles.png" },
    Bitmap{ name = "Bitmap_Family", x = 400, y = 500, image = dir .. "family.png" },
    -- The title board belongs to the scenery a finished game brings; the
    -- title stands in its place with or without it.
    Bitmap{ name = "Bitmap_Logo", x = 320, y = 30, image = dir .. "logo.png" },
    Caption("Text_Title", "APP_TITLE", 320, 30, 440, 90, 52),
    Choices("MainMenu_Buttons", false),
    Choices("MainMenu_Buttons_MoreGames", true),
    -- The badge stands 45 pixels lower than placed here whenever the social
    -- network's connect button is not beside it, just above the choices.
    Bitmap{ name = "Bitmap_Profile", x = 40, y = 0, image = dir .. "profile.png",
        Caption("Text_Profile", "", 10, 6, 240, 30, 18),
        GameButton("Button_Profile", "IDS_MAINMENU_PROFILE", 30, 32, images, 200, 44) },
    social and FacebookButtonHolder(610, 10) or Window{ name = "Facebook_Button_Holder", x = 610, y = 10, w = 180, h = 40 },
    social and FacebookFriendFeed(635, 120) or Window{ name = "friendfeed", x = 635, y = 120, w = 165, h = 340 },
}()
