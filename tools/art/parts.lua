-- The drawing parts the areas share, for recipes that draw on a canvas
-- (image{draw = ...}, anim{draw = ...}; tools/mkart/canvasscript.h lists
-- the canvas's calls). A part is a function that draws one thing (a roof, a
-- wall, water, a figure) where it is told; a recipe for one kind of object
-- puts parts together. Colours are palette names or {r, g, b[, a]}.

-- The colour as a table, from a palette name or a table.
function colour(c)
  if type(c) == "string" then
    return palette[c] or error("the palette has no colour \"" .. c .. "\"", 2)
  end
  return c
end

-- The colour scaled towards black (f below 1) or towards white (above 1),
-- keeping its opacity.
function shade(c, f)
  c = colour(c)
  local out = {}
  for i = 1, 3 do
    local v = f <= 1 and c[i] * f or c[i] + (255 - c[i]) * math.min(f - 1, 1)
    out[i] = math.floor(math.max(0, math.min(255, v)) + 0.5)
  end
  out[4] = c[4]
  return out
end

-- The colour t of the way from a to b, opacity included.
function mix(a, b, t)
  a, b = colour(a), colour(b)
  local out = {}
  for i = 1, 4 do
    local x, y = a[i] or 255, b[i] or 255
    out[i] = math.floor(x + (y - x) * t + 0.5)
  end
  return out
end

-- The colour with the given opacity (0..1).
function alpha(c, a)
  c = colour(c)
  return {c[1], c[2], c[3], math.floor(255 * a + 0.5)}
end

-- Where a motion of four frames is at frame i, from -1 to 1: a swing
-- whose frames all differ, joining the last to the first.
function sway(i, phase)
  return math.sin(math.rad(90 * (i - 1) + (phase or 35)))
end

-- A paint running from the colour lit on the left to shaded on the right.
function lit(c, x0, x1, light, dark)
  return {linear = {x0, 0, x1, 0}, stops = {{0, shade(c, light or 1.15)}, {1, shade(c, dark or 0.7)}}}
end

-- A paint running from the colour lit at the top to shaded at the bottom.
function toplit(c, y0, y1, light, dark)
  return {linear = {0, y0, 0, y1}, stops = {{0, shade(c, light)}, {1, shade(c, dark)}}}
end

-- Walls and their openings -------------------------------------------------

-- A wall of the colour, lit from the left, with a dark outline.
function wall(c, x, y, w, h, col)
  c:rect(x, y, w, h)
  c:fill({linear = {x, y, x + w, y + h}, stops = {{0, shade(col, 1.1)}, {1, shade(col, 0.8)}}}, shade(col, 0.5), 1)
end

-- A building's front from l to r, from its foot b up to the eave, of the
-- colour; boards=true runs boards up it.
function block(c, l, r, b, eave, col, boards)
  wall(c, l, eave, r - l, b - eave, col)
  if boards then
    planks(c, l, eave, r - l, b - eave)
  end
end

-- Windows in cols x rows across the box, glazed with the colour.
function windows(c, x, y, w, h, cols, rows, col)
  local cw, rh = w / cols, h / rows
  local ww, wh = math.max(2, cw * 0.5), math.max(3, rh * 0.62)
  for row = 0, rows - 1 do
    for k = 0, cols - 1 do
      local wx, wy = x + k * cw + (cw - ww) / 2, y + row * rh + (rh - wh) / 2
      c:rect(wx, wy, ww, wh)
      c:fill({linear = {wx, wy, wx + ww, wy + wh}, stops = {{0, shade(col, 1.5)}, {1, shade(col, 0.7)}}},
             "cloth_white", 0.8)
    end
  end
end

-- A door with its frame.
function door(c, x, y, w, h, col)
  c:rect(x, y, w, h)
  c:fill(lit(col, x, x + w), shade(col, 0.5), 1)
  c:ellipse(x + w * 0.75, y + h * 0.55, 0.8)
  c:fill("gold")
end

-- An opening with a round top: a door, an arcade's arch.
function arch_door(c, x, y, w, h, col)
  c:move(x, y + h)
  c:line(x, y + w / 2)
  c:arc(x + w / 2, y + w / 2, w / 2, 180, 360)
  c:line(x + w, y + h)
  c:close()
  c:fill(lit(col, x, x + w), shade(col, 0.5), 1)
end

-- Boards running up a wall.
function planks(c, x, y, w, h)
  for bx = x + 4, x + w - 1, 5 do
    c:move(bx, y + 1)
    c:line(bx, y + h - 1)
    c:stroke({0, 0, 0, 50}, 0.8)
  end
end

-- The dark beams of a half-timbered wall.
function timber(c, x, y, w, h)
  local beam = "wood_dark"
  c:rect(x, y + h * 0.48, w, 2.5)
  c:fill(beam)
  for k = 0, 4 do
    local bx = x + k * w / 4
    c:rect(bx - 1.2, y, 2.4, h)
    c:fill(beam)
  end
end

-- Stone steps before a front.
function steps(c, x, y, w, h, col)
  for k = 0, 2 do
    c:rect(x - k * 3, y + k * h / 3, w + k * 6, h / 3)
    c:fill(shade(col, 1 - k * 0.08), shade(col, 0.55), 0.6)
  end
end

-- A round window.
function rose(c, x, y, r)
  c:ellipse(x, y, r)
  c:fill({radial = {x, y, r}, stops = {{0, "gold"}, {0.5, "flag_red"}, {1, "flag_blue"}}}, shade("stone_grey", 0.4), 1)
end

-- Roofs --------------------------------------------------------------------

-- A gable roof over the eave line from x, rising h.
function gable(c, x, y, w, h, col)
  c:poly{x, y, x + w / 2, y - h, x + w, y}
  c:fill(lit(col, x, x + w, 1.2, 0.75), shade(col, 0.5), 1)
end

-- A hipped roof: a trapezoid with tiles.
function hip(c, x, y, w, h, col)
  c:poly{x, y, x + h * 0.9, y - h, x + w - h * 0.9, y - h, x + w, y}
  c:fill(toplit(col, y - h, y, 1.15, 0.8), shade(col, 0.5), 1)
  for ty = y - h + 4, y - 2, 4 do
    c:move(x + (y - ty) * 0.9, ty)
    c:line(x + w - (y - ty) * 0.9, ty)
    c:stroke(alpha(shade(col, 0.5), 0.6), 0.8)
  end
end

-- A steep roof with a flat top, its slopes curving.
function mansard(c, x, y, w, h, col)
  c:move(x, y)
  c:curve(x + 2, y - h * 0.6, x + 4, y - h * 0.8, x + 8, y - h)
  c:line(x + w - 8, y - h)
  c:curve(x + w - 4, y - h * 0.8, x + w - 2, y - h * 0.6, x + w, y)
  c:close()
  c:fill(toplit(col, y - h, y, 1.2, 0.85), shade(col, 0.5), 1)
end

-- A dome standing on the line y, r wide each side and h high.
function dome(c, cx, y, r, h, col)
  c:move(cx - r, y)
  c:curve(cx - r, y - h * 1.3, cx + r, y - h * 1.3, cx + r, y)
  c:close()
  c:fill({radial = {cx - r * 0.35, y - h * 0.7, 0, cx, y - h * 0.4, r * 1.1},
          stops = {{0, shade(col, 1.4)}, {1, shade(col, 0.65)}}}, shade(col, 0.45), 1)
  for k = -2, 2 do
    c:move(cx + k * r * 0.4, y)
    c:curve(cx + k * r * 0.38, y - h * 0.7, cx + k * r * 0.15, y - h * 0.95, cx, y - h * 0.97)
    c:stroke(alpha(shade(col, 0.5), 0.6), 0.8)
  end
end

-- A round tower of width w standing on y, h high under a pointed roof.
function tower(c, cx, y, w, h, col, roof)
  c:rect(cx - w / 2, y - h, w, h)
  c:fill(lit(col, cx - w / 2, cx + w / 2, 1.2, 0.65), shade(col, 0.5), 1)
  windows(c, cx - w / 4, y - h + 8, w / 2, h - 20, 1, 3, "glass")
  c:poly{cx - w / 2 - 3, y - h, cx, y - h - w * 1.1, cx + w / 2 + 3, y - h}
  c:fill(lit(roof, cx - w / 2, cx + w / 2, 1.3, 0.6), shade(roof, 0.5), 1)
end

-- A chimney on the roof at x, y with its smoke drifting.
function chimney(c, x, y, i)
  c:rect(x, y, 7, 16)
  c:fill("brick", shade("brick", 0.5), 1)
  smoke(c, x + 3.5, y - 2, i, "smoke", 0.5)
end

-- A clock face showing the frame's time.
function clockface(c, x, y, r, i)
  c:ellipse(x, y, r)
  c:fill("cloth_white", "iron", 1)
  c:move(x, y)
  local a = math.rad(90 * i - 90)
  c:line(x + math.cos(a) * r * 0.8, y + math.sin(a) * r * 0.8)
  c:move(x, y)
  c:line(x, y - r * 0.5)
  c:stroke("iron", 1)
end

