-- The level screen: its windows' pictures, the level-flow
-- nobles, and the pictures and animations the game data refers to by id.

-- Level flow: the noble at the briefing ("NOBN"), after a lost level
-- ("NOBU"), and the picture between the letterbox bars ("NOBC"): the estate
-- itself, which the noble's bubble and the objectives stand over.
image{file = "levels/gfx/noble_neutral.png", w = 120, h = 200, draw = portrait(people.noble)}
image{file = "levels/gfx/noble_unhappy.png", w = 120, h = 200, draw = portrait(people.noble, true)}
image{file = "levels/gfx/flow_picture.png", w = 800, h = 300, draw = estate_scene{horizon = 0.6}}

-- Workers: the type's icon ("IMGP") and its alert picture ("IMGA"), each
-- trade in its clothes with its tool. The support panel hangs the icon 13
-- pixels left of and 20 above its worker panel and shows only what falls on
-- the panel, so the worker stands in that part of the icon.
for _, trade in ipairs({"buil", "arch", "scul", "gard"}) do
  image{file = "gfx/workers/" .. trade .. "_icon.png", w = 40, h = 56, draw = worker_picture(trade, 13, 20)}
  image{file = "gfx/workers/" .. trade .. "_alert.png", w = 28, h = 40, draw = worker_picture(trade)}
end

-- Materials as what they are, icon and alert picture.
for _, m in ipairs({{"mt01", "wood"}, {"mt02", "stone"}, {"mt03", "plants"}, {"mt04", "marble"}}) do
  image{file = "gfx/materials/" .. m[1] .. "_icon.png", w = 40, h = 40, draw = material_picture(m[2])}
  image{file = "gfx/materials/" .. m[1] .. "_alert.png", w = 28, h = 28, draw = material_picture(m[2])}
end

-- Construction steps: sparkles when a step is done ("ATLL"), dust while
-- building ("ADST") and the work going on ("AWRK"), a worker of each trade
-- at work.
anim{file = "gfx/steps/sparkle.anm", w = 64, h = 64, frames = 6, draw = twinkles("royal")}
anim{file = "gfx/steps/dust.anm", w = 64, h = 64, frames = 6, draw = function(c, w, h, i)
  dust(c, w / 2, h * 0.6, i)
  dust(c, w * 0.35, h * 0.7, i + 2)
end}
for _, trade in ipairs({"buil", "arch", "scul", "gard"}) do
  anim{file = "gfx/steps/work_" .. trade .. ".anm", w = 96, h = 96, frames = 8, draw = worker_at_work(trade)}
end

-- The level windows.
image{file = "ui/level/gfx/construct.png", w = 64, h = 64, draw = build_sign}
image{file = "ui/level/gfx/levelcompleted.png", shape = "panel", w = 400, h = 120, label = "Level completed!"}
image{file = "ui/level/gfx/royal.png", w = 64, h = 64, draw = function(c, w, h) seal(c, w / 2, h / 2, w * 0.42) end}
-- A letter on papyrus, rolled at its top and bottom and sealed in red at
-- its lower right, clear of the words and the button that lie on it: so
-- small in the corner where it waits, it still reads as a sealed letter.
image{file = "ui/level/gfx/papyrus.png", w = 360, h = 240, draw = function(c, w, h)
  local paper, edge = {224, 204, 156}, {150, 120, 76}
  c:rect(4, 10, w - 8, h - 20, 4)
  c:fill(toplit(paper, 10, h - 10, 1.06, 0.92), edge, 2)
  for _, y in ipairs({4, h - 18}) do
    c:rect(0, y, w, 14, 7)
    c:fill(toplit(paper, y, y + 14, 1.1, 0.7), edge, 1.5)
  end
  local x, y = w - 50, h - 52
  for side = -1, 1, 2 do
    c:poly{x + side * 4, y, x + side * 16, y + 30, x + side * 8, y + 27, x + side * 2, y + 32}
    c:fill("flag_red", shade("flag_red", 0.5), 1)
  end
  seal(c, x, y, 22)
end}
image{file = "ui/level/gfx/chat_bubble.png", shape = "panel", w = 320, h = 120, label = "", colour = {240, 240, 230}}
image{file = "ui/level/gfx/tooltip.png", shape = "panel", w = 120, h = 24, label = "", colour = {250, 240, 200}}
-- A site's heads-up display: its boards with room for one, two and three
-- alerts, the step's sign beside the site, the message of a tree or an
-- obstacle (also the board that says why the hand let its workers go), and
-- the badge on an alert's picture.
for places = 1, 3 do
  image{file = string.format("ui/level/gfx/hud_%d.png", places), shape = "panel", w = 8 + places * 64, h = 66,
        label = ""}
end
image{file = "ui/level/gfx/hud_step.png", w = 32, h = 32, draw = build_sign}
image{file = "ui/level/gfx/hud_message.png", shape = "panel", w = 200, h = 48, label = "", colour = {250, 240, 200}}
image{file = "ui/level/gfx/badge.png", shape = "alert", w = 14, h = 14}
image{file = "ui/level/gfx/alert.png", shape = "alert", w = 32, h = 32}
-- The alert on a site's mini display, small enough to stand above its clock.
image{file = "ui/level/gfx/site_alert.png", shape = "alert", w = 14, h = 14}
-- The support panel's Build and Menu buttons, a little lower than the
-- others so that a lodging's tooltip passes under them.
for _, b in ipairs({"build", "menu"}) do
  button_pictures("ui/level/gfx/panel_" .. b, 120, 32, "")
end
image{file = "ui/level/gfx/panel_build_notuse.png", shape = "plain", w = 120, h = 32, colour = {60, 60, 60, 160}}
-- The layout puts each button's caption over its picture; only the build
-- panel's tab-cancel button has no caption and carries its word.
for _, b in ipairs({"ok", "cancel", "continue", "pause", "build", "demolish", "up", "down"}) do
  local word = b == "cancel" and b or ""
  button_pictures("ui/level/gfx/button_" .. b, 120, 36, word)
end
