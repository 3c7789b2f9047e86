-- The level's heads-up panels: the budget display, the objectives and
-- their completed notice, the warehouse with the material counters, the
-- processing panel, the mini-shop, the burglar and the wood-processing
-- game. The level screen (ui/openwnd_level.lua) reads this file after the
-- shared pieces and makes each window where it belongs among the others.
local hud = "ui/headsup/gfx/"
local ink = {0.2, 0.15, 0.1, 1}
-- Money owed reads in red beside the counter, which never goes below 0.
local kDebtColour = {1, 0.45, 0.4, 1}

local function Label(name, x, y, w, h, size, colour, flags)
    return Text{ name = name, x = x, y = y, w = w, h = h, label = "", font = {"__DEFAULT", size, colour or kTextColour},
                 flags = flags or (kHAlignCenter + kVAlignCenter) }
end

local function Picture(name, image, x, y, child)
    return Bitmap{ name = name, x = x or 0, y = y or 0, image = hud .. image, child }
end

-- The heads-up strip along the top: the budget's board on the left with
-- the seal's place at its right end (the panel draws the seal there), the
-- objectives beside it. Both end above y 70, where the information boxes of
-- sites near the top go below their sites instead, so no box lies under
-- them. The budget window spans the strip so that the objectives, moved
-- under it after the briefing, show inside it; only its board takes the
-- pointer. The pay-day frame (under the coins, with its glow and what the
-- pay day booked), the frame that warns of wages the money will not cover
-- (in the same place, long before the pay day) and the seal's frame (under
-- the appeal and the seal) wait behind the board, made before it, and slide
-- down out of it, ending above the build panel's tabs; the first two end
-- left of the third. A debt reads right of the counter's 0. The
-- seal's place shows an empty socket until the seal covers it. An hourglass
-- stands before the bar of the time left, a calendar before the bar of the
-- month running to its pay day. A pay day's coins and a building's appeal
-- fly to their counter's top-left corner and pop centred on it, up to
-- 44 x 37 and 158 x 27 pixels: each corner stands low enough for its token
-- to stay on the screen, and around it lies nothing else to read, so the
-- appeal's title stays above its token and the appeal stands a token's
-- half width right of the widest coins. The tutorials and the money tip
-- point up at the coins (x 100 to 110, y 42 to 44), at the socket beside
-- the appeal (325, 35) and at the time bar left of the coins (60, 60).
function MakeBudget()
    Bitmap{ name = "Bitmap_Payday_Frame", x = 6, y = 68, image = hud .. "payday_frame.png",
        Picture("Bitmap_Payday_Glow", "payday_glow.png"),
        Caption("Text_Payday", "IDS_BUDGET_PAYDAY", 2, 0, 56, 22, 13),
        Label("Text_Payday_Booked", 58, 0, 150, 22, 12, nil, kHAlignLeft + kVAlignCenter) }()
    Bitmap{ name = "Bitmap_Wages_Frame", x = 6, y = 68, image = hud .. "wages_frame.png",
        Label("Text_Wages", 0, 0, 210, 22, 12) }()
    Bitmap{ name = "Bitmap_RoyalSeal_Frame", x = 218, y = 68, image = hud .. "royalseal_frame.png",
        Caption("Text_RoyalSeal_TurnOn", "IDS_BUDGET_ROYALSEAL_ON", 0, 0, 220, 22, 14),
        Caption("Text_RoyalSeal_TurnOff", "IDS_BUDGET_ROYALSEAL_OFF", 0, 0, 220, 22, 14) }()
    Picture("Bitmap_Background", "budget.png")()
    CBudget{ name = "Budget", x = 0, y = 0, w = kScreenWidth, h = 150,
        Caption("Text_MonthRewardTitle", "IDS_BUDGET_MONTH_REWARD", 4, 4, 56, 20, 14),
        Label("Text_MonthReward", 4, 24, 56, 20, 16),
        Picture("Bitmap_Coin_Down", "coin_down.png", 58, 28),
        Picture("Bitmap_Coin_Front", "coin_front.png", 58, 22),
        Picture("Bitmap_Coin_Up", "coin_up.png", 64, 22),
        Label("Text_Coins", 84, 22, 100, 24, 22, nil, kHAlignLeft + kVAlignCenter),
        Label("Text_Debt", 110, 22, 146, 24, 14, kDebtColour, kHAlignLeft + kVAlignCenter),
        Caption("Text_AppealTitle", "IDS_BUDGET_APPEAL", 258, 2, 58, 18, 14, kHAlignLeft + kVAlignCenter),
        Label("Text_Appeal", 258, 32, 58, 18, 16, nil, kHAlignLeft + kVAlignCenter),
        Picture("Bitmap_Seal_Place", "seal_place.png", 318, 2),
        Picture("Bitmap_TimeIcon", "time.png", 18, 48),
        Picture("Bitmap_TimebarBack", "bar_back.png", 36, 50),
        Picture("Bitmap_Timebar", "bar.png", 38, 52),
        Picture("Bitmap_MonthIcon", "month.png", 172, 48),
        Picture("Bitmap_PaybarBack", "bar_back.png", 192, 50),
        Picture("Bitmap_Paybar", "bar.png", 194, 52),
    }()
