-- The tooltip that follows the pointer.
CTooltip{ name = "Tooltip", w = 200, h = 60,
    Bitmap{ name = "Bitmap_Background", image = "ui/level/gfx/tooltip.png" },
    Text{ name = "Text_Message", x = 8, y = 4, w = 184, h = 52, label = "",
          font = {"__DEFAULT", 14, {0.2, 0.15, 0.1, 1}}, flags = kHAlignCenter + kVAlignCenter },
}()
