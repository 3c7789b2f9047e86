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
