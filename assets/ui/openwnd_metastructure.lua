-- The estate between levels: the chateau, the level places, the medal
-- popup and the level popup.
ReadFile("ui/screenparts.lua")
CMetaStructure{ name = "MetaStructure", w = kScreenWidth, h = kScreenHeight,
    Bitmap{ name = "Bitmap_Background", image = "ui/mainmenu/gfx/background01.png" },
    CMetaStructureChateau{ name = "MetaStructureChateau", x = 300, y = 180, w = 200, h = 48,
                           graphics = {"ui/mainmenu/gfx/button.png", "ui/mainmenu/gfx/button_down.png",
                                       "ui/mainmenu/gfx/button_over.png"},
                           Caption("Button_Text", "IDS_METASTRUCTURE_PLAY", 0, 0, 200, 48, 20) },
    CMetaStructureFireworks{ name = "MetaStructureFireworks", w = kScreenWidth, h = kScreenHeight },
    GameButton("Button_MainMenu", "IDS_BUTTON_MAINMENU", 690, 556),
    CMetaStructureLevelInfo{ name = "MetaStructureLevelInfo", x = 290, y = 260, w = 220, h = 60,
        Bitmap{ name = "Bitmap_Background", image = "ui/level/gfx/tooltip.png" },
        Text{ name = "Text_Message", x = 8, y = 4, w = 204, h = 52, label = "",
              font = {"__DEFAULT", 14, {0.2, 0.15, 0.1, 1}}, flags = kHAlignCenter + kVAlignCenter },
    },
}()
ReadFile("ui/medalachieved.lua")
MedalAchievedPopup(240, 20)
