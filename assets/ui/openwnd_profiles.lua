-- The player list: up to five players shown at a time, with new, delete
-- and ok.
ReadFile("ui/screenparts.lua")
local rows = {}
for i = 0, 4 do
    table.insert(rows, CProfile{ name = string.format("Profile%.2d", i), x = 60, y = 56 + i * 30, w = 300, h = 26,
                                 Caption("Text_Name", "", 0, 0, 300, 26, 16) })
end
CProfiles{ name = "Profiles", x = kBoardX, y = kBoardY, w = kBoardWidth, h = kBoardHeight,
    Board("IDS_PROFILES_TITLE"),
    Group(rows),
    GameButton("Button_New", "IDS_PROFILES_NEW", 30, 240),
    GameButton("Button_Delete", "IDS_PROFILES_DELETE", 162, 240),
    GameButton("Button_Ok", "IDS_BUTTON_OK", 294, 240),
}()
