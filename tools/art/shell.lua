-- The game shell: cursors, fallbacks, the interface animations loaded for
-- the whole game, the glyph fonts and the main menu.

-- Mouse cursors: the software pair is drawn on the colour key, the pair
-- laid over the screen keeps its transparency.
for _, kind in ipairs({"software", "hardware"}) do
  local keyed = kind == "software"
  image{file = "ui/cursors/gfx/cursor_" .. kind .. ".png", shape = "cursor", w = 32, h = 32, keyed = keyed}
  image{file = "ui/cursors/gfx/cursor_" .. kind .. "_click.png", shape = "cursor", w = 32, h = 32, pressed = true,
        keyed = keyed}
end

-- What a missing picture or animation is replaced with.
image{file = "debug/missinggfx.png", shape = "plain", colour = "missing", w = 64, h = 64, label = "?"}
anim{file = "debug/missinganm.anm", shape = "token", colour = "missing", w = 64, h = 64, frames = 2, label = "?"}

-- Interface animations, each drawn as what it shows; name, frames, size
-- and the draw function.
local function clockdraw(c, w, h, i, n)
  -- The hand goes round once over the frames, the time gone behind it
  -- filling the face.
  local r, line = w * 0.44, math.max(1, w / 20)
  c:ellipse(w / 2, h / 2, r)
  c:fill({radial = {w * 0.4, h * 0.4, w * 0.5}, stops = {{0, "cloth_white"}, {1, "stone_light"}}}, "gold", line * 1.5)
  local a = math.rad(360 * (i - 1) / n - 90)
  if i > 1 then
    c:move(w / 2, h / 2)
    c:arc(w / 2, h / 2, r * 0.86, -90, 360 * (i - 1) / n - 90)
    c:close()
    c:fill(alpha("royal", 0.6))
  end
  for k = 0, 3 do
    local t = math.rad(k * 90)
    c:move(w / 2 + math.cos(t) * r * 0.7, h / 2 + math.sin(t) * r * 0.7)
    c:line(w / 2 + math.cos(t) * r * 0.88, h / 2 + math.sin(t) * r * 0.88)
    c:stroke("iron", line)
  end
  c:move(w / 2, h / 2)
  c:line(w / 2 + math.cos(a) * r * 0.75, h / 2 + math.sin(a) * r * 0.75)
  c:stroke("flag_red", line * 1.5)
  c:ellipse(w / 2, h / 2, line * 1.2)
  c:fill("iron")
end

local function sandclock(c, w, h, i, n)
  -- Sand runs from the top bulb to the bottom one.
  local t = (i - 1) / (n - 1)
  local x0, x1, top, bottom, mid = w * 0.25, w * 0.75, h * 0.12, h * 0.88, h / 2
  c:poly{x0, top, x1, top, w / 2 + 2, mid, x1, bottom, x0, bottom, w / 2 - 2, mid}
  c:fill(alpha("glass_light", 0.5), "iron", 1)
  c:poly{w / 2 - (x1 - x0) / 2 * (1 - t), mid - (mid - top) * (1 - t), w / 2 + (x1 - x0) / 2 * (1 - t),
         mid - (mid - top) * (1 - t), w / 2, mid}
  c:fill("sand")
  c:poly{x0, bottom, x1, bottom, w / 2 + (x1 - x0) / 2 * (1 - t * 0.7), bottom - (bottom - mid) * t * 0.7,
         w / 2 - (x1 - x0) / 2 * (1 - t * 0.7), bottom - (bottom - mid) * t * 0.7}
  c:fill("sand")
  c:move(w / 2, mid)
  c:line(w / 2, bottom)
  c:stroke("sand", 1)
  for _, y in ipairs({top, bottom}) do
    c:rect(w * 0.18, y - 3, w * 0.64, 6, 2)
    c:fill("wood", shade("wood", 0.5), 1)
  end
end

