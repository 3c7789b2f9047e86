-- The story between levels: the scene, the speaking characters and their
-- lines.
ReadFile("ui/screenparts.lua")
CStory{ name = "Story", w = kScreenWidth, h = kScreenHeight,
    Bitmap{ name = "Bitmap_Background", image = "levels/gfx/flow_picture.png", y = 100 },
    CStoryNps{ name = "StoryNps", x = 40, y = 180, w = 120, h = 200 },
    CStoryDlg{ name = "StoryDlg", x = 180, y = 420, w = 560, h = 120,
        Bitmap{ name = "Bitmap_Chat_Bubble", image = "ui/level/gfx/chat_bubble.png" },
        Text{ name = "Text_Message", x = 16, y = 10, w = 528, h = 100, label = "",
              font = {"__DEFAULT", 16, {0.2, 0.15, 0.1, 1}}, flags = kHAlignLeft + kVAlignCenter },
    },
    GameButton("Button_Continue", "IDS_BUTTON_CONTINUE", 680, 556),
}()
