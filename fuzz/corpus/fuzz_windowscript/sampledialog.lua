-- A dialog with one of each of the framework's widgets: a title, an entry
-- field, a slider, a radio group, a toggle and an OK button that closes the
-- dialog on a click, on Enter and on its hot key. Captions are string-table
-- labels.
local dir = "ui/widgets/"
local white = {1, 1, 1, 1}
local mark = {dir .. "mark_off.png", dir .. "mark_on.png", dir .. "mark_off_hover.png", dir .. "mark_on_hover.png"}
local okKey = "@o"

-- A radio button or toggle with its caption to the right of the mark.
local function Choice(name, type, caption, x, y, on)
    return Button{ name = name, type = type, x = x, y = y, w = 110, h = 20, on = on, graphics = mark,
        Text{ name = "label", x = 26, w = 84, h = 20, label = caption, font = {"__DEFAULT", 14, white},
              flags = kVAlignCenter } }
end

Window{ name = "sample", x = 190, y = 150, w = 420, h = 300,
    Bitmap{ name = "board", image = dir .. "panel.png" },
    Text{ name = "title", x = 20, y = 14, w = 380, h = 30, label = "IDS_SAMPLE_TITLE",
          font = {"__DEFAULT", 22, white}, flags = kHAlignCenter },
    Text{ name = "namecaption", x = 20, y = 62, w = 100, h = 24, label = "IDS_SAMPLE_NAME",
          font = {"__DEFAULT", 16, white}, flags = kVAlignCenter },
    Bitmap{ name = "well", x = 130, y = 62, image = dir .. "field.png" },
    TextEdit{ name = "name", x = 134, y = 62, w = 252, h = 24, length = 20,
              font = {"__DEFAULT", 16, {1, 1, 0.6, 1}}, flags = kVAlignCenter },
    Text{ name = "volumecaption", x = 20, y = 102, w = 100, h = 24, label = "IDS_SAMPLE_VOLUME",
          font = {"__DEFAULT", 16, white}, flags = kVAlignCenter },
    Slider{ name = "volume", x = 130, y = 104, w = 260, h = 20, value = 0.5,
            railtop = dir .. "rail_top.png", railmid = dir .. "rail_mid.png", railbot = dir .. "rail_bot.png",
            sliderimage = dir .. "thumb.png", sliderrollimage = dir .. "thumb_hover.png" },
    BeginGroup(),
    Choice("easy", kRadio, "IDS_SAMPLE_EASY", 130, 144, true),
    Choice("normal", kRadio, "IDS_SAMPLE_NORMAL", 250, 144, false),
    BeginGroup(),
    Choice("music", kToggle, "IDS_SAMPLE_MUSIC", 130, 180, true),
    Button{ name = "ok", x = 162, y = 240, close = true, default = true, mask = dir .. "button_mask.png",
            graphics = {dir .. "button_normal.png", dir .. "button_pressed.png", dir .. "button_hover.png"},
        Text{ name = "label", w = 96, h = 32, label = "#" .. TagHotKey(okKey, GetString("IDS_SAMPLE_OK")),
              font = {"__DEFAULT", 18, white}, flags = kHAlignCenter + kVAlignCenter } },
}()
RegisterHotkey(okKey, "ok")
SetFocus("name")
