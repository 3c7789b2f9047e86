-- The level's heads-up panels: the budget display with its bars, coin,
-- pay-day frame and seal frame; the objective marks; the mini-shop; the
-- burglar's eight pictures; the processing panel and the wood-processing
-- game.
local dir = "ui/headsup/gfx/"

-- Budget. A picture window takes its picture's size, so each board is made
-- at the size its panel lays out. The bars are white so that the panel's
-- tint shows as it is; each ends clear of the seal's place.
image{file = dir .. "budget.png", shape = "panel", w = 440, h = 68, label = ""}
-- The seal's place: a round socket sunk in the board with the seal's crown
-- pressed faintly in it, waiting for the seal.
image{file = dir .. "seal_place.png", w = 64, h = 64, draw = function(c, w, h)
  local x, y, r = w / 2, h / 2, w * 0.44
  c:ellipse(x, y, r + 2)
  c:fill({linear = {0, y - r, 0, y + r}, stops = {{0, {50, 60, 78}}, {1, {150, 166, 190}}}})
  c:ellipse(x, y, r - 1)
  c:fill({radial = {x, y + r * 0.3, r * 1.2}, stops = {{0, {88, 102, 126}}, {1, {46, 56, 72}}}})
  c:ellipse(x, y, r * 0.66)
  c:stroke({120, 134, 160}, 1.2, {dash = {3, 3}})
  c:poly{x - r * 0.36, y + r * 0.22, x - r * 0.42, y - r * 0.24, x - r * 0.18, y - r * 0.02, x, y - r * 0.34,
         x + r * 0.18, y - r * 0.02, x + r * 0.42, y - r * 0.24, x + r * 0.36, y + r * 0.22}
  c:fill({110, 124, 150}, {66, 78, 98}, 1)
end}
-- Beside each bar what it measures: an hourglass for the time left in the
-- level, a page of the calendar for the month running to its pay day.
image{file = dir .. "time.png", w = 16, h = 16, draw = function(c, w, h)
  c:poly{3, 2, 13, 2, 8.6, 8, 13, 14, 3, 14, 7.4, 8}
  c:fill(alpha("glass_light", 0.7), "iron", 1)
  c:poly{5, 4, 11, 4, 8, 7.4}
  c:fill("sand")
  c:poly{4.6, 13, 11.4, 13, 8, 10.4}
  c:fill("sand")
  for _, y in ipairs({1.5, 14.5}) do
    c:rect(2, y - 1.2, 12, 2.4, 1)
    c:fill("wood", shade("wood", 0.5), 0.6)
  end
end}
image{file = dir .. "month.png", w = 16, h = 16, draw = function(c, w, h)
  c:rect(1.5, 2.5, 13, 12.5, 1.5)
  c:fill("cloth_white", "iron", 1)
  c:rect(1.5, 2.5, 13, 4, 1.5)
  c:fill("flag_red", "iron", 1)
  for _, x in ipairs({5, 11}) do
    c:rect(x - 0.8, 0.8, 1.6, 3.4)
    c:fill("iron")
  end
  for row = 0, 2 do
    for k = 0, 3 do
      c:rect(3.2 + k * 2.6, 8 + row * 2.2, 1.5, 1.3)
      c:fill((row == 2 and k == 3) and "gold" or {120, 120, 130})
    end
  end
end}
image{file = dir .. "bar.png", shape = "plain", w = 124, h = 8, colour = {255, 255, 255}}
image{file = dir .. "bar_back.png", shape = "plain", w = 128, h = 12, colour = {40, 40, 40}}
image{file = dir .. "coin_down.png", shape = "token", w = 24, h = 12, label = ""}
image{file = dir .. "coin_front.png", shape = "token", w = 24, h = 24, label = "$"}
image{file = dir .. "coin_up.png", shape = "token", w = 12, h = 24, label = ""}
image{file = dir .. "payday_frame.png", shape = "panel", w = 210, h = 22, label = ""}
image{file = dir .. "payday_glow.png", shape = "plain", w = 210, h = 22, colour = {255, 230, 120, 160}}
image{file = dir .. "wages_frame.png", shape = "panel", w = 210, h = 22, colour = "alert"}
image{file = dir .. "royalseal_frame.png", shape = "panel", w = 220, h = 22, colour = "royal"}