local function hammer(c, w, h, i, n)
  -- The hammer comes down on a nail.
  c:save()
  c:translate(w * 0.7, h * 0.8)
  c:rotate(-70 + 60 * (i - 1) / (n - 1))
  c:rect(-2.5, -h * 0.6, 5, h * 0.55, 2)
  c:fill(lit("wood", -2, 2), shade("wood", 0.45), 0.8)
  c:rect(-h * 0.14, -h * 0.7, h * 0.28, h * 0.14, 2)
  c:fill(lit("iron", -h * 0.14, h * 0.14, 1.6, 0.8), shade("iron", 0.6), 0.8)
  c:restore()
  c:rect(w * 0.1, h * 0.8, w * 0.4, 5)
  c:fill("wood_light", shade("wood", 0.5), 0.8)
end

local function smokedraw(c, w, h, i, n)
  smoke(c, w / 2 - 6, h * 0.85, i, "smoke", 1.4)
end

local function rubbledraw(c, w, h, i, n)
  -- Stones tumble and settle in a heap.
  local g = random(9)
  for k = 1, 10 do
    local x, s = w * 0.2 + g() * w * 0.6, 3 + g() * 5
    local fall = math.min(1, (i + math.mod(k, 3)) / n)
    local y = h * 0.3 + (h * 0.55 + g() * h * 0.1) * fall
    c:poly{x - s, y, x - s * 0.3, y - s, x + s, y - s * 0.4, x + s * 0.7, y + s * 0.5}
    c:fill(lit("stone_grey", x - s, x + s, 1.2, 0.7), shade("stone_grey", 0.4), 0.8)
  end
  dust(c, w / 2, h * 0.75, i)
end

local function hand(c, w, h, i, n)
  -- A gloved hand reaching and closing.
  local close = (i - 1) / (n - 1)
  c:rect(w * 0.05, h * 0.45, w * 0.4, h * 0.2, 3)
  c:fill("burglar", shade("burglar", 0.5), 1)
  c:ellipse(w * 0.55, h * 0.55, w * 0.16, h * 0.15)
  c:fill(shade("burglar", 0.8), shade("burglar", 0.5), 1)
  for k = 0, 3 do
    local y = h * (0.42 + k * 0.07)
    c:move(w * 0.62, y)
    c:line(w * (0.9 - close * 0.22), y + close * h * 0.08)
    c:stroke(shade("burglar", 0.8), 3)
  end
end

