-- The quit confirmation while the social network's dialog holds the game:
-- a modal layer over the whole screen; its buttons call the dialog's
-- script functions.
ReadFile("ui/screenparts.lua")
local widgets = "ui/widgets/"
local function ScriptButton(name, label, x, y, handler)
    return Button{ name = name, x = x, y = y, w = 96, h = 32, command = handler,
                   graphics = {widgets .. "button_normal.png", widgets .. "button_pressed.png",
                               widgets .. "button_hover.png"},
        Caption("Button_Text", label, 0, 0, 96, 32, 18) }
end
CFacebookQuit{ name = "FacebookQuit", x = 0, y = 0, w = kScreenWidth, h = kScreenHeight,
    Window{ name = "Background", x = kBoardX, y = kBoardY, w = kBoardWidth, h = kBoardHeight,
        Board("IDS_QUIT_TITLE"),
        Caption("Text_Message", "IDS_QUIT_MESSAGE", 30, 70, 360, 120, 18),
        ScriptButton("Button_Accept", "IDS_BUTTON_YES", 90, 230, function() OnButtonQuit() end),
        ScriptButton("Button_Cancel", "IDS_BUTTON_NO", 234, 230, function() OnButtonCancel() end),
    },
}()
