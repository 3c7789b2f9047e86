-- The sites on the map, one recipe per kind of structure: site(kind, step,
-- steps, ground) gives the function that draws the frames of that step. The
-- ground is the footprint's corners in the picture (front-left, front-right,
-- back-right, back-left); the structure stands on it and rises above its
-- back edge. The first step of several shows the site pegged out on cleared
-- earth, the steps after it the structure rising in its scaffolding, and
-- the last frame of the last step the finished structure; every frame moves
-- something on it.

-- Where things stand in a picture: the ground's corners and the lines the
-- recipes draw on.
local function layout(w, h, q)
  local g = {w = w, h = h, q = q}
  g.front = (q[2] + q[4]) / 2
  g.back = (q[6] + q[8]) / 2
  -- Structures stand a third of the way into their footprint, centred
  -- across it.
  g.base = g.front - (g.front - g.back) * 0.35
  g.cx = (q[1] + q[3] + q[5] + q[7]) / 4
  g.half = (math.max(q[3], q[5]) - math.min(q[1], q[7])) / 2 * 0.82
  g.left, g.right = g.cx - g.half, g.cx + g.half
  g.top = 3
  g.tall = g.base - g.top
  return g
end

-- The footprint's quadrilateral pulled in towards its middle by f (0 none).
local function inset(q, f)
  local mx, my = (q[1] + q[3] + q[5] + q[7]) / 4, (q[2] + q[4] + q[6] + q[8]) / 4
  local out = {}
  for k = 1, 8, 2 do
    out[k] = q[k] + (mx - q[k]) * f
    out[k + 1] = q[k + 1] + (my - q[k + 1]) * f
  end
  return out
end

-- The front of a building on its ground: side pixels in from the
-- footprint's sides (right pixels on the right, side by default), its foot
-- below pixels under the base line and, with rise, its eave that part of the
-- picture's height above the foot. Gives left, right, foot and eave.
local function front(g, side, below, rise, right)
  local l, r, b = g.left + side, g.right - (right or side), g.base + below
  return l, r, b, rise and b - g.tall * rise
end

-- A patch of ground covering the footprint: lawn, earth or gravel. Its
-- corners are rounded only slightly, so that the picture still reaches the
-- footprint's front corner and stands on the ground it blocks.
local function patch(c, g, paint, seed)
  local q = g.q
  local function towards(k, j)
    local dx, dy = q[j] - q[k], q[j + 1] - q[k + 1]
    local f = math.min(0.3, 4 / math.sqrt(dx * dx + dy * dy))
    return q[k] + dx * f, q[k + 1] + dy * f
  end
  local corners = {1, 3, 5, 7}
  for n, k in ipairs(corners) do
    local before, after = corners[n == 1 and 4 or n - 1], corners[n == 4 and 1 or n + 1]
    local x0, y0 = towards(k, before)
    if n == 1 then
      c:move(x0, y0)
    else
      c:line(x0, y0)
    end
    local x1, y1 = towards(k, after)
    c:curve(q[k], q[k + 1], q[k], q[k + 1], x1, y1)
  end
  c:close()
  c:noise(paint, 6, seed)
end

local earth = {128, 96, 62}
local lawn = {96, 150, 70}
local gravel = {196, 184, 156}

-- Kinds: each is a function(c, g, i, n) drawing the finished structure,
-- frame i of n, on its ground.
local kinds = {}

kinds.chateau = function(c, g, i)
  patch(c, g, gravel, 11)
  local l, r, b = front(g, 4, 6)
  local tw = (r - l) * 0.16
  -- The main block between its towers, three storeys under a slate roof.
  local bl, br, eave = l + tw * 0.7, r - tw * 0.7, b - g.tall * 0.5
  wall(c, bl, eave, br - bl, b - eave, "stone_light")
  windows(c, bl + 6, eave + 6, br - bl - 12, b - eave - 12, 9, 3, "glass")
  mansard(c, bl - 2, eave, br - bl + 4, g.tall * 0.22, "slate")
  -- The entrance under a pediment, and dormers on the roof.
  local mid = (bl + br) / 2
  wall(c, mid - 18, eave - 8, 36, b - eave + 8, shade("stone_light", 1.08))
  gable(c, mid - 21, eave - 8, 42, 14, "stone_light")
  door(c, mid - 7, b - 22, 14, 22, "wood_dark")
  for _, x in ipairs({bl + 20, mid - 40, mid + 30, br - 30}) do
    wall(c, x, eave - g.tall * 0.16, 10, 12, "stone_light")
    gable(c, x - 2, eave - g.tall * 0.16, 14, 6, "slate")
  end
  -- Round towers with pointed roofs and their flags.
  for k, x in ipairs({l + tw / 2, r - tw / 2}) do
    local top = b - g.tall * 0.62
    tower(c, x, b, tw, b - top, "stone_light", "slate")
    flag(c, x, top - tw * 0.9, 16, i + k, "flag_blue")
  end
end

kinds.fountain = function(c, g, i)
  patch(c, g, gravel, 21)
  local cx, cy = g.cx, g.base + 8
  local rx = g.half * 0.95
  basin(c, cx, cy, rx, rx * 0.45, i)
  -- The middle column with its bowl, and the jets falling back.
  column(c, cx, cy - 28, cy, 8, "marble")
  c:ellipse(cx, cy - 28, 14, 4)
  c:fill(lit("marble", cx - 14, cx + 14, 1, 0.7), shade("marble", 0.5), 1)
  jets(c, cx, cy - 32, rx * 0.75, 24, i)
end

kinds.gazebo = function(c, g, i)
  patch(c, g, lawn, 31)
  local cx, b = g.cx, g.base + 6
  local rx = g.half * 0.8
  -- The round floor, the columns, and the roof open between them.
  c:ellipse(cx, b, rx, rx * 0.32)
  c:fill("marble", shade("marble", 0.6), 1)
  local eave = b - g.tall * 0.55
  for k = 0, 4 do
    local x = cx - rx * 0.85 + k * rx * 0.425
    column(c, x, eave, b - 1, 4, "marble")
  end
  c:ellipse(cx, eave, rx + 4, 5)
  c:fill("marble", shade("marble", 0.6), 1)
  c:move(cx - rx - 4, eave)
  c:curve(cx - rx * 0.5, eave - 8, cx - 6, eave - g.tall * 0.25, cx, eave - g.tall * 0.36)
  c:curve(cx + 6, eave - g.tall * 0.25, cx + rx * 0.5, eave - 8, cx + rx + 4, eave)
  c:close()
  c:fill(lit("copper", cx - rx, cx + rx, 1, 0.6), shade("copper", 0.5), 1)
  flag(c, cx, eave - g.tall * 0.36 - 14, 10, i, "flag_red")
  flowers(c, cx - rx, b + 4, rx * 2, 6, 33, i)
