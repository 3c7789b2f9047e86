-- The closing story, played over the level view.
ReadFile("ui/screenparts.lua")
ReadFile("ui/story.lua")
CEnding{ name = "Ending", w = kScreenWidth, h = kScreenHeight,
    StoryVignetteWindows(),
}()
