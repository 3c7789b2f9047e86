-- The level's side panel: its board, the worker panels with their marks,
-- bars and buttons, the workforce-upgrades pop-up's pieces and the build
-- panel's tab page. A picture window takes its picture's size, so each
-- board is drawn at the size its window has in the layout.
local gfx = "ui/level/gfx/"

image{file = gfx .. "sidepanel.png", shape = "panel", w = 478, h = 120, label = ""}
image{file = gfx .. "progress.png", shape = "plain", w = 40, h = 8, colour = {80, 190, 90}}
image{file = gfx .. "progress_back.png", shape = "plain", w = 40, h = 8, colour = {40, 50, 60}}
-- The workers' umbrellas against the rain, and their sickness: a
-- thermometer running hot.
image{file = gfx .. "umbrella.png", w = 16, h = 16, draw = function(c, w, h)
  c:move(8, 7)
  c:line(8, 13)
  c:arcback(10, 13, 2, 180, 0)
  c:stroke("wood_dark", 1.4)
  c:move(1, 8)
  c:arc(8, 8, 7, 180, 360)
  -- The canopy's edge scalloped between its ribs, right to left.
  for k = 4, 1, -1 do
    c:arcback(k * 3.5 - 0.75, 8, 1.75, 0, 180)
  end
  c:close()
  c:fill(lit("flag_blue", 1, 15, 1.3, 0.8), shade("flag_blue", 0.5), 0.8)
end}
image{file = gfx .. "plague.png", w = 16, h = 16, draw = function(c, w, h)
  c:save()
  c:translate(8, 8)
  c:rotate(35)
  c:rect(-2, -7, 4, 10, 2)
  c:fill("cloth_white", "iron", 0.8)
  c:rect(-0.9, -5, 1.8, 8)
  c:fill("flag_red")
  c:ellipse(0, 4.5, 3)
  c:fill("flag_red", shade("flag_red", 0.5), 0.8)
  c:restore()
end}
for _, b in ipairs({"hire", "doctor"}) do
  button_pictures(gfx .. "button_" .. b, 68, 26, "")
end
image{file = gfx .. "upgrades_top.png", shape = "panel", w = 120, h = 60, label = "Upgrades"}
image{file = gfx .. "upgrades_row.png", shape = "panel", w = 120, h = 60, label = "", colour = {110, 130, 158}}
button_pictures(gfx .. "button_upgrade", 112, 48, "")

-- The build panel: a tab page, the tab buttons and the bar under the chosen
-- one, the structure buttons with their cost plates and coins, the support
-- buttons, the page's close button and the balloon.
image{file = gfx .. "buildpanel_page.png", shape = "panel", w = 740, h = 224, label = "", colour = {220, 200, 150}}
image{file = gfx .. "buildpanel_header.png", shape = "plain", w = 180, h = 4, colour = {240, 200, 60}}
image{file = gfx .. "buildpanel_cost.png", shape = "panel", w = 104, h = 22, label = "", colour = {250, 240, 200}}
image{file = gfx .. "buildpanel_coin.png", shape = "token", w = 16, h = 16, label = "", colour = {240, 200, 60}}
image{file = gfx .. "buildpanel_balloon.png", shape = "panel", w = 240, h = 104, label = "", colour = {240, 240, 230}}
local buttons = {{"buildpanel_tab", 180, 34, ""}, {"buildpanel_structure", 104, 70, ""},
                 {"buildpanel_support", 140, 40, ""}, {"buildpanel_close", 28, 28, "X"}}
for _, b in ipairs(buttons) do
  button_pictures(gfx .. b[1], b[2], b[3], b[4])
end
