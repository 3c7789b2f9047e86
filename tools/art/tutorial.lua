-- The tutorial and tip panels: the two characters, the speech background,
-- the Skip button, the eight pictures of a pointing arrow, the reward
-- picture of the chateau part and the money notice.
local dir = "ui/tutorial/gfx/"

image{file = dir .. "character00.png", w = 72, h = 104, draw = portrait(people.steward)}
image{file = dir .. "character01.png", w = 72, h = 104, draw = portrait(people.lady)}
image{file = dir .. "speech.png", shape = "panel", w = 280, h = 96, label = "", colour = {244, 232, 200}}
button_pictures(dir .. "skip", 72, 22, "Skip")
image{file = dir .. "reward.png", w = 140, h = 120, draw = function(c, w, h)
  chateau_front(c, w / 2, h - 4, w - 8, 1)
end}
-- The notice's words are the game's, as long as the shortfall makes them.
image{file = dir .. "tipmoney.png", shape = "panel", w = 240, h = 22, label = "", colour = "royal"}

-- The arrow's pictures, named by the way they point; each tip touches the
-- middle of the picture's side, or its corner, on that way.
for _, way in ipairs({"Up", "Right_Up", "Right", "Right_Down", "Down", "Left_Down", "Left", "Left_Up"}) do
  image{file = dir .. "arrow_" .. string.lower(way) .. ".png", shape = "pointer", w = 40, h = 40,
        way = string.lower(way)}
end