end

-- Up to four lines of objectives, one under the other in the strip's
-- height. During the briefing they show under the top letterbox bar at this
-- place, slide up into the strip as the briefing fades and stay there
-- beside the budget's board, clear of the corner where a letter waits.
-- Lines after the first follow on its row or start new rows at x 25, 5
-- pixels less than a line's height below the row before, so the first
-- starts there too. Two lines side by side read as one, so the panel is
-- narrower than any two of the game's lines with their gap: the shortest,
-- "Reach an appeal of 7" and "Demolish the ruins", need 276 pixels from the
-- panel's edge. The longest, a building objective's, still ends 8 pixels
-- inside the panel's frame. A line not shown yet keeps its 240 pixels, so
-- the line after it starts a row too. The royal seal's appeal takes the row
-- under the last line shown; no level has more than three lines, so it
-- stays inside the panel.
function MakeObjectives()
    local t = { name = "Objectives", x = 440, y = 150, w = 272, h = 68,
        Picture("Bitmap_Background", "objectives.png"),
        Caption("Text_Title", "", 0, 0, 1, 1, 12),
        Window{ name = "Facebook_Button_Holder", x = 238, y = 2, w = 32, h = 18,
            Bitmap{ name = "Bitmap_Social", image = hud .. "coin.png" } },
        Label("Text_Seal", 25, 45, 240, 19, 12, nil, kHAlignLeft + kVAlignCenter),
    }
    for i = 0, 3 do
        table.insert(t, CObjectiveMain{ name = string.format("MainObjective%.2d", i), x = 25, y = 3 + i * 14,
                                        w = 240, h = 19,
            Picture("Bitmap_Checked", "checked.png", 0, 4),
            Picture("Bitmap_Unchecked", "unchecked.png", 0, 4),
            Picture("Bitmap_Coin", "coin.png", 16, 3),
            Label("Text_Description", 16, 0, 240, 19, 12, nil, kHAlignLeft + kVAlignCenter) })
    end
    CObjectives(t)()
    -- The notice is placed with its middle on the completed line's check
    -- mark and its top at the mark's foot; its picture hangs under the
    -- panel, 8 pixels in from the panel's left edge, so that it hides none
    -- of the lines it tells of, nor the seal's place and the ring that
    -- comes down beside it. The mark's middle stands 31 pixels into the
    -- panel and its foot at most 61 pixels down (the fourth line), 7 above
    -- the panel's foot.
    local kNoticeDrop, kNoticeWidth, kMarkToLeft = 52, 294, 23
    CObjectiveCompleted{ name = "ObjectiveCompleted", x = 280, y = 0, w = kNoticeWidth, h = kNoticeDrop + 18,
        Picture("Bitmap_Background", "notice.png", kNoticeWidth / 2 - kMarkToLeft, kNoticeDrop),
        Caption("Text_Objective", "IDS_OBJECTIVE_COMPLETED", kNoticeWidth / 2 - kMarkToLeft, kNoticeDrop,
                170, 18, 12) }()
end