local anims = {
  {"firework_red_end", 6, 64, burst("fire_red")},
  {"firework_blue_end", 6, 64, burst("fire_blue")},
  {"metareward_effect", 8, 96, function(c, w, h, i, n)
    burst("royal")(c, w, h, i, n)
    twinkles("royal")(c, w, h, i, n)
  end},
  {"sand_clock", 8, 48, sandclock},
  -- A site's clock, small enough to stand beside the count of its workers.
  {"clock", 12, 22, clockdraw},
  {"scroll", 4, 48, scroll},
  {"hammer", 4, 48, hammer},
  {"smoke", 6, 64, smokedraw},
  {"rubble", 4, 64, rubbledraw},
  {"burglar_hand", 4, 32, hand},
  -- The skunk's frames are drawn 75 pixels left of and 96 above its
  -- standing point, and the broom's 43 left of and 32 above the pointer;
  -- the registration points bring the skunk onto its standing point, with
  -- its feet a little below it so that even the highest spot it chooses
  -- keeps it clear of the top strip, and the broom's bristles onto the
  -- pointer.
  {"skunk_walk", 8, 48, function(c, w, h, i, n) skunk(c, w, h, math.sin(2 * math.pi * i / n), 0, 0) end, -51, -64},
  -- The pointer over the skunk: a broom alone, its handle up to the right,
  -- swinging about the handle's end.
  {"skunk_broom", 4, 48, function(c, w, h, i, n)
    c:save()
    c:translate(w * 0.8, h * 0.1)
    c:rotate(35 + 20 * sway(i))
    c:move(0, 0)
    c:line(0, 26)
    c:stroke("wood", 2)
    c:poly{-5, 24, 5, 24, 8, 34, -8, 34}
    c:fill("hay", shade("hay", 0.5), 0.8)
    c:restore()
  end, -22, -3},
  {"skunk_hitted", 4, 48, function(c, w, h, i, n)
    skunk(c, w, h, 0, 0, 15 * sway(i))
    twinkles("royal")(c, w, h, i, n)
  end, -51, -64},
  {"skunk_jump", 6, 48, function(c, w, h, i, n) skunk(c, w, h, 0.5, math.sin(math.pi * (i - 1) / (n - 1)) * 14, -10) end,
   -51, -64},
  -- The budget draws the seal 14 pixels above the middle of its socket
  -- and the seal's loss 18 pixels right of it and one below: the
  -- registration points bring both onto the socket, where the seal lands
  -- as wide as the socket, whole below the screen's top.
  {"royalseal", 8, 96, function(c, w, h, i, n)
    -- The seal comes down and lands.
    local t = i / n
    seal(c, w / 2, h / 2, w * (0.16 + 0.18 * t))
  end, 48, 34},
  -- The ring rests with its top-left 15 pixels above the screen: it keeps
  -- to the frame's lower rows, whole on the screen while it rests.
  {"royalring", 8, 96, function(c, w, h, i, n)
    local t = i / n
    c:ellipse(w / 2, h / 2, w * (0.2 + 0.25 * t))
    c:stroke(alpha("royal", 1 - t * 0.8), 4)
  end},
  {"royallost", 8, 96, function(c, w, h, i, n)
    -- The seal cracks and its halves drift apart.
    local t = (i - 1) / n
    for side = -1, 1, 2 do
      c:save()
      c:translate(side * t * 10, t * t * 14)
      c:rect(side < 0 and 0 or w / 2, 0, w / 2, h)
      c:clip()
      seal(c, w / 2, h / 2, w * 0.32)
      c:restore()
    end
  end, 66, 49},
  {"fruit_basket", 4, 40, function(c, w, h, i, n)
    c:move(w * 0.15, h * 0.45)
    c:line(w * 0.85, h * 0.45)
    c:line(w * 0.75, h * 0.9)
    c:line(w * 0.25, h * 0.9)
    c:close()
    c:fill(lit("hay", w * 0.15, w * 0.85), shade("hay", 0.5), 1)
    for k = 0, math.min(i, 3) do
      c:ellipse(w * (0.32 + k * 0.12), h * 0.42 - math.mod(k, 2) * 3, 4)
      c:fill("flag_red", shade("flag_red", 0.5), 0.6)
    end
  end},
  {"fruit_sparkles", 6, 32, twinkles("royal")},
}
-- The fruit each tree drops in the fruit game, turning as it swings: the
-- apple, the pear, a pair of cherries and the plum, in the colours of the
-- trees' own fruit.
local fruits = {
  function(c, w)
    c:ellipse(0, 0, w * 0.3)
    c:fill({radial = {-2, -2, w * 0.35}, stops = {{0, {250, 120, 100}}, {1, {170, 30, 30}}}}, {120, 20, 20}, 0.8)
    c:move(0, -w * 0.3)
    c:line(1, -w * 0.42)
    c:stroke("wood_dark", 1)
  end,
  function(c, w)
    c:move(0, -w * 0.34)
    c:curve(w * 0.14, -w * 0.34, w * 0.12, -w * 0.1, w * 0.24, w * 0.08)
    c:curve(w * 0.34, w * 0.3, w * 0.16, w * 0.4, 0, w * 0.4)
    c:curve(-w * 0.16, w * 0.4, -w * 0.34, w * 0.3, -w * 0.24, w * 0.08)
    c:curve(-w * 0.12, -w * 0.1, -w * 0.14, -w * 0.34, 0, -w * 0.34)
    c:fill({radial = {-2, 2, w * 0.4}, stops = {{0, {246, 240, 140}}, {1, {180, 176, 40}}}}, {120, 116, 30}, 0.8)
    c:move(0, -w * 0.34)
    c:line(1, -w * 0.46)
    c:stroke("wood_dark", 1)
  end,
  function(c, w)
    c:move(-w * 0.18, w * 0.08)
    c:curve(-w * 0.14, -w * 0.2, -w * 0.04, -w * 0.36, w * 0.02, -w * 0.42)
    c:curve(w * 0.04, -w * 0.3, w * 0.16, -w * 0.12, w * 0.18, w * 0.1)
    c:stroke("leaf", 1)
    for side = -1, 1, 2 do
      local x = side * w * 0.18
      c:ellipse(x, w * 0.2, w * 0.17)
      c:fill({radial = {x - 1.5, w * 0.2 - 1.5, w * 0.2}, stops = {{0, {220, 70, 100}}, {1, {130, 10, 40}}}},
             {90, 10, 30}, 0.8)
    end
  end,
  function(c, w)
    c:ellipse(0, w * 0.02, w * 0.26, w * 0.32)
    c:fill({radial = {-2, -2, w * 0.36}, stops = {{0, {170, 110, 200}}, {1, {90, 30, 120}}}}, {60, 20, 80}, 0.8)
    c:move(w * 0.04, -w * 0.28)
    c:curve(w * 0.12, -w * 0.1, w * 0.12, w * 0.14, w * 0.04, w * 0.32)
    c:stroke({70, 24, 96, 160}, 0.8)
    c:move(0, -w * 0.3)
    c:line(1, -w * 0.42)
    c:stroke("wood_dark", 1)
  end,
}
for k, f in ipairs(fruits) do
  local fruit = f
  table.insert(anims, {k == 1 and "fruit_falling" or "fruit_falling" .. k, 6, 24, function(c, w, h, i, n)
    c:save()
    c:translate(w / 2, h / 2)
    c:rotate(i * 30)
    fruit(c, w)
    c:restore()
  end})
