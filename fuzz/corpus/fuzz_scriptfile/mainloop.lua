-- The game's screens. The main window covers the screen and every game
-- screen opens under it, the main menu first as the window comes up; the
-- screens run from then on by the main window's frame. With the social
-- network on, the screen coroutine waits for the buttons of its screens,
-- whose commands may wait in turn; otherwise it has nothing left to do.
CMainWindow{ name = "MainWindow" }()

if IsFacebookEnabled and IsFacebookEnabled() then
    ReadFile("ui/facebook.lua")
    return FacebookLoop
end
return function()
end