-- Stone pieces -------------------------------------------------------------

-- A column of width w from top down to y.
function column(c, x, top, y, w, col)
  c:rect(x - w / 2, top, w, y - top)
  c:fill(lit(col, x - w / 2, x + w / 2, 1.1, 0.6), shade(col, 0.5), 0.6)
  c:rect(x - w / 2 - 1, top, w + 2, 2)
  c:rect(x - w / 2 - 1, y - 2, w + 2, 2)
  c:fill(shade(col, 0.85))
end

-- A plinth w wide and h high whose foot is at y.
function plinth(c, cx, y, w, h, col)
  c:rect(cx - w / 2, y - h, w, h)
  c:fill(lit(col, cx - w / 2, cx + w / 2, 1.15, 0.6), shade(col, 0.45), 1)
  c:rect(cx - w / 2 - 2, y - h - 3, w + 4, 3)
  c:rect(cx - w / 2 - 2, y - 3, w + 4, 3)
  c:fill(shade(col, 0.9), shade(col, 0.45), 0.6)
end

-- Broken stones and boards scattered round x, y.
function rubble(c, x, y, spread, seed)
  local g = random(seed)
  for k = 1, 9 do
    local px, py, s = x + g(-spread, spread), y + g(-3, 3), g(2, 5)
    c:poly{px - s, py, px - s * 0.3, py - s * 0.9, px + s, py - s * 0.4, px + s * 0.6, py + s * 0.4}
    local col = math.mod(k, 3) == 0 and "wood_grey" or shade("stone_grey", 0.7 + 0.4 * g())
    c:fill(col, shade("stone_grey", 0.35), 0.6)
  end
end

-- Logs stacked on the ground at x, y.
function logs(c, x, y)
  for k, p in ipairs({{0, 0}, {7, 0}, {3.5, -6}}) do
    c:rect(x + p[1] - 10, y + p[2] - 3, 14, 6, 3)
    c:fill(lit("wood", x - 10, x + 4), shade("wood", 0.45), 0.8)
    c:ellipse(x + p[1] + 4, y + p[2], 3)
    c:fill("wood_light", shade("wood", 0.45), 0.8)
  end
end

-- Air: smoke, dust, flags ---------------------------------------------------

-- Puffs of smoke rising from x, y; they climb and swell with the frames.
function smoke(c, x, y, i, col, size)
  size = size or 1
  for k = 0, 3 do
    local t = (math.mod((k + (i - 1) / 4), 4)) / 4
    local r = (3 + t * 7) * size
    c:ellipse(x + t * 10 * size + math.sin(t * 6) * 2, y - t * 30 * size, r)
    c:fill(alpha(col, 0.75 * (1 - t * 0.7)))
  end
end

-- Dust swirling about x, y.
function dust(c, x, y, i)
  for k = 0, 4 do
    local a = math.rad(k * 72 + i * 40)
    c:ellipse(x + math.cos(a) * (6 + k), y + math.sin(a) * 4 - k * 2, 3 + math.mod((k + i), 3))
    c:fill(alpha("sand", 0.55))
  end
end

-- A flag on a pole whose top is at x, y; it waves with the frames.
function flag(c, x, y, len, i, col)
  c:move(x, y)
  c:line(x, y + len * 1.3)
  c:stroke("iron", 1.2)
  local p = math.mod((i - 1), 4)
  local a, b = ({2, -1, -3, 0})[p + 1], ({-2, 2, 0, -3})[p + 1]
  local fh = len * 0.5
  c:move(x, y)
  c:curve(x + len * 0.35, y + a, x + len * 0.65, y + b, x + len, y + a * 0.5)
  c:line(x + len, y + fh + a * 0.5)
  c:curve(x + len * 0.65, y + fh + b, x + len * 0.35, y + fh + a, x, y + fh)
  c:close()
  c:fill(lit(col, x, x + len, 1.2, 0.7), shade(col, 0.5), 0.6)
end

-- A banner hanging from x, y; its tails swing.
function banner(c, x, y, w, h, i, col)
  local s = 1.5 * sway(i)
  c:poly{x, y, x + w, y, x + w + s, y + h, x + w / 2 + s, y + h - 4, x + s, y + h}
  c:fill(lit(col, x, x + w), shade(col, 0.5), 0.8)
  c:rect(x - 1, y - 1, w + 2, 2)
  c:fill("gold")
end

-- Water and plants ----------------------------------------------------------

-- The current path filled as water: a bank of the colour round it, ripples
-- that move with the frames.
function water(c, cx, cy, rx, ry, i, bank)
  c:save()
  c:fill(bank)
  c:restore()
  c:ellipse(cx, cy + 1, rx * 0.9, ry * 0.82)
  c:fill({radial = {cx, cy, math.max(rx, ry)}, stops = {{0, "water"}, {1, "water_dark"}}})
  for k = 0, 3 do
    local t = (math.mod((k + (i - 1) / 4), 4)) / 4
    c:ellipse(cx - rx * 0.2 + k * 3, cy + k * 2 - ry * 0.2, rx * (0.15 + t * 0.5), ry * (0.12 + t * 0.4))
    c:stroke(alpha("cloth_white", 0.6 * (1 - t)), 1)
  end
end

-- A round stone basin of water.
function basin(c, cx, cy, rx, ry, i)
  c:ellipse(cx, cy + 4, rx, ry)
  c:fill(lit("stone_light", cx - rx, cx + rx), shade("stone_light", 0.5), 1)
  c:rect(cx - rx, cy, rx * 2, 4)
  c:fill(shade("stone_light", 0.8))
  c:ellipse(cx, cy, rx, ry)
  c:fill("stone_light", shade("stone_light", 0.5), 1)
  c:ellipse(cx, cy, rx - 4, ry - 3)
  water(c, cx, cy, rx - 4, ry - 3, i, "water_dark")
end

-- Jets rising from x, y and falling over r each side; the drops move down
-- them with the frames.
function jets(c, x, y, r, h, i)
  for side = -1, 1, 2 do
    c:move(x, y)
    c:curve(x + side * r * 0.3, y - h, x + side * r * 0.8, y - h * 0.6, x + side * r, y + h * 0.6)
    c:stroke(alpha("glass_light", 0.9), 2)
    for k = 0, 2 do
      local t = (math.mod((k + (i - 1) / 4), 3)) / 3
      local px = x + side * r * t
      local py = y - h * 0.75 * math.sin(t * math.pi * 0.85) + t * t * h * 0.6
      c:ellipse(px, py, 1.6)
      c:fill("cloth_white")
    end
  end
  c:move(x, y)
  c:line(x, y - h * ({0.9, 1, 0.85, 0.95})[i])
  c:stroke(alpha("glass_light", 0.95), 2.5)
end

-- A rounded bush or tree crown of radius r whose leaves stir with the
-- frames.
function bush(c, x, y, r, col, i)
  local s = 0.6 * sway(i)
  c:ellipse(x + s, y, r, r * 0.9)
  c:fill({radial = {x - r * 0.3, y - r * 0.4, r * 1.3}, stops = {{0, shade(col, 1.35)}, {1, shade(col, 0.7)}}},
         shade(col, 0.5), 0.8)
  for k = 0, 2 do
    c:ellipse(x - r * 0.35 + k * r * 0.35 + s, y - r * 0.25 + math.mod(k, 2) * r * 0.3, r * 0.28)
    c:fill(alpha(shade(col, 1.35), 0.6))
  end
end

-- A clipped hedge along the line from one point to another.
function hedge(c, x0, y0, x1, y1, thick)
  c:move(x0, y0)
  c:line(x1, y1)
  c:stroke(shade("hedge", 0.6), thick + 2, {cap = "round"})
  c:move(x0, y0 - 1)
  c:line(x1, y1 - 1)
  c:stroke("hedge", thick, {cap = "round"})
end

-- Flowers over the box, swaying with the frames.
function flowers(c, x, y, w, h, seed, i)
  local g = random(seed)
  local colours = {"flag_red", "royal", "cloth_white", "flag_blue", {230, 120, 180}}
  local s = 0.8 * sway(i)
  for k = 1, math.max(3, math.floor(w * h / 14)) do
    local fx, fy = x + g() * w, y + g() * h
    c:ellipse(fx + s * (fy - y) / math.max(h, 1), fy, 1.6)
    c:fill(colours[g(table.getn(colours))])
  end
end

-- A reed of height h at x, y; its head nods.
function reed(c, x, y, h, i)
  local s = 1.5 * sway(i)
  c:move(x, y)
  c:curve(x, y - h * 0.5, x + s, y - h * 0.8, x + s, y - h)
  c:stroke("hedge", 1.2)
  c:ellipse(x + s, y - h, 1.4, 3)
  c:fill("wood_dark")
end

-- A palm of height h at x, y; its fronds sway.
function palm(c, x, y, h, i)
  local s = sway(i)
  c:move(x, y)
  c:curve(x, y - h * 0.5, x + 2, y - h * 0.8, x + s, y - h)
  c:stroke("wood", 2.5)
  for k = 0, 5 do
    local a = math.rad(k * 60 + 10 + s * 4)
    local fx, fy = x + s + math.cos(a) * h * 0.32, y - h + math.sin(a) * h * 0.16 + 4
    c:move(x + s, y - h)
    c:curve(x + s + math.cos(a) * h * 0.15, y - h - 5, fx, fy - 4, fx, fy)
    c:stroke("leaf", 3)
  end