end

kinds.stable = function(c, g, i)
  patch(c, g, earth, 41)
  local l, r, b, eave = front(g, 4, 4, 0.4)
  block(c, l, r, b, eave, "barn_red", true)
  for k = 0, 2 do
    local x = l + 8 + k * (r - l - 16) / 3
    arch_door(c, x + 2, b - (b - eave) * 0.75, (r - l - 16) / 3 - 4, (b - eave) * 0.75, "wood_dark")
  end
  gable(c, l - 4, eave, r - l + 8, g.tall * 0.3, "roof_brown")
  -- The weathervane turns with the wind; hay by the door.
  flag(c, (l + r) / 2, eave - g.tall * 0.3 - 12, 9, i, "royal")
  c:ellipse(r - 8, b + 4, 8, 5)
  c:fill("hay", shade("hay", 0.7), 1)
end

kinds.guesthouse = function(c, g, i)
  patch(c, g, lawn, 51)
  local l, r, b, eave = front(g, 8, 4, 0.45)
  chimney(c, r - 24, eave - g.tall * 0.32, i)
  block(c, l, r, b, eave, "plaster")
  timber(c, l, eave, r - l, b - eave)
  windows(c, l + 6, eave + 5, r - l - 12, b - eave - 10, 4, 2, "glass")
  door(c, (l + r) / 2 - 6, b - 18, 12, 18, "wood_dark")
  gable(c, l - 5, eave, r - l + 10, g.tall * 0.38, "roof_red")
  flowers(c, l, b + 2, r - l, 5, 53, i)
end

kinds.garden = function(c, g, i)
  patch(c, g, lawn, 61)
  local q = inset(g.q, 0.16)
  -- Clipped hedges round flower beds, a gravel path across.
  hedge(c, q[7], q[8], q[5], q[6], 7)
  hedge(c, q[1], q[2] - 3, q[7], q[8], 7)
  hedge(c, q[5], q[6], q[3], q[4] - 3, 7)
  c:poly{(q[1] + q[3]) / 2 - 6, (q[2] + q[4]) / 2, (q[1] + q[3]) / 2 + 6, (q[2] + q[4]) / 2,
         (q[5] + q[7]) / 2 + 4, (q[6] + q[8]) / 2, (q[5] + q[7]) / 2 - 4, (q[6] + q[8]) / 2}
  c:fill(gravel)
  for k, t in ipairs({0.3, 0.7}) do
    local y = q[8] + (q[2] - q[8]) * t
    local x0 = q[7] + (q[1] - q[7]) * t + 6
    local x1 = q[5] + (q[3] - q[5]) * t - 6
    flowers(c, x0, y - 5, (x1 - x0) / 2 - 8, 10, 60 + k, i)
    flowers(c, (x0 + x1) / 2 + 8, y - 5, (x1 - x0) / 2 - 8, 10, 62 + k, i)
  end
  bush(c, g.cx, q[8] - 6, 10, "hedge", i)
end

kinds.servantshouse = function(c, g, i)
  patch(c, g, earth, 71)
  local l, r, b, eave = front(g, 4, 4, 0.38)
  chimney(c, l + 16, eave - g.tall * 0.26, i)
  chimney(c, r - 22, eave - g.tall * 0.26, i + 2)
  block(c, l, r, b, eave, "brick")
  windows(c, l + 6, eave + 6, r - l - 12, b - eave - 12, 5, 1, "glass")
  door(c, l + 8, b - 16, 10, 16, "wood_dark")
  door(c, r - 18, b - 16, 10, 16, "wood_dark")
  gable(c, l - 4, eave, r - l + 8, g.tall * 0.26, "roof_brown")
  c:move(l + 4, b + 6)
  c:line(r - 4, b + 6)
  c:stroke("wood", 1.5)
  for k = 0, 3 do
    local x = l + 10 + k * 12
    c:rect(x, b + 6, 7, 7 + math.mod((k + i), 2) * 2)
    c:fill(({"flag_red", "cloth_white", "flag_blue", "cloth_white"})[k + 1])
  end
end

-- The two wings: a long classical block; the south one of warm stone under
-- tiles with an arcade, the north one of grey stone under slate with a
-- clock turret.
local function wing(c, g, i, stone, roof, north)
  patch(c, g, gravel, north and 81 or 82)
  local l, r, b, eave = front(g, 2, 6, 0.5)
  block(c, l, r, b, eave, stone)
  if north then
    windows(c, l + 6, eave + 6, r - l - 12, b - eave - 12, 8, 3, "glass")
  else
    windows(c, l + 6, eave + 6, r - l - 12, (b - eave) * 0.5, 8, 2, "glass")
    for k = 0, 7 do
      local x = l + 6 + k * (r - l - 12) / 8
      arch_door(c, x + 2, b - (b - eave) * 0.36, (r - l - 12) / 8 - 4, (b - eave) * 0.36, shade(stone, 0.45))
    end
  end
  if north then
    mansard(c, l - 2, eave, r - l + 4, g.tall * 0.2, roof)
    local mid = (l + r) / 2
    wall(c, mid - 10, eave - g.tall * 0.36, 20, g.tall * 0.2, stone)
    clockface(c, mid, eave - g.tall * 0.26, 6, i)
    dome(c, mid, eave - g.tall * 0.36, 11, g.tall * 0.12, roof)
    flag(c, mid, eave - g.tall * 0.48 - 8, 12, i, "flag_blue")
  else
    hip(c, l - 3, eave, r - l + 6, g.tall * 0.22, roof)
    for k, x in ipairs({l + 14, r - 14}) do
      flag(c, x, eave - g.tall * 0.22 - 10, 14, i + k, "flag_red")
    end
  end
end

kinds.southwing = function(c, g, i) wing(c, g, i, "stone_warm", "roof_red", false) end
kinds.northwing = function(c, g, i) wing(c, g, i, "stone_grey", "slate", true) end

