-- The friend feed's board and the social buttons, in the widgets' look.
local dir = "facebook/common/"
image{file = dir .. "feed_panel.png", shape = "panel", w = 165, h = 340, label = ""}
button_pictures(dir .. "button", 149, 32, "", widget_button)