end

-- A fence of posts and rails along the front.
function fence(c, x, y, w, h)
  for px = x, x + w, 8 do
    c:rect(px - 1, y - h, 2.5, h)
    c:fill("wood_light", shade("wood", 0.5), 0.5)
  end
  for _, ry in ipairs({y - h * 0.75, y - h * 0.35}) do
    c:move(x, ry)
    c:line(x + w, ry)
    c:stroke("wood_light", 1.5)
  end
end

-- Animals and figures -------------------------------------------------------

-- A bird flying at x, y; its wings beat with the frames.
function bird(c, x, y, i, col)
  local up = 1 + 3 * sway(i)
  c:move(x - 5, y - up)
  c:curve(x - 3, y - 2, x - 1, y - 1, x, y)
  c:curve(x + 1, y - 1, x + 3, y - 2, x + 5, y - up)
  c:stroke(col, 1.6)
  c:ellipse(x, y, 1.8, 1.3)
  c:fill(col)
end

-- A deer standing at x, y (its feet), its head going down to graze.
function deer(c, x, y, i)
  local head = 3 + 3 * sway(i)
  local col = {170, 110, 60}
  for _, lx in ipairs({-8, -5, 6, 9}) do
    c:move(x + lx, y - 10)
    c:line(x + lx, y)
    c:stroke(shade(col, 0.6), 1.5)
  end
  c:ellipse(x, y - 13, 11, 5)
  c:fill(lit(col, x - 11, x + 11), shade(col, 0.5), 0.8)
  c:move(x + 8, y - 15)
  c:line(x + 12, y - 22 + head)
  c:stroke(col, 3)
  c:ellipse(x + 14, y - 23 + head, 3.5, 2.2)
  c:fill(col, shade(col, 0.5), 0.6)
  c:move(x + 13, y - 25 + head)
  c:line(x + 12, y - 31 + head)
  c:line(x + 9, y - 33 + head)
  c:stroke("wood_dark", 1)
end

-- A duck swimming at x, y.
function duck(c, x, y)
  c:ellipse(x, y, 5, 2.5)
  c:fill("cloth_white", shade("cloth_white", 0.6), 0.6)
  c:ellipse(x + 4, y - 3, 2)
  c:fill("hedge")
  c:poly{x + 5.5, y - 3, x + 8, y - 2.5, x + 5.5, y - 2}
  c:fill("royal")
end

-- A statue h high standing on y: a robed figure or one raising a sword.
-- Its hand catches the light in turn.
function statue(c, x, y, h, col, i, pose)
  local paint = lit(col, x - h * 0.2, x + h * 0.2, 1.3, 0.6)
  local u = h / 10
  c:move(x - u * 1.8, y)
  c:line(x - u * 1.2, y - u * 5.5)
  c:line(x - u * 1.6, y - u * 7.6)
  c:line(x + u * 1.6, y - u * 7.6)
  c:line(x + u * 1.2, y - u * 5.5)
  c:line(x + u * (pose == "robe" and 2.2 or 1.8), y)
  c:close()
  c:fill(paint, shade(col, 0.45), 0.8)
  c:ellipse(x, y - u * 8.6, u * 1.1, u * 1.2)
  c:fill(paint, shade(col, 0.45), 0.8)
  local hand
  if pose == "sword" then
    c:move(x + u * 1.4, y - u * 7.2)
    c:line(x + u * 3, y - u * 9)
    c:stroke(paint, u * 0.9)
    c:move(x + u * 3, y - u * 9)
    c:line(x + u * 3.6, y - u * 12.5)
    c:stroke(shade("iron_white", 0.8), u * 0.5)
    hand = {x + u * 3.6, y - u * 12}
  else
    c:move(x - u * 1.4, y - u * 7)
    c:line(x - u * 2.6, y - u * 4.5)
    c:stroke(paint, u * 0.9)
    hand = {x - u * 2.6, y - u * 4.5}
  end
  if math.mod(i, 2) == 1 then
    c:ellipse(hand[1], hand[2], u * (i == 1 and 0.8 or 1.3))
    c:fill(alpha("cloth_white", 0.8))
  end
end

-- Trees --------------------------------------------------------------------

-- An oak h tall whose foot is at x, y: a broad crown that stirs.
function oak(c, x, y, h, i)
  c:move(x - h * 0.06, y)
  c:curve(x - h * 0.04, y - h * 0.3, x - h * 0.05, y - h * 0.4, x - h * 0.02, y - h * 0.5)
  c:line(x + h * 0.03, y - h * 0.5)
  c:curve(x + h * 0.05, y - h * 0.4, x + h * 0.04, y - h * 0.3, x + h * 0.07, y)
  c:close()
  c:fill(lit("wood", x - h * 0.06, x + h * 0.07), shade("wood", 0.45), 0.8)
  local r = h * 0.3
  for k, p in ipairs({{-0.5, -1.7}, {0.5, -1.75}, {0, -2.2}, {-0.1, -1.5}}) do
    bush(c, x + p[1] * r, y - h * 0.18 + p[2] * r, r * (k == 4 and 0.8 or 0.72), "tree", i + k)
  end
end

-- A pine h tall whose foot is at x, y: tiers of needles that sway.
function pine(c, x, y, h, i)
  c:rect(x - h * 0.03, y - h * 0.2, h * 0.06, h * 0.2)
  c:fill("wood_dark")
  local s = sway(i) * h * 0.015
  for k = 0, 3 do
    local base, w = y - h * (0.12 + k * 0.2), h * (0.28 - k * 0.05)
    c:poly{x - w, base, x + s * (k + 1), base - h * 0.34, x + w, base}
    c:fill(lit("hedge", x - w, x + w, 1.25, 0.6), shade("hedge", 0.5), 0.8)
  end
end

-- People ---------------------------------------------------------------------

-- The tools of the trades, held at the hand x, y.
local tools = {
  hammer = function(c, x, y)
    c:move(x, y + 3)
    c:line(x + 1, y - 7)
    c:stroke("wood", 1.6)
    c:rect(x - 2.5, y - 9, 7, 3, 0.8)
    c:fill("iron")
  end,
  plan = function(c, x, y)
    c:save()
    c:translate(x, y)
    c:rotate(-35)
    c:rect(-2, -9, 4, 13, 2)
    c:fill("cloth_white", "flag_blue", 0.8)
    c:restore()
  end,
  chisel = function(c, x, y)
    c:rect(x - 2.5, y - 3, 5, 5, 1)
    c:fill("wood_light", shade("wood", 0.5), 0.6)
    c:move(x + 2, y)
    c:line(x + 7, y - 4)
    c:stroke("iron_white", 1.4)
  end,
  spade = function(c, x, y)
    c:move(x, y - 10)
    c:line(x, y + 6)
    c:stroke("wood", 1.6)
    c:poly{x - 2.5, y + 5, x + 2.5, y + 5, x + 2, y + 11, x - 2, y + 11}
    c:fill("iron", shade("iron", 0.6), 0.5)
  end,
  basket = function(c, x, y)
    c:rect(x - 4, y - 1, 8, 6, 2)
    c:fill("hay", shade("hay", 0.5), 0.8)
    c:ellipse(x - 1.5, y - 1.5, 1.8)
    c:ellipse(x + 1.8, y - 1.2, 1.8)
    c:fill("flag_red")
  end,
}

-- Hats, drawn on the head at x, y of radius r.
local hats = {
  cap = function(c, x, y, r, col)
    c:move(x - r, y - r * 0.2)
    c:arc(x, y - r * 0.2, r, 180, 360)
    c:close()
    c:fill(col)
    c:rect(x, y - r * 0.4, r * 1.5, r * 0.35)
    c:fill(col)
  end,
  tricorne = function(c, x, y, r, col)
    c:poly{x - r * 1.6, y - r * 0.5, x, y - r * 1.7, x + r * 1.6, y - r * 0.5, x, y - r * 0.9}
    c:fill(col, shade(col, 0.5), 0.6)
  end,
  beret = function(c, x, y, r, col)
    c:ellipse(x - r * 0.2, y - r * 0.8, r * 1.2, r * 0.55)
    c:fill(col)
  end,
  straw = function(c, x, y, r, col)
    c:ellipse(x, y - r * 0.5, r * 1.9, r * 0.45)
    c:fill(col, shade(col, 0.6), 0.6)
    c:ellipse(x, y - r * 0.9, r * 0.9, r * 0.6)
    c:fill(col, shade(col, 0.6), 0.6)
  end,
  crown = function(c, x, y, r, col)
    c:poly{x - r, y - r * 0.6, x - r, y - r * 1.7, x - r * 0.5, y - r * 1.1, x, y - r * 1.9, x + r * 0.5,
           y - r * 1.1, x + r, y - r * 1.7, x + r, y - r * 0.6}
    c:fill(col, shade(col, 0.5), 0.6)
  end,
}

