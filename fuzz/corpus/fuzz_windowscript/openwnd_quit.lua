-- The quit confirmation: over the whole screen, which it dims, the board
-- that slides into place.
ReadFile("ui/screenparts.lua")
CQuit{ name = "Quit", x = 0, y = 0, w = kScreenWidth, h = kScreenHeight,
    Window{ name = "Background", x = kBoardX, y = kBoardY, w = kBoardWidth, h = kBoardHeight,
        Board("IDS_QUIT_TITLE"),
        Caption("Text_Message", "IDS_QUIT_MESSAGE", 30, 70, 360, 120, 18),
        GameButton("Button_Accept", "IDS_BUTTON_YES", 90, 230),
        GameButton("Button_Cancel", "IDS_BUTTON_NO", 234, 230),
    },
}()