-- Objectives.
image{file = dir .. "objectives.png", shape = "panel", w = 272, h = 68, label = ""}
-- Boxes smaller than a line's pitch, so that two unchecked ones one above
-- the other stay two boxes.
image{file = dir .. "checked.png", shape = "token", w = 12, h = 12, label = "v", colour = "button"}
image{file = dir .. "unchecked.png", shape = "plain", w = 12, h = 12}
image{file = dir .. "coin.png", shape = "token", w = 14, h = 14, label = "$"}
image{file = dir .. "notice.png", shape = "panel", w = 170, h = 18, colour = "royal"}

-- The bottom strip's board under the counters and the sawmill, the
-- warehouse's own board over it, the mini-shop and the counters' plate.
image{file = dir .. "strip.png", shape = "panel", w = 322, h = 120, label = ""}
image{file = dir .. "warehouse.png", shape = "panel", w = 322, h = 120, label = "", colour = {110, 96, 80}}
image{file = dir .. "shop.png", shape = "panel", w = 84, h = 136, label = ""}
-- A button's pictures are drawn at their own size: the shop's packs and the
-- processing panel's build button have their own, without a caption (the
-- buttons write theirs).
button_pictures(dir .. "pack", 44, 56, "")
image{file = dir .. "pack_notuse.png", shape = "plain", w = 44, h = 56, colour = {60, 60, 60, 160}}
image{file = dir .. "counter.png", shape = "plain", w = 56, h = 70, colour = {70, 84, 104}}

-- The burglar: climbing, looking left and right, grabbing, running off.
-- Each pose: how far he leans, strides and reaches. He is as tall as the
-- strip's foot under the counters' stock, where he stands.
local burglar = {coat = "burglar", legs = {36, 36, 44}, hat = "cap", hatcolour = {30, 30, 34}}
local poses = {{-6, 0.2, 1}, {0, 0, 0}, {4, 0.1, 0.8}, {0, 0.2, 1}, {0, 0, 0.5}, {-4, 0.3, 0.2}, {8, 1, 0},
               {80, 0.3, 0}}
for i, pose in ipairs(poses) do
  image{file = string.format("%sburglar_frame%02d.png", dir, i), w = 48, h = 42, draw = function(c, w, h)
    -- Down, he lies along the picture's foot.
    local down = pose[1] > 45
    c:translate(down and w * 0.1 or w / 2, h - 2)
    c:rotate(pose[1])
    figure(c, 0, 0, down and w * 0.75 or 38, burglar, pose[2], pose[3])
  end}
end

-- Processing panel.
-- The builders it needs, one, two and three of them side by side.
for i = 0, 2 do
  image{file = string.format("%sbuilder%02d.png", dir, i), w = 28, h = 40, draw = function(c, w, h)
    for k = i, 0, -1 do
      figure(c, w * 0.5 + (k - i / 2) * 6, h - 2 - k * 2, h * (0.9 - k * 0.1), workers.buil, 0.1)
    end
  end}
end
image{file = dir .. "disabled.png", shape = "plain", w = 96, h = 96, colour = {60, 60, 60, 160}}
button_pictures(dir .. "build", 100, 36, "")
image{file = dir .. "build_notuse.png", shape = "plain", w = 100, h = 36, colour = {60, 60, 60, 160}}
-- The planks it has made, beside their count.
image{file = dir .. "stock_planks.png", w = 20, h = 20, draw = material_picture("planks")}
-- The label over a finished sawmill with no planks; the layout writes on it.
image{file = dir .. "start.png", w = 100, h = 32, draw = function(c, w, h)
  c:rect(1, 1, w - 2, h - 2, 5)
  c:fill({linear = {0, 0, 0, h}, stops = {{0, {246, 234, 196}}, {1, {222, 204, 160}}}}, {120, 96, 60}, 1.2)
end}
image{file = dir .. "progress.png", shape = "plain", w = 90, h = 8, colour = "button"}
image{file = dir .. "progress_back.png", shape = "plain", w = 90, h = 8, colour = {40, 40, 40}}

