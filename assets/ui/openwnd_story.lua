-- The story before or after a level.
ReadFile("ui/screenparts.lua")
ReadFile("ui/story.lua")
CStory{ name = "Story", w = kScreenWidth, h = kScreenHeight,
    StoryVignetteWindows(),
}()
