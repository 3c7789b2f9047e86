-- The level screen: its windows' pictures, the backdrop, the level-flow
-- nobles, the pictures and animations the game data refers to by id, and
-- the level's sounds and music. Sounds and music are named after the id
-- the game data gives them ("WASB" is audio/sounds/wasb.ogg).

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

-- Effects, each under a second: id, seconds, tones {from, to, amplitude},
-- noise, brightness, decay.
local effects = {
  {"wasb", 0.25, {{220, 150, 0.4}}, 0.05, 0.3, 0.6},   -- refused action
  {"appy", 0.35, {{523, 784, 0.3}, {659, 988, 0.2}}, 0, 0.5, 0.8}, -- placed, with appeal
  {"appn", 0.35, {{392, 330, 0.3}}, 0, 0.5, 0.8},      -- placed, no appeal
  {"wasg", 0.2, {{300, 250, 0.3}}, 0.1, 0.5, 0.8},
  {"wovr", 0.12, {{900, 1000, 0.2}}, 0, 0.5, 0.9},
  {"stps", 0.3, {}, 0.5, 0.4, 0.9},                     -- work starts
  {"stpd", 0.5, {{523, 523, 0.3}, {784, 784, 0.2}}, 0, 0.5, 1}, -- step done
  {"bacm", 0.4, {{330, 440, 0.3}}, 0, 0.5, 0.9},
  {"evta", 0.6, {{440, 880, 0.25}, {660, 660, 0.1}}, 0, 0.5, 0.7}, -- event
  {"evtc", 0.3, {{600, 300, 0.3}}, 0, 0.5, 0.9},       -- money lost
  {"evtd", 0.3, {{600, 1200, 0.3}}, 0.05, 0.9, 0.9},   -- money won
  {"rscs", 0.25, {{700, 900, 0.25}}, 0.1, 0.8, 0.9},
  {"lvlc", 0.9, {{523, 1047, 0.25}, {659, 1319, 0.2}}, 0, 0.5, 0.6}, -- level complete
  {"skkw", 0.15, {}, 0.6, 0.9, 1},                      -- whoosh
  {"skkh", 0.2, {{180, 90, 0.4}}, 0.3, 0.3, 1},         -- hit
  {"skkr", 0.5, {{500, 700, 0.2}}, 0.2, 0.6, 0.8},      -- running off
  {"rnin", 0.9, {}, 0.4, 0.7, 0},                       -- rain starts
  {"rnen", 0.9, {}, 0.4, 0.7, 1},                       -- rain ends
  {"sound_constr_demolition", 0.8, {{160, 60, 0.3}}, 0.6, 0.3, 0.7}, -- a structure comes down
}
for i, e in ipairs(effects) do
  sound{file = "audio/sounds/" .. e[1] .. ".ogg", seconds = e[2], tones = e[3], noise = e[4], brightness = e[5],
        decay = e[6], seed = i}
end

-- Loops of two to four seconds.
sound{file = "audio/sounds/rnmd.ogg", loop = true, seconds = 3, noise = 0.4, brightness = 0.7, seed = 40}
sound{file = "audio/sounds/lvlb.ogg", loop = true, seconds = 4, noise = 0.1, brightness = 0.1,
      tones = {{110, 110, 0.05}}, seed = 41}
sound{file = "audio/musics/lvlm.ogg", loop = true, seconds = 4,
      tones = {{196, 247, 0.2}, {294, 294, 0.12}, {98, 98, 0.15}}, pulses = 8}
sound{file = "audio/musics/win1.ogg", loop = true, seconds = 2,
      tones = {{523, 659, 0.2}, {784, 784, 0.12}, {262, 262, 0.15}}, pulses = 4}
sound{file = "audio/musics/lse1.ogg", loop = true, seconds = 3,
      tones = {{220, 196, 0.2}, {262, 262, 0.12}, {110, 110, 0.15}}, pulses = 3}
