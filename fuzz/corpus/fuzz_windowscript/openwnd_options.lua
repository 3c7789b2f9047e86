-- The options: sound and music volumes, full screen and mute all, over the
-- whole screen, which it dims; the board slides into place.
ReadFile("ui/screenparts.lua")
local widgets = "ui/widgets/"
local mark = {widgets .. "mark_off.png", widgets .. "mark_on.png", widgets .. "mark_off_hover.png",
              widgets .. "mark_on_hover.png"}

local function VolumeSlider(name, y)
    return Slider{ name = name, x = kBoardX + 160, y = y, w = 220, h = 20, value = 0.75,
                   railtop = widgets .. "rail_top.png", railmid = widgets .. "rail_mid.png",
                   railbot = widgets .. "rail_bot.png", sliderimage = widgets .. "thumb.png",
                   sliderrollimage = widgets .. "thumb_hover.png" }
end

-- A check box: its mark shows "off" while its toggle state is on.
local function CheckBox(name, label, y)
    return Button{ name = name, type = kToggle, x = kBoardX + 30, y = y, w = 300, h = 20,
                   graphics = {mark[2], mark[1], mark[4], mark[3]},
        Caption("Text_" .. name, label, 26, 0, 274, 20, 16, kVAlignCenter) }
end

COptions{ name = "Options", x = 0, y = 0, w = kScreenWidth, h = kScreenHeight,
    Window{ name = "Bitmap_Background", x = kBoardX, y = kBoardY, w = kBoardWidth, h = kBoardHeight,
        Bitmap{ name = "Bitmap_Board", image = widgets .. "panel.png" },
        Caption("Text_Title", "IDS_OPTIONS_TITLE", 20, 14, kBoardWidth - 40, 30, 22),
        Caption("Text_Sound", "IDS_OPTIONS_SOUND", 30, 60, 120, 24, 16, kVAlignCenter),
        Caption("Text_Music", "IDS_OPTIONS_MUSIC", 30, 100, 120, 24, 16, kVAlignCenter),
        GameButton("Button_Accept", "IDS_BUTTON_OK", 162, 240),
    },
    VolumeSlider("Slider_Sound", kBoardY + 62),
    VolumeSlider("Slider_Music", kBoardY + 102),
    CheckBox("Check_FullScreen", "IDS_OPTIONS_FULLSCREEN", kBoardY + 150),
    CheckBox("Check_MuteAll", "IDS_OPTIONS_MUTEALL", kBoardY + 185),
}()
