-- The level's side panel: its board, the worker panels with their marks,
-- bars and buttons, the workforce-upgrades pop-up's pieces and the build
-- panel's tab page. A picture window takes its picture's size, so each
-- board is drawn at the size its window has in the layout.
local gfx = "ui/level/gfx/"

image{file = gfx .. "sidepanel.png", shape = "panel", w = 600, h = 120, label = ""}
image{file = gfx .. "progress.png", shape = "plain", w = 40, h = 8, colour = {80, 190, 90}}
image{file = gfx .. "progress_back.png", shape = "plain", w = 40, h = 8, colour = {40, 50, 60}}
image{file = gfx .. "umbrella.png", shape = "token", w = 16, h = 16, label = "U", colour = "water"}
image{file = gfx .. "plague.png", shape = "alert", w = 16, h = 16}
for _, b in ipairs({"hire", "doctor"}) do
  image{file = gfx .. "button_" .. b .. ".png", shape = "button", w = 44, h = 26, label = ""}
  image{file = gfx .. "button_" .. b .. "_down.png", shape = "button", w = 44, h = 26, label = "", pressed = true}
end
image{file = gfx .. "upgrades_top.png", shape = "panel", w = 140, h = 60, label = "Upgrades"}
image{file = gfx .. "upgrades_row.png", shape = "panel", w = 140, h = 60, label = "", colour = {110, 130, 158}}
image{file = gfx .. "button_upgrade.png", shape = "button", w = 132, h = 48, label = ""}
image{file = gfx .. "button_upgrade_down.png", shape = "button", w = 132, h = 48, label = "", pressed = true}
image{file = gfx .. "buildpanel_page.png", shape = "panel", w = 600, h = 150, label = "", colour = {220, 200, 150}}
