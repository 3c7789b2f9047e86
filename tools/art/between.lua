-- Between levels: the estate map (its meadow, the 35 chateau parts with
-- their outlines and seals, the nobles and their glow, the arrows, the
-- rockets and the level popup), the reward screen's chateau pictures and
-- the story player's frame.
local gfx = "ui/metastructure/gfx/"
image{file = gfx .. "background.png", shape = "tile", w = 800, h = 600, label = ""}
image{file = gfx .. "chateau_base.png", shape = "plain", w = 560, h = 330, label = "", colour = {170, 200, 130}}
for i = 1, 35 do
  image{file = string.format(gfx .. "part%.2d.png", i), shape = "structure", w = 64, h = 48,
        label = tostring(i), colour = "stone"}
end
image{file = gfx .. "outline.png", shape = "plain", w = 64, h = 48, label = "?", colour = {230, 230, 230, 110}}
image{file = gfx .. "seal.png", shape = "token", w = 20, h = 20, label = "", colour = "royal"}
for i = 1, 7 do
  image{file = string.format(gfx .. "noble%.2d.png", i), shape = "noble", w = 40, h = 56, label = tostring(i)}
end
image{file = gfx .. "noble_glow.png", shape = "token", w = 48, h = 64, label = "", colour = {250, 230, 120, 140}}
image{file = gfx .. "arrow_up.png", shape = "token", w = 24, h = 32, label = "^", colour = "alert"}
image{file = gfx .. "arrow_upright.png", shape = "token", w = 32, h = 32, label = "/", colour = "alert"}
image{file = gfx .. "rocket_blue.png", shape = "token", w = 10, h = 24, label = "", colour = "fire_blue"}
image{file = gfx .. "rocket_red.png", shape = "token", w = 10, h = 24, label = "", colour = "fire_red"}
image{file = gfx .. "levelinfo.png", shape = "panel", w = 240, h = 120, label = ""}
for _, side in ipairs({"left", "up", "right", "down"}) do
  image{file = gfx .. "pointer_" .. side .. ".png", shape = "token", w = 20, h = 20, label = "", colour = "panel"}
end
image{file = gfx .. "career.png", shape = "panel", w = 240, h = 36, label = ""}

-- The reward screen: the chateau as the royal seals have built it (one
-- picture per seal count), the end picture and the seal badge.
local reward = "ui/metareward/gfx/"
for i = 0, 35 do
  image{file = string.format(reward .. "chateau%.2d.png", i), shape = "structure", w = 420, h = 300,
        label = string.format("%d seals", i), colour = {120 + i * 3, 140, 160}}
end
image{file = reward .. "sky.png", shape = "plain", w = 800, h = 600, label = "", colour = "sky"}
image{file = reward .. "preview.png", shape = "panel", w = 200, h = 140, label = "next"}
image{file = reward .. "fin.png", shape = "panel", w = 420, h = 300, label = "Fin", colour = "royal"}
image{file = reward .. "seal.png", shape = "token", w = 64, h = 64, label = "seal", colour = "royal"}

-- The story player: the frame under a narrated picture and its buttons.
local story = "ui/story/gfx/"
image{file = story .. "frame.png", shape = "panel", w = 800, h = 170, label = ""}

-- The story's picture band (800 x 300): a room for the dialogues, and sky,
-- drifting clouds, hills and the estate for the narrated pictures; the
-- characters stand on the band's bottom edge.
local band = "story/bands/"
image{file = band .. "room.png", shape = "panel", w = 800, h = 300, label = "", colour = {120, 90, 70}}
image{file = band .. "window_light.png", shape = "plain", w = 160, h = 120, label = "", colour = {250, 230, 160, 120}}
image{file = band .. "sky.png", shape = "plain", w = 800, h = 300, label = "", colour = "sky"}
image{file = band .. "clouds.png", shape = "plain", w = 800, h = 60, label = "", colour = {240, 242, 250, 150}}
image{file = band .. "hills.png", shape = "tile", w = 800, h = 140, label = ""}
image{file = band .. "estate.png", shape = "structure", w = 800, h = 300, label = "The estate", colour = "stone"}
image{file = band .. "birds.png", shape = "plain", w = 800, h = 80, label = "v  v   v", colour = {200, 215, 240, 60}}
local people = "story/characters/"
image{file = people .. "steward_calm.png", shape = "worker", w = 200, h = 280, label = "Steward"}
image{file = people .. "steward_glad.png", shape = "worker", w = 200, h = 280, label = "Steward!", colour = {80, 140, 230}}
image{file = people .. "noble_calm.png", shape = "noble", w = 200, h = 280, label = "Noble"}
image{file = people .. "noble_glad.png", shape = "noble", w = 200, h = 280, label = "Noble!", colour = {160, 90, 190}}
image{file = people .. "queen_calm.png", shape = "noble", w = 200, h = 280, label = "Queen", colour = "royal"}
