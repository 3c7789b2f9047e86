-- The framework's widgets as the sample dialog shows them: a push button's
-- four looks and its mask, toggle and radio marks, the slider's rail parts
-- (drawn upright: the width is the extent across the rail) and its thumb,
-- and the dialog's board.
local dir = "ui/widgets/"

image{file = dir .. "panel.png", shape = "panel", w = 420, h = 300, label = ""}
-- The well behind an entry field.
image{file = dir .. "field.png", shape = "plain", w = 260, h = 24, label = "", colour = {50, 60, 80}}

button_pictures(dir .. "button", 96, 32, "", widget_button)
-- White where the button may be clicked; its clear corners read as black.
image{file = dir .. "button_mask.png", shape = "button", w = 96, h = 32, label = "", colour = {255, 255, 255}}

-- Marks of toggles and radio buttons: off, on, and both under the pointer.
image{file = dir .. "mark_off.png", shape = "token", w = 20, h = 20, label = "", colour = {150, 150, 150}}
image{file = dir .. "mark_on.png", shape = "token", w = 20, h = 20, label = "", colour = {60, 170, 80}}
image{file = dir .. "mark_off_hover.png", shape = "token", w = 20, h = 20, label = "", colour = {190, 190, 190}}
image{file = dir .. "mark_on_hover.png", shape = "token", w = 20, h = 20, label = "", colour = {100, 210, 120}}

image{file = dir .. "rail_top.png", shape = "plain", w = 8, h = 6, label = "", colour = {40, 50, 70}}
image{file = dir .. "rail_mid.png", shape = "plain", w = 8, h = 8, label = "", colour = {60, 70, 90}}
image{file = dir .. "rail_bot.png", shape = "plain", w = 8, h = 6, label = "", colour = {40, 50, 70}}
image{file = dir .. "thumb.png", shape = "token", w = 20, h = 20, label = ""}
image{file = dir .. "thumb_hover.png", shape = "token", w = 20, h = 20, label = "", colour = {240, 210, 90}}
