-- The front end: the main menu's clouds, title board, nobles, family and
-- player badge; the player list; the help pages; the medals with their
-- cabinet, info box and popup.
image{file = "ui/mainmenu/gfx/clouds.png", shape = "plain", w = 800, h = 90, label = "", colour = {240, 242, 250, 150}}
image{file = "ui/mainmenu/gfx/logo.png", shape = "panel", w = 440, h = 90, label = "", colour = {70, 50, 110}}
image{file = "ui/mainmenu/gfx/nobles.png", w = 90, h = 80, draw = function(c, w, h)
  figure(c, w * 0.32, h - 2, h * 0.92, people.noble, 0.1)
  figure(c, w * 0.68, h - 2, h * 0.88, people.lady, 0)
end}
image{file = "ui/mainmenu/gfx/family.png", w = 60, h = 70, draw = function(c, w, h)
  figure(c, w * 0.3, h - 2, h * 0.92, {coat = {60, 110, 150}, hat = "tricorne"}, 0.1)
  figure(c, w * 0.72, h - 2, h * 0.6, {coat = {200, 90, 130}, gown = true}, 0)
end}
image{file = "ui/mainmenu/gfx/profile.png", shape = "panel", w = 260, h = 80, label = ""}
-- The board the credits scroll over: dark enough that white text reads
-- over any sky behind it.
image{file = "ui/mainmenu/gfx/credits_board.png", shape = "plain", w = 400, h = 500, label = "", colour = {30, 34, 48, 170}}

image{file = "ui/profiles/gfx/board.png", shape = "panel", w = 500, h = 350, label = ""}
image{file = "ui/profiles/gfx/row_over.png", shape = "plain", w = 300, h = 36, label = "", colour = {255, 255, 255, 60}}
image{file = "ui/profiles/gfx/row_selected.png", shape = "plain", w = 300, h = 36, label = "",
      colour = {240, 200, 60, 140}}
image{file = "ui/profiles/gfx/scrollbar.png", shape = "plain", w = 24, h = 195, label = "", colour = {50, 60, 80}}
image{file = "ui/profiles/gfx/thumb.png", shape = "button", w = 20, h = 30, label = ""}
image{file = "ui/profiles/gfx/up.png", shape = "button", w = 20, h = 20, label = "^"}
image{file = "ui/profiles/gfx/down.png", shape = "button", w = 20, h = 20, label = "v"}

-- One picture per help page, showing what its text explains. A picture
-- puts drawings into boxes of the page: each is drawn at its own size and
-- scaled into its box. Nothing runs over the page's frame, and a box
-- marked cut = true keeps its drawing inside it, as a picture in a frame.
local function place(c, x, y, w, h, draw, dw, dh, cut)
  c:save()
  if cut then
    c:rect(x, y, w, h)
    c:clip()
  end
  c:translate(x, y)
  c:scale(w / dw, h / dh)
  draw(c, dw, dh, 1, 4)
  c:restore()
end
local ground = {0, 105, 71.5, 113.5, 91.4, 57.5, 20, 49}
local function person(look, stride)
  return function(c, w, h)
    figure(c, w / 2, h - 2, h * 0.95, look, stride or 0)
  end
end
local function coins(c, w, h)
  for k = 0, 4 do
    local x, y = w * (0.3 + math.mod(k, 3) * 0.2), h * (0.7 - k * 0.1)
    c:ellipse(x, y, w * 0.18, h * 0.08)
    c:fill(lit("gold", x - w * 0.18, x + w * 0.18, 1.3, 0.7), shade("gold", 0.5), 1)
  end
end
local function bubble(c, w, h)
  c:rect(2, 2, w - 4, h * 0.7, 8)
  c:fill("cloth_white", "iron", 1.5)
  c:poly{w * 0.2, h * 0.7, w * 0.35, h * 0.7, w * 0.15, h - 2}
  c:fill("cloth_white")
  materials.stone(c, w * 0.3, h * 0.08, w * 0.4, h * 0.5)
end
local function raincloud(c, w, h)
  for k = -1, 1 do
    c:ellipse(w / 2 + k * w * 0.2, h * 0.3 - (1 - math.abs(k)) * h * 0.08, w * 0.22, h * 0.18)
    c:fill({150, 160, 175})
  end
  for k = 0, 5 do
    c:move(w * (0.25 + k * 0.1), h * 0.5)
    c:line(w * (0.22 + k * 0.1), h * 0.8)
    c:stroke("water", 1.5)
  end
end
local function arrow_up(c, w, h)
  c:poly{w / 2, 2, w - 2, h * 0.45, w * 0.65, h * 0.45, w * 0.65, h - 2, w * 0.35, h - 2, w * 0.35, h * 0.45, 2,
         h * 0.45}
  c:fill(lit("leaf", 0, w), shade("leaf", 0.5), 1)
