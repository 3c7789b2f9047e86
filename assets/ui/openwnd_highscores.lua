-- The best careers of the players on this computer: ten rows of place,
-- name and points over the dimmed main menu.
ReadFile("ui/screenparts.lua")
local rows = {}
for i = 0, 9 do
    local y = 60 + i * 24
    table.insert(rows, Caption(string.format("Text_Local_HighScore_Position%.2d", i), "", 20, y, 40, 22, 16,
                               kHAlignRight + kVAlignCenter))
    -- Each column is wide enough for the row of hyphens of an empty place,
    -- which would otherwise wrap out of line with its row.
    table.insert(rows, Caption(string.format("Text_Local_HighScore_Name%.2d", i), "", 70, y, 190, 22, 16,
                               kHAlignLeft + kVAlignCenter))
    table.insert(rows, Caption(string.format("Text_Local_HighScore_Points%.2d", i), "", 260, y, 170, 22, 16,
                               kHAlignRight + kVAlignCenter))
end
CHighScores{ name = "HighScores", w = kScreenWidth, h = kScreenHeight,
    Bitmap{ name = "Bitmap_Background", x = 150, y = 100, image = "ui/profiles/gfx/board.png",
        Caption("Text_Title", "IDS_HIGHSCORES_TITLE", 20, 14, 460, 30, 22),
        Group(rows),
        GameButton("Button_Back", "IDS_BUTTON_BACK", 202, 308),
    },
}()