-- A person h tall whose feet are at x, y, facing right. look holds coat=,
-- legs=, hat= and hatcolour=, tool=, skin=, gown=true for a long dress;
-- stride (-1..1) swings legs and arms the opposite ways; reach (0..1)
-- raises the hand with the tool.
function figure(c, x, y, h, look, stride, reach)
  local u = h / 16
  stride = stride or 0
  local coat, legs = look.coat, look.legs or shade(look.coat, 0.55)
  local hip, neck = y - u * 7, y - u * 12.5
  if not look.gown then
    for side = -1, 1, 2 do
      c:move(x, hip)
      c:line(x + side * stride * u * 2.2, y - u * 0.6)
      c:stroke(legs, u * 1.6, {cap = "round"})
      c:ellipse(x + side * stride * u * 2.2 + u * 0.5, y - u * 0.4, u * 1.1, u * 0.6)
      c:fill("wood_dark")
    end
  end
  -- The arm behind, the body, the arm in front with the tool.
  local swing = stride * u * 2
  c:move(x, neck + u)
  c:line(x - swing, hip + u * 0.5)
  c:stroke(shade(coat, 0.75), u * 1.3, {cap = "round"})
  if look.gown then
    c:poly{x - u * 1.8, neck, x + u * 1.8, neck, x + u * 3.2, y, x - u * 3.2, y}
  else
    c:poly{x - u * 1.9, neck, x + u * 1.9, neck, x + u * 2.2, hip + u * 1.5, x - u * 2.2, hip + u * 1.5}
  end
  c:fill(lit(coat, x - u * 2, x + u * 2, 1.2, 0.75), shade(coat, 0.5), 0.7)
  if look.apron then
    c:poly{x - u * 1.2, neck + u * 2.5, x + u * 1.6, neck + u * 2.5, x + u * 1.8, hip + u * 1.5, x - u * 1, hip + u * 1.5}
    c:fill(look.apron)
  end
  reach = reach or 0
  local hx, hy = x + swing + u * (1.4 + reach * 2), hip - u * (0.2 + reach * 5)
  c:move(x + u * 0.6, neck + u)
  c:line(hx, hy)
  c:stroke(coat, u * 1.3, {cap = "round"})
  c:ellipse(hx, hy, u * 0.7)
  c:fill(look.skin or "skin")
  local r = u * 1.9
  c:ellipse(x + u * 0.3, neck - r * 0.9, r)
  c:fill(look.skin or "skin", shade(look.skin or "skin", 0.6), 0.6)
  c:ellipse(x + u * 1.2, neck - r * 1.1, u * 0.3)
  c:fill("iron")
  if look.hat then
    hats[look.hat](c, x + u * 0.3, neck - r * 0.9, r, look.hatcolour or shade(coat, 0.6))
  end
  if look.tool then
    tools[look.tool](c, hx + u * 0.3, hy)
  end
end

-- The four trades, told apart by clothes and tool.
workers = {
  buil = {coat = {196, 120, 48}, legs = {90, 70, 50}, hat = "cap", hatcolour = "royal", tool = "hammer"},
  arch = {coat = "flag_blue", legs = {50, 50, 70}, hat = "tricorne", hatcolour = "iron", tool = "plan"},
  scul = {coat = "cloth_white", legs = {120, 120, 130}, hat = "beret", hatcolour = "flag_red", tool = "chisel"},
  gard = {coat = "leaf", legs = {110, 80, 50}, apron = {120, 84, 44}, hat = "straw", hatcolour = "hay",
          tool = "spade"},
}

-- The materials, drawn filling the box.
materials = {
  wood = function(c, x, y, w, h)
    for k, p in ipairs({{0.1, 0.55}, {0.45, 0.55}, {0.27, 0.22}}) do
      local lx, ly, lw, lh = x + w * p[1], y + h * p[2], w * 0.5, h * 0.32
      c:rect(lx, ly, lw, lh, lh / 2)
      c:fill({linear = {0, ly, 0, ly + lh}, stops = {{0, shade("wood", 1.2)}, {1, shade("wood", 0.7)}}},
             shade("wood", 0.45), 0.8)
      c:ellipse(lx + lw - lh / 2, ly + lh / 2, lh / 2)
      c:fill({radial = {lx + lw - lh / 2, ly + lh / 2, lh / 2}, stops = {{0, "wood_light"}, {1, "hay"}}},
             shade("wood", 0.45), 0.8)
    end
  end,
  stone = function(c, x, y, w, h)
    for k, p in ipairs({{0.05, 0.55, 0.45}, {0.5, 0.55, 0.45}, {0.25, 0.2, 0.5}}) do
      local bx, by, bw, bh = x + w * p[1], y + h * p[2], w * p[3], h * 0.36
      c:rect(bx, by, bw, bh, 1)
      c:fill(lit("stone", bx, bx + bw, 1.2, 0.7), shade("stone", 0.45), 0.8)
    end
  end,
  -- Young plants in their pots.
  plants = function(c, x, y, w, h)
    for k = 0, 1 do
      local px = x + w * (0.28 + k * 0.44)
      c:poly{px - w * 0.2, y + h * 0.6, px + w * 0.2, y + h * 0.6, px + w * 0.15, y + h, px - w * 0.15, y + h}
      c:fill(lit("terracotta", px - w * 0.2, px + w * 0.2), shade("terracotta", 0.5), 0.8)
      c:move(px, y + h * 0.6)
      c:line(px, y + h * 0.25)
      c:stroke("hedge", math.max(1, w * 0.04))
      for side = -1, 1, 2 do
        c:ellipse(px + side * w * 0.1, y + h * (0.3 + k * 0.08), w * 0.11, h * 0.06)
        c:fill("leaf", "hedge", 0.6)
      end
    end
  end,
  -- A squared block of white marble, its grey veins running over its
  -- faces.
  marble = function(c, x, y, w, h)
    local bx, by, bw, bh = x + w * 0.06, y + h * 0.22, w * 0.88, h * 0.74
    local d = bw * 0.26
    local fx, fy, fw, fh = bx, by + d * 0.6, bw - d, bh - d * 0.6
    local edge, vein = shade("marble", 0.5), {112, 118, 138}
    c:poly{fx, fy, fx + d, by, bx + bw, by, fx + fw, fy}
    c:fill(shade("marble", 1.06), edge, 0.8)
    c:poly{fx + fw, fy, bx + bw, by, bx + bw, by + fh, fx + fw, fy + fh}
    c:fill(shade("marble", 0.76), edge, 0.8)
    c:rect(fx, fy, fw, fh)
    c:fill(lit("marble", fx, fx + fw, 1.05, 0.88), edge, 0.8)
    local line = math.max(0.7, w * 0.025)
    c:move(fx, fy + fh * 0.35)
    c:curve(fx + fw * 0.3, fy + fh * 0.15, fx + fw * 0.45, fy + fh * 0.75, fx + fw * 0.75, fy + fh * 0.5)
    c:line(fx + fw, fy + fh * 0.6)
    c:line(bx + bw, by + fh * 0.4)
    c:stroke(vein, line)
    c:move(fx + fw * 0.2, fy + fh)
    c:curve(fx + fw * 0.3, fy + fh * 0.8, fx + fw * 0.28, fy + fh * 0.6, fx + fw * 0.4, fy + fh * 0.5)
    c:stroke(vein, line * 0.7)
    c:move(fx + d * 0.5, fy - d * 0.3)
    c:line(fx + fw * 0.6, fy - d * 0.25)
    c:stroke(vein, line * 0.7)
  end,
  planks = function(c, x, y, w, h)
    for k = 0, 3 do
      local py = y + h * (0.35 + k * 0.15)
      c:rect(x + w * 0.05 + math.mod(k, 2) * w * 0.06, py, w * 0.85, h * 0.12)
      c:fill(lit("wood_light", x, x + w, 1.1, 0.8), shade("wood", 0.5), 0.6)
    end
  end,
}

-- The picture of a worker of the trade (a key of workers), standing; with
-- left and top, in the part of the picture right of and below them.
function worker_picture(trade, left, top)
  local look = workers[trade] or error("no worker of the trade \"" .. tostring(trade) .. "\"", 2)
  left, top = left or 0, top or 0
  return function(c, w, h)
    figure(c, left + (w - left) * 0.42, h - 1, (h - top) * 0.95, look, 0.15)
  end
end

-- The picture of a material (a key of materials).
function material_picture(kind)
  local draw = materials[kind] or error("no material \"" .. tostring(kind) .. "\"", 2)
  return function(c, w, h)
    draw(c, 1, 1, w - 2, h - 2)
  end
end

-- A worker of the trade at work, frame i of n: the tool goes up and comes
-- down.
function worker_at_work(trade)
  local look = workers[trade] or error("no worker of the trade \"" .. tostring(trade) .. "\"", 2)
  return function(c, w, h, i, n)
    local reach = (1 - math.cos(2 * math.pi * (i - 1) / n)) / 2
    c:ellipse(w / 2, h * 0.78, w * 0.16, h * 0.04)
    c:fill({0, 0, 0, 60})
    figure(c, w / 2 - 4, h * 0.78, h * 0.5, look, 0, reach)
  end
