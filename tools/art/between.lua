-- Between levels: the estate map (its meadow, the 35 chateau parts with
-- their outlines and seals, the nobles and their glow, the arrows, the
-- rockets and the level popup), the reward screen's chateau pictures and
-- the story player's frame.
local gfx = "ui/metastructure/gfx/"
image{file = gfx .. "background.png", w = 800, h = 600, draw = estate_scene{horizon = 0.3, house = false}}
image{file = gfx .. "chateau_base.png", shape = "plain", w = 560, h = 330, label = "", colour = {170, 200, 130}}
-- The chateau's parts: wings of wall and window, towers and roofs in turn.
for i = 1, 35 do
  image{file = string.format(gfx .. "part%.2d.png", i), w = 64, h = 48, draw = function(c, w, h)
    local kind = math.mod(i, 3)
    if kind == 0 then
      tower(c, w / 2, h - 1, w * 0.4, h * 0.5, "stone_light", "slate")
    else
      wall(c, 4, h * 0.4, w - 8, h * 0.6 - 1, "stone_light")
      windows(c, 6, h * 0.45, w - 12, h * 0.5, 3 + kind, 1, "glass")
      mansard(c, 2, h * 0.4, w - 4, h * 0.3, kind == 1 and "slate" or "roof_red")
    end
  end}
end
-- A part's ground before it is built: a patch of bare earth staked out,
-- and the padlock over the parts of levels not open yet.
image{file = gfx .. "plot.png", w = 64, h = 48, draw = function(c, w, h)
  c:ellipse(w / 2, h * 0.72, w * 0.46, h * 0.24)
  c:fill({linear = {0, h * 0.5, 0, h}, stops = {{0, {150, 120, 84}}, {1, {120, 94, 64}}}}, {96, 74, 50}, 1)
  for _, x in ipairs({0.1, 0.9}) do
    c:rect(w * x - 1.5, h * 0.5, 3, h * 0.3)
    c:fill({200, 180, 140}, {96, 74, 50}, 0.8)
  end
end}
image{file = gfx .. "lock.png", w = 20, h = 20, draw = function(c, w, h)
  c:arc(w / 2, h * 0.45, w * 0.25, 180, 360)
  c:stroke({90, 90, 100}, 2.5)
  c:rect(w * 0.18, h * 0.42, w * 0.64, h * 0.5, 2)
  c:fill({linear = {0, h * 0.42, 0, h}, stops = {{0, {230, 190, 80}}, {1, {170, 130, 40}}}}, {110, 80, 30}, 1)
  c:ellipse(w / 2, h * 0.64, w * 0.07)
  c:fill({70, 50, 20})
end}
image{file = gfx .. "outline.png", shape = "plain", w = 64, h = 48, label = "?", colour = {230, 230, 230, 110}}
image{file = gfx .. "seal.png", shape = "token", w = 20, h = 20, label = "", colour = "royal"}
-- The seven nobles of the map, each in a coat of its own.
local coats = {{128, 60, 160}, {52, 104, 200}, {196, 60, 60}, {60, 140, 90}, {200, 150, 50}, {90, 90, 110},
               {200, 90, 130}}
for i = 1, 7 do
  local look = {coat = coats[i], hat = math.mod(i, 2) == 0 and "crown" or "tricorne", hatcolour = "gold",
                gown = math.mod(i, 3) == 0}
  image{file = string.format(gfx .. "noble%.2d.png", i), w = 40, h = 56, draw = function(c, w, h)
    figure(c, w / 2, h - 2, h * 0.9, look, 0.1)
  end}
end
-- The glow where the next noble will stand (4 pixels out from the noble's
-- picture on each side): warm light and, faint in it, the noble to come.
image{file = gfx .. "noble_glow.png", w = 48, h = 64, draw = function(c, w, h)
  c:ellipse(w / 2, h / 2, w / 2, h / 2)
  c:fill({radial = {w / 2, h * 0.55, h / 2}, stops = {{0, {255, 244, 190, 210}}, {0.55, {250, 222, 120, 110}},
                                                     {1, {250, 222, 120, 0}}}})
  local pale = {255, 250, 228}
  c:layer()
  figure(c, w / 2, h - 6, 50, {coat = pale, legs = pale, skin = pale, hat = "tricorne", hatcolour = pale}, 0.1)
  c:merge(0.5)
end}
-- The arrows that bounce towards the next part: straight up at the part in
-- the middle, up and to the right at the others. The straight one bounces
-- down from the middle of its part's outline to the label under it, so it
-- is short enough to stop above the label.
image{file = gfx .. "arrow_up.png", shape = "pointer", way = "up", w = 20, h = 20, colour = "alert"}
image{file = gfx .. "arrow_upright.png", shape = "pointer", way = "right_up", w = 32, h = 32, colour = "alert"}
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
  image{file = string.format(reward .. "chateau%.2d.png", i), w = 420, h = 300, draw = function(c, w, h)
    -- The house grows with the seals: more of it stands, under its
    -- scaffolding until the last.
    c:ellipse(w / 2, h - 20, w * 0.48, 22)
    c:fill({100, 160, 72})
    c:save()
    local shown = (i + 1) / 36
    c:rect(0, h - 20 - (h - 20) * shown, w, h)
    c:clip()
    chateau_front(c, w / 2, h - 20, w * 0.8, 1)
    c:restore()
  end}
