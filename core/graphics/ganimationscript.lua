-- The animation library of animated sprites, run in each sprite's own script
-- environment before the animation's script. It builds frame lists, waits
-- and fades on the functions the sprite binds into the environment
-- (SetCurrentFrame, WaitLuaNextFrame, SetAlpha, Load, ...). Frame numbers
-- are 1-based here; the sprite counts them from 0.

-- Milliseconds each shown frame waits.
local frameDelay = 16

alpha = 1
alphadelta = 0
alphacount = 0

function delay(ms)
    frameDelay = ms
end

function pause(ms)
    WaitLuaNextFrame(ms)
end

function showFrame()
    WaitLuaNextFrame(frameDelay)
end

function fadeout(n)
    alphadelta = -alpha / n
    alphacount = n
end

function fadein(n)
    alphadelta = (1 - alpha) / n
    alphacount = n
end

function setAlpha(a)
    alpha = a
    SetAlpha(a)
end

-- Shows each frame of the list for one frame delay, stepping a fade that
-- fadeout or fadein started.
function frames(t)
    for i = 1, table.getn(t) do
        frame = t[i]
        if alphacount ~= 0 then
            alpha = alpha + alphadelta
            SetAlpha(alpha)
            alphacount = alphacount - 1
            if alphacount == 0 then
                alphadelta = 0
            end
        end
        SetCurrentFrame(frame - 1)
        WaitLuaNextFrame(frameDelay)
    end
end

function loop(n, t)
    for i = 1, n do
        frames(t)
    end
end

-- Plays another animation in this thread: run{ name, image = ..., mask = ...,
-- anim = entry } loads it, defines its script and calls its entry function
-- (DoAnim by default).
function run(args)
    local name = args[1]
    local image = args.image or ""
    local mask = args.mask or ""
    local entry = args.anim or "DoAnim"
    if Load(name, image, mask) then
        local body = loadstring(GetScript() .. "; " .. entry .. "()")
        if body then
            body()
        end
    end
end

function die()
    Die()
end

function halt()
    Pause(true, -1)
end

function isPlaying(depth)
    return IsPlaying(depth or -1)
end

function endReferences()
end

function stop(depth)
    Pause(true, depth or -1)
end

function random(a, b)
    return Random(a, b)
end
