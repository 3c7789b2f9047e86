-- The screens of the game, run as the screen coroutine of the window
-- script. Until the game's own screens exist it shows the framework's
-- sample dialog and keeps what closed it.
return function()
    gSampleResult = DoModal("ui/sampledialog.lua")
end
