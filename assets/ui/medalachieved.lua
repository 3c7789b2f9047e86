-- The popup announcing a medal just earned, shared by the level screen and
-- the estate map: its container rises 30 pixels into place as it fades in.
function MedalAchievedPopup(x, y)
    CMedalAchieved{ name = "MedalAchieved", x = x, y = y, w = 320, h = 102,
        Window{ name = "MedalAchievedContainer", w = 320, h = 72,
            Bitmap{ name = "Bitmap_Background", image = "ui/medals/gfx/popup.png" },
            Text{ name = "Text_Message", x = 12, y = 6, w = 296, h = 60, label = "",
                  font = {"__DEFAULT", 16, {1, 1, 1, 1}}, flags = kHAlignCenter + kVAlignCenter },
        },
    }()
end