end

-- A person walking, frame i of n: legs and arms swing in step.
function walker(look, h)
  return function(c, w, ht, i, n)
    local stride = math.sin(2 * math.pi * (i - 1) / n)
    local bob = math.abs(stride) * h * 0.02
    c:ellipse(w / 2, ht - 2, h * 0.16, h * 0.04)
    c:fill({0, 0, 0, 60})
    figure(c, w / 2, ht - 2 - bob, h, look, stride)
  end
end

-- Ground -----------------------------------------------------------------

-- A level's ground is drawn from the place its level describes (grounds.lua,
-- written with the level files): name, look, columns and rows of tiles, the
-- cells of its blocked ground and of its path (column, row pairs) and the
-- middles of the obstacles standing on it (x, y pairs of the map).

-- Where a corner of the ground's cells lies on the map, as the level map
-- lays its cells out (rotated and sheared, 36 x 29 pixels).
local cell_cos, cell_sin = math.cos(-0.1186823770403862), math.sin(-0.1186823770403862)
local function cell_point(column, row)
  local d = (row + 1) * 29
  local e = column * 36 - d * 0.22719441
  return e * cell_cos + d * cell_sin - 180, d * cell_cos - e * cell_sin - 145
end

-- The middle of the cell at column, row.
local function cell_middle(column, row)
  local x0, y0 = cell_point(column, row - 1)
  local x1, y1 = cell_point(column + 1, row)
  return (x0 + x1) / 2, (y0 + y1) / 2
end

-- The points, each averaged with those up to reach places before and after
-- it (as many on each side, fewer at the ends), so that a line through them
-- runs smooth across the cells' steps.
local function smoothed(points, reach)
  local out, n = {}, table.getn(points)
  for k = 1, n do
    local sx, sy, m = 0, 0, 0
    local r = math.min(reach, k - 1, n - k)
    for j = k - r, k + r do
      sx, sy, m = sx + points[j][1], sy + points[j][2], m + 1
    end
    table.insert(out, {sx / m, sy / m})
  end
  return out
end

-- The middles of a list of cells, in order, smoothed.
local function cell_middles(cells)
  local points = {}
  for k = 1, table.getn(cells), 2 do
    local x, y = cell_middle(cells[k], cells[k + 1])
    table.insert(points, {x, y})
  end
  return smoothed(points, 2)
end

-- The front of the blocked ground along the top of the map, left to right:
-- at each x the lowest lower edge of a blocked cell there, or of the grid's
-- edge where no cell is blocked, smoothed so that the band reads as one
-- hedge, wall or bank.
local function band_front(blocked, mapw)
  local edges = {}
  for k = 1, table.getn(blocked), 2 do
    local column, row = blocked[k], blocked[k + 1]
    local x0, y0 = cell_point(column, row)
    local x1, y1 = cell_point(column + 1, row)
    table.insert(edges, {x0, y0, x1, y1})
  end
  for column = 0, math.ceil(mapw / 36) + 8 do
    local x0, y0 = cell_point(column, -1)
    local x1, y1 = cell_point(column + 1, -1)
    table.insert(edges, {x0, y0, x1, y1})
  end
  local points = {}
  for x = -36, mapw + 36, 12 do
    local lowest = -400
    for _, e in ipairs(edges) do
      if e[1] <= x and x < e[3] then
        lowest = math.max(lowest, e[2] + (e[4] - e[2]) * (x - e[1]) / (e[3] - e[1]))
      end
    end
    table.insert(points, {x, lowest})
  end
  return smoothed(points, 10)
end

-- A smooth line through the points, bending at their midpoints.
local function through(c, points)
  local n = table.getn(points)
  c:move(points[1][1], points[1][2])
  for k = 2, n - 1 do
    local p, q = points[k], points[k + 1]
    c:curve(p[1], p[2], p[1], p[2], (p[1] + q[1]) / 2, (p[2] + q[2]) / 2)
  end
  c:line(points[n][1], points[n][2])
end

-- What each look grows and lays on its ground: the grass and its light and
-- dark patches, the tufts, the path's edge and surface, the flowers, and
-- how its blocked ground and the floor under its obstacles are drawn.
local looks = {
  meadow = {grass = {98, 150, 68}, light = {140, 186, 86}, dark = {70, 120, 52}, tufts = {{150, 196, 96}, {62, 112, 46}},
            path = {{150, 130, 96}, {196, 176, 128}}, flowers = 60,
            blooms = {{240, 240, 230}, {240, 210, 70}, {220, 90, 120}, {150, 120, 220}}, band = "fence",
            floor = {86, 112, 50}},
  parkland = {grass = {86, 156, 70}, light = {118, 182, 92}, dark = {66, 130, 56}, tufts = {{120, 184, 96}, {64, 124, 54}},
              path = {{170, 160, 140}, {222, 212, 186}}, flowers = 8, blooms = {{240, 240, 230}, {220, 60, 70}},
              band = "clipped", stripes = true, floor = {70, 110, 56}},
  orchard = {grass = {118, 152, 70}, light = {160, 178, 90}, dark = {92, 128, 56}, tufts = {{168, 184, 96}, {86, 118, 48}},
             path = {{140, 110, 72}, {186, 150, 102}}, flowers = 14, blooms = {{250, 250, 240}, {240, 190, 200}},
             band = "clipped", fallen = {{200, 50, 40}, {230, 160, 40}}, floor = {96, 110, 52}},
  woodland = {grass = {62, 110, 52}, light = {92, 136, 64}, dark = {40, 84, 42}, tufts = {{96, 140, 66}, {36, 76, 36}},
              path = {{92, 68, 44}, {124, 96, 64}}, flowers = 6, blooms = {{240, 240, 230}, {120, 100, 200}},
              band = "wood", fallen = {{150, 96, 40}, {186, 120, 44}, {110, 70, 36}}, floor = {58, 74, 38}},
  riverside = {grass = {92, 164, 76}, light = {130, 192, 96}, dark = {64, 132, 62}, tufts = {{130, 196, 100}, {56, 120, 56}},
               path = {{180, 160, 120}, {226, 208, 160}}, flowers = 20,
               blooms = {{240, 240, 230}, {240, 210, 70}, {90, 130, 230}}, band = "river", floor = {80, 120, 60}},
  heath = {grass = {136, 146, 80}, light = {172, 170, 102}, dark = {108, 116, 62}, tufts = {{176, 170, 104}, {98, 104, 56}},
           path = {{126, 118, 104}, {168, 160, 144}}, flowers = 0, blooms = {}, band = "wall",
           heather = {{150, 90, 150}, {176, 110, 170}}, stones = true, floor = {112, 108, 72}},
}

-- The blocked ground along the top of the map, in each kind: drawn behind
-- the front of its band (left to right), so that its face shows under the
-- budget bar where nothing can be built. g draws where things fall.

-- The band's ground from its front back to the map's top.
local function behind(c, front, paint)
  through(c, front)
  local n = table.getn(front)
  c:line(front[n][1], -400)
  c:line(front[1][1], -400)
  c:close()
  c:fill(paint)
end

-- The point of the front at x.
local function front_at(front, x)
  for k = 2, table.getn(front) do
    local p, q = front[k - 1], front[k]
    if q[1] >= x then
      local t = (x - p[1]) / math.max(q[1] - p[1], 1)
      return p[2] + (q[2] - p[2]) * t
    end
  end
  return front[table.getn(front)][2]
end

local bands = {}

-- A post-and-rail fence before the meadow's uncut grass.
bands.fence = function(c, front, g, look)
  behind(c, front, shade(look.grass, 0.85))
  for k = 1, 16 * table.getn(front) do
    local x = front[1][1] + g() * (front[table.getn(front)][1] - front[1][1])
    local y = front_at(front, x) - 4 - g() * 60
    local lean, tall = g(-4, 4), 8 + g() * 10
    c:move(x, y)
    c:curve(x, y - tall * 0.6, x + lean, y - tall * 0.8, x + lean, y - tall)
    c:stroke(look.tufts[math.mod(k, 2) + 1], 1.2)
    if math.mod(k, 9) == 0 then
      c:ellipse(x + lean, y - tall, 1.8)
      c:fill(look.blooms[math.mod(k, table.getn(look.blooms)) + 1])
    end
  end
  for _, rail in ipairs({20, 11}) do
    c:move(front[1][1], front[1][2] - 2 - rail)
    for k = 2, table.getn(front) do
      c:line(front[k][1], front[k][2] - 2 - rail)
    end
    c:stroke(shade("wood", 0.45), 4.5, {join = "round"})
    c:move(front[1][1], front[1][2] - 3 - rail)
    for k = 2, table.getn(front) do
      c:line(front[k][1], front[k][2] - 3 - rail)
    end
    c:stroke("wood_light", 2.5, {join = "round"})
  end
  for x = front[1][1], front[table.getn(front)][1], 30 do
    local y = front_at(front, x)
    c:rect(x - 2, y - 28, 4.5, 28, 1)
    c:fill(lit("wood", x - 2, x + 2.5, 1.2, 0.6), shade("wood", 0.4), 0.8)
    c:ellipse(x + 0.25, y, 5, 1.8)
    c:fill(alpha({30, 50, 20}, 0.35))
  end
