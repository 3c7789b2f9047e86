-- The windows of one more structure on the level map: its three walking
-- people, the structure, its mini heads-up display and its fireworks.
for i = 0, 2 do
    CLevelPeople{ name = string.format("new_people%.2d", i), w = 40, h = 40 }()
end
CLevelStructure{ name = "new_structure", w = 128, h = 128 }()
-- The mini display keeps within the width of the smallest site beside it:
-- the worker and its count on the left, the clock (drawn by the display
-- right of the centre while work shows, on it before) in the lower rows, and
-- the alert and the demolition mark side by side in the top rows, above it.
CLevelStructureMiniHud{ name = "new_ninihud", w = 72, h = 56,
    Bitmap{ name = "Bitmap_Units", y = 8, image = "gfx/workers/buil_alert.png" },
    Text{ name = "Text_Units", x = 28, y = 8, w = 12, h = 40, label = "", font = {"__DEFAULT", 14, {1, 1, 1, 1}},
          flags = kHAlignCenter + kVAlignCenter },
    Bitmap{ name = "Bitmap_Alert", x = 42, image = "ui/level/gfx/site_alert.png" },
    Bitmap{ name = "Bitmap_Demolish", x = 58, image = "ui/level/gfx/demolish_mark.png" },
    Bitmap{ name = "Bitmap_Damage_A", image = "ui/level/gfx/damage.png" },
    Bitmap{ name = "Bitmap_Damage_B", image = "ui/level/gfx/damage.png" },
    Bitmap{ name = "Bitmap_Damage_C", image = "ui/level/gfx/damage.png" },
    Bitmap{ name = "Bitmap_Damage_D", image = "ui/level/gfx/damage.png" },
}()
-- The fireworks stand 300 pixels above the site's front edge. What they
-- stand for, the step built or the building finished, is written at the
-- site's foot, from 20 to 6 pixels above that edge, over the badge that
-- comes out from behind the words and rises above them: the appeal a
-- finished building brings rises meanwhile from the middle of its picture,
-- 40 pixels or more above the edge, and upwards, clear of the words.
CLevelStructureFireworks{ name = "new_firework", w = 128, h = 320,
    Bitmap{ name = "Bitmap_Step_Completed", x = 40, y = 230, image = "ui/level/gfx/step_completed.png" },
    Bitmap{ name = "Bitmap_Building_Completed", x = 32, y = 214, image = "ui/level/gfx/building_completed.png" },
    Bitmap{ name = "Bitmap_Firework_Blue_FirstStage", x = 20, y = 200, image = "ui/level/gfx/rocket_blue.png" },
    Bitmap{ name = "Bitmap_Firework_Red_FirstStage", x = 96, y = 200, image = "ui/level/gfx/rocket_red.png" },
    Text{ name = "Text_Step_Completed", y = 271, w = 128, h = 24, label = "", font = {"__DEFAULT", 14, {1, 1, 1, 1}},
          flags = kHAlignCenter + kVAlignCenter },
    Text{ name = "Text_Building_Completed", y = 271, w = 128, h = 24, label = "",
          font = {"__DEFAULT", 14, {1, 1, 1, 1}}, flags = kHAlignCenter + kVAlignCenter },
}()
