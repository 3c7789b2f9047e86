-- The social screens' typing sounds: four short key clicks, each a little
-- different so that fast typing does not sound mechanical.
sound{file = "facebook/common/sfx_typing_01.ogg", seconds = 0.05, tones = {{2200, 1900, 0.15}}, noise = 0.6, brightness = 0.8, decay = 0.95, seed = 41}
sound{file = "facebook/common/sfx_typing_02.ogg", seconds = 0.05, tones = {{2050, 1800, 0.15}}, noise = 0.6, brightness = 0.75, decay = 0.95, seed = 42}
sound{file = "facebook/common/sfx_typing_03.ogg", seconds = 0.04, tones = {{2400, 2100, 0.15}}, noise = 0.55, brightness = 0.85, decay = 0.95, seed = 43}
sound{file = "facebook/common/sfx_typing_04.ogg", seconds = 0.06, tones = {{1900, 1700, 0.15}}, noise = 0.65, brightness = 0.7, decay = 0.95, seed = 44}

-- The friend feed's board and the social buttons, in the widgets' look.
local dir = "facebook/common/"
image{file = dir .. "feed_panel.png", shape = "panel", w = 165, h = 300, label = ""}
image{file = dir .. "button_normal.png", shape = "button", w = 149, h = 32, label = ""}
image{file = dir .. "button_pressed.png", shape = "button", w = 149, h = 32, label = "", pressed = true}
image{file = dir .. "button_hover.png", shape = "button", w = 149, h = 32, label = "", colour = {90, 170, 120}}