kinds.artgallery = function(c, g, i)
  patch(c, g, gravel, 91)
  local l, r, b, eave = front(g, 6, 6, 0.5)
  block(c, l, r, b, eave, "marble")
  -- A portico of columns under a pediment, a glass lantern over the halls.
  steps(c, l + 10, b, r - l - 20, 6, "marble")
  for k = 0, 5 do
    column(c, l + 14 + k * (r - l - 28) / 5, eave + 6, b - 2, 5, "marble")
  end
  c:rect(l, eave, r - l, 7)
  c:fill(shade("marble", 0.9), shade("marble", 0.5), 1)
  gable(c, l - 4, eave, r - l + 8, g.tall * 0.2, "marble")
  c:poly{l + 24, eave - g.tall * 0.2, r - 24, eave - g.tall * 0.2, r - 34, eave - g.tall * 0.34,
         l + 34, eave - g.tall * 0.34}
  c:fill({linear = {0, eave - g.tall * 0.34, 0, eave - g.tall * 0.2}, stops = {{0, "glass_light"}, {1, "glass"}}},
         shade("glass", 0.5), 1)
  banner(c, l + 4, eave + 10, 8, 26, i, "flag_red")
  banner(c, r - 12, eave + 10, 8, 26, i + 1, "flag_red")
end

kinds.auditorium = function(c, g, i)
  patch(c, g, gravel, 101)
  local cx, b = g.cx, g.base + 6
  local rx = g.half * 0.86
  -- A rotunda: a curved wall ringed with columns under a wide dome.
  local eave = b - g.tall * 0.42
  c:move(cx - rx, eave)
  c:line(cx - rx, b)
  c:curve(cx - rx * 0.5, b + 10, cx + rx * 0.5, b + 10, cx + rx, b)
  c:line(cx + rx, eave)
  c:close()
  c:fill({linear = {cx - rx, 0, cx + rx, 0}, stops = {{0, "stone_warm"}, {0.5, shade("stone_warm", 1.2)},
                                                      {1, shade("stone_warm", 0.7)}}},
         shade("stone_warm", 0.5), 1)
  for k = 0, 8 do
    local t = -1 + k / 4
    column(c, cx + t * rx * 0.95, eave + 4, b + 6 * (1 - t * t), 4, "marble")
  end
  dome(c, cx, eave, rx + 3, g.tall * 0.5, "copper")
  c:rect(cx - 5, eave - g.tall * 0.5 - 10, 10, 11)
  c:fill("marble", shade("marble", 0.5), 1)
  flag(c, cx, eave - g.tall * 0.5 - 24, 14, i, "flag_red")
  banner(c, cx - rx + 6, eave + 8, 8, 22, i, "royal")
  banner(c, cx + rx - 14, eave + 8, 8, 22, i + 2, "royal")
end

kinds.opera = function(c, g, i)
  patch(c, g, gravel, 111)
  local l, r, b, eave = front(g, 4, 6, 0.46)
  block(c, l, r, b, eave, "stone_cream")
  -- Arches below, a gilded frieze, paired columns, a green dome with a lyre
  -- of gold on top and statues on the corners.
  for k = 0, 4 do
    local x = l + 8 + k * (r - l - 16) / 5
    arch_door(c, x + 3, b - (b - eave) * 0.42, (r - l - 16) / 5 - 6, (b - eave) * 0.42, "wood_dark")
    column(c, x + 1, eave + 8, b - (b - eave) * 0.45, 3, "marble")
  end
  windows(c, l + 10, eave + 10, r - l - 20, (b - eave) * 0.28, 6, 1, "glass")
  c:rect(l - 2, eave, r - l + 4, 7)
  c:fill("gold", shade("gold", 0.5), 1)
  dome(c, (l + r) / 2, eave, (r - l) * 0.3, g.tall * 0.38, "copper")
  c:ellipse((l + r) / 2, eave - g.tall * 0.38 - 4, 5)
  c:fill("gold", shade("gold", 0.5), 1)
  for _, x in ipairs({l + 6, r - 6}) do
    statue(c, x, eave, 18, "bronze", i)
  end
  flag(c, (l + r) / 2, eave - g.tall * 0.38 - 22, 16, i, "flag_red")
  steps(c, l + 14, b, r - l - 28, 6, "marble")
end

kinds.chapel = function(c, g, i)
  patch(c, g, lawn, 121)
  local l, r, b, eave = front(g, 10, 4, 0.36)
  block(c, l, r, b, eave, "stone_grey")
  arch_door(c, (l + r) / 2 - 7, b - 20, 14, 20, "wood_dark")
  gable(c, l - 4, eave, r - l + 8, g.tall * 0.2, "slate")
  -- The steeple with its bell swinging, the spire and its cross.
  local cx, sw = (l + r) / 2, (r - l) * 0.34
  local st = eave - g.tall * 0.44
  wall(c, cx - sw / 2, st, sw, eave - st + 2, "stone_grey")
  rose(c, cx, eave + (b - eave) * 0.3, 5)
  c:rect(cx - sw / 2 + 3, st + 4, sw - 6, 12, 3)
  c:fill(shade("stone_grey", 0.3))
  c:save()
  c:translate(cx, st + 5)
  c:rotate(20 * sway(i))
  c:move(-4, 8)
  c:curve(-4, 0, 4, 0, 4, 8)
  c:close()
  c:fill("gold", shade("gold", 0.5), 1)
  c:restore()
  c:poly{cx - sw / 2 - 2, st, cx + sw / 2 + 2, st, cx, st - g.tall * 0.36 + 8}
  c:fill(lit("slate", cx - sw, cx + sw, 1, 0.6), shade("slate", 0.5), 1)
  c:move(cx, st - g.tall * 0.36 + 8)
  c:line(cx, g.top)
  c:move(cx - 3, g.top + 3)
  c:line(cx + 3, g.top + 3)
  c:stroke("gold", 1.5)
end

kinds.menagerie = function(c, g, i)
  patch(c, g, lawn, 131)
  local l, r, b = front(g, 4, 8)
  -- An aviary under a wire dome with birds flying inside, a pen with a
  -- deer, and a fence along the front.
  local ax, arx = l + (r - l) * 0.3, (r - l) * 0.26
  c:rect(ax - arx, b - g.tall * 0.4, arx * 2, g.tall * 0.4)
  c:fill(alpha("glass_light", 0.35))
  c:move(ax - arx, b)
  c:line(ax - arx, b - g.tall * 0.4)
  c:curve(ax - arx, b - g.tall * 0.9, ax + arx, b - g.tall * 0.9, ax + arx, b - g.tall * 0.4)
  c:line(ax + arx, b)
  c:fill(alpha("glass_light", 0.3), "iron", 1.5)
  for k = -3, 3 do
    c:move(ax + k * arx / 3.5, b)
    c:line(ax + k * arx / 3.5, b - g.tall * 0.4 - g.tall * 0.26 * (1 - (k / 3.5) * (k / 3.5)))
    c:stroke("iron", 1)
  end
  for k = 0, 2 do
    bird(c, ax - arx * 0.5 + k * arx * 0.5, b - g.tall * (0.35 + 0.12 * (math.mod((i + k), 3))), i + k, ({"flag_red",
         "royal", "flag_blue"})[k + 1])
  end
  c:ellipse(ax, b - g.tall * 0.78 - 4, 5)
  c:fill("gold", shade("gold", 0.5), 1)
  local px = l + (r - l) * 0.72
  bush(c, px + 14, b - 26, 12, "tree", i)
  deer(c, px - 6, b - 2, i)
  fence(c, l, b + 6, r - l, 10)
