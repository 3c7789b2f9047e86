-- The colours of the placeholder art, shared by every area. A shape takes
-- the entry named like it unless its recipe names another colour.
palette = {
  structure = {150, 96, 52},   -- brown houses
  tree      = {60, 130, 50},   -- green crowns
  fruittree = {220, 120, 40},  -- the fruit's dots; each tree names its own
  grove     = {50, 115, 45},
  worker    = {52, 104, 200},  -- blue figures
  noble     = {128, 60, 160},  -- purple figures
  crate     = {196, 150, 80},  -- materials override it with their own
  panel     = {92, 112, 140},  -- grey-blue boards
  button    = {60, 130, 90},
  alert     = {210, 40, 40},   -- red "!"
  token     = {200, 160, 40},
  tile      = {110, 160, 80},
  plain     = {120, 120, 120},
  cursor    = {250, 250, 250},
  pointer   = {255, 200, 40},  -- the tutorials' gold arrows
  scene     = {120, 170, 225}, -- the backdrops' sky

  missing   = {255, 0, 200},
  sky       = {90, 140, 210},
  fire_red  = {220, 60, 40},
  fire_blue = {60, 100, 230},
  smoke     = {150, 150, 150},
  skunk     = {40, 40, 40},
  burglar   = {70, 70, 90},
  fruit     = {220, 120, 40},
  royal     = {230, 190, 40},
  wood      = {150, 100, 50},
  stone     = {150, 150, 160},
  water     = {60, 140, 220},
  water_dark = {40, 90, 170},
}
