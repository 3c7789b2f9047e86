-- The friend feed's board and the social buttons, in the widgets' look.
local dir = "facebook/common/"
image{file = dir .. "feed_panel.png", shape = "panel", w = 165, h = 340, label = ""}
image{file = dir .. "button_normal.png", shape = "button", w = 149, h = 32, label = ""}
image{file = dir .. "button_pressed.png", shape = "button", w = 149, h = 32, label = "", pressed = true}
image{file = dir .. "button_hover.png", shape = "button", w = 149, h = 32, label = "", colour = {90, 170, 120}}
