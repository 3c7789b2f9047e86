-- Pieces the game's screen scripts share, in the game's one look: texts of
-- the string table, push buttons with their caption, and the board of a
-- dialog centred on the 800 x 600 screen. Each returns a builder to place
-- among a window's children.
local widgets = "ui/widgets/"
kScreenWidth = 800
kScreenHeight = 600
kBoardWidth = 420
kBoardHeight = 300
kTextColour = {1, 1, 1, 1}

-- A text of the string table, centred in its box unless flags say else.
function Caption(name, label, x, y, w, h, size, flags)
    return Text{ name = name, x = x, y = y, w = w, h = h, label = label,
                 font = {"__DEFAULT", size or 18, kTextColour}, flags = flags or (kHAlignCenter + kVAlignCenter) }
end

-- A game button with its caption ("Button_Text"); pictures default to the
-- framework's widget button.
function GameButton(name, label, x, y, images, w, h)
    w = w or 96
    h = h or 32
    images = images or {widgets .. "button_normal.png", widgets .. "button_pressed.png", widgets .. "button_hover.png"}
    return CButton{ name = name, x = x, y = y, w = w, h = h, graphics = images,
                    Caption("Button_Text", label, 0, 0, w, h, 18) }
end

-- The dialog's board and title; the dialog window itself is placed with
-- BoardX and BoardY.
function Board(title)
    return Group{
        Bitmap{ name = "Bitmap_Background", image = widgets .. "panel.png" },
        Caption("Text_Title", title, 20, 14, kBoardWidth - 40, 30, 22),
    }
end
kBoardX = (kScreenWidth - kBoardWidth) / 2
kBoardY = (kScreenHeight - kBoardHeight) / 2
