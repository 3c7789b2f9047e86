-- The player list: fifty rows 39 pixels apart in a clipper that shows
-- five, a scroll bar beside it, and New, Edit, Delete, OK and Back.
ReadFile("ui/screenparts.lua")
local dir = "ui/profiles/gfx/"
local rows = {}
for i = 0, 49 do
    table.insert(rows, CProfile{ name = string.format("Profile%.2d", i), y = i * 39, w = 300, h = 36,
        Bitmap{ name = "Bitmap_Over", image = dir .. "row_over.png" },
        Bitmap{ name = "Bitmap_Selected", image = dir .. "row_selected.png" },
        Caption("Text_Name", "", 0, 0, 300, 36, 18) })
end
CProfiles{ name = "Profiles", w = kScreenWidth, h = kScreenHeight,
    Bitmap{ name = "Bitmap_Background", x = 150, y = 125, image = dir .. "board.png",
        Caption("Text_Title", "IDS_PROFILES_TITLE", 20, 14, 460, 30, 22),
        Window{ name = "Window_Clipper", x = 40, y = 56, w = 300, h = 195,
            Window{ name = "Window_Profiles", w = 300, h = 1950, Group(rows) } },
        Bitmap{ name = "Bitmap_Scrollbar", x = 350, y = 56, image = dir .. "scrollbar.png" },
        CScrollbar{ name = "Scrollbar", x = 352, y = 56, w = 20, h = 195,
            CScrollbarButton{ name = "Button_ScrollUp", w = 20, h = 20,
                              graphics = {dir .. "up.png", dir .. "up.png", dir .. "up.png"} },
            Slider{ name = "Slider_Scroller", y = 20, w = 20, h = 155, sliderimage = dir .. "thumb.png" },
            CScrollbarButton{ name = "Button_ScrollDown", y = 175, w = 20, h = 20,
                              graphics = {dir .. "down.png", dir .. "down.png", dir .. "down.png"} } },
        GameButton("Button_New", "IDS_PROFILES_NEW", 390, 60),
        GameButton("Button_Edit", "IDS_PROFILES_EDIT", 390, 100),
        GameButton("Button_Delete", "IDS_PROFILES_DELETE", 390, 140),
        GameButton("Button_Ok", "IDS_BUTTON_OK", 390, 216),
        GameButton("Button_Back", "IDS_BUTTON_BACK", 390, 300),
    },
}()