end
local function medal(c, w, h)
  c:poly{w * 0.3, 0, w * 0.45, h * 0.45, w * 0.55, h * 0.45, w * 0.7, 0}
  c:fill("flag_blue")
  c:ellipse(w / 2, h * 0.65, w * 0.3)
  c:fill(lit("gold", w * 0.2, w * 0.8, 1.3, 0.7), shade("gold", 0.5), 1.5)
  c:ellipse(w / 2, h * 0.65, w * 0.18)
  c:stroke(shade("gold", 0.6), 1.5)
end
-- A site at a step; a finished structure as its last frame shows it.
local structure = function(kind, step, steps)
  local draw = site(kind, step or 1, steps or 1, ground)
  return function(c, w, h, i, n)
    draw(c, w, h, step == steps and n or i, n)
  end
end
local pages = {
  {{20, 10, 80, 125, portrait(people.noble), 120, 200},
   {130, 10, 220, 125, estate_scene{horizon = 0.45}, 400, 220, cut = true}},
  {{30, 40, 80, 80, build_sign, 64, 64}, {150, 10, 110, 125, structure("fountain", 1, 2), 92, 114}},
  {{40, 50, 60, 80, person(workers.buil, 0.5), 24, 32}, {170, 10, 110, 125, structure("gazebo", 1, 3), 92, 114}},
  {{20, 40, 70, 70, material_picture("wood"), 40, 40}, {100, 40, 70, 70, material_picture("stone"), 40, 40},
   {180, 40, 70, 70, material_picture("plants"), 40, 40}, {260, 40, 70, 70, material_picture("marble"), 40, 40}},
  {{30, 10, 120, 120, lodging("campsettlement", 3), 96, 96}, {180, 50, 50, 80, person(workers.buil), 24, 32},
   {240, 50, 50, 80, person(workers.buil, 0.5), 24, 32}},
  {{20, 40, 70, 70, material_picture("wood"), 40, 40}, {110, 10, 130, 125, lodging("woodprocessing", 2), 96, 96},
   {260, 40, 70, 70, material_picture("planks"), 40, 40}},
  {{50, 25, 70, 105, person(workers.arch), 24, 32}, {145, 25, 70, 105, person(workers.scul), 24, 32},
   {240, 25, 70, 105, person(workers.gard), 24, 32}},
  {{20, 10, 110, 125, structure("fountain", 2, 2), 92, 114}, {130, 10, 110, 125, structure("gazebo", 2, 2), 92, 114},
   {240, 20, 100, 100, twinkles("royal"), 64, 64}},
  {{100, 20, 160, 110, coins, 64, 48}},
  {{90, 10, 120, 120, function(c, w, h, i, n) scroll(c, w, h, 4, 4) end, 48, 48},
   {200, 60, 60, 60, function(c, w, h) seal(c, w / 2, h / 2, w * 0.4) end, 64, 64}},
  {{60, 40, 60, 90, person(people.lady), 24, 32}, {120, 10, 110, 70, bubble, 64, 48}},
  {{30, 10, 140, 90, raincloud, 64, 48}, {200, 30, 100, 100, function(c, w, h) skunk(c, w, h, 0.5, 0, 0) end, 48, 48}},
  {{40, 10, 120, 120, lodging("warehouse", 2), 96, 96}, {200, 40, 60, 90, person({coat = "burglar", hat = "cap",
    hatcolour = {30, 30, 34}}, 0.6), 24, 32}},
  {{60, 10, 120, 120, function(c, w, h) fruit_tree({200, 40, 40}, 1)(c, w, h, 3) end, 96, 96},
   {200, 40, 60, 90, person({coat = "leaf", hat = "straw", hatcolour = "hay", tool = "basket"}), 24, 32}},
  {{60, 30, 70, 100, person(workers.buil, 0.6), 24, 32}, {150, 30, 60, 90, arrow_up, 32, 48},
   {230, 30, 70, 100, person(workers.gard, 0.6), 24, 32}},
  {{30, 10, 110, 125, structure("demolish01"), 92, 114}, {170, 40, 60, 90, person(workers.buil, 0.4), 24, 32},
   {240, 60, 80, 60, coins, 64, 48}},
  {{40, 20, 100, 100, function(c, w, h) seal(c, w / 2, h / 2, w * 0.4) end, 64, 64},
   {160, 10, 180, 125, function(c, w, h) chateau_front(c, w / 2, h - 4, w - 8, 1) end, 160, 140}},
  {{60, 20, 70, 100, medal, 40, 56}, {145, 20, 70, 100, medal, 40, 56}, {230, 20, 70, 100, medal, 40, 56}},
}
for i, page in ipairs(pages) do
  image{file = string.format("ui/help/gfx/page%.2d.png", i), w = 360, h = 140, draw = function(c, w, h)
    c:rect(0, 0, w, h, 6)
    c:fill({linear = {0, 0, 0, h}, stops = {{0, {236, 226, 196}}, {1, {214, 200, 160}}}}, {150, 120, 80}, 2)
    c:save()
    c:rect(2, 2, w - 4, h - 4, 5)
    c:clip()
    for _, box in ipairs(page) do
      place(c, box[1], box[2], box[3], box[4], box[5], box[6], box[7], box.cut)
    end
    c:restore()
  end}
