-- The in-level dialogs and the fruit harvest: the pause menu's board, the
-- options' preview sample, and the fruit mini-game's loops and catch.
local dir = "ui/dialogs/"

image{file = dir .. "paused_board.png", shape = "panel", w = 420, h = 380, label = ""}

-- Heard while the sound slider's thumb is held.
sound{file = "audio/sounds/optp.ogg", seconds = 2, loop = true, tones = {{660, 660, 0.25}, {990, 990, 0.1}},
      brightness = 0.5, seed = 61}
-- The fruit mini-game: its tune and the rustling tree, both looping, and
-- a caught fruit.
sound{file = "audio/sounds/tfms.ogg", seconds = 3, loop = true, tones = {{392, 523, 0.2}, {523, 392, 0.15}},
      brightness = 0.4, seed = 62}
sound{file = "audio/sounds/tfmr.ogg", seconds = 2, loop = true, noise = 0.3, brightness = 0.3, seed = 63}
sound{file = "audio/sounds/tfmc.ogg", seconds = 0.25, tones = {{880, 1320, 0.35}}, brightness = 0.6, decay = 0.85,
      seed = 64}
