-- The two vignette windows every story player holds: the narrated picture
-- ("StoryNps", its text under the picture band or alone within it) and the
-- dialogue ("StoryDlg", the line under the band). Both cover the screen, so
-- a click anywhere asks for the next vignette.
local gfx = "ui/story/gfx/"

local function StoryButtons()
    return Group{
        GameButton("Button_Skip", "IDS_STORY_BUTTON_SKIP", 16, 556),
        GameButton("Button_Next", "IDS_STORY_BUTTON_NEXT", 688, 556),
    }
end

function StoryVignetteWindows()
    return Group{
        CStoryNps{ name = "StoryNps", w = kScreenWidth, h = kScreenHeight,
            Bitmap{ name = "Bitmap_Background", y = 430, image = gfx .. "frame.png" },
            Text{ name = "Text_Story_Up", x = 100, y = 200, w = 600, h = 150, label = "",
                  font = {"__DEFAULT", 24, kTextColour}, flags = kHAlignCenter + kVAlignCenter },
            Text{ name = "Text_Story_Down", x = 60, y = 440, w = 680, h = 100, label = "",
                  font = {"__DEFAULT", 20, kTextColour}, flags = kHAlignCenter + kVAlignCenter },
            StoryButtons(),
        },
        CStoryDlg{ name = "StoryDlg", w = kScreenWidth, h = kScreenHeight,
            Text{ name = "Text_Chat", x = 60, y = 440, w = 680, h = 100, label = "",
                  font = {"__DEFAULT", 20, kTextColour}, flags = kHAlignCenter + kVAlignCenter },
            StoryButtons(),
        },
    }
end