end

-- A clipped hedge: a flat top, a face lit from the left, its cut shoots.
bands.clipped = function(c, front, g)
  behind(c, front, shade("hedge", 0.5))
  through(c, front)
  c:stroke(alpha({20, 40, 20}, 0.45), 8, {cap = "round", join = "round"})
  local n = table.getn(front)
  local face = {}
  for k = 1, n do
    table.insert(face, {front[k][1], front[k][2] - 2})
  end
  for k = n, 1, -1 do
    table.insert(face, {front[k][1], front[k][2] - 30})
  end
  local flat = {}
  for _, p in ipairs(face) do
    table.insert(flat, p[1])
    table.insert(flat, p[2])
  end
  c:poly(flat)
  c:fill(toplit("hedge", front[1][2] - 30, front[1][2], 1.15, 0.7))
  c:move(front[1][1], front[1][2] - 30)
  for k = 2, n do
    c:line(front[k][1], front[k][2] - 30)
  end
  c:stroke(shade("hedge", 1.4), 3, {join = "round"})
  for k = 1, 12 * n do
    local x = front[1][1] + g() * (front[n][1] - front[1][1])
    local y = front_at(front, x) - 5 - g() * 24
    c:ellipse(x, y, 2 + g() * 2, 1.5)
    c:fill(alpha(shade("hedge", math.mod(k, 2) == 0 and 1.35 or 0.6), 0.7))
  end
end

-- The edge of a wood: dark ground under its trees, pines and oaks standing
-- at its front.
bands.wood = function(c, front, g, look)
  behind(c, front, look.floor)
  for k, p in ipairs(front) do
    c:ellipse(p[1], p[2] - 4, 30, 10)
    c:fill({radial = {p[1], p[2] - 4, 30}, stops = {{0, {30, 50, 26, 170}}, {1, {30, 50, 26, 0}}}})
  end
  for x = front[1][1], front[table.getn(front)][1], 22 do
    local k = math.floor(x / 22)
    local y = front_at(front, x) - 2 - g() * 10
    if math.mod(k, 3) == 0 then
      oak(c, x + g(-5, 5), y, 64 + g() * 24, k)
    else
      pine(c, x + g(-5, 5), y, 70 + g() * 30, k)
    end
  end
end

-- A river: its water back to the map's top, a sandy bank at its front,
-- reeds along the bank.
bands.river = function(c, front, g)
  behind(c, front, "sand")
  local water = {}
  for _, p in ipairs(front) do
    table.insert(water, {p[1], p[2] - 9})
  end
  behind(c, water, toplit("water", water[1][2] - 40, water[1][2], 0.8, 1.05))
  for k = 1, 2 * table.getn(front) do
    local x = front[1][1] + g() * (front[table.getn(front)][1] - front[1][1])
    local y = front_at(front, x) - 14 - g() * 30
    c:move(x - 7, y)
    c:curve(x - 3, y - 1.5, x + 3, y - 1.5, x + 7, y)
    c:stroke(alpha("cloth_white", 0.5), 1.2)
  end
  for k, p in ipairs(front) do
    if math.mod(k, 4) == 0 then
      for r = 0, 2 do
        reed(c, p[1] - 6 + r * 5, p[2] - 6 + math.mod(r, 2) * 2, 14 + r * 3, k + r)
      end
    end
  end
end

-- A dry-stone wall before the open heath: rough stones in courses, a row of
-- capstones on edge along its top.
bands.wall = function(c, front, g, look)
  behind(c, front, shade(look.grass, 0.9))
  local n = table.getn(front)
  local x, last = front[1][1], front[n][1]
  while x < last do
    local w = 9 + g() * 7
    local y = front_at(front, x + w / 2)
    for course = 0, 2 do
      local shift = math.mod(course, 2) * w * 0.5
      c:rect(x - shift, y - 6 - course * 6, w - 1, 6, 2)
      c:fill(shade("stone_grey", 0.75 + 0.4 * g()), shade("stone_grey", 0.4), 0.7)
    end
    for cap = 0, 2 do
      local cx = x + cap * w / 3
      c:poly{cx, y - 18, cx + 1.5, y - 25, cx + w / 3 + 0.5, y - 24, cx + w / 3, y - 18}
      c:fill(shade("stone_grey", 0.8 + 0.35 * g()), shade("stone_grey", 0.4), 0.6)
    end
    x = x + w
  end
  through(c, front)
  c:stroke(alpha({40, 40, 30}, 0.35), 3, {cap = "round", join = "round"})
end

-- What stands along the map's sides and foot, one thing at x, y (its foot);
-- t (0..1) sizes it.
local edges = {
  meadow = function(c, x, y, t, k)
    bush(c, x, y - 8, 8 + t * 6, "tree", k)
    flowers(c, x - 10, y - 2, 20, 6, k, 1)
  end,
  parkland = function(c, x, y, t, k)
    c:poly{x - 7, y, x, y - 26 - t * 8, x + 7, y}
    c:fill(lit("hedge", x - 7, x + 7, 1.3, 0.6), shade("hedge", 0.5), 1)
  end,
  orchard = function(c, x, y, t, k)
    c:save()
    c:translate(x - 20, y - 52)
    fruit_tree(({{220, 60, 40}, {230, 170, 40}})[math.mod(k, 2) + 1], k)(c, 40, 56, 3)
    c:restore()
  end,
  woodland = function(c, x, y, t, k)
    if math.mod(k, 3) == 0 then
      oak(c, x, y, 60 + t * 30, k)
    else
      pine(c, x, y, 70 + t * 30, k)
    end
  end,
  riverside = function(c, x, y, t, k)
    if math.mod(k, 2) == 0 then
      bush(c, x, y - 12, 14, "leaf", k)
    end
    for r = 0, 3 do
      reed(c, x - 8 + r * 5, y, 10 + math.mod(r, 2) * 4, k + r)
    end
  end,
  heath = function(c, x, y, t, k)
    local r = 8 + t * 8
    c:ellipse(x, y - r * 0.5, r, r * 0.7)
    c:fill(lit("stone_grey", x - r, x + r, 1.2, 0.6), shade("stone_grey", 0.4), 1)
    bush(c, x + r, y - 4, 5, {150, 140, 50}, k)
    flowers(c, x + r - 5, y - 8, 10, 6, k, 1)
  end,
}