end

kinds.botanicgarden = function(c, g, i)
  patch(c, g, lawn, 141)
  local l, r, b = front(g, 6, 6)
  local cx, rx = (l + r) / 2, (r - l) / 2
  -- A glass palm house: a tall curved middle and low wings, palms inside.
  local function glass(x0, x1, top)
    c:move(x0, b)
    c:line(x0, b - (b - top) * 0.4)
    c:curve(x0, top, x1, top, x1, b - (b - top) * 0.4)
    c:line(x1, b)
    c:close()
    c:fill({linear = {0, top, 0, b}, stops = {{0, alpha("glass_light", 0.75)}, {1, alpha("glass", 0.55)}}},
           "iron_white", 1.5)
    for k = 1, 5 do
      local x = x0 + (x1 - x0) * k / 6
      c:move(x, b)
      c:line(x, top + (b - top) * 0.15)
      c:stroke(alpha("iron_white", 0.8), 1)
    end
  end
  glass(l, r, b - g.tall * 0.5)
  palm(c, cx - rx * 0.45, b, g.tall * 0.38, i)
  palm(c, cx + rx * 0.45, b, g.tall * 0.36, i + 1)
  glass(cx - rx * 0.45, cx + rx * 0.45, b - g.tall * 0.95)
  palm(c, cx, b, g.tall * 0.7, i + 2)
  flowers(c, l, b + 3, r - l, 6, 143, i)
end

kinds.lake = function(c, g, i)
  patch(c, g, lawn, 151)
  local q = inset(g.q, 0.12)
  local cx, cy = g.cx, (q[2] + q[4] + q[6] + q[8]) / 4 + 4
  local rx, ry = g.half * 0.95, (g.front - g.back) * 0.42
  -- Open water with reeds at its edge, a duck paddling round, a jetty.
  c:move(cx - rx, cy)
  c:curve(cx - rx, cy - ry * 1.2, cx + rx * 0.2, cy - ry * 1.1, cx + rx * 0.6, cy - ry * 0.9)
  c:curve(cx + rx * 1.1, cy - ry * 0.6, cx + rx, cy + ry, cx + rx * 0.2, cy + ry)
  c:curve(cx - rx * 0.5, cy + ry * 1.1, cx - rx, cy + ry * 0.6, cx - rx, cy)
  c:close()
  water(c, cx, cy, rx, ry, i, "sand")
  c:rect(cx + rx * 0.3, cy + ry * 0.3, 24, 6)
  c:fill("wood", shade("wood", 0.5), 1)
  for k = 0, 5 do
    reed(c, cx - rx * 0.9 + k * 5, cy + ry * 0.2 - math.mod(k, 2) * 4, 14, i + k)
  end
  local a = math.rad(90 * i + 30)
  duck(c, cx + math.cos(a) * rx * 0.45, cy + math.sin(a) * ry * 0.4)
  bush(c, cx + rx * 0.9, cy - ry * 0.9, 14, "tree", i)
end

-- The ornaments: small pieces on a plinth.
kinds.ornament01 = function(c, g, i)
  patch(c, g, gravel, 161)
  plinth(c, g.cx, g.base + 8, 26, 20, "stone_grey")
  statue(c, g.cx, g.base - 12, 44, "bronze", i, "sword")
  flowers(c, g.cx - 18, g.base + 8, 36, 5, 163, i)
end

kinds.ornament02 = function(c, g, i)
  patch(c, g, lawn, 171)
  plinth(c, g.cx, g.base + 8, 28, 14, "marble")
  -- A winged figure of white marble.
  local y = g.base - 6
  for side = -1, 1, 2 do
    c:move(g.cx, y - 30)
    c:curve(g.cx + side * 22, y - 52 - math.mod(i, 2) * 2, g.cx + side * 24, y - 30, g.cx + side * 6, y - 18)
    c:close()
    c:fill({linear = {g.cx, y - 50, g.cx, y - 18}, stops = {{0, "cloth_white"}, {1, "marble"}}},
           shade("marble", 0.55), 1)
  end
  statue(c, g.cx, y, 40, "marble", i, "robe")
  bird(c, g.cx + 14 - i * 3, g.top + 10 + math.mod(i, 2) * 3, i, "cloth_white")
end

kinds.ornament03 = function(c, g, i)
  patch(c, g, gravel, 181)
  -- A bust of green weathered copper on a tall column.
  column(c, g.cx, g.base - 34, g.base + 4, 10, "copper")
  plinth(c, g.cx, g.base + 8, 20, 8, "copper")
  c:move(g.cx - 10, g.base - 34)
  c:curve(g.cx - 10, g.base - 48, g.cx + 10, g.base - 48, g.cx + 10, g.base - 34)
  c:close()
  c:fill(lit("copper", g.cx - 10, g.cx + 10, 1, 0.6), shade("copper", 0.4), 1)
  c:ellipse(g.cx, g.base - 52, 6, 8)
  c:fill(lit("copper", g.cx - 6, g.cx + 6, 1.2, 1), shade("copper", 0.4), 1)
  for k = 0, 2 do
    bush(c, g.cx - 14 + k * 14, g.base + 14, 5, "tree", i + k)
  end
end

kinds.ornament04 = function(c, g, i)
  patch(c, g, lawn, 191)
  -- A box tree clipped into three balls, in a tub.
  c:move(g.cx - 10, g.base - 6)
  c:line(g.cx + 10, g.base - 6)
  c:line(g.cx + 7, g.base + 10)
  c:line(g.cx - 7, g.base + 10)
  c:close()
  c:fill(lit("terracotta", g.cx - 10, g.cx + 10, 1, 0.6), shade("terracotta", 0.5), 1)
  c:move(g.cx, g.base - 6)
  c:line(g.cx, g.top + 14)
  c:stroke("wood_dark", 2)
  local lean = sway(i)
  for k, ball in ipairs({{g.base - 16, 11}, {g.base - 38, 9}, {g.top + 14, 7}}) do
    bush(c, g.cx + lean * (k - 1), ball[1], ball[2], "hedge", i + k)
  end
