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
image{file = dir .. "payday_frame.png", shape = "panel", w = 140, h = 22, label = ""}
image{file = dir .. "payday_glow.png", shape = "plain", w = 140, h = 22, colour = {255, 230, 120, 160}}
image{file = dir .. "royalseal_frame.png", shape = "panel", w = 220, h = 22, colour = "royal"}

-- Objectives.
image{file = dir .. "objectives.png", shape = "panel", w = 284, h = 68, label = ""}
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
-- Each pose: how far he leans, strides and reaches.
local burglar = {coat = "burglar", legs = {36, 36, 44}, hat = "cap", hatcolour = {30, 30, 34}}
local poses = {{-6, 0.2, 1}, {0, 0, 0}, {4, 0.1, 0.8}, {0, 0.2, 1}, {0, 0, 0.5}, {-4, 0.3, 0.2}, {8, 1, 0},
               {80, 0.3, 0}}
for i, pose in ipairs(poses) do
  image{file = string.format("%sburglar_frame%02d.png", dir, i), w = 48, h = 64, draw = function(c, w, h)
    -- Down, he lies along the picture's foot.
    local down = pose[1] > 45
    c:translate(down and w * 0.1 or w / 2, h - 4)
    c:rotate(pose[1])
    figure(c, 0, 0, down and w * 0.85 or h * 0.8, burglar, pose[2], pose[3])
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
image{file = dir .. "progress.png", shape = "plain", w = 90, h = 8, colour = "button"}
image{file = dir .. "progress_back.png", shape = "plain", w = 90, h = 8, colour = {40, 40, 40}}

-- Wood-processing game.
image{file = dir .. "wood_board.png", shape = "panel", w = 240, h = 140, label = ""}
image{file = dir .. "wood_miss.png", shape = "alert", w = 48, h = 48}
image{file = dir .. "wood_alert.png", shape = "alert", w = 64, h = 64}
image{file = dir .. "wood_click.png", shape = "token", w = 72, h = 36, label = "Click"}
image{file = dir .. "wood_release.png", shape = "token", w = 72, h = 36, label = "Release", colour = "button"}
image{file = dir .. "saw.png", shape = "plain", w = 60, h = 24, colour = {190, 190, 200}}
image{file = dir .. "saw_shadow.png", shape = "plain", w = 60, h = 8, colour = {30, 30, 30, 120}}
-- The planks are boards as long as the game slides them (a crate would
-- shrink to a square in the middle of the box).
for i = 0, 3 do
  image{file = string.format("%splank%02d.png", dir, i), shape = "plain", w = 110, h = 24,
        label = i == 0 and "Log" or (i == 3 and "Planks" or "Cut"), colour = "wood"}
end
for i = 0, 2 do
  image{file = string.format("%sshavings%02d.png", dir, i), shape = "token", w = 24, h = 16, label = "", colour = "wood"}
end
image{file = dir .. "arrow_right.png", shape = "token", w = 24, h = 24, label = ">"}
image{file = dir .. "arrow_left.png", shape = "token", w = 24, h = 24, label = "<"}
