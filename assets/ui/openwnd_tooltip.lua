-- The tooltip that follows the pointer: one line, the name of what lies
-- under the pointer, in as little room as that takes.
CTooltip{ name = "Tooltip", w = 120, h = 24,
    Bitmap{ name = "Bitmap_Background", image = "ui/level/gfx/tooltip.png" },
    Text{ name = "Text_Message", x = 4, y = 2, w = 112, h = 20, label = "",
          font = {"__DEFAULT", 13, {0.2, 0.15, 0.1, 1}}, flags = kHAlignCenter + kVAlignCenter },
}()