end

kinds.ornament05 = function(c, g, i)
  patch(c, g, gravel, 201)
  plinth(c, g.cx, g.base + 8, 22, 12, "marble")
  -- An urn with flowers spilling over.
  local x, y = g.cx, g.base - 4
  c:move(x - 6, y)
  c:curve(x - 16, y - 8, x - 16, y - 24, x - 10, y - 30)
  c:line(x + 10, y - 30)
  c:curve(x + 16, y - 24, x + 16, y - 8, x + 6, y)
  c:close()
  c:fill(lit("terracotta", x - 16, x + 16, 1.2, 0.6), shade("terracotta", 0.4), 1)
  c:rect(x - 12, y - 33, 24, 4, 1)
  c:fill("terracotta", shade("terracotta", 0.4), 1)
  flowers(c, x - 14, y - 46, 28, 14, 203, i)
end

-- Demolition sites: what is left of an old building, smoking or dusty.
kinds.demolish01 = function(c, g, i)
  patch(c, g, earth, 211)
  local l, r, b, eave = front(g, 6, 4, 0.4, 10)
  -- A shed of grey boards leaning over, its roof holed.
  c:save()
  c:translate(l, b)
  c:rotate(-6)
  wall(c, 0, eave - b, r - l, b - eave, "wood_grey")
  planks(c, 0, eave - b, r - l, b - eave)
  c:rect((r - l) * 0.4, eave - b + 8, 10, 12)
  c:fill(shade("wood_grey", 0.3))
  c:poly{-4, eave - b, (r - l) * 0.5, eave - b - 20, r - l + 4, eave - b}
  c:fill("roof_brown", shade("roof_brown", 0.5), 1)
  c:poly{(r - l) * 0.3, eave - b - 6, (r - l) * 0.55, eave - b - 15, (r - l) * 0.6, eave - b - 4}
  c:fill(shade("wood_grey", 0.25))
  c:restore()
  rubble(c, g.cx, b + 8, 20, 213)
  dust(c, r - 6, eave, i)
end

kinds.demolish02 = function(c, g, i)
  patch(c, g, earth, 221)
  local l, r, b, eave = front(g, 4, 4, 0.42)
  -- A barn of weathered boards with a sagging roof, boards gone, a crow on
  -- the ridge.
  block(c, l, r, b, eave, "wood_grey", true)
  for k = 0, 3 do
    c:rect(l + 10 + k * 22, eave + 6 + math.mod(k, 2) * 8, 8, 16)
    c:fill(shade("wood_grey", 0.25))
  end
  c:poly{(l + r) / 2 - 14, b, (l + r) / 2 - 10, eave + 10, (l + r) / 2 + 12, eave + 16, (l + r) / 2 + 16, b}
  c:fill(shade("wood_grey", 0.2))
  c:move(l - 4, eave)
  c:line((l + r) / 2 - 10, eave - g.tall * 0.3)
  c:curve((l + r) / 2, eave - g.tall * 0.14, (l + r) / 2 + 10, eave - g.tall * 0.16, r + 4, eave)
  c:close()
  c:fill(shade("roof_brown", 0.7), shade("roof_brown", 0.4), 1)
  c:poly{(l + r) / 2 - 4, eave - 6, (l + r) / 2 + 14, eave - 10, (l + r) / 2 + 8, eave - 2}
  c:fill(shade("roof_brown", 0.2))
  bird(c, l + 14, eave - g.tall * 0.14 - 2 * sway(i), i, "skunk")
  rubble(c, r - 14, b + 6, 16, 223)
end

kinds.demolish03 = function(c, g, i)
  patch(c, g, earth, 231)
  local l, r, b = front(g, 2, 4)
  -- A sandstone wall broken into stumps, its stones on the ground, ivy on it.
  local tops = {0.5, 0.3, 0.62, 0.12, 0.44, 0.26}
  local step = (r - l) / table.getn(tops)
  local function outline()
    c:move(l, b)
    for k, t in ipairs(tops) do
      c:line(l + (k - 1) * step, b - g.tall * t)
      c:line(l + (k - 0.4) * step, b - g.tall * t * 0.8)
    end
    c:line(r, b)
    c:close()
  end
  outline()
  c:fill(toplit("stone_warm", b - g.tall * 0.6, b, 1, 0.6), shade("stone_warm", 0.4), 1)
  c:save()
  outline()
  c:clip()
  for row = 1, 6 do
    c:move(l, b - row * 8)
    c:line(r, b - row * 8)
    c:stroke(alpha(shade("stone_warm", 0.4), 0.6), 1)
  end
  c:restore()
  bush(c, l + step * 2.2, b - g.tall * 0.42, 5, "hedge", i)
  rubble(c, g.cx, b + 6, 30, 233)
  dust(c, l + step * 3.5, b - g.tall * 0.2, i)
end

kinds.demolish04 = function(c, g, i)
  patch(c, g, earth, 241)
  local cx, b = g.cx, g.base + 4
  local tw = g.half * 1.1
  -- A round brick tower snapped off with jagged stones at the top.
  local top = b - g.tall * 0.8
  c:move(cx - tw / 2, b)
  c:line(cx - tw / 2, top + 10)
  c:line(cx - tw / 4, top)
  c:line(cx - tw / 8, top + 12)
  c:line(cx + tw / 8, top + 4)
  c:line(cx + tw / 4, top + 20)
  c:line(cx + tw / 2, top + 26)
  c:line(cx + tw / 2, b)
  c:close()
  c:fill({linear = {cx - tw / 2, 0, cx + tw / 2, 0}, stops = {{0, shade("brick", 0.9)}, {0.4, "brick"},
                                                               {1, shade("brick", 0.5)}}},
         shade("brick", 0.4), 1)
  arch_door(c, cx - 6, top + 30, 12, 18, shade("brick", 0.2))
  c:rect(cx - 5, b - 18, 10, 18)
  c:fill(shade("brick", 0.2))
  rubble(c, cx + tw * 0.5, b + 4, 22, 243)
  smoke(c, cx - tw / 4, top, i, "smoke", 0.6)
end