end
for _, a in ipairs(anims) do
  anim{file = "ui/anims/" .. a[1] .. ".anm", frames = a[2], w = a[3], h = a[3], draw = a[4], regx = a[5], regy = a[6]}
end
-- People: the visitors walking, the workers coming and going back, the
-- fruit pickers and the burglar. Legs and arms move from frame to frame.
local coats = {"flag_red", "flag_blue", "royal", "leaf", {150, 80, 160}, "cloth_white", "terracotta", "slate"}
local hats = {nil, "tricorne", "straw", "beret"}
-- The level view puts a visitor's registration point at its kind's anchor
-- (x, y) up and left of its spot, the front-left corner of the ground it
-- holds, that ground its width across: each kind's registration point sets
-- the feet in the middle of that front edge, so that the visitor stands on
-- its ground and is drawn behind or before a building as that ground lies.
local visitorAnchors = {{-10, 187, 60}, {-10, 180, 75}, {12, 174, 80}, {-5, 175, 80},
                        {-10, 50, 50}, {-5, 55, 80}, {18, 67, 40}, {30, 63, 60},
                        {25, 70, 75}, {20, 85, 40}, {40, 58, 50}, {20, 53, 60},
                        {20, 65, 60}, {25, 73, 40}, {-5, 90, 100}, {10, 55, 55}}
local visitorSize, visitorFeet = 40, 38
for i = 1, 16 do
  local look = {coat = coats[math.mod(i * 3, 8) + 1], gown = (math.mod(i, 2) == 0) == (i <= 8),
                hat = hats[math.mod(i, 4) + 1], skin = math.mod(i, 3) == 0 and {190, 140, 100} or "skin"}
  if look.gown then
    look.hat = math.mod(i, 4) == 0 and "straw" or nil
  end
  local anchor = visitorAnchors[i]
  anim{file = string.format("ui/anims/people_%02d.anm", i), frames = 8, w = visitorSize, h = visitorSize,
       regx = math.floor(visitorSize / 2 - anchor[1] - anchor[3] / 2), regy = visitorFeet - anchor[2],
       draw = walker(look, 34)}
end
anim{file = "ui/anims/workers_in.anm", frames = 6, w = 48, h = 48, draw = walker(workers.buil, 42)}
-- Going back, the worker walks the other way.
local walk = walker(workers.buil, 42)
anim{file = "ui/anims/workers_comeback.anm", frames = 6, w = 48, h = 48, draw = function(c, w, h, i, n)
  c:mirror()
  walk(c, w, h, i, n)
end}
local picker = {coat = "leaf", legs = {110, 80, 50}, apron = {120, 84, 44}, hat = "straw", hatcolour = "hay",
                tool = "basket"}