-- Wood-processing game: a workbench with a log on it and a hand saw. The
-- words over the pictures are the layout's texts; the pictures only carry
-- them: a board for the bench, signs for what to do and for a miss.
image{file = dir .. "wood_board.png", w = 240, h = 140, draw = function(c, w, h)
  c:rect(1, 1, w - 2, h - 2, 6)
  c:fill({linear = {0, 0, 0, h}, stops = {{0, {104, 122, 148}}, {1, {78, 94, 118}}}}, {44, 54, 70}, 2)
  -- The bench top the log lies on and its two legs.
  c:rect(8, 118, w - 16, 8, 2)
  c:fill(lit("wood_light", 8, w - 8, 1.05, 0.8), shade("wood", 0.5), 1)
  for _, x in ipairs({20, w - 32}) do
    c:rect(x, 126, 12, h - 128)
    c:fill(shade("wood", 0.8), shade("wood", 0.45), 1)
  end
end}

-- A sign across the top of the bench; a mouse beside its words shows the
-- hand's part: the left button held down (press and hold), let up
-- (release), crossed (a miss).
local function mouse(c, x, y, held)
  c:rect(x, y, 16, 24, 8)
  c:fill("cloth_white", "iron", 1.2)
  c:move(x + 8, y)
  c:line(x + 8, y + 10)
  c:move(x, y + 10)
  c:line(x + 16, y + 10)
  c:stroke("iron", 1)
  c:rect(x + 1, y + 1, 7, 9, 3)
  c:fill(held and "flag_red" or "cloth_white")
  -- Held: an arrow pressing down on the button; let go: an arrow lifting.
  local ax, top, bottom = x - 7, y + 2, y + 14
  c:move(ax, held and top or bottom)
  c:line(ax, held and bottom or top)
  c:stroke("iron", 1.6)
  local tip = held and bottom + 2 or top - 2
  local back = held and tip - 5 or tip + 5
  c:poly{ax - 3.5, back, ax + 3.5, back, ax, tip}
  c:fill("iron")
end
local function sign(colour, draw)
  return function(c, w, h)
    c:rect(1, 1, w - 2, h - 2, 5)
    c:fill({linear = {0, 0, 0, h}, stops = {{0, shade(colour, 1.15)}, {1, shade(colour, 0.85)}}},
           shade(colour, 0.45), 1.5)
    draw(c, w, h)
  end
end
image{file = dir .. "wood_click.png", w = 224, h = 34, draw = sign({238, 222, 176}, function(c, w, h)
  mouse(c, 16, 5, true)
end)}
image{file = dir .. "wood_release.png", w = 224, h = 34, draw = sign({170, 216, 150}, function(c, w, h)
  mouse(c, 16, 5, false)
end)}
image{file = dir .. "wood_miss.png", w = 224, h = 34, draw = sign({236, 170, 150}, function(c, w, h)
  mouse(c, 16, 5, false)
  c:move(6, 6)
  c:line(28, 28)
  c:move(28, 6)
  c:line(6, 28)
  c:stroke("alert", 2.5, {cap = "round"})
end)}
-- Not enough wood: the wood's picture with a red bar through it.
image{file = dir .. "wood_alert.png", w = 224, h = 34, draw = sign({236, 170, 150}, function(c, w, h)
  materials.wood(c, 4, 2, 30, 30)
  c:move(6, 30)
  c:line(32, 4)
  c:stroke("alert", 2.5, {cap = "round"})
end)}

