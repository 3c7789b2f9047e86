-- The level view's own pictures: the dot of the dotted outlines (drawn in
-- the colour of the entity kind, so white), the cross over a blocked spot,
-- the faint tint laid over the whole map, and the structure windows' marks,
-- badges and rocket stages.
local dir = "ui/level/gfx/"

image{file = dir .. "dot.png", shape = "plain", w = 3, h = 3, label = "", colour = {255, 255, 255}}
image{file = dir .. "cross.png", shape = "token", w = 40, h = 40, label = "X", colour = "alert"}
image{file = dir .. "filter.png", shape = "plain", w = 64, h = 64, label = "", colour = {255, 236, 200, 18}}

-- Mini display: the mark of a demolition waiting for workers, and the
-- damage picture its four hidden damage windows hold.
image{file = dir .. "demolish_mark.png", shape = "alert", w = 14, h = 14, colour = {90, 90, 90}}
image{file = dir .. "damage.png", shape = "plain", w = 32, h = 32, label = "", colour = {90, 70, 50, 160}}

-- Fireworks: the badges rising over a finished step or building, and the
-- two rockets' first stages.
-- A step built: a green shield with a tick, not a coin, for a step brings
-- no money.
image{file = dir .. "step_completed.png", w = 48, h = 48, draw = function(c, w, h)
  c:poly{6, 6, 42, 6, 42, 24, 24, 44, 6, 24}
  c:fill({linear = {0, 6, 0, 44}, stops = {{0, {110, 190, 120}}, {1, {50, 120, 70}}}}, {30, 70, 40}, 2)
  c:move(14, 23)
  c:line(21, 31)
  c:line(35, 15)
  c:stroke("cloth_white", 4, {cap = "round", join = "round"})
end}
image{file = dir .. "building_completed.png", shape = "token", w = 64, h = 64, label = "!", colour = "royal"}
image{file = dir .. "rocket_blue.png", shape = "token", w = 12, h = 24, label = "", colour = "fire_blue"}
image{file = dir .. "rocket_red.png", shape = "token", w = 12, h = 24, label = "", colour = "fire_red"}
