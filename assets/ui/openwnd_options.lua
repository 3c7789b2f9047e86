-- The options: sound and music volumes, full screen, tutorials and tips.
ReadFile("ui/screenparts.lua")
COptions{ name = "Options", x = kBoardX, y = kBoardY, w = kBoardWidth, h = kBoardHeight,
    Board("IDS_OPTIONS_TITLE"),
    Caption("Text_Sound", "IDS_OPTIONS_SOUND", 30, 60, 120, 24, 16, kVAlignCenter),
    Slider{ name = "Slider_Sound", x = 160, y = 62, w = 220, h = 20, value = 0.75,
            railtop = "ui/widgets/rail_top.png", railmid = "ui/widgets/rail_mid.png", railbot = "ui/widgets/rail_bot.png",
            sliderimage = "ui/widgets/thumb.png", sliderrollimage = "ui/widgets/thumb_hover.png" },
    Caption("Text_Music", "IDS_OPTIONS_MUSIC", 30, 100, 120, 24, 16, kVAlignCenter),
    Slider{ name = "Slider_Music", x = 160, y = 102, w = 220, h = 20, value = 0.75,
            railtop = "ui/widgets/rail_top.png", railmid = "ui/widgets/rail_mid.png", railbot = "ui/widgets/rail_bot.png",
            sliderimage = "ui/widgets/thumb.png", sliderrollimage = "ui/widgets/thumb_hover.png" },
    Caption("Text_FullScreen", "IDS_OPTIONS_FULLSCREEN", 30, 140, 300, 24, 16, kVAlignCenter),
    Caption("Text_Tutorials", "IDS_OPTIONS_TUTORIALS", 30, 170, 300, 24, 16, kVAlignCenter),
    GameButton("Button_Ok", "IDS_BUTTON_OK", 162, 240),
}()
