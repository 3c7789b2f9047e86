-- The front end: the main menu's clouds, title board, nobles, family and
-- player badge; the player list; the help pages; the medals with their
-- cabinet, info box and popup.
image{file = "ui/mainmenu/gfx/clouds.png", shape = "plain", w = 800, h = 90, label = "", colour = {240, 242, 250, 150}}
image{file = "ui/mainmenu/gfx/logo.png", shape = "panel", w = 440, h = 90, label = "", colour = {70, 50, 110}}
image{file = "ui/mainmenu/gfx/nobles.png", shape = "noble", w = 90, h = 80, label = ""}
image{file = "ui/mainmenu/gfx/family.png", shape = "noble", w = 60, h = 70, label = "", colour = {60, 110, 150}}
image{file = "ui/mainmenu/gfx/profile.png", shape = "panel", w = 260, h = 80, label = ""}

image{file = "ui/profiles/gfx/board.png", shape = "panel", w = 500, h = 350, label = ""}
image{file = "ui/profiles/gfx/row_over.png", shape = "plain", w = 300, h = 36, label = "", colour = {255, 255, 255, 60}}
image{file = "ui/profiles/gfx/row_selected.png", shape = "plain", w = 300, h = 36, label = "",
      colour = {240, 200, 60, 140}}
image{file = "ui/profiles/gfx/scrollbar.png", shape = "plain", w = 24, h = 195, label = "", colour = {50, 60, 80}}
image{file = "ui/profiles/gfx/thumb.png", shape = "button", w = 20, h = 30, label = ""}
image{file = "ui/profiles/gfx/up.png", shape = "button", w = 20, h = 20, label = "^"}
image{file = "ui/profiles/gfx/down.png", shape = "button", w = 20, h = 20, label = "v"}

-- One picture per help page, each in its own shade.
for i = 1, 18 do
  image{file = string.format("ui/help/gfx/page%.2d.png", i), shape = "plain", w = 360, h = 140,
        label = string.format("%d", i), colour = {70 + i * 6, 120 + math.mod(i, 5) * 12, 150 - i * 3}}
end
image{file = "ui/help/gfx/book.png", shape = "panel", w = 560, h = 460, label = ""}

-- The 25 medals, numbered; the cabinet, the info box with its four
-- pointers and the popup's board.
for i = 0, 24 do
  image{file = string.format("ui/medals/gfx/medal%.2d.png", i), shape = "token", w = 56, h = 56,
        label = string.format("%d", i + 1), colour = i < 15 and "token" or "royal"}
end
image{file = "ui/medals/gfx/cabinet.png", shape = "panel", w = 600, h = 460, label = "", colour = {110, 80, 60}}
image{file = "ui/medals/gfx/info.png", shape = "panel", w = 240, h = 80, label = "", colour = {240, 230, 200}}
for _, side in ipairs({"left", "up", "right", "down"}) do
  image{file = "ui/medals/gfx/pointer_" .. side .. ".png", shape = "plain", w = 16, h = 16, label = "",
        colour = {240, 230, 200}}
end
image{file = "ui/medals/gfx/popup.png", shape = "panel", w = 320, h = 72, label = ""}
