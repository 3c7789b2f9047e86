-- Every sound and piece of music of the game: the interface's clicks, the
-- level's effects, the work going on at a site, the hazards, the
-- mini-games, and the music loops. Sounds the game data names by id are
-- named after the id ("WASB" is audio/sounds/wasb.ogg).
--
-- A sound is a list of voices (see README): the instruments below make
-- voices, tune() turns a line of notes into voices, and each sound's
-- recipe puts its voices together.

-- ---------------------------------------------------------------------------
-- Pitches, randomness and lists

-- The frequency of a note written as its letter, an optional sharp (#) or
-- flat (b), and its octave: "A4" is 440 Hz, "C#5", "Bb3".
local STEPS = {C = -9, D = -7, E = -5, F = -4, G = -2, A = 0, B = 2}
local function pitch(name)
  local _, _, letter, accidental, octave = string.find(name, "^(%u)([#b]?)(%d)$")
  assert(letter and STEPS[letter], "a note is a letter, # or b, and an octave: " .. name)
  local steps = STEPS[letter] + (tonumber(octave) - 4) * 12
  if accidental == "#" then steps = steps + 1 elseif accidental == "b" then steps = steps - 1 end
  return 440 * math.pow(2, steps / 12)
end

-- A fixed sequence of numbers in [0, 1) from a seed: the same recipe must
-- give the same bytes.
local function randoms(seed)
  local state = seed
  return function()
    state = math.mod(state * 16807, 2147483647)
    return state / 2147483647
  end
end

-- Appends a voice, or every voice of a list of voices, to a list.
local function add(voices, more)
  if more.at or more.hz or more.noise then
    table.insert(voices, more)
  else
    for _, v in ipairs(more) do table.insert(voices, v) end
  end
  return voices
end

local function make(file, seconds, level, voices, loop)
  local spec = {file = file, seconds = seconds, level = level, loop = loop}
  for i, v in ipairs(voices) do spec[i] = v end
  sound(spec)
end

local function effect(id, seconds, level, voices)
  make("audio/sounds/" .. id .. ".ogg", seconds, level, voices)
end

local function loop(file, seconds, level, voices)
  make(file, seconds, level, voices, true)
end

-- ---------------------------------------------------------------------------
-- Timbres: partials {ratio, amplitude, fade}

local PLUCKED = {{1, 1}, {2, 0.45, 1.6}, {3, 0.25, 2.2}, {4, 0.12, 3}, {5, 0.06, 3.5}}
local BELL = {{1, 1}, {2, 0.3, 1.2}, {2.76, 0.45, 1.5}, {5.4, 0.22, 2}, {8.93, 0.1, 3}}
local COIN = {{1, 1}, {1.51, 0.55, 1.3}, {2.27, 0.5, 1.6}, {3.14, 0.25, 2}, {4.2, 0.15, 2.5}}
local METAL = {{1, 1}, {1.52, 0.6, 1.5}, {2.41, 0.4, 2}, {3.73, 0.2, 2.5}}
local BRASS = {{1, 1}, {2, 0.75}, {3, 0.55}, {4, 0.4}, {5, 0.28}, {6, 0.18}, {7, 0.1}}
local REED = {{1, 1}, {3, 0.45}, {5, 0.25}, {7, 0.12}, {9, 0.06}}
local FLUTE = {{1, 1}, {2, 0.18}, {3, 0.07}}
local WOOD = {{1, 1}, {3.93, 0.35, 3}, {9.2, 0.12, 6}}
local ORGAN = {{1, 1}, {2, 0.5}, {3, 0.25}, {4, 0.2}, {6, 0.1}}
local MUSIC_BOX = {{1, 1}, {2, 0.25, 1.5}, {3, 0.1, 2}, {4.16, 0.08, 3}}

-- ---------------------------------------------------------------------------
-- Instruments: each plays one note (when, pitch in Hz, seconds, loudness).

local function harp(at, hz, seconds, amp)
  return {at = at, hz = hz, length = seconds + 0.6, amp = amp, partials = PLUCKED, decay = 0.3, release = 0.15}
end

local function pizzicato(at, hz, seconds, amp)
  return {at = at, hz = hz, length = 0.4, amp = amp, partials = PLUCKED, decay = 0.08, release = 0.05,
          filter = {"low", hz * 6}}
end

local function bass(at, hz, seconds, amp)
  return {at = at, hz = hz, length = seconds, amp = amp, partials = {{1, 1}, {2, 0.4, 1.3}, {3, 0.15, 1.6}},
          attack = 0.006, decay = 0.5, release = 0.06}
end

local function flute(at, hz, seconds, amp)
  return {at = at, hz = hz, length = seconds * 0.95, amp = amp, partials = FLUTE, noise = 0.02,
          filter = {"low", hz * 4}, attack = 0.05, release = 0.1, vibrato = {5, 0.1}}
end

local function reed(at, hz, seconds, amp)
  return {at = at, hz = hz, length = seconds * 0.95, amp = amp, partials = REED, filter = {"low", hz * 5},
          attack = 0.04, release = 0.12, vibrato = {4.5, 0.08}}
end

local function music_box(at, hz, seconds, amp)
  return {at = at, hz = hz, length = seconds + 0.8, amp = amp, partials = MUSIC_BOX, decay = 0.28, release = 0.2}
end

local function marimba(at, hz, seconds, amp)
  return {at = at, hz = hz, length = 0.5, amp = amp, partials = WOOD, decay = 0.12, release = 0.1}
end

local function bell(at, hz, seconds, amp)
  return {at = at, hz = hz, length = seconds + 0.6, amp = amp, partials = BELL, decay = 0.25, release = 0.2}
end

local function brass(at, hz, seconds, amp)
  return {at = at, hz = hz, length = seconds * 0.92, amp = amp, partials = BRASS, filter = {"low", hz * 2, hz * 7},
          attack = 0.03, release = 0.08, vibrato = {5.5, 0.06}}
end

local function pad(at, hz, seconds, amp)
  return {at = at, hz = hz, length = seconds + 0.2, amp = amp, partials = ORGAN, filter = {"low", 1600},
          attack = 0.25, release = 0.4, vibrato = {4, 0.04}}
end

-- A soft drum: a low thump that falls a little, with a touch of skin noise.
local function drum(at, hz, seconds, amp)
  return {{at = at, hz = hz, to = hz * 0.8, glide = 0.1, length = 0.35, amp = amp, decay = 0.09},
          {at = at, noise = 0.5, filter = {"low", 900}, length = 0.08, amp = amp, decay = 0.02}}
end

-- A short scratch of noise: ticks, shakers, the grain of a tool.
local function tick(at, centre, amp, seconds)
  return {at = at, noise = 1, filter = {"band", centre}, q = 1.5, length = seconds or 0.03, amp = amp,
          attack = 0.001, decay = (seconds or 0.03) / 4, release = 0.005}
end

-- A knock on wood, falling in pitch as it dies.
local function knock(at, hz, amp)
  return {{at = at, hz = hz, to = hz * 0.6, glide = 0.03, partials = WOOD, length = 0.15, amp = amp, decay = 0.03},
          tick(at, 2500, amp * 0.5, 0.04)}
end

-- A dull thud: something heavy set down.
local function thud(at, hz, amp)
  return {{at = at, hz = hz, to = hz * 0.5, glide = 0.08, length = 0.25, amp = amp, decay = 0.05},
          {at = at, noise = 1, filter = {"low", 700}, length = 0.08, amp = amp * 0.6, decay = 0.02}}
end

-- A line of notes: "pitch:beats" items separated by spaces, "r:beats" a
-- rest, "C4+E4+G4:2" a chord. The instrument plays every note; the voices
-- go into the list and the time after the last note comes back.
local function tune(voices, instrument, text, beat, amp)
  local at = 0
  for item in string.gfind(text, "%S+") do
    local _, _, notes, beats = string.find(item, "^([^:]+):([%d%.]+)$")
    assert(notes, "a note is pitch:beats: " .. item)
    local seconds = tonumber(beats) * beat
    if notes ~= "r" then
      for note in string.gfind(notes, "[^+]+") do add(voices, instrument(at, pitch(note), seconds, amp)) end
    end
    at = at + seconds
  end
  return at
end

-- A piece of music that loops: every line fills the loop exactly, so the
-- notes that ring past its end sound on at its start. More voices (a
-- shaker, say) may join them.
local function music(file, seconds, level, beat, lines, more)
  local voices = more or {}
  for _, line in ipairs(lines) do
    local length = tune(voices, line[1], line[2], beat, line[3])
    assert(math.abs(length - seconds) < 1e-6, file .. ": a line lasts " .. length .. " s, not " .. seconds)
  end
  loop(file, seconds, level, voices)
end

-- ---------------------------------------------------------------------------
-- The interface

-- The pointer over a button (and the options' own sound, "OPTP"): a soft
-- tick.
local function hover()
  return {tick(0, 3500, 1, 0.025), {hz = 2400, length = 0.03, amp = 0.3, decay = 0.008}}
end
make("audio/sounds/sound_mouse_button_over.ogg", 0.05, 0.3, hover())
effect("optp", 0.05, 0.3, hover())
-- A button pressed: a wooden tock.
make("audio/sounds/sound_mouse_button_down.ogg", 0.1, 0.6, add(knock(0, 1100, 1), tick(0, 2000, 0.6, 0.015)))

-- Typing on the social screens: four key clicks, each a little different
-- so that fast typing does not sound mechanical.
local keys = {{0.05, 2600, 200}, {0.05, 3200, 180}, {0.04, 2900, 220}, {0.06, 3600, 170}}
for i, k in ipairs(keys) do
  make(string.format("facebook/common/sfx_typing_%02d.ogg", i), k[1], 0.45,
       {tick(0, k[2], 1, 0.02), {hz = k[3], length = 0.03, amp = 0.5, decay = 0.01}})
end

-- ---------------------------------------------------------------------------
-- Placing structures and sending workers

-- "WASB": refused (the ground is taken, the workers cannot go): a low
-- two-note buzz.
effect("wasb", 0.34, 0.6, {
  {hz = 233, length = 0.13, partials = REED, filter = {"low", 1500}, vibrato = {12, 0.2}, release = 0.02},
  {at = 0.15, hz = 185, length = 0.17, partials = REED, filter = {"low", 1200}, vibrato = {12, 0.2}, release = 0.06},
})
-- "APPY": a structure that adds appeal is placed: it is set down and
-- three bells ring upwards.
local appy = thud(0, 160, 0.7)
for i, note in ipairs({"C6", "E6", "G6"}) do add(appy, bell(0.03 + (i - 1) * 0.07, pitch(note), 0.1, 0.5)) end
effect("appy", 0.75, 0.7, appy)
-- "APPN": a structure without appeal is placed: only set down, on wood.
effect("appn", 0.3, 0.6, add(thud(0, 150, 1), knock(0.01, 600, 0.4)))
-- "WOVR": the pointer carries workers over a site that can take them: a
-- soft rising blip.
effect("wovr", 0.12, 0.4, {{hz = 500, to = 900, glide = 0.07, partials = {{1, 1}, {2, 0.2}}, length = 0.11,
                            decay = 0.05}})
-- "WASG": workers sent to a site: a quick "off they go", two plucks up and
-- two light steps.
effect("wasg", 0.45, 0.55, add(add({harp(0, pitch("G4"), 0.08, 0.7), harp(0.08, pitch("D5"), 0.1, 0.8)},
                                   tick(0.2, 900, 0.3, 0.04)), tick(0.3, 800, 0.3, 0.04)))

-- ---------------------------------------------------------------------------
-- Construction

-- "STPS": work starts on a step: tools taken up, two metal clanks.
effect("stps", 0.35, 0.5, {{hz = 1800, partials = METAL, length = 0.25, decay = 0.05},
                           {at = 0.09, hz = 1420, partials = METAL, length = 0.25, decay = 0.06},
                           tick(0, 4000, 0.4, 0.02)})
-- "STPD": a step is done: a two-bell chime.
effect("stpd", 1.0, 0.7, {bell(0, pitch("G5"), 0.2, 0.8), bell(0.16, pitch("C6"), 0.3, 1)})
-- "BACM": a structure is completed (and a story scene opens): a short
-- brass fanfare over a drum roll's last beat and a cymbal.
local fanfare = {}
tune(fanfare, brass, "G4:1 C5:1 E5:1 G5:5", 0.12, 1)
tune(fanfare, brass, "r:1 G4:1 C5:1 E5:5", 0.12, 0.6)
add(fanfare, drum(0.36, 98, 0.5, 1))
add(fanfare, {at = 0.36, noise = 1, filter = {"high", 5000}, length = 1.0, amp = 0.25, decay = 0.25})
effect("bacm", 1.4, 0.8, fanfare)

-- The work going on at a site, looped as long as the workers have what
-- they need: each trade's tool.
local WORK = "audio/sounds/"
-- Builders: a hammer on wood, four blows, the nail ringing.
local hammer = {}
for i, at in ipairs({0, 0.48, 1.0, 1.52}) do
  add(hammer, knock(at, i == 2 and 820 or 900, 1))
  add(hammer, {at = at, hz = 3200, partials = {{1, 1}, {2.7, 0.4}}, length = 0.1, amp = 0.15, decay = 0.03})
end
loop(WORK .. "work_hammer.ogg", 2, 0.45, hammer)
-- Sculptors: a mallet on a chisel in stone, three taps and a pause, chips
-- falling.
local chisel, chips = {}, randoms(11)
for _, start in ipairs({0, 1}) do
  for i = 0, 2 do
    local at = start + i * 0.17
    add(chisel, {at = at, hz = 2400 + i * 130, partials = METAL, length = 0.18, decay = 0.035})
    add(chisel, tick(at, 5000, 0.5, 0.015))
    add(chisel, tick(at + 0.05 + chips() * 0.1, 6500, 0.15, 0.01))
  end
end
loop(WORK .. "work_chisel.ogg", 2, 0.45, chisel)
-- Gardeners (and builders levelling a mound): a spade cut into soil, the
-- soil thrown aside.
local dig = {}
for _, at in ipairs({0, 1}) do
  add(dig, {at = at, noise = 1, filter = {"band", 700, 1600}, q = 1.2, length = 0.18, attack = 0.03, release = 0.06})
  add(dig, thud(at + 0.15, 120, 0.6))
  add(dig, {at = at + 0.45, noise = 1, filter = {"low", 900}, length = 0.25, amp = 0.35, attack = 0.02,
            decay = 0.08})
end
loop(WORK .. "work_dig.ogg", 2, 0.45, dig)
-- Architects: a quill scratching over a plan, a ruler set down.
local plan = {}
for _, stroke in ipairs({{0, 0.25}, {0.35, 0.15}, {0.6, 0.3}, {1.15, 0.2}}) do
  add(plan, {at = stroke[1], noise = 1, filter = {"band", 4200}, q = 3, length = stroke[2], amp = 0.6,
             attack = 0.02, release = 0.05, throb = {30, 0.6}})
end
add(plan, knock(1.6, 1500, 0.5))
loop(WORK .. "work_plan.ogg", 2, 0.4, plan)
-- Clearing trees and thickets: an axe biting into wood.
local chop = {}
for _, at in ipairs({0, 1}) do
  add(chop, tick(at, 1800, 1, 0.08))
  add(chop, {at = at, hz = 420, to = 300, glide = 0.05, partials = WOOD, length = 0.2, amp = 0.8, decay = 0.06})
end
loop(WORK .. "work_chop.ogg", 2, 0.5, chop)

-- A structure comes down: a crash, a rumble and debris falling.
local crash, fall = {}, randoms(7)
add(crash, {noise = 1, filter = {"low", 2500, 300}, length = 1.4, decay = 0.4})
add(crash, {hz = 60, to = 40, partials = {{1, 1}, {1.5, 0.5}, {2.2, 0.3}}, length = 1.3, amp = 0.8, decay = 0.35})
for _ = 1, 14 do add(crash, knock(0.1 + fall() * 1.1, 400 + fall() * 800, 0.25)) end
effect("sound_constr_demolition", 1.5, 0.8, crash)

-- ---------------------------------------------------------------------------
-- Money, letters, objectives and the end of a level

-- "BCOI": pay day: a coin rings twice.
effect("bcoi", 0.7, 0.6, {{hz = 1976, partials = COIN, length = 0.3, decay = 0.12},
                          {at = 0.08, hz = 2637, partials = COIN, length = 0.6, decay = 0.3}})
-- "EVTD": an event brings money: a till rings ("ka-ching") and a
-- handful of coins tumbles in.
local till, coins = add(knock(0, 700, 0.8), tick(0, 1500, 0.8, 0.06)), randoms(23)
add(till, {at = 0.08, hz = 1568, partials = COIN, length = 0.9, decay = 0.3})
add(till, {at = 0.08, hz = 2093, partials = COIN, length = 0.9, amp = 0.7, decay = 0.3})
for i = 1, 8 do
  add(till, {at = 0.2 + i * 0.06 + coins() * 0.03, hz = 2500 + coins() * 2000, partials = COIN, length = 0.12,
             amp = 0.3, decay = 0.04})
end
effect("evtd", 1.0, 0.7, till)
-- "EVTC": an event costs money: a muted horn sighs down three steps.
local sigh = {}
tune(sigh, brass, "G3:1.5 F#3:1.5 F3:4", 0.12, 1)
effect("evtc", 0.9, 0.6, sigh)
-- "EVTA": a letter arrives: paper unfolding and a bright ding.
effect("evta", 0.7, 0.6, {{noise = 1, filter = {"band", 2000, 4000}, q = 1.2, length = 0.25, amp = 0.6,
                           attack = 0.03, release = 0.08, throb = {18, 0.7}},
                          bell(0.2, pitch("E6"), 0.2, 1)})
-- "OBJO": an objective is reached: a scroll unrolls, two marimba notes.
effect("objo", 0.65, 0.6, {{noise = 1, filter = {"band", 1500, 3000}, q = 1.2, length = 0.2, amp = 0.5,
                           attack = 0.02, release = 0.06, throb = {25, 0.6}},
                          marimba(0.18, pitch("G5"), 0.1, 1), marimba(0.3, pitch("C6"), 0.2, 1)})
-- "RSCS": the royal seal is stamped: a heavy thump and a ringing chord.
local seal = thud(0, 110, 1)
for i, note in ipairs({"C5", "E5", "G5", "C6"}) do add(seal, bell(0.1 + i * 0.02, pitch(note), 0.5, 0.5)) end
add(seal, {at = 0.12, noise = 1, filter = {"high", 7000}, length = 0.8, amp = 0.15, decay = 0.3})
effect("rscs", 1.5, 0.8, seal)
-- "LVLC": the score counts up at the end of a level (looped while it
-- counts): a quick ticking.
local counter = {}
for i = 0, 5 do
  add(counter, {at = i * 0.08, hz = math.mod(i, 2) == 0 and 2600 or 2200, partials = WOOD, length = 0.05,
                decay = 0.01})
end
loop("audio/sounds/lvlc.ogg", 0.48, 0.45, counter)

-- ---------------------------------------------------------------------------
-- Hazards

-- Rain: a hiss that rises ("RNIN"), goes on with drops falling ("RNMD",
-- queued again and again), and dies away ("RNEN").
local function rain(length, seed, density, voices)
  local drop = randoms(seed)
  for _ = 1, math.floor(length * density) do
    local at = drop() * length
    add(voices, {at = at, noise = 1, filter = {"band", 2500 + drop() * 3500}, q = 4, length = 0.02, amp = 1.2,
                 decay = 0.006})
  end
  return voices
end
effect("rnin", 2.5, 0.5, rain(2.5, 3, 5, {{noise = 1, filter = {"low", 800, 3500}, length = 2.5, attack = 2.2},
                                          {noise = 0.5, filter = {"low", 400}, length = 2.5, attack = 2.4}}))
loop("audio/sounds/rnmd.ogg", 3, 0.5, rain(3, 5, 9, {{noise = 1, filter = {"low", 3000, 4000}},
                                                    {noise = 0.5, filter = {"low", 400}, seed = 1}}))
effect("rnen", 2.5, 0.5, rain(1.5, 9, 4, {{noise = 1, filter = {"low", 3500, 900}, length = 2.5, release = 2.3},
                                         {noise = 0.5, filter = {"low", 400}, length = 2.5, release = 2.4, seed = 1}}))

-- The skunk: it scurries about (looped: "SKKR"), the broom swings
-- ("SKKW") and hits ("SKKH").
local scurry = {}
for i, at in ipairs({0, 0.11, 0.25, 0.36, 0.5, 0.61, 0.75, 0.86}) do
  add(scurry, {at = at, hz = 300 - math.mod(i, 2) * 60, to = 200, glide = 0.03, length = 0.05, decay = 0.015})
  add(scurry, tick(at, 1200, 0.4, 0.02))
end
loop("audio/sounds/skkr.ogg", 1, 0.4, scurry)
effect("skkw", 0.3, 0.6, {{noise = 1, filter = {"band", 500, 2200}, q = 1.5, length = 0.28, attack = 0.12,
                          release = 0.15}})
local squeak = {at = 0.06, hz = 1400, to = 2200, glide = 0.08, vibrato = {25, 1}, partials = {{1, 1}, {2, 0.3}},
                length = 0.25, amp = 0.5, decay = 0.12}
effect("skkh", 0.4, 0.75, add(thud(0, 180, 1), {{noise = 1, filter = {"low", 1500}, length = 0.1, decay = 0.03}, squeak}))

-- The plague: workers fall sick ("PLIN"), an uneasy drone while they are
-- ("PLND", queued again and again), a sigh of relief as a trade recovers
-- ("PLEN").
effect("plin", 0.9, 0.6, {{hz = 520, to = 330, glide = 0.7, vibrato = {7, 0.6}, partials = REED,
                           filter = {"low", 1500}, attack = 0.03, length = 0.85, release = 0.2},
                          {hz = 260, to = 165, glide = 0.7, partials = FLUTE, amp = 0.5, attack = 0.05, length = 0.85,
                           release = 0.2}})
loop("audio/sounds/plnd.ogg", 4, 0.35, {
  {hz = 110, partials = ORGAN, filter = {"low", 500, 800}, throb = {0.5, 0.5}},
  {hz = 116.5, partials = ORGAN, filter = {"low", 500}, amp = 0.7, throb = {0.75, 0.6}},
  {at = 1.0, noise = 1, filter = {"band", 800}, q = 2, length = 0.12, amp = 0.5, attack = 0.01, decay = 0.04},
  {at = 1.2, noise = 1, filter = {"band", 700}, q = 2, length = 0.15, amp = 0.4, attack = 0.01, decay = 0.05},
})
local relief = {}
tune(relief, harp, "C5:1 E5:1 G5:1 C6:3", 0.07, 1)
effect("plen", 0.8, 0.6, relief)

-- The burglar: tiptoes in, looking around ("BURL"), is punched ("BURS"),
-- or gets away with money ("BURP").
local tiptoe = {}
tune(tiptoe, pizzicato, "E3:1 r:1 G3:1 r:1 A#3:1 B3:1", 0.14, 1)
effect("burl", 0.95, 0.55, tiptoe)
effect("burs", 0.35, 0.85, add(thud(0, 140, 1), {{noise = 1, filter = {"low", 2000, 400}, length = 0.2, decay = 0.05},
                                                tick(0, 3000, 0.6, 0.03)}))
local theft = {{noise = 1, filter = {"band", 1000, 4000}, q = 1.5, length = 0.15, amp = 0.7, attack = 0.05,
                release = 0.05}}
for i, hz in ipairs({3500, 3000, 2500}) do
  add(theft, {at = 0.15 + (i - 1) * 0.07, hz = hz, partials = COIN, length = 0.2, amp = 0.6, decay = 0.07})
end
effect("burp", 0.7, 0.6, theft)

-- ---------------------------------------------------------------------------
-- The tutorial, the estate map's rewards

-- "DGP1": a tutorial character steps in to speak: a pop and two plucks.
effect("dgp1", 0.5, 0.5, {{hz = 400, to = 900, glide = 0.05, length = 0.08, decay = 0.03},
                          harp(0.04, pitch("E5"), 0.1, 0.8), harp(0.12, pitch("A5"), 0.2, 1)})
-- "LVLU": fireworks: a rocket whistles up and bursts.
effect("lvlu", 1.4, 0.7, {{hz = 700, to = 2400, glide = 1.0, partials = {{1, 1}, {2, 0.1}}, vibrato = {9, 0.3},
                           length = 1.05, amp = 0.6, attack = 0.1, release = 0.05},
                          {noise = 1, filter = {"high", 3000}, length = 1.0, amp = 0.3, decay = 0.4},
                          {at = 1.05, noise = 1, filter = {"low", 1500}, length = 0.3, decay = 0.06},
                          {at = 1.05, hz = 200, to = 60, glide = 0.1, length = 0.3, decay = 0.06}})
-- "MTRP": a new part of the chateau appears: bells tinkle upwards and
-- shimmer.
local magic = {{noise = 1, filter = {"high", 6000}, length = 1.1, amp = 0.2, attack = 0.2, decay = 0.3}}
for i, note in ipairs({"C6", "D6", "E6", "G6", "A6", "C7", "D7", "E7", "G7", "A7"}) do
  add(magic, {at = (i - 1) * 0.06, hz = pitch(note), partials = BELL, length = 0.5, amp = 0.5, decay = 0.15})
end
effect("mtrp", 1.2, 0.6, magic)

-- ---------------------------------------------------------------------------
-- The mini-games

-- The sawmill: a saw in strokes ("WPCS"), a miss ("WPCW"), a plank cut
-- ("WPCR").
local saw = {}
for i = 0, 4 do
  local up = math.mod(i, 2) == 0
  add(saw, {at = i * 0.28, noise = 1, filter = {"band", up and 1800 or 2800, up and 2800 or 1800}, q = 4,
            length = 0.27, attack = 0.04, release = 0.05, throb = {60, 0.5}})
end
effect("wpcs", 1.4, 0.55, saw)
effect("wpcw", 0.55, 0.6, add(knock(0, 330, 1), {tick(0, 1200, 0.8, 0.12),
                                                {at = 0.14, hz = 247, to = 165, glide = 0.2, partials = WOOD,
                                                 length = 0.35, decay = 0.1}}))
local plank = knock(0, 1000, 1)
tune(plank, marimba, "r:1 C5:1 E5:1 G5:1 C6:2", 0.07, 1)
effect("wpcr", 0.7, 0.6, plank)

-- The fruit harvest: a merry tune ("TFMS") over rustling leaves ("TFMR"),
-- both looped, and a plop into the basket for each fruit caught ("TFMC").
music("audio/sounds/tfms.ogg", 6.4, 0.5, 0.4, {
  {marimba, "C5:0.5 F5:0.5 A5:0.5 F5:0.5 C6:1 A5:1 D5:0.5 F5:0.5 Bb5:0.5 F5:0.5 D6:1 Bb5:1 " ..
            "E5:0.5 G5:0.5 C6:0.5 G5:0.5 E5:0.5 G5:0.5 Bb5:1 A5:1 C6:0.5 A5:0.5 F5:2", 1},
  {pizzicato, "F2:1 C3:1 F2:1 C3:1 Bb2:1 F2:1 Bb2:1 F2:1 C3:1 G2:1 C3:1 E2:1 F2:1 C3:1 F2:2", 0.8},
})
loop("audio/sounds/tfmr.ogg", 4, 0.3, {{noise = 1, filter = {"band", 2500, 4000}, q = 0.8, throb = {1.5, 0.6}},
                                      {noise = 0.6, filter = {"high", 5000}, throb = {0.75, 0.7}, seed = 1}})
effect("tfmc", 0.35, 0.6, {{hz = 500, to = 250, glide = 0.06, partials = {{1, 1}, {2, 0.2}}, length = 0.12,
                            decay = 0.04},
                           marimba(0.05, pitch("C6"), 0.1, 0.5)})

-- ---------------------------------------------------------------------------
-- Music: short melodies over a simple accompaniment, each a loop.

-- The main menu and the story: a pastoral waltz, a flute over a harp.
music("audio/musics/music_intro.ogg", 14.4, 0.6, 0.6, {
  {flute, "E5:2 G5:1 A5:2 F5:1 D5:1 E5:1 F5:1 E5:2 C5:1 C5:1 E5:1 A5:1 A5:1 G5:1 F5:1 D5:1.5 E5:0.5 D5:1 C5:3", 1},
  {harp, "C3:1 E4+G4:1 E4+G4:1 F3:1 F4+A4:1 F4+A4:1 G2:1 B3+D4:1 B3+D4:1 C3:1 E4+G4:1 E4+G4:1 " ..
         "A2:1 C4+E4:1 C4+E4:1 F3:1 F4+A4:1 F4+A4:1 G2:1 B3+F4:1 B3+F4:1 C3:1 E4+G4:1 E4+G4:1", 0.45},
  {pad, "C4+E4+G3:3 F3+A3+C4:3 G3+B3+D4:3 C4+E4+G3:3 A3+C4+E4:3 F3+A3+C4:3 G3+B3+F4:3 C4+E4+G3:3", 0.12},
})
-- The estate map: a calm music box over soft strings.
music("audio/musics/music_metastructure.ogg", 16, 0.6, 0.5, {
  {music_box, "B4:1 D5:1 G5:1 D5:1 E5:1 G5:1 B5:1 G5:1 C5:1 E5:1 G5:1.5 E5:0.5 D5:1 F#5:1 A5:2 " ..
              "B5:1 A5:1 G5:1 D5:1 E5:1 F#5:1 G5:1 B4:1 C5:1 E5:1 D5:1 F#5:1 G5:3 r:1", 1},
  {harp, "G2:2 D3:2 E2:2 B2:2 C3:2 G2:2 D3:2 A2:2 G2:2 D3:2 E2:2 B2:2 A2:2 D3:2 G2:4", 0.5},
  {pad, "G3+B3+D4:4 E3+G3+B3:4 C4+E4+G3:4 D4+F#4+A3:4 G3+B3+D4:4 E3+G3+B3:4 A3+C4+E4:2 D4+F#4+A3:2 " ..
        "G3+B3+D4:4", 0.15},
})
-- A level: a busy marimba tune, a walking bass, chords on the off-beats
-- and a shaker.
local shaker = {}
for i = 0, 63 do add(shaker, tick(i * 0.23, 6000, math.mod(i, 2) == 0 and 0.25 or 0.12, 0.05)) end
music("audio/musics/lvlm.ogg", 14.72, 0.6, 0.46, {
  {marimba, "G4:0.5 C5:0.5 E5:0.5 G5:0.5 E5:1 C5:1 A4:0.5 C5:0.5 E5:0.5 A5:0.5 G5:1 E5:1 " ..
            "F5:0.5 E5:0.5 D5:0.5 C5:0.5 A4:1 C5:1 D5:1.5 E5:0.5 D5:1 B4:1 " ..
            "G4:0.5 C5:0.5 E5:0.5 G5:0.5 C6:1 G5:1 A5:0.5 G5:0.5 E5:0.5 C5:0.5 E5:1 A4:1 " ..
            "F5:0.5 E5:0.5 D5:1 G5:0.5 F5:0.5 D5:1 C5:2 r:2", 1},
  {bass, "C3:1 G2:1 C3:1 E3:1 A2:1 E3:1 A2:1 C3:1 F2:1 C3:1 F2:1 A2:1 G2:1 D3:1 G2:1 B2:1 " ..
         "C3:1 G2:1 C3:1 E3:1 A2:1 E3:1 A2:1 C3:1 D3:1 A2:1 G2:1 B2:1 C3:1 G2:1 C3:2", 0.7},
  {pizzicato, "r:1 C4+E4+G4:1 r:1 C4+E4+G4:1 r:1 C4+E4+A4:1 r:1 C4+E4+A4:1 r:1 C4+F4+A4:1 r:1 C4+F4+A4:1 " ..
              "r:1 B3+D4+G4:1 r:1 B3+D4+G4:1 r:1 C4+E4+G4:1 r:1 C4+E4+G4:1 r:1 C4+E4+A4:1 r:1 C4+E4+A4:1 " ..
              "r:1 D4+F4+A4:1 r:1 B3+D4+G4:1 r:1 C4+E4+G4:1 r:2", 0.3},
}, shaker)
-- A level won: a brass fanfare over drums, looped while the results show.
music("audio/musics/win1.ogg", 6.72, 0.7, 0.42, {
  {brass, "G4:0.5 C5:0.5 E5:0.5 G5:0.5 C6:2 A5:0.5 G5:0.5 F5:0.5 E5:0.5 D5:2 " ..
          "F5:0.5 E5:0.5 D5:0.5 C5:0.5 E5:1 G5:1 C6:3 r:1", 1},
  {brass, "r:1 C5:1 E5:2 F5:1 C5:1 B4:2 A4:1 F4:1 G4:2 E5:3 r:1", 0.5},
  {drum, "C3:1 G2:1 C3:1 G2:1 F2:1 C3:1 G2:1 D3:1 F2:1 G2:1 C3:1 G2:1 C3:2 G2:1 G2:1", 0.8},
  {pad, "C4+E4+G4:4 F4+A4+C4:2 G3+B3+D4:2 D4+F4+A3:2 G3+B3+D4:2 C4+E4+G4:4", 0.15},
})
-- A level lost: a slow, sad reed over dark chords.
music("audio/musics/lse1.ogg", 9, 0.55, 0.75, {
  {reed, "E5:2 D5:1 C5:1 B4:1 A4:1 G#4:2 B4:1 A4:3", 1},
  {pad, "A3+C4+E4:3 D3+F3+A3:3 E3+G#3+B3:3 A3+C4+E4:3", 0.12},
  {bass, "A2:3 D2:3 E2:3 A2:3", 0.4},
})

-- "LVLB": the level's background, under its music: a soft wind in the
-- grass and birds calling now and then.
local meadow, bird = {{noise = 1, filter = {"low", 350, 700}, throb = {0.25, 0.5}},
                      {noise = 0.25, filter = {"band", 3000}, q = 0.7, throb = {0.5, 0.8}, seed = 1}}, randoms(17)
for _, call in ipairs({{0.6, 2}, {2.1, 3}, {3.3, 2}, {5.2, 4}, {6.9, 2}}) do
  local hz = 2600 + bird() * 1200
  for i = 0, call[2] - 1 do
    add(meadow, {at = call[1] + i * 0.12, hz = hz, to = hz * 1.35, glide = 0.06, vibrato = {30, 0.5},
                 length = 0.08, amp = 0.35, attack = 0.01, release = 0.03})
  end
end
loop("audio/sounds/lvlb.ogg", 8, 0.35, meadow)