end
image{file = "ui/help/gfx/book.png", shape = "panel", w = 560, h = 460, label = ""}

-- The 25 medals, each its own by the ribbon's colour and the emblem struck
-- on it (bronze for the first fifteen, gold for the rest); the cabinet,
-- the info box with its four pointers and the popup's board.
local ribbons = {"flag_blue", "flag_red", "leaf", {150, 80, 160}, "royal"}
local emblems = {
  function(c, x, y, r)
    c:poly{x, y - r, x + r * 0.3, y - r * 0.3, x + r, y - r * 0.2, x + r * 0.45, y + r * 0.25, x + r * 0.6, y + r,
           x, y + r * 0.6, x - r * 0.6, y + r, x - r * 0.45, y + r * 0.25, x - r, y - r * 0.2, x - r * 0.3, y - r * 0.3}
  end,
  function(c, x, y, r)
    c:poly{x - r, y + r * 0.6, x - r, y - r * 0.5, x - r * 0.5, y, x, y - r * 0.8, x + r * 0.5, y, x + r, y - r * 0.5,
           x + r, y + r * 0.6}
  end,
  function(c, x, y, r) c:ellipse(x, y, r * 0.5, r) end,
  function(c, x, y, r) c:rect(x - r * 0.8, y - r * 0.3, r * 1.6, r * 0.6, 1) end,
  function(c, x, y, r) c:poly{x, y - r, x + r, y, x, y + r, x - r, y} end,
}
for i = 0, 24 do
  local metal = i < 15 and {200, 130, 70} or "gold"
  local ribbon = ribbons[math.mod(i, 5) + 1]
  local emblem = emblems[math.mod(math.floor(i / 5), 5) + 1]
  image{file = string.format("ui/medals/gfx/medal%.2d.png", i), w = 56, h = 56, draw = function(c, w, h)
    c:poly{w * 0.3, 0, w * 0.46, h * 0.42, w * 0.54, h * 0.42, w * 0.7, 0}
    c:fill(lit(ribbon, w * 0.3, w * 0.7), shade(ribbon, 0.5), 1)
    c:ellipse(w / 2, h * 0.66, w * 0.32)
    c:fill({radial = {w * 0.4, h * 0.56, w * 0.4}, stops = {{0, shade(metal, 1.4)}, {1, shade(metal, 0.7)}}},
           shade(metal, 0.45), 1.5)
    emblem(c, w / 2, h * 0.66, w * 0.16)
    c:fill(shade(metal, 0.6))
  end}
end
-- The place of a medal not yet won: a recess in the cabinet's wood the
-- medal's disc and ribbon will fill.
image{file = "ui/medals/gfx/slot.png", w = 56, h = 56, draw = function(c, w, h)
  local wood = {110, 80, 60}
  c:poly{w * 0.3, 0, w * 0.46, h * 0.42, w * 0.54, h * 0.42, w * 0.7, 0}
  c:fill(shade(wood, 0.8), shade(wood, 0.6), 1)
  c:ellipse(w / 2, h * 0.66, w * 0.32)
  c:fill({radial = {w * 0.56, h * 0.74, w * 0.4}, stops = {{0, shade(wood, 0.95)}, {1, shade(wood, 0.6)}}},
         shade(wood, 0.45), 1.5)
end}
image{file = "ui/medals/gfx/cabinet.png", shape = "panel", w = 600, h = 484, label = "", colour = {110, 80, 60}}
image{file = "ui/medals/gfx/info.png", shape = "panel", w = 240, h = 80, label = "", colour = {240, 230, 200}}
for _, side in ipairs({"left", "up", "right", "down"}) do
  image{file = "ui/medals/gfx/pointer_" .. side .. ".png", shape = "plain", w = 16, h = 16, label = "",
        colour = {240, 230, 200}}
end
image{file = "ui/medals/gfx/popup.png", shape = "panel", w = 320, h = 72, label = ""}