end
image{file = reward .. "sky.png", shape = "plain", w = 800, h = 600, label = "", colour = "sky"}
-- The part of the chateau still to come, which the screen shows faintly
-- beside the one just built: its outline against the sky, dark, with its
-- windows lit.
image{file = reward .. "preview.png", w = 200, h = 140, draw = function(c, w, h)
  local ink, lamp = {28, 36, 72}, {250, 236, 170}
  local l, r, b = w * 0.06, w * 0.94, h - 6
  local tw = (r - l) * 0.15
  local eave = b - h * 0.42
  c:rect(l + tw * 0.6, eave, r - l - tw * 1.2, b - eave)
  c:fill(ink)
  c:poly{l + tw * 0.5, eave, l + tw * 1.1, eave - h * 0.14, r - tw * 1.1, eave - h * 0.14, r - tw * 0.5, eave}
  c:fill(ink)
  c:rect(w / 2 - w * 0.09, eave - h * 0.13, w * 0.18, b - eave + h * 0.13)
  c:fill(ink)
  c:poly{w / 2 - w * 0.11, eave - h * 0.13, w / 2, eave - h * 0.26, w / 2 + w * 0.11, eave - h * 0.13}
  c:fill(ink)
  for _, x in ipairs({l + tw / 2, r - tw / 2}) do
    local top = b - h * 0.62
    c:rect(x - tw / 2, top, tw, b - top)
    c:fill(ink)
    c:poly{x - tw * 0.62, top, x, top - h * 0.24, x + tw * 0.62, top}
    c:fill(ink)
    c:move(x, top - h * 0.24)
    c:line(x, top - h * 0.34)
    c:stroke(ink, 1.5)
    c:poly{x, top - h * 0.34, x + tw * 0.45, top - h * 0.31, x, top - h * 0.28}
    c:fill(ink)
  end
  for row = 0, 1 do
    for k = 0, 7 do
      if k ~= 3 and k ~= 4 then
        c:rect(l + tw * 0.9 + k * (r - l - tw * 1.8) / 8 + 3, eave + 8 + row * h * 0.17, 5, 9)
        c:fill(lamp)
      end
    end
  end
  c:rect(w / 2 - 5, b - 18, 10, 18)
  c:fill(lamp)
end}
-- The finale's end picture: a gilt frame with bunting, hung over the
-- chateau the player built, which shows through it whole.
image{file = reward .. "fin.png", w = 420, h = 300, draw = function(c, w, h)
  local gold, dark = {212, 170, 60}, {120, 88, 24}
  c:rect(5, 5, w - 10, h - 10, 6)
  c:stroke(gold, 10)
  c:rect(5, 5, w - 10, h - 10, 6)
  c:stroke(dark, 1.5)
  for _, x in ipairs({10, w - 10}) do
    for _, y in ipairs({10, h - 10}) do
      rose(c, x, y, 9)
    end
  end
  local flags = {"flag_red", "flag_blue", "royal", "leaf"}
  for k = 0, 13 do
    local x = 26 + k * (w - 52) / 14
    local sag = 10 * math.sin(math.pi * (k + 0.5) / 14)
    c:poly{x, 12 + sag, x + 24, 12 + sag, x + 12, 34 + sag}
    c:fill(flags[math.mod(k, 4) + 1], shade(flags[math.mod(k, 4) + 1], 0.5), 1)
  end
end}
image{file = reward .. "seal.png", w = 64, h = 64, draw = function(c, w, h) seal(c, w / 2, h / 2, w * 0.44) end}

-- The story player: the frame under a narrated picture and its buttons.
local story = "ui/story/gfx/"
image{file = story .. "frame.png", shape = "panel", w = 800, h = 170, label = ""}

