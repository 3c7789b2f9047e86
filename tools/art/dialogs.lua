-- The in-level dialogs and the fruit harvest: the pause menu's board and
-- buttons, the demolition and gathering bubbles, the boost indicator and the
-- fruit game's backgrounds. Their sounds are the game data's (tools/art/gamedata.lua).
local dir = "ui/dialogs/"

image{file = dir .. "paused_board.png", shape = "panel", w = 420, h = 380, label = ""}
-- The menu's buttons are as wide as its layout lays them out: a button takes
-- its picture's size, and the longest caption needs the room.
button_pictures(dir .. "paused_button", 160, 32, "", {up = "", down = "_pressed", over = "_hover"})

-- The demolition and gathering bubbles, above and below their target.
image{file = dir .. "bubble_above.png", shape = "panel", w = 220, h = 110, label = "", colour = {240, 230, 200}}
image{file = dir .. "bubble_below.png", shape = "panel", w = 220, h = 110, label = "", colour = {240, 230, 200}}
image{file = dir .. "gathering_above.png", shape = "panel", w = 220, h = 130, label = "", colour = {225, 240, 200}}
image{file = dir .. "gathering_below.png", shape = "panel", w = 220, h = 130, label = "", colour = {225, 240, 200}}
-- The boost indicator's frame and bar.
image{file = dir .. "boost_back.png", shape = "plain", w = 120, h = 16, label = "", colour = {60, 50, 40}}
image{file = dir .. "boost_bar.png", shape = "plain", w = 116, h = 12, label = "", colour = "fruit"}
-- The fruit game: the band its title is written on, a sky and meadow per
-- tree type under the band and a strip of clouds.
image{file = dir .. "fruit_band.png", shape = "plain", w = 600, h = 56, label = "", colour = {72, 108, 150}}
local skies = {{150, 200, 240}, {170, 210, 235}, {190, 200, 230}, {160, 190, 220}}
for i, sky in ipairs(skies) do
  image{file = dir .. "fruit_background" .. i .. ".png", shape = "plain", w = 600, h = 332, label = "",
        colour = sky}
end
-- The board the game's result is written on.
image{file = dir .. "fruit_result.png", w = 360, h = 100, draw = function(c, w, h)
  c:rect(2, 2, w - 4, h - 4, 8)
  c:fill({linear = {0, 0, 0, h}, stops = {{0, {248, 238, 206}}, {1, {226, 208, 164}}}}, {130, 100, 60}, 2)
end}
image{file = dir .. "fruit_clouds.png", shape = "plain", w = 600, h = 60, label = "", colour = {245, 245, 250, 160}}