kinds.demolish05 = function(c, g, i)
  patch(c, g, earth, 251)
  local cx, b = g.cx, g.base + 8
  -- A dry well: its ring of stones cracked, the roof fallen beside it.
  c:rect(cx - 12, b - 16, 24, 16)
  c:fill(lit("stone_grey", cx - 12, cx + 12, 1, 0.55), shade("stone_grey", 0.4), 1)
  c:ellipse(cx, b - 16, 12, 4)
  c:fill(shade(earth, 0.35), shade("stone_grey", 0.4), 1)
  c:move(cx - 10, b - 16)
  c:line(cx - 10, b - 44)
  c:stroke("wood_grey", 2.5)
  c:poly{cx - 14, b - 44, cx + 8, b - 52, cx + 12, b - 46}
  c:fill(shade("roof_brown", 0.7), shade("roof_brown", 0.4), 1)
  c:move(cx + 6, b - 8)
  c:line(cx + 2, b - 14)
  c:line(cx + 5, b - 20)
  c:stroke(shade("stone_grey", 0.3), 1)
  rubble(c, cx + 10, b + 4, 10, 253)
  c:rect(cx - 18, b - 2, 7, 5, 1)
  c:fill("wood_grey", shade("wood_grey", 0.4), 1)
  dust(c, cx, b - 22, i)
end

kinds.demolish06 = function(c, g, i)
  patch(c, g, shade(earth, 0.6), 261)
  local l, r, b, eave = front(g, 6, 4, 0.38)
  -- A cottage burnt black: charred walls, roof beams bare, smoke rising.
  block(c, l, r, b, eave, "soot")
  c:rect(l + 8, eave + 8, 10, 10)
  c:rect(r - 18, eave + 8, 10, 10)
  c:fill({40, 20, 10})
  c:rect((l + r) / 2 - 6, b - 16, 12, 16)
  c:fill({30, 16, 10})
  for k = 0, 4 do
    local x = l + k * (r - l) / 4
    c:move(x, eave)
    c:line((l + r) / 2 + (x - (l + r) / 2) * 0.3, eave - g.tall * (0.2 + math.mod(k, 2) * 0.06))
    c:stroke({30, 24, 20}, 2.5)
  end
  c:move(l, eave)
  c:line(r, eave)
  c:stroke({30, 24, 20}, 3)
  smoke(c, (l + r) / 2, eave - 10, i, "smoke", 1)
  rubble(c, l + 6, b + 6, 14, 263)
end

-- Obstacles: what stands in the way until it is cleared.
kinds.tree1 = function(c, g, i)
  oak(c, g.cx, g.base + 10, g.base + 6, i)
end

kinds.tree2 = function(c, g, i)
  pine(c, g.cx, g.base + 10, g.base + 6, i)
end

-- A heap of grassy earth with stones in it and grass on top that bends,
-- its foot spread over the whole footprint.
local function mound(c, g, i, high, seed)
  patch(c, g, shade(lawn, 0.85), seed + 1)
  local l, r, b = g.left, g.right, g.front - 4
  local top = b - (b - g.top) * high
  c:move(l, b)
  c:curve(l + (r - l) * 0.15, top, r - (r - l) * 0.3, top - 6, r, b)
  c:close()
  c:fill({radial = {(l + r) / 2 - 10, top + 10, 0, (l + r) / 2, b, (r - l) * 0.6},
          stops = {{0, shade(lawn, 1.2)}, {0.8, lawn}, {1, shade(earth, 0.9)}}}, shade(lawn, 0.5), 1)
  local gen = random(seed)
  for k = 1, 5 do
    local x = l + (r - l) * (0.2 + 0.6 * gen())
    local y = b - (b - top) * (0.1 + 0.5 * gen())
    c:ellipse(x, y, gen(3, 6), gen(2, 4))
    c:fill(lit("stone_grey", x - 5, x + 5), shade("stone_grey", 0.45), 0.8)
  end
  for k = 0, 6 do
    local x = l + (r - l) * (0.25 + k * 0.08)
    local y = top + 6 + math.abs(k - 3) * 3
    reed(c, x, y, 7, i + k)
  end
  c:move(l + 8, b - 2)
  c:curve((l + r) / 2, b + 2, (l + r) / 2, b + 2, r - 8, b - 2)
  c:stroke(alpha(shade(earth, 0.6), 0.5), 2)
end

kinds.hill1 = function(c, g, i)
  mound(c, g, i, 0.45, 271)
end

kinds.hill2 = function(c, g, i)
  mound(c, g, i, 0.75, 281)
  bush(c, g.right - 24, g.front - 26, 9, "tree", i)
end

kinds.forest1 = function(c, g, i)
  -- The trees stand on their own dark, mossy floor.
  patch(c, g, shade(lawn, 0.7), 292)
  local gen = random(291)
  for k = 0, 7 do
    local t = k / 7
    local x = g.left + (g.right - g.left) * (math.mod(k * 3, 8) / 7)
    local y = g.back + (g.front - g.back) * (0.25 + t * 0.6)
    if math.mod(k, 2) == 0 then
      pine(c, x, y, gen(50, 80), i + k)
    else
      oak(c, x, y, gen(50, 70), i + k)
    end
  end
  for k = 0, 4 do
    bush(c, g.left + 12 + k * (g.right - g.left - 24) / 4, g.front - 10, 10, "hedge", i + k)
  end
end

-- The pegs and lines of a site marked out on cleared earth, a flag on one
-- peg fluttering and dust still settling.
local function pegged(c, g, i)
  patch(c, g, earth, 3)
  local q = inset(g.q, 0.2)
  c:poly(q)
  c:stroke(alpha("cloth_white", 0.9), 1, {dash = {3, 2}})
  for k = 1, 8, 2 do
    c:rect(q[k] - 1.5, q[k + 1] - 9, 3, 10)
    c:fill("wood", shade("wood", 0.4), 0.8)
  end
  flag(c, q[7], q[8] - 22, 12, i, "flag_red")
  dust(c, (q[1] + q[3]) / 2, (q[2] + q[4]) / 2 - 8, i)
  logs(c, (q[3] + q[5]) / 2 + 4, (q[4] + q[6]) / 2)
end

