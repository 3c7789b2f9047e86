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

-- Interface animations: name, shape, frames, size, label, colour.
local anims = {
  {"firework_red_end", "token", 6, 64, "*", "fire_red"},
  {"firework_blue_end", "token", 6, 64, "*", "fire_blue"},
  {"metareward_effect", "token", 8, 96, "reward", "royal"},
  {"sand_clock", "token", 8, 48, "wait"},
  {"clock", "token", 12, 48, "clock"},
  {"workers_in", "worker", 6, 48, "in"},
  {"workers_comeback", "worker", 6, 48, "back"},
  {"scroll", "token", 4, 48, "scroll", "panel"},
  {"hammer", "token", 4, 48, "hammer", "wood"},
  {"smoke", "token", 6, 64, "smoke", "smoke"},
  {"rubble", "plain", 4, 64, "rubble", "stone"},
  {"burglar_hand", "token", 4, 32, "hand", "burglar"},
  {"skunk_walk", "token", 8, 48, "skunk", "skunk"},
  {"skunk_broom", "token", 4, 48, "broom", "skunk"},
  {"skunk_hitted", "token", 4, 48, "hit", "skunk"},
  {"skunk_jump", "token", 6, 48, "jump", "skunk"},
  {"royalseal", "token", 8, 96, "seal", "royal"},
  {"royalring", "token", 8, 96, "ring", "royal"},
  {"royallost", "token", 8, 96, "lost", "alert"},
  {"fruit_basket", "crate", 4, 40, "fruit", "fruit"},
  {"fruit_sparkles", "token", 6, 32, "*", "royal"},
  {"fruit_worker_basket", "worker", 6, 48, "Fruit"},
  {"fruit_worker_tree", "worker", 6, 48, "Fruit"},
  {"fruit_falling", "token", 6, 24, "", "fruit"},
}
for i = 1, 16 do
  table.insert(anims, {string.format("people_%02d", i), "worker", 8, 40, tostring(i), "plain"})
end
for _, a in ipairs(anims) do
  anim{file = "ui/anims/" .. a[1] .. ".anm", shape = a[2], frames = a[3], w = a[4], h = a[4],
       label = a[5], colour = a[6]}
end
-- The punched and knocked-out burglar take the place of his picture, by
-- its top-left corner.
for _, name in ipairs({"burglar_punched", "burglar_knockedout"}) do
  anim{file = "ui/anims/" .. name .. ".anm", shape = "worker", frames = 4, w = 48, h = 48, label = "Burglar",
       colour = "burglar", regx = 0, regy = 0}
end
-- The fruit trees are registered at their top-left corner: the level view
-- and the fruit game both place a tree by that corner.
-- Apple, pear, cherry and plum: the fruit's colour tells them apart.
local fruit = {{200, 40, 40}, {200, 200, 60}, {150, 20, 50}, {110, 50, 140}}
for i = 1, 4 do
  anim{file = "ui/anims/fruit_tree" .. i .. ".anm", shape = "fruittree", frames = 4, w = 96, h = 96,
       label = "Tree " .. i, colour = fruit[i], regx = 0, regy = 0}
end

-- Glyph fonts for numbers and short words drawn over the map.
font{file = "ui/fonts/digits_plus.anm", layout = "A", sign = "+", size = 22}
font{file = "ui/fonts/digits_minus.anm", layout = "A", sign = "-", size = 22}
font{file = "ui/fonts/appeal.anm", layout = "B", size = 20}
font{file = "ui/fonts/score.anm", layout = "C", size = 20}
font{file = "ui/fonts/wide.anm", layout = "D", size = 18}

-- The main menu: the sky in nine stages (one per menu number, warming as
-- the estate grows), the meadow, the estate's houses and its chateau, and
-- the buttons, whose captions come from the string table.
for i = 1, 9 do
  image{file = string.format("ui/mainmenu/gfx/background%.2d.png", i), shape = "plain", w = 800, h = 600, label = "",
        colour = {90 + i * 12, 140 + i * 4, 210 - i * 8}}
end
image{file = "ui/mainmenu/gfx/meadow.png", shape = "tile", w = 800, h = 180, label = ""}
image{file = "ui/mainmenu/gfx/house.png", shape = "structure", w = 72, h = 72, label = ""}
image{file = "ui/mainmenu/gfx/chateau.png", shape = "structure", w = 160, h = 140, label = "", colour = "stone"}
image{file = "ui/mainmenu/gfx/board.png", shape = "panel", w = 260, h = 400, label = ""}
image{file = "ui/mainmenu/gfx/button.png", shape = "button", w = 200, h = 48, label = ""}
image{file = "ui/mainmenu/gfx/button_down.png", shape = "button", w = 200, h = 48, label = "", pressed = true}
image{file = "ui/mainmenu/gfx/button_over.png", shape = "button", w = 200, h = 48, label = "", colour = {90, 170, 120}}