-- The hand saw: a toothed steel blade and a wooden grip at its right end.
image{file = dir .. "saw.png", w = 60, h = 24, draw = function(c, w, h)
  local blade = {2, 8, 44, 4, 44, 21, 2, 21}
  c:poly(blade)
  c:fill({linear = {0, 4, 0, 21}, stops = {{0, "iron_white"}, {1, {150, 156, 166}}}}, {90, 96, 106}, 1)
  for x = 3, 42, 4 do
    c:poly{x, 21, x + 4, 21, x + 2, 24}
    c:fill({120, 126, 136})
  end
  c:rect(42, 2, 16, 20, 5)
  c:fill(lit("wood", 42, 58, 1.2, 0.7), shade("wood", 0.45), 1)
  c:rect(47, 8, 7, 8, 3)
  c:fill({78, 94, 118})
end}
image{file = dir .. "saw_shadow.png", w = 60, h = 8, draw = function(c, w, h)
  c:ellipse(w / 2, h / 2, w / 2 - 2, h / 2 - 1)
  c:fill({0, 0, 0, 70})
end}
-- The log and what the saw makes of it, as long as the game slides them
-- less the bench's edge: the log with its bark, the cut running in from its
-- right end, then the two boards it opens into, lying together so that they
-- hide the next log sliding under them.
local function log(c, w, h, cut)
  c:rect(1, 2, w - 2, h - 4, 4)
  c:fill({linear = {0, 2, 0, h - 2}, stops = {{0, shade("wood", 1.15)}, {1, shade("wood", 0.65)}}},
         shade("wood", 0.4), 1)
  for k = 0, 3 do
    c:move(8 + k * 24, 6 + math.mod(k, 2) * 8)
    c:line(24 + k * 24, 6 + math.mod(k, 2) * 8)
    c:stroke(shade("wood", 0.55), 1)
  end
  c:ellipse(w - 6, h / 2, 5, h / 2 - 2)
  c:fill({radial = {w - 6, h / 2, h / 2}, stops = {{0, "wood_light"}, {1, "hay"}}}, shade("wood", 0.45), 1)
  if cut > 0 then
    c:move(w - 1, h / 2)
    c:line(w - 1 - (w - 2) * cut, h / 2)
    c:stroke("wood_dark", 1.6)
  end
end
for i, cut in ipairs({0, 0.3, 0.65}) do
  image{file = string.format("%splank%02d.png", dir, i - 1), w = 108, h = 24, draw = function(c, w, h)
    log(c, w, h, cut)
  end}
end
image{file = dir .. "plank03.png", w = 108, h = 24, draw = function(c, w, h)
  for k = 0, 1 do
    local y = 2 + k * 10
    c:rect(1, y, w - 2, 10, 1)
    c:fill(lit("wood_light", 0, w, 1.1, 0.8), shade("wood", 0.5), 1)
    c:move(6, y + 5)
    c:line(w - 8, y + 5)
    c:stroke(alpha("wood", 0.5), 0.8)
  end
end}
-- Sawdust under the cut: a little, more, a heap.
for i = 0, 2 do
  image{file = string.format("%sshavings%02d.png", dir, i), w = 24, h = 16, draw = function(c, w, h)
    local g = random(7 + i)
    for k = 1, 4 + i * 6 do
      c:ellipse(w / 2 + (g() - 0.5) * (6 + i * 7), h - 2 - g() * (2 + i * 3), 1.2 + g())
      c:fill(math.mod(k, 2) == 0 and "wood_light" or "hay")
    end
  end}
end
-- The arrows: the left one points down to the saw to press on, the right
-- one down to the sawmill that takes the planks.
image{file = dir .. "arrow_left.png", w = 24, h = 24, way = "left_down", shape = "pointer"}
image{file = dir .. "arrow_right.png", w = 24, h = 24, way = "right_down", shape = "pointer"}
