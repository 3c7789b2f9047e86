-- The level screen: its windows' pictures, the backdrop, the level-flow
-- nobles, and the pictures and animations the game data refers to by id.

-- Backdrop "meadow": 3 columns by 2 rows of tiles, meadow_<column>_<row>,
-- without a caption: the structures and workers stand on them.
for row = 1, 2 do
  for column = 1, 3 do
    image{file = string.format("levels/gfx/meadow_%d_%d.jpg", column, row), shape = "tile",
          w = 512, h = 384, label = ""}
  end
end

-- Level flow: the noble at the briefing ("NOBN"), after a lost level
-- ("NOBU"), and the picture between the letterbox bars ("NOBC"): the estate
-- itself, which the noble's bubble and the objectives stand over.
image{file = "levels/gfx/noble_neutral.png", shape = "noble", w = 120, h = 200, label = "Noble"}
image{file = "levels/gfx/noble_unhappy.png", shape = "noble", w = 120, h = 200, label = "Unhappy",
      colour = {96, 44, 120}}
image{file = "levels/gfx/flow_picture.png", shape = "scene", w = 800, h = 300}

-- Workers: the type's icon ("IMGP") and its alert picture ("IMGA").
local workers = {{"buil", "Builder"}, {"arch", "Architect"}, {"scul", "Sculptor"}, {"gard", "Gardener"}}
for _, w in ipairs(workers) do
  image{file = "gfx/workers/" .. w[1] .. "_icon.png", shape = "worker", w = 40, h = 56, label = w[2]}
  image{file = "gfx/workers/" .. w[1] .. "_alert.png", shape = "worker", w = 28, h = 40, label = w[2]}
end

-- Materials: crates in their own colours, icon and alert picture.
local materials = {{"mt01", "wood", "wood"}, {"mt02", "stone", "stone"}, {"mt03", "seeds", "tree"},
                   {"mt04", "marble", {225, 222, 215}}}
for _, m in ipairs(materials) do
  image{file = "gfx/materials/" .. m[1] .. "_icon.png", shape = "crate", w = 40, h = 40, label = m[2], colour = m[3]}
  image{file = "gfx/materials/" .. m[1] .. "_alert.png", shape = "crate", w = 28, h = 28, label = m[2], colour = m[3]}
end

-- Construction steps: sparkles when a step is done ("ATLL"), dust while
-- building ("ADST") and the work going on ("AWRK").
anim{file = "gfx/steps/sparkle.anm", shape = "token", w = 64, h = 64, frames = 6, label = "*", colour = "royal"}
anim{file = "gfx/steps/dust.anm", shape = "token", w = 64, h = 64, frames = 6, label = "dust", colour = "smoke"}
anim{file = "gfx/steps/work.anm", shape = "structure", w = 96, h = 96, frames = 8, label = "work"}

-- The level windows.
image{file = "ui/level/gfx/construct.png", shape = "structure", w = 64, h = 64, label = "Build"}
image{file = "ui/level/gfx/levelcompleted.png", shape = "panel", w = 400, h = 120, label = "Level completed!"}
image{file = "ui/level/gfx/royal.png", shape = "token", w = 64, h = 64, label = "seal", colour = "royal"}
image{file = "ui/level/gfx/papyrus.png", shape = "panel", w = 360, h = 240, label = "", colour = {220, 200, 150}}
image{file = "ui/level/gfx/chat_bubble.png", shape = "panel", w = 320, h = 120, label = "", colour = {240, 240, 230}}
image{file = "ui/level/gfx/panel.png", shape = "panel", w = 200, h = 150, label = ""}
image{file = "ui/level/gfx/tooltip.png", shape = "panel", w = 200, h = 60, label = "", colour = {250, 240, 200}}
image{file = "ui/level/gfx/alert.png", shape = "alert", w = 32, h = 32}
-- The layout puts each button's caption over its picture; only the build
-- panel's tab-cancel button has no caption and carries its word.
for _, b in ipairs({"ok", "cancel", "continue", "pause", "build", "demolish", "up", "down"}) do
  local word = b == "cancel" and b or ""
  image{file = "ui/level/gfx/button_" .. b .. ".png", shape = "button", w = 120, h = 36, label = word}
  image{file = "ui/level/gfx/button_" .. b .. "_down.png", shape = "button", w = 120, h = 36, label = word,
        pressed = true}
end
