-- The game's screens. The main window covers the screen and every game
-- screen opens under it, the main menu first as the window comes up; the
-- screens run from then on by the main window's frame, so the screen
-- coroutine has nothing left to do.
CMainWindow{ name = "MainWindow" }()

return function()
end
