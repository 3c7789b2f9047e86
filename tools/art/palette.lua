-- The colours of the art, shared by every area. A shape takes
-- the entry named like it unless its recipe names another colour.
palette = {
  tree      = {60, 130, 50},   -- green crowns
  panel     = {92, 112, 140},  -- grey-blue boards
  button    = {60, 130, 90},
  alert     = {210, 40, 40},   -- red "!"
  token     = {200, 160, 40},
  plain     = {120, 120, 120},
  cursor    = {250, 250, 250},
  pointer   = {255, 200, 40},  -- the tutorials' gold arrows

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

  -- What the drawn pictures are made of.
  stone_light = {226, 218, 196},
  stone_warm  = {222, 196, 140},
  stone_cream = {238, 226, 200},
  stone_grey  = {158, 156, 150},
  marble      = {236, 234, 228},
  brick       = {168, 84, 60},
  plaster     = {240, 230, 206},
  slate       = {78, 92, 118},
  roof_red    = {186, 72, 48},
  roof_brown  = {120, 78, 48},
  copper      = {92, 168, 140},
  gold        = {232, 188, 60},
  bronze      = {156, 104, 52},
  iron        = {60, 62, 70},
  iron_white  = {232, 238, 240},
  glass       = {92, 136, 176},
  glass_light = {180, 220, 240},
  wood_light  = {196, 156, 100},
  wood_dark   = {92, 58, 32},
  wood_grey   = {136, 124, 108},
  barn_red    = {160, 58, 44},
  hay         = {224, 196, 96},
  soot        = {62, 54, 50},
  sand        = {214, 196, 150},
  terracotta  = {196, 104, 64},
  hedge       = {46, 110, 52},
  leaf        = {88, 156, 60},
  cloth_white = {246, 244, 236},
  flag_red    = {212, 44, 52},
  flag_blue   = {44, 84, 196},
  skin        = {236, 190, 150},
}