-- Scaffolding over the lower part of the structure drawn so far, with a
-- bucket going up on its rope.
local function scaffold(c, g, i, part)
  local l, r, b = front(g, 2, 8)
  local top = b - (b - g.top) * math.min(0.95, part + 0.25)
  local n = math.max(2, math.floor((r - l) / 22))
  for k = 0, n do
    local x = l + k * (r - l) / n
    c:move(x, b)
    c:line(x, top)
    c:stroke("wood_light", 2)
  end
  for y = b - 12, top, -14 do
    c:rect(l - 2, y, r - l + 4, 2.5)
    c:fill("wood", shade("wood", 0.5), 0.6)
  end
  local x = r - (r - l) / n / 2
  local bucket = b - 10 - (b - top - 14) * (i - 1) / 3
  c:move(x, top)
  c:line(x, bucket)
  c:stroke("iron", 1)
  c:rect(x - 3, bucket, 6, 5)
  c:fill("wood_dark")
end

-- Obstacles and ruins stand on the map from the start: each of their frames
-- shows them whole.
local standing = {tree1 = true, tree2 = true, hill1 = true, hill2 = true, forest1 = true}
for k = 1, 6 do
  standing[string.format("demolish%02d", k)] = true
end

-- The structure drawn up to the part (0..1) of its height, from the ground
-- up, in its scaffolding.
local function rising(c, g, recipe, i, n, part)
  patch(c, g, earth, 5)
  local cut = g.base + 10 - (g.base + 10 - g.top) * part
  c:save()
  c:rect(0, cut, g.w, g.h - cut)
  c:clip()
  recipe(c, g, i, n)
  c:restore()
  scaffold(c, g, i, part)
end

-- The level view shows the frame of a step that matches the step's progress
-- and, once the structure is complete, the last frame of its last step: so
-- the frames of a step run from where the step before left the work to where
-- this one leaves it, and only that last frame shows the structure finished.
-- The first step of several pegs the site out; the steps after it raise the
-- structure in equal parts.
function site(kind, step, steps, ground)
  local recipe = kinds[kind] or error("no recipe draws the site \"" .. kind .. "\"", 2)
  local first = steps > 1 and 2 or 1
  return function(c, w, h, i, n)
    local g = layout(w, h, ground)
    if standing[kind] or (step == steps and i == n) then
      recipe(c, g, i, n)
    elseif step < first then
      pegged(c, g, i)
    else
      local part = ((step - first) + (i - 1) / (n - 1)) / (steps - first + 1)
      rising(c, g, recipe, i, n, part)
    end
  end
end

-- The support buildings and the sawmill, drawn in their panels at the level
-- their steps bring them to: lodging(kind, level) gives the function that
-- draws the frames. Each is a function(c, w, h, level, i).
local lodgings = {}

-- A tent of the canvas colour whose foot is centred at x, y.
local function tent(c, x, y, s, col)
  c:poly{x - s, y, x, y - s * 1.1, x + s, y}
  c:fill(lit(col, x - s, x + s, 1.15, 0.7), shade(col, 0.5), 1)
  c:poly{x - s * 0.25, y, x, y - s * 0.6, x + s * 0.25, y}
  c:fill(shade(col, 0.35))
end

lodgings.campsettlement = function(c, w, h, level, i)
  -- Builders' tents round a campfire, more of them with each level.
  local places = {{0.3, 0.62}, {0.72, 0.6}, {0.18, 0.86}, {0.82, 0.86}, {0.5, 0.45}}
  for k = 1, 1 + level do
    local p = places[k]
    tent(c, w * p[1], h * p[2], 14 + level, k == 5 and "flag_blue" or "sand")
  end
  local x, y = w * 0.5, h * 0.86
  logs(c, x + 4, y + 3)
  for k = 0, 2 do
    local a = math.rad(k * 40 - 100 + sway(i) * 10)
    c:move(x - 4, y)
    c:curve(x - 6, y - 6, x + math.cos(a) * 4 - 4, y - 8, x + math.cos(a) * 3 - 4, y - 12 - k * 2)
    c:curve(x + 2, y - 6, x + 1, y - 3, x - 2, y)
    c:fill(({"flag_red", "royal", "hay"})[k + 1])
  end
  smoke(c, x - 4, y - 14, i, "smoke", 0.5)
end

lodgings.warehouse = function(c, w, h, level, i)
  -- A storehouse with a loading door; its second level adds a bay.
  local l, r, b = 8, w - 8, h - 10
  if level == 1 then
    l = 20
  end
  local eave = b - 38
  block(c, l, r, b, eave, "wood_light", true)
  hip(c, l - 4, eave, r - l + 8, 18, "roof_brown")
  door(c, (l + r) / 2 - 12, b - 28, 24, 28, "wood_dark")
  c:move((l + r) / 2 - 12, b - 28)
  c:line((l + r) / 2 + 12, b)
  c:move((l + r) / 2 + 12, b - 28)
  c:line((l + r) / 2 - 12, b)
  c:stroke("wood_light", 1.5)
  -- A crate swings on the hoist over the door.
  local cx = (l + r) / 2 + sway(i) * 3
  c:move((l + r) / 2, eave - 14)
  c:line(cx, eave - 2)
  c:stroke("iron", 1)
  c:rect(cx - 5, eave - 2, 10, 8)
  c:fill("wood", shade("wood", 0.5), 1)
  for k = 0, level do
    c:rect(r - 14 - k * 10, b - 8, 9, 8)
    c:fill("wood", shade("wood", 0.5), 0.8)
  end
end

lodgings.planningroom = function(c, w, h, level, i)
  -- The architects' office: a drawing board and rolled plans, a storey
  -- more at each level.
  local l, r, b = 16, w - 16, h - 8
  local storey = 20
  local eave = b - storey * level
  block(c, l, r, b, eave, "stone_cream")
  windows(c, l + 4, eave + 4, r - l - 8, b - eave - 4, 3, level, "glass")
  gable(c, l - 4, eave, r - l + 8, 16, "slate")
  c:save()
  c:translate(r - 6, b - 6)
  c:rotate(-20)
  c:rect(-14, -22, 24, 18)
  c:fill("cloth_white", "wood_dark", 1.5)
  c:move(-10, -10)
  c:line(-2, -18)
  c:line(6, -10)
  c:stroke("flag_blue", 1)
  c:restore()
  -- A plan unrolls on the table in turn.
  c:rect(l - 6, b - 8, 18, 4)
  c:fill("wood", shade("wood", 0.5), 0.8)
  c:rect(l - 4, b - 12, 6 + 4 * (sway(i) + 1), 4, 2)
  c:fill("cloth_white", "flag_blue", 0.8)
  flag(c, (l + r) / 2, eave - 30, 10, i, "flag_blue")
end

