-- The screens of the game, run as the screen coroutine of the window
-- script. Until the game's own screens exist it opens with the splash (the
-- opening movie where a movie player exists, else the splash picture for
-- three seconds, which a key or a click skips), then shows the framework's
-- sample dialog and keeps what closed it.
return function()
    DisplaySplash("movies/splash.swf", "ui/splash/splash.png", 3000)
    gSampleResult = DoModal("ui/sampledialog.lua")
end