-- The story's picture band (800 x 300): a room for the dialogues, and sky,
-- drifting clouds, hills and the estate for the narrated pictures; the
-- characters stand on the band's bottom edge.
local band = "story/bands/"
image{file = band .. "room.png", shape = "panel", w = 800, h = 300, label = "", colour = {120, 90, 70}}
image{file = band .. "window_light.png", shape = "plain", w = 160, h = 120, label = "", colour = {250, 230, 160, 120}}
image{file = band .. "sky.png", w = 800, h = 300, draw = function(c, w, h) sky(c, 0, 0, w, h, "sky", 21) end}
-- Clouds drifting across the band's sky, soft white on clear.
image{file = band .. "clouds.png", w = 800, h = 60, draw = function(c, w, h)
  local g = random(41)
  for k = 1, 7 do
    local cx, cy, r = (k - 0.5) * w / 7 + g(-30, 30), h * (0.4 + 0.2 * g()), 10 + g() * 8
    for p = -2, 2 do
      c:ellipse(cx + p * r * 0.7, cy - (2 - math.abs(p)) * r * 0.25, r * (1 - math.abs(p) * 0.18), r * 0.55)
      c:fill(alpha("cloth_white", 0.8))
    end
  end
end}
image{file = band .. "hills.png", w = 800, h = 140, draw = function(c, w, h)
  hills(c, w, 40, h, {120, 160, 110}, 23)
  hills(c, w, 70, h, {100, 160, 80}, 29)
end}
-- The old estate on its hill, as the steward first finds it: a grey manor
-- gone to ruin, its roof holed, its windows dark, ivy up its walls, a dead
-- tree and brambles about it.
image{file = band .. "oldestate.png", w = 800, h = 200, draw = function(c, w, h)
  hills(c, w, 100, h, {120, 160, 110}, 23)
  local cx, base = w / 2, h * 0.56
  c:move(w * 0.2, h)
  c:curve(w * 0.34, base - 22, w * 0.66, base - 22, w * 0.8, h)
  c:close()
  c:fill(toplit({104, 134, 78}, base - 14, h, 1.1, 0.8))
  local old, roof = {150, 142, 128}, {92, 84, 80}
  tower(c, cx - 70, base, 22, 64, old, roof)
  wall(c, cx - 60, base - 46, 120, 46, old)
  -- Its windows dark and empty, two boarded up.
  for row = 0, 1 do
    for k = 0, 5 do
      local x, y = cx - 54 + k * 19, base - 40 + row * 19
      c:rect(x, y, 9, 12)
      c:fill({34, 32, 36}, shade(old, 0.5), 0.8)
      if (row + k) == 2 or (row == 1 and k == 4) then
        c:move(x - 1, y + 2)
        c:line(x + 10, y + 9)
        c:stroke("wood_grey", 2)
      end
    end
  end
  door(c, cx - 7, base - 20, 14, 20, "wood_dark")
  hip(c, cx - 64, base - 46, 128, 20, roof)
  -- The holes in the roof, its rafters showing.
  c:poly{cx + 10, base - 60, cx + 22, base - 64, cx + 34, base - 58, cx + 30, base - 48, cx + 14, base - 49}
  c:fill({36, 30, 28})
  for k = 0, 2 do
    c:move(cx + 13 + k * 7, base - 48)
    c:line(cx + 16 + k * 7, base - 62)
    c:stroke("wood_dark", 1.5)
  end
  -- Ivy over the walls and the tower.
  local g = random(31)
  for k = 1, 26 do
    local x, y = cx - 80 + g() * 50, base - 4 - g() * 58
    if k > 14 then
      x, y = cx + 28 + g() * 34, base - 2 - g() * 40
    end
    c:ellipse(x, y, 2.5 + g() * 2)
    c:fill(shade("hedge", 0.8 + g() * 0.4))
  end
  -- A dead tree beside the house.
  local tx, ty = cx + 92, base + 4
  c:move(tx, ty)
  c:line(tx + 2, ty - 40)
  c:stroke("wood_dark", 3)
  for _, b in ipairs({{-14, -54, -30}, {14, -50, -26}, {-8, -36, -20}, {12, -32, -18}}) do
    c:move(tx + 1, ty + b[3])
    c:line(tx + b[1], ty + b[2])
    c:stroke("wood_dark", 1.5)
  end
  -- Brambles grown up against the walls.
  for k = 0, 8 do
    bush(c, cx - 86 + k * 20 + g(-5, 5), base + g(0, 4), 4 + g() * 6, {78, 100, 54}, k)
  end
  hills(c, w, 150, h, {100, 160, 80}, 29)
end}
image{file = band .. "estate.png", w = 800, h = 300, draw = estate_scene{horizon = 0.6}}
-- A few birds flying across the band's sky.
image{file = band .. "birds.png", w = 800, h = 80, draw = function(c, w, h)
  for k, p in ipairs({{120, 30}, {150, 42}, {178, 26}, {420, 50}, {446, 38}, {640, 22}}) do
    bird(c, p[1], p[2], k, {60, 60, 80})
  end
end}
local characters = "story/characters/"
image{file = characters .. "steward_calm.png", w = 200, h = 280, draw = portrait(people.steward, true)}
image{file = characters .. "steward_glad.png", w = 200, h = 280, draw = portrait(people.steward)}
image{file = characters .. "noble_calm.png", w = 200, h = 280, draw = portrait(people.noble, true)}
image{file = characters .. "noble_glad.png", w = 200, h = 280, draw = portrait(people.noble)}
image{file = characters .. "queen_calm.png", w = 200, h = 280, draw = portrait(people.queen)}