lodgings.sculptorstudio = function(c, w, h, level, i)
  -- A workshop with a statue being carved from a block before it.
  local l, r, b = 10, w - 30, h - 10
  local eave = b - 34 - level * 6
  block(c, l, r, b, eave, "stone_grey")
  arch_door(c, l + 8, b - 24, 20, 24, "wood_dark")
  windows(c, l + 30, eave + 6, r - l - 34, 14, 1, 1, "glass")
  gable(c, l - 4, eave, r - l + 8, 14, "roof_red")
  plinth(c, w - 18, b, 18, 12, "marble")
  statue(c, w - 18, b - 12, 30, "marble", i, "robe")
  for k = 1, level do
    c:rect(l + (k - 1) * 12, b + 2, 10, 7)
    c:fill(lit("marble", l, l + 10), shade("marble", 0.5), 0.8)
  end
  dust(c, w - 10, b - 24, i)
end

lodgings.gardenerroom = function(c, w, h, level, i)
  -- A potting shed with a glasshouse beside it, more glass each level.
  local l, r, b = 8, 48, h - 10
  local eave = b - 34
  block(c, l, r, b, eave, "wood", true)
  door(c, l + 6, b - 22, 12, 22, "hedge")
  gable(c, l - 3, eave, r - l + 6, 14, "roof_red")
  local gl = r + 2
  local gr = gl + 14 + level * 10
  c:poly{gl, b, gl, b - 22, (gl + gr) / 2, b - 32, gr, b - 22, gr, b}
  c:fill(alpha("glass_light", 0.7), "iron_white", 1.2)
  for k = 1, level + 1 do
    bush(c, gl + k * (gr - gl) / (level + 2), b - 6, 5, "leaf", i + k)
  end
  for k = 0, 2 do
    local x = l + 6 + k * 12
    c:poly{x - 4, b + 2, x + 4, b + 2, x + 3, b + 8, x - 3, b + 8}
    c:fill("terracotta")
    bush(c, x + sway(i + k) * 0.5, b, 3.5, "flag_red", i + k)
  end
end

lodgings.infirmary = function(c, w, h, level, i)
  -- A white house with a green cross over the door and linen on the line.
  local l, r, b = 12, w - 12, h - 10
  local eave = b - 42
  block(c, l, r, b, eave, "cloth_white")
  windows(c, l + 4, eave + 4, r - l - 8, 18, 4, 1, "glass")
  door(c, (l + r) / 2 - 6, b - 18, 12, 18, "wood_dark")
  c:rect((l + r) / 2 - 6, eave + 24, 12, 4)
  c:rect((l + r) / 2 - 2, eave + 20, 4, 12)
  c:fill({40, 160, 80})
  gable(c, l - 4, eave, r - l + 8, 16, "roof_red")
  chimney(c, r - 14, eave - 14, i)
  c:move(2, b - 18)
  c:line(l - 2, b - 16)
  c:stroke("iron", 0.8)
  c:rect(3, b - 18, 6, 8 + sway(i))
  c:fill("cloth_white", shade("cloth_white", 0.6), 0.6)
end

lodgings.security = function(c, w, h, level, i)
  -- A guard lodge with a watchtower, its lantern blinking.
  local l, r, b = 8, w - 34, h - 10
  local eave = b - 30
  block(c, l, r, b, eave, "stone_grey")
  door(c, l + 8, b - 20, 12, 20, "wood_dark")
  windows(c, l + 24, eave + 6, r - l - 28, 12, 1, 1, "glass")
  gable(c, l - 3, eave, r - l + 6, 12, "slate")
  local tx = w - 22
  c:rect(tx - 9, b - 66, 18, 66)
  c:fill(lit("stone_grey", tx - 9, tx + 9), shade("stone_grey", 0.45), 1)
  for k = 0, 3 do
    c:rect(tx - 10 + k * 6, b - 72, 4, 6)
  end
  c:fill("stone_grey", shade("stone_grey", 0.45), 0.8)
  c:rect(tx - 3, b - 60, 6, 8)
  c:fill(shade("stone_grey", 0.3))
  c:ellipse(tx, b - 56, 3 + math.mod(i, 2) * 2)
  c:fill(alpha("royal", 0.6 + 0.1 * i))
  flag(c, tx, b - 90, 12, i, "flag_blue")
end

lodgings.woodprocessing = function(c, w, h, level, i)
  -- A sawmill by a stream: its water wheel turns the saw; logs come in,
  -- planks go out.
  local l, r, b = 22, w - 8, h - 12
  local eave = b - 34
  c:rect(0, b - 2, w, 10)
  c:fill({linear = {0, b - 2, 0, b + 8}, stops = {{0, "water"}, {1, "water_dark"}}})
  local wx, wy, wr = 14, b - 10, 14
  c:ellipse(wx, wy, wr)
  c:stroke("wood_dark", 2.5)
  for k = 0, 7 do
    local a = math.rad(k * 45 + (i - 1) * 11)
    c:move(wx, wy)
    c:line(wx + math.cos(a) * wr, wy + math.sin(a) * wr)
    c:stroke("wood", 2)
  end
  block(c, l, r, b, eave, "wood", true)
  gable(c, l - 4, eave, r - l + 8, 16, "roof_brown")
  -- The saw blade turning in its doorway.
  local sx, sy = (l + r) / 2 + 4, b - 14
  c:rect(sx - 12, sy - 12, 24, 26)
  c:fill(shade("wood", 0.3))
  c:save()
  c:translate(sx, sy)
  c:rotate((i - 1) * 20)
  local teeth = {}
  for k = 0, 15 do
    local a = math.rad(k * 22.5)
    local r = math.mod(k, 2) == 0 and 9 or 7
    table.insert(teeth, math.cos(a) * r)
    table.insert(teeth, math.sin(a) * r)
  end
  c:poly(teeth)
  c:fill("iron_white", "iron", 0.8)
  c:ellipse(0, 0, 2)
  c:fill("iron")
  c:restore()
  logs(c, r - 10, b + 4)
  for k = 0, level - 1 do
    c:rect(l + 2, b - 2 - k * 3, 22, 2.5)
    c:fill("wood_light", shade("wood", 0.5), 0.5)
  end
end

function lodging(kind, level)
  local recipe = lodgings[kind] or error("no recipe draws the lodging \"" .. kind .. "\"", 2)
  return function(c, w, h, i)
    c:ellipse(w / 2, h - 8, w / 2 - 2, 9)
    c:noise(lawn, 6, 7)
    recipe(c, w, h, level, i)
  end
end