-- The warehouse at the right end of the bottom strip, beside the support
-- panel's board: a board under the counters, and the warehouse's own board
-- over it once the level's warehouse stands; both take the pointer from the
-- map, shown or not. Its counters stand in a row along the strip's top,
-- the sawmill's panel after them. The row moves right by half a counter for
-- each counter left out, plus 100 pixels (every level can process wood),
-- so it is laid out that much to the left; its explicit alignment keeps
-- that negative x a plain offset instead of one from the warehouse's right
-- edge. Counted from the screen, the first counter starts at x 484 (where
-- the warehouse tip points, at 495), so that on the second level, with one
-- counter left out, the wood and the plants lie under the tutorial's
-- arrows at 540 and 605, and on every level the arrow of the missing
-- materials tip (600, 485) meets a counter's top. Those arrows' tips come
-- down to 54 pixels below the counters' top, so the stock stands lower.
local kCounterWidth, kCounterPitch = 44, 46
function MakeWarehouse()
    local row = { name = "MainPanelMaterials", x = 6 - 100, y = 6, w = 5 * kCounterPitch, h = 72, align = 0 }
    for i = 0, 4 do
        table.insert(row, CMainPanelMaterial{ name = string.format("Material%.2d", i), x = i * kCounterPitch,
                                              w = kCounterWidth, h = 72,
            Label("Text_Material_Units", 0, 54, kCounterWidth, 18, 16) })
    end
    CPanelWarehouse{ name = "Warehouse", x = 478, y = 480, w = 322, h = 120,
        Picture("Bitmap_Board", "strip.png"),
        Picture("Background", "warehouse.png"),
        CMainPanelMaterials(row),
    }()
end

-- The processing building's panel at the strip's right end, after the
-- counters, where the processing tip points (678, 490). The wood game opens
-- 111 pixels left of and 142 above the building's panel, over the counters.
function MakeProcessingPanel()
    CPanelProcessing{ name = "PanelProcessing", x = 670, y = 486, w = 100, h = 110,
        CPanelProcessingBuildings{ name = "PanelProcessingBuildings", w = 100, h = 110,
            CPanelProcessingBuilding{ name = "Processing00", w = 100, h = 110,
                -- The grey of a panel without its building lies under the
                -- Build that buys it: only the button's own mark says that
                -- the money is short.
                Picture("Bitmap_Disabled", "disabled.png"),
                CButton{ name = "Button_Build", y = 70, w = 100, h = 36,
                         graphics = {hud .. "build.png", hud .. "build_down.png", hud .. "build.png"},
                    Label("Button_Text", 0, 0, 100, 36, 14),
                    Picture("Bitmap_NotUse", "build_notuse.png") },
                Picture("Bitmap_Builder00", "builder00.png", 4, 56),
                Picture("Bitmap_Builder01", "builder01.png", 4, 56),
                Picture("Bitmap_Builder02", "builder02.png", 4, 56),
                Bitmap{ name = "Bitmap_Workers_Units", x = 36, y = 60, w = 24, h = 24 },
                -- The planks made, counted beside their picture.
                Text{ name = "Text_Workers_Units", x = 36, y = 84, w = 60, h = 22, label = "",
                      font = {"__DEFAULT", 16, kTextColour}, flags = kHAlignCenter + kVAlignCenter,
                    Picture("Bitmap_Product", "stock_planks.png", 40, 1) },
                Picture("Bitmap_Progressbar_Background", "progress_back.png", 5, 98),
                Picture("Bitmap_Progressbar", "progress.png", 5, 98),
                -- While no plank is in stock the finished sawmill says how
                -- its game opens.
                Picture("Bitmap_Start", "start.png", 0, 2,
                    Text{ name = "Text_Start", w = 100, h = 32, label = "IDS_PANELPROCESSING_START",
                          font = {"__DEFAULT", 12, ink}, flags = kHAlignCenter + kVAlignCenter }),
                -- Before it is bought, over its Build: what its work takes
                -- besides the price and what each plank will need.
                Label("Text_Cost", 2, 4, 96, 62, 12),
                -- While its work waits for a worker or materials, over the
                -- lower part of the building, below the missing worker's
                -- icon on its roof.
                Picture("Bitmap_Needs", "start.png", 0, 62,
                    Text{ name = "Text_Needs", w = 100, h = 32, label = "",
                          font = {"__DEFAULT", 12, ink}, flags = kHAlignCenter + kVAlignCenter }),
            } } }()
end

