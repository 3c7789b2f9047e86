-- How to play: a book of eighteen pages, each a picture with its text from
-- the string table, turned with previous and next. The button that leaves
-- the book says so: beside "Previous", a "Back" would read as a page turn.
ReadFile("ui/screenparts.lua")
local pages = {}
for i = 1, 18 do
    table.insert(pages, Bitmap{ name = string.format("Page_%.2d", i), x = 100, y = 90,
                                image = string.format("ui/help/gfx/page%.2d.png", i) })
end
CHelp{ name = "Help", w = kScreenWidth, h = kScreenHeight,
    Bitmap{ name = "Bitmap_Background", image = "ui/mainmenu/gfx/background01.png" },
    Bitmap{ name = "Bitmap_Book", x = 120, y = 50, image = "ui/help/gfx/book.png",
        Caption("Text_Title", "IDS_HELP_TITLE", 20, 14, 520, 30, 24),
        Caption("Text_Page", "", 20, 46, 520, 24, 16),
        Group(pages),
        Caption("Text_Help", "", 40, 240, 480, 120, 18),
        GameButton("Button_Previous", "IDS_BUTTON_PREVIOUS", 40, 400),
        GameButton("Button_Next", "IDS_BUTTON_NEXT", 424, 400),
        GameButton("Button_Done", "IDS_BUTTON_DONE", 424, 400),
        GameButton("Button_Back", "IDS_HELP_CLOSE", 232, 400),
    },
}()