anim{file = "ui/anims/fruit_worker_basket.anm", frames = 6, w = 48, h = 48, draw = walker(picker, 42)}
anim{file = "ui/anims/fruit_worker_tree.anm", frames = 6, w = 48, h = 48, draw = function(c, w, h, i, n)
  figure(c, w / 2 - 4, h - 2, h * 0.85, picker, 0, (1 - math.cos(2 * math.pi * (i - 1) / n)) / 2)
end}
local burglar = {coat = "burglar", legs = {36, 36, 44}, hat = "cap", hatcolour = {30, 30, 34}}
-- The punched and knocked-out burglar take the place of his picture, by
-- its top-left corner, as low as he stood: above the screen's foot.
anim{file = "ui/anims/burglar_punched.anm", frames = 4, w = 48, h = 48, regx = 0, regy = 0, draw = function(c, w, h, i)
  c:translate(w / 2, 34)
  c:rotate(-8 * i)
  figure(c, 0, 0, 32, burglar, 0.3 * sway(i), 0.2 * i)
end}
-- He falls to the right of where he stood, inside the warehouse, clear of
-- the worker panel on its left.
anim{file = "ui/anims/burglar_knockedout.anm", frames = 4, w = 64, h = 48, regx = 0, regy = 0, draw = function(c, w, h, i)
  c:translate(22, 30)
  c:rotate(90)
  figure(c, 0, 0, h * 0.7, burglar, 0.4, 0)
  c:rotate(-90)
  -- Stars go round his head.
  for k = 0, 2 do
    local a = math.rad(k * 120 + i * 30)
    bird(c, h * 0.62 + math.cos(a) * 8, -10 + math.sin(a) * 3, i + k, "royal")
  end
end}

-- The fruit trees are registered at their top-left corner: the level view
-- and the fruit game both place a tree by that corner.
-- Apple, pear, cherry and plum: the fruit's colour tells them apart.
local fruit = {{200, 40, 40}, {200, 200, 60}, {150, 20, 50}, {110, 50, 140}}
for i = 1, 4 do
  anim{file = "ui/anims/fruit_tree" .. i .. ".anm", frames = 4, w = 96, h = 96, regx = 0, regy = 0,
       draw = fruit_tree(fruit[i], i)}
end

-- Glyph fonts for numbers and short words drawn over the map. The appeal's
-- words stay small enough that a token popping on the appeal counter
-- leaves the coins beside it clear.
font{file = "ui/fonts/digits_plus.anm", layout = "A", sign = "+", size = 22}
font{file = "ui/fonts/digits_minus.anm", layout = "A", sign = "-", size = 22}
font{file = "ui/fonts/appeal.anm", layout = "B", size = 16}
font{file = "ui/fonts/score.anm", layout = "C", size = 20}
font{file = "ui/fonts/wide.anm", layout = "D", size = 18}

-- The main menu: the sky in nine stages (one per menu number, warming as
-- the estate grows), the meadow, the estate's houses and its chateau, and
-- the buttons, whose captions come from the string table.
for i = 1, 9 do
  image{file = string.format("ui/mainmenu/gfx/background%.2d.png", i), w = 800, h = 600, draw = function(c, w, h)
    sky(c, 0, 0, w, h, {70 + i * 12, 120 + i * 4, 200 - i * 8}, i)
    hills(c, w, h * 0.62, h, {130, 165, 120}, 13)
  end}
end
image{file = "ui/mainmenu/gfx/meadow.png", w = 800, h = 180, draw = function(c, w, h)
  hills(c, w, 30, h, {100, 160, 80}, 17)
  for k = 0, 9 do
    local x = 20 + k * 84
    if math.mod(k, 2) == 0 then
      oak(c, x, 70 + math.mod(k, 3) * 6, 60, k)
    else
      pine(c, x, 66 + math.mod(k, 3) * 6, 56, k)
    end
  end
end}
image{file = "ui/mainmenu/gfx/house.png", w = 72, h = 72, draw = function(c, w, h)
  wall(c, 10, 34, 52, 34, "plaster")
  timber(c, 10, 34, 52, 34)
  door(c, 30, 50, 12, 18, "wood_dark")
  gable(c, 4, 34, 64, 28, "roof_red")
end}
image{file = "ui/mainmenu/gfx/chateau.png", w = 160, h = 140, draw = function(c, w, h)
  chateau_front(c, w / 2, h - 4, w - 8, 1)
end}
image{file = "ui/mainmenu/gfx/board.png", shape = "panel", w = 260, h = 400, label = ""}
button_pictures("ui/mainmenu/gfx/button", 200, 48, "", {up = "", down = "_down", over = "_over"})
