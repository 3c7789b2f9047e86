-- The end of a level and the level's events: the result papyrus and its
-- roll and the rule above the total, the raindrop.
image{file = "ui/level/gfx/papyrus_long.png", shape = "panel", w = 360, h = 380, label = "", colour = {220, 200, 150}}
image{file = "ui/level/gfx/papyrus_rule.png", shape = "plain", w = 320, h = 3, colour = {51, 38, 25}}
image{file = "ui/level/gfx/papyrus_roll.png", shape = "panel", w = 360, h = 48, label = "", colour = {200, 178, 126}}
image{file = "ui/level/gfx/raindrop.png", shape = "plain", w = 2, h = 18, colour = {200, 215, 235}}