-- The mini-shop, opened over a counter: the material's name and two packs
-- with their prices, one above the other. It opens 20 pixels left of its
-- counter's corner and 138 above it, and closes as soon as the pointer
-- leaves the counter's column, so both packs stand inside that column
-- (x 20 to 64 of the shop, a counter being 44 wide): the pointer goes
-- straight up from the counter to either.
local function PackButton(name, y)
    return CButton{ name = name, x = 20, y = y, w = kCounterWidth, h = 56,
                    graphics = {hud .. "pack.png", hud .. "pack_down.png", hud .. "pack.png"},
        Label("Button_Text", 0, 2, kCounterWidth, 26, 11),
        Label("Text_Cost", 0, 28, kCounterWidth, 24, 12),
        Picture("Bitmap_NotUse", "pack_notuse.png") }
end

function MakeMinishop()
    CMainPanelMinishop{ name = "Minishop", x = 460, y = 80, w = 84, h = 136,
        Picture("Bitmap_Background", "shop.png"),
        Label("Text_Title", 0, 2, 84, 18, 12),
        PackButton("Button_Buy", 20),
        PackButton("Button_BuyMore", 78),
    }()
end

-- The burglar beside a counter, in his eight pictures; he climbs up from
-- below the screen to the strip's foot, under the counters' stock, where
-- he hides no counter and stays inside the strip.
function MakeBurglar()
    local t = { name = "Burglar", x = 480, y = 558, w = 48, h = 42 }
    for i = 1, 8 do
        table.insert(t, Picture(string.format("Bitmap_Burglar_Frame%.2d", i), string.format("burglar_frame%02d.png", i)))
    end
    CPanelWarehouseBurglar(t)()
end

-- The wood-processing game, moved above the processing panel it opens for;
-- narrow enough to stay on the screen beside the strip's right end and low
-- enough to end above the counters' tops. A sign across the top says what
-- the hand does: press and hold (with the arrow pointing down at the saw),
-- release (with the arrow pointing down at the sawmill that takes the
-- planks), what went wrong with a miss (the game writes early or late) and
-- when the wood ran short. The log lies at the bench's right end, where the
-- saw cuts it moving left; the boards it opens into slide 110 pixels to the
-- bench's left end, the next log sliding the same way hidden under them, so
-- that both stay on the bench; the source material lands at (170, 60),
-- under the sign.
local function Sign(name, image, label)
    return Picture(name, image, 8, 6,
        Text{ name = "Text" .. string.sub(name, 7), x = 40, y = 0, w = 178, h = 34, label = label,
              font = {"__DEFAULT", 13, ink}, flags = kHAlignCenter + kVAlignCenter })
end

function MakeWoodGame()
    local t = { name = "WoodProcessingMiniGame", x = 559, y = 344, w = 240, h = 140,
        Picture("Bitmap_Background", "wood_board.png"),
        Picture("Bitmap_Plank00", "plank00.png", 10, 94),
        Picture("Bitmap_Plank01", "plank01.png", 120, 94),
        Picture("Bitmap_Plank02", "plank02.png", 120, 94),
        Picture("Bitmap_Plank03", "plank03.png", 120, 94),
        Picture("Bitmap_WoodShavings00", "shavings00.png", 160, 122),
        Picture("Bitmap_WoodShavings01", "shavings01.png", 160, 122),
        Picture("Bitmap_WoodShavings02", "shavings02.png", 160, 122),
        Picture("Bitmap_ToolShadow", "saw_shadow.png", 168, 90),
        Picture("Bitmap_Tool", "saw.png", 168, 70),
        Sign("Bitmap_Click", "wood_click.png", "IDS_WOODPROCESSING_PRESS"),
        Sign("Bitmap_Release", "wood_release.png", "IDS_WOODPROCESSING_RELEASE"),
        Sign("Bitmap_Miss", "wood_miss.png", ""),
        Sign("Bitmap_Alert", "wood_alert.png", "IDS_WOODPROCESSING_NO_WOOD"),
        Picture("Bitmap_Left_Arrow", "arrow_left.png", 190, 42),
        Picture("Bitmap_Right_Arrow", "arrow_right.png", 200, 56),
        Bitmap{ name = "Bitmap_SrcMaterial", image = "gfx/materials/mt01_icon.png" },
        Bitmap{ name = "Bitmap_DstMaterial", image = "gfx/materials/mt05_icon.png" },
    }
    CWoodProcessingMiniGame(t)()
end