-- The tile at column, row (from 1) of the place's backdrop. Everything is
-- placed on the whole map, so the tiles join without a seam; the place's
-- name seeds where things fall.
function ground_tile(place, column, row)
  local look = looks[place.look] or error("no look of ground \"" .. tostring(place.look) .. "\"", 2)
  return function(c, w, h)
    local seed = 0
    for k = 1, string.len(place.name) do
      seed = seed + string.byte(place.name, k) * k
    end
    local mapw, maph = w * place.columns, h * place.rows
    local x0, y0 = (column - 1) * w, (row - 1) * h
    local area = place.columns * place.rows
    c:rect(0, 0, w, h)
    c:fill(look.grass)
    c:translate(-x0, -y0)
    local function near(x, y, r)
      return x + r > x0 and x - r < x0 + w and y + r > y0 and y - r < y0 + h
    end
    local g = random(seed)
    -- Light and dark patches; a park's lawn in mown stripes.
    for k = 1, 40 * area do
      local x, y, r = g() * mapw, g() * maph, 40 + g() * 90
      if near(x, y, r) then
        local col = math.mod(k, 2) == 0 and look.light or look.dark
        c:ellipse(x, y, r)
        c:fill({radial = {x, y, r}, stops = {{0, alpha(col, 0.35)}, {1, alpha(col, 0)}}})
      end
    end
    if look.stripes then
      for x = -maph, mapw, 64 do
        c:poly{x, maph, x + 32, maph, x + 32 + maph * 0.3, 0, x + maph * 0.3, 0}
        c:fill(alpha(look.light, 0.22))
      end
    end
    -- Heather and stones on a heath, fallen leaves or fruit under trees.
    if look.heather then
      for k = 1, 30 * area do
        local x, y = g() * mapw, g() * maph
        if near(x, y, 24) then
          local sprig = random(seed + k)
          for d = 1, 9 do
            c:ellipse(x + sprig(-16, 16), y + sprig(-8, 8), 2 + sprig() * 2)
            c:fill(alpha(look.heather[math.mod(d, 2) + 1], 0.85))
          end
        end
      end
    end
    if look.stones then
      for k = 1, 14 * area do
        local x, y, r = g() * mapw, g() * maph, 3 + g() * 5
        if near(x, y, r) then
          c:ellipse(x, y, r, r * 0.7)
          c:fill(lit("stone_grey", x - r, x + r, 1.2, 0.7), shade("stone_grey", 0.45), 0.8)
        end
      end
    end
    if look.fallen then
      for k = 1, 60 * area do
        local x, y = g() * mapw, g() * maph
        if near(x, y, 4) then
          c:ellipse(x, y, 2.5, 1.6)
          c:fill(look.fallen[math.mod(k, table.getn(look.fallen)) + 1])
        end
      end
    end
    -- The floor the obstacles stand on.
    local standing = place.standing
    for k = 1, table.getn(standing), 2 do
      local x, y = standing[k], standing[k + 1]
      if near(x, y, 90) then
        c:ellipse(x, y, 80, 44)
        c:fill({radial = {x, y, 80}, stops = {{0, alpha(look.floor, 0.9)}, {0.7, alpha(look.floor, 0.5)},
                                               {1, alpha(look.floor, 0)}}})
      end
    end
    -- The path through its cells.
    local path = cell_middles(place.path)
    if table.getn(path) > 1 then
      through(c, path)
      c:stroke(look.path[1], 30, {cap = "round", join = "round"})
      through(c, path)
      c:stroke(look.path[2], 22, {cap = "round", join = "round"})
      for k = 1, 6 * table.getn(path) do
        local p = path[g(table.getn(path))]
        local x, y = p[1] + g(-9, 9), p[2] + g(-6, 6)
        if near(x, y, 3) then
          c:ellipse(x, y, 1 + g() * 1.5)
          c:fill(alpha(shade(look.path[2], 0.7 + g() * 0.5), 0.8))
        end
      end
    end
    -- Grass tufts and flowers off the path.
    local function off_path(x, y)
      for _, p in ipairs(path) do
        if math.abs(p[1] - x) < 18 and math.abs(p[2] - y) < 16 then
          return false
        end
      end
      return true
    end
    for k = 1, 300 * area do
      local x, y = g() * mapw, g() * maph
      local lean, tall = g() * 3 - 1.5, 3 + g() * 4
      if near(x, y, 8) and off_path(x, y) then
        c:move(x - 1.5, y)
        c:line(x + lean - 1, y - tall)
        c:move(x + 1.5, y)
        c:line(x + lean + 1.5, y - tall * 0.8)
        c:stroke(look.tufts[math.mod(k, 3) == 0 and 1 or 2], 1)
      end
    end
    local blooms = table.getn(look.blooms)
    for k = 1, look.flowers * area do
      local x, y = g() * mapw, g() * maph
      if near(x, y, 4) and off_path(x, y) then
        c:ellipse(x, y, 1.8)
        c:fill(look.blooms[math.mod(k, blooms) + 1])
      end
    end
    -- The blocked ground along the top, which nothing is built on.
    if y0 < 200 then
      bands[look.band](c, band_front(place.blocked, mapw), random(seed + 7), look)
    end
    -- The sides and the foot of the map, dressed as the place is.
    local k = 0
    for y = 70, maph - 20, 56 do
      for _, x in ipairs({18 + g() * 14, mapw - 18 - g() * 14}) do
        k = k + 1
        local dy, t = g(-10, 10), g()
        if near(x, y + dy, 60) then
          edges[place.look](c, x, y + dy, t, k)
        end
      end
    end
    for x = 70, mapw - 70, 84 do
      k = k + 1
      local y, t = maph - 10 - g() * 12, g()
      if near(x, y, 60) then
        edges[place.look](c, x, y, t, k)
      end
    end
    -- The rim: the grass darkens towards the map's edges.
    local rim = {0, 40, 20, 90}
    -- Each edge: its band, and the line its darkness fades along.
    for _, e in ipairs({{0, 0, mapw, 40, 0, 0, 0, 40}, {0, maph - 40, mapw, 40, 0, maph, 0, maph - 40},
                        {0, 0, 40, maph, 0, 0, 40, 0}, {mapw - 40, 0, 40, maph, mapw, 0, mapw - 40, 0}}) do
      c:rect(e[1], e[2], e[3], e[4])
      c:fill({linear = {e[5], e[6], e[7], e[8]}, stops = {{0, rim}, {1, alpha(rim, 0)}}})
    end
  end
end

-- Effects ----------------------------------------------------------------

-- Four-pointed twinkles round the middle, frame i of n: they flare and
-- fade in turn.
function twinkles(col)
  return function(c, w, h, i, n)
    for k = 0, 4 do
      local t = math.mod(i - 1 + k * 1.3, n) / n
      local a = math.rad(k * 72 + 20)
      local x, y = w / 2 + math.cos(a) * w * 0.28, h / 2 + math.sin(a) * h * 0.28
      local r = w * 0.16 * math.sin(t * math.pi)
      if r > 0.5 then
        c:poly{x - r, y, x - r * 0.18, y - r * 0.18, x, y - r, x + r * 0.18, y - r * 0.18, x + r, y,
               x + r * 0.18, y + r * 0.18, x, y + r, x - r * 0.18, y + r * 0.18}
        c:fill(col, shade(col, 1.6), 0.6)
      end
    end
  end
end

-- A burst of sparks from the middle, frame i of n: the sparks fly out and
-- fall as they fade.
function burst(col)
  return function(c, w, h, i, n)
    local t = i / n
    for k = 0, 13 do
      local a = math.rad(k * 360 / 14 + math.mod(k, 2) * 9)
      local d = w * 0.42 * (0.35 + 0.65 * t) * (math.mod(k, 3) == 0 and 0.75 or 1)
      local x, y = w / 2 + math.cos(a) * d, h / 2 + math.sin(a) * d + t * t * h * 0.12
      c:move(w / 2 + math.cos(a) * d * 0.6, h / 2 + math.sin(a) * d * 0.6 + t * t * h * 0.1)
      c:line(x, y)
      c:stroke(alpha(col, 1 - t * 0.7), 2)
      c:ellipse(x, y, 2.2 * (1 - t * 0.5))
      c:fill(alpha(shade(col, 1.6), 1 - t * 0.6))
    end
  end
end

-- The royal seal: red wax with a crown pressed in, r round, at x, y.
function seal(c, x, y, r)
  c:move(x + r, y)
  for k = 1, 24 do
    local a = math.rad(k * 15)
    local d = r * (math.mod(k, 2) == 0 and 1 or 0.9)
    c:line(x + math.cos(a) * d, y + math.sin(a) * d)
  end
  c:close()
  c:fill({radial = {x - r * 0.3, y - r * 0.3, r * 1.3}, stops = {{0, {220, 60, 60}}, {1, {130, 20, 30}}}},
         {100, 14, 24}, 1)
  c:ellipse(x, y, r * 0.66)
  c:stroke({230, 90, 90, 160}, 1.5)
  c:poly{x - r * 0.36, y + r * 0.22, x - r * 0.42, y - r * 0.24, x - r * 0.18, y - r * 0.02, x, y - r * 0.34,
         x + r * 0.18, y - r * 0.02, x + r * 0.42, y - r * 0.24, x + r * 0.36, y + r * 0.22}
  c:fill("royal", shade("royal", 0.5), 1)
end

-- A signboard on a short post with a hammer painted on it: where a site is
-- to be built. It keeps to the middle rows of its picture, so that set just
-- above or below a site's clock it stays clear of it.
function build_sign(c, w, h)
  c:rect(w / 2 - 2, h * 0.5, 4, h * 0.22)
  c:fill(lit("wood", w / 2 - 2, w / 2 + 2), shade("wood", 0.45), 0.8)
  c:rect(w * 0.12, h * 0.22, w * 0.76, h * 0.4, 3)
  c:fill(lit("wood_light", w * 0.12, w * 0.88, 1.15, 0.8), shade("wood", 0.45), 1.2)
  c:save()
  c:translate(w / 2, h * 0.42)
  c:rotate(-35)
  c:rect(-1.6, -h * 0.1, 3.2, h * 0.24, 1)
  c:fill("wood_dark")
  c:rect(-w * 0.12, -h * 0.14, w * 0.24, h * 0.08, 1)
  c:fill("iron", shade("iron", 0.5), 0.6)
  c:restore()
end

-- A fruit tree bearing fruit of the colour, frame i of 4: the first
-- frame is the tree, the second its ripe fruit alone (the level
-- view lays it over the tree as the fruit ripens), the last two the tree
-- bearing fruit in the wind.
function fruit_tree(col, seed)
  return function(c, w, h, i)
    local s = i > 2 and sway(i) or 0
    if i ~= 2 then
      c:ellipse(w / 2, h - 6, w * 0.22, 4)
      c:fill({0, 0, 0, 50})
      oak(c, w / 2, h - 6, h * 0.92, 1)
    end
    if i >= 2 then
      local g = random(seed)
      for k = 1, 9 do
        local a, d = g() * 2 * math.pi, 0.2 + 0.75 * g()
        local x, y = w / 2 + math.cos(a) * w * 0.3 * d + s, h * 0.36 + math.sin(a) * h * 0.2 * d
        c:ellipse(x, y, 4.2)
        c:fill({radial = {x - 1.5, y - 1.5, 5}, stops = {{0, shade(col, 1.5)}, {1, shade(col, 0.75)}}},
               shade(col, 0.5), 0.8)
        c:move(x, y - 4)
        c:line(x + 1, y - 6.5)
        c:stroke("wood_dark", 1)
      end
    end
  end
end
-- A letter on a parchment that unrolls, frame i of n.
function scroll(c, w, h, i, n)
  local open = h * (0.25 + 0.5 * (i - 1) / (n - 1))
  c:rect(w * 0.2, h * 0.15, w * 0.6, open)
  c:fill({linear = {0, 0, w, 0}, stops = {{0, {240, 224, 180}}, {1, {214, 190, 140}}}}, {150, 120, 80}, 1)
  for k = 1, math.floor(open / 6) do
    c:move(w * 0.28, h * 0.15 + k * 6)
    c:line(w * 0.72, h * 0.15 + k * 6)
    c:stroke({120, 100, 70, 140}, 1)
  end
  for _, y in ipairs({h * 0.15, h * 0.15 + open}) do
    c:rect(w * 0.14, y - 4, w * 0.72, 8, 4)
    c:fill(lit({230, 210, 160}, w * 0.14, w * 0.86), {150, 120, 80}, 1)
  end
end

-- The skunk: black with a white stripe and a bushy tail; legs as it walks,
-- a broom when it sweeps, a jolt when hit, up in the air when it jumps.
function skunk(c, w, h, step, lift, tilt)
  c:save()
  c:translate(w / 2, h * 0.78 - lift)
  c:rotate(tilt)
  for k, lx in ipairs({-10, -5, 6, 11}) do
    local s = (math.mod(k, 2) == 0 and 1 or -1) * step * 3
    c:move(lx, 0)
    c:line(lx + s, 7)
    c:stroke("skunk", 3)
  end
  c:move(-12, -4)
  c:curve(-26, -10, -26, -30, -12, -28)
  c:curve(-16, -22, -14, -12, -8, -6)
  c:close()
  c:fill("skunk", {20, 20, 20}, 1)
  c:ellipse(0, -4, 14, 8)
  c:fill("skunk", {20, 20, 20}, 1)
  c:move(-20, -24)
  c:curve(-12, -14, 0, -12, 14, -6)
  c:stroke("cloth_white", 3)
  c:ellipse(15, -6, 6, 5)
  c:fill("skunk")
  c:ellipse(17, -7, 1.2)
  c:fill("cloth_white")
  c:restore()
end

-- Scenes -----------------------------------------------------------------

-- A sky over the box from the colour at the top to a paler one at the
-- horizon, with soft clouds placed by the seed.
function sky(c, x, y, w, h, col, seed)
  c:rect(x, y, w, h)
  c:fill({linear = {0, y, 0, y + h}, stops = {{0, shade(col, 0.85)}, {1, shade(col, 1.55)}}})
  local g = random(seed)
  for k = 1, math.max(2, math.floor(w / 160)) do
    local cx, cy, r = x + g() * w, y + h * (0.15 + g() * 0.4), 14 + g() * 18
    for p = -2, 2 do
      c:ellipse(cx + p * r * 0.7, cy - (2 - math.abs(p)) * r * 0.25, r * (1 - math.abs(p) * 0.18), r * 0.55)
      c:fill(alpha("cloth_white", 0.85))
    end
  end
end

-- Rolling hills across the width whose tops lie about y, down to the
-- bottom b.
function hills(c, w, y, b, col, seed)
  local g = random(seed)
  c:move(0, b)
  c:line(0, y)
  local step = w / 4
  for k = 1, 4 do
    c:curve((k - 0.7) * step, y - 10 - g() * 30, (k - 0.3) * step, y - g() * 30, k * step, y + g() * 10)
  end
  c:line(w, b)
  c:close()
  c:fill(toplit(col, y - 30, b, 1.15, 0.8))
end

-- The noble's house: a chateau front wide across, standing on base, with
-- its towers, roofs, windows and a flag.
function chateau_front(c, cx, base, wide, i)
  local tw = wide * 0.16
  local l, r = cx - wide / 2, cx + wide / 2
  local bl, br = l + tw * 0.7, r - tw * 0.7
  local tall = wide * 0.36
  local eave = base - tall
  wall(c, bl, eave, br - bl, tall, "stone_light")
  windows(c, bl + 4, eave + 4, br - bl - 8, tall - 8, math.max(3, math.floor(wide / 22)), 2, "glass")
  mansard(c, bl - 2, eave, br - bl + 4, tall * 0.45, "slate")
  wall(c, cx - wide * 0.09, eave - tall * 0.15, wide * 0.18, tall * 1.15, shade("stone_light", 1.08))
  gable(c, cx - wide * 0.11, eave - tall * 0.15, wide * 0.22, tall * 0.3, "stone_light")
  door(c, cx - wide * 0.035, base - tall * 0.45, wide * 0.07, tall * 0.45, "wood_dark")
  for k, x in ipairs({l + tw / 2, r - tw / 2}) do
    tower(c, x, base, tw, tall * 1.35, "stone_light", "slate")
    flag(c, x, base - tall * 1.35 - tw * 1.1 - wide * 0.08, wide * 0.09, (i or 1) + k, "flag_blue")
  end
end

-- A whole estate under the sky: hills, woods, the noble's house in the
-- middle with lawns before it. house= scales the house (1 by default;
-- false leaves the middle empty for a house drawn over the scene); col= is
-- the sky's colour.
function estate_scene(opts)
  opts = opts or {}
  return function(c, w, h)
    local horizon = h * (opts.horizon or 0.55)
    sky(c, 0, 0, w, horizon + 20, opts.col or "sky", opts.seed or 3)
    hills(c, w, horizon - 10, h, {120, 160, 110}, 5)
    hills(c, w, horizon + 10, h, {100, 160, 80}, 7)
    local g = random(11)
    for k = 0, math.floor(w / 40) do
      local x = k * 40 + g() * 20
      if math.abs(x - w / 2) > w * 0.18 * (opts.house == false and 0.3 or opts.house or 1) + 10 then
        local th = h * 0.18 + g() * h * 0.06
        if math.mod(k, 3) == 0 then
          pine(c, x, horizon + 22 + g() * 6, th, k)
        else
          oak(c, x, horizon + 22 + g() * 6, th, k)
        end
      end
    end
    c:rect(0, horizon + 24, w, h - horizon - 24)
    c:fill({linear = {0, horizon + 24, 0, h}, stops = {{0, {104, 160, 72}}, {1, {80, 136, 58}}}})
    if opts.house == false then
      return
    end
    local wide = math.min(w * 0.34, h * 0.9) * (opts.house or 1)
    chateau_front(c, w / 2, horizon + 30, wide, 1)
    c:poly{w / 2 - wide * 0.05, horizon + 30, w / 2 + wide * 0.05, horizon + 30, w / 2 + wide * 0.3, h,
           w / 2 - wide * 0.3, h}
    c:fill("sand")
    for side = -1, 1, 2 do
      bush(c, w / 2 + side * wide * 0.45, horizon + 36, wide * 0.05, "hedge", 1)
      bush(c, w / 2 + side * wide * 0.65, horizon + 44, wide * 0.06, "hedge", 2)
    end
  end
end

-- A portrait: the person of the look from the knees up, filling the
-- picture; a frown when displeased.
function portrait(look, frown)
  return function(c, w, h)
    local tall = h * 1.1
    local x, y = w * 0.5, h + tall * 0.18
    figure(c, x, y, tall, look, 0, 0)
    local u = tall / 16
    local r = u * 1.9
    local mx, my = x + u * 0.9, y - u * 12.5 - r * 0.45
    local bend = frown and -u * 0.35 or u * 0.35
    c:move(mx - u * 0.5, my)
    c:curve(mx - u * 0.2, my + bend, mx + u * 0.2, my + bend, mx + u * 0.5, my)
    c:stroke({120, 40, 40}, math.max(1, u * 0.2))
  end
end

-- The people of the story and the map: the noble, the steward, the queen.
people = {
  noble = {coat = {128, 60, 160}, legs = {70, 40, 90}, hat = "tricorne", hatcolour = {60, 30, 80}},
  steward = {coat = {52, 104, 200}, legs = {40, 50, 80}, hat = "cap", hatcolour = {30, 50, 100}, tool = "plan"},
  queen = {coat = "royal", gown = true, hat = "crown", hatcolour = "gold"},
  lady = {coat = {200, 90, 130}, gown = true},
}

-- Interface ----------------------------------------------------------------

-- The pictures of a button w x h with the caption label, in the files named
-- name .. looks.up (up), name .. looks.down (pressed) and, where
-- looks.over is given, name .. looks.over (lighter, under the pointer);
-- ".png" is added. Without looks they are "" and "_down".
function button_pictures(name, w, h, label, looks)
  looks = looks or {up = "", down = "_down"}
  image{file = name .. looks.up .. ".png", shape = "button", w = w, h = h, label = label}
  image{file = name .. looks.down .. ".png", shape = "button", w = w, h = h, label = label, pressed = true}
  if looks.over then
    image{file = name .. looks.over .. ".png", shape = "button", w = w, h = h, label = label, colour = {90, 170, 120}}
  end
end

-- The looks of the framework's widget buttons.
widget_button = {up = "_normal", down = "_pressed", over = "_hover"}
