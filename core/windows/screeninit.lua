-- The screen script library: constants, globals and the functions in which
-- every screen script is written. Runs once in the window script, right
-- after the native window API exists.

LUA_PATH = "?;../?;../../?"

kHAlignLeft = 0
kHAlignCenter = 1
kHAlignRight = 2
kVAlignTop = 0
kVAlignCenter = 4
kVAlignBottom = 8
kPush = 0
kToggle = 1
kRadio = 2
kAllLayers = -1
kCenter = 80000
kMax = 160000
kDefault = 128
kPushButtonAlignment = kHAlignCenter + kVAlignCenter
kRadioButtonAlignment = kHAlignLeft + kVAlignCenter
kToggleButtonAlignment = kHAlignCenter + kVAlignCenter

kGeneric = 0
kCloseWindow = kGeneric + 1
kDefaultAction = kCloseWindow + 1
kButtonPress = kDefaultAction + 1
kPressAnyKey = kButtonPress + 1
kQuitNow = kPressAnyKey + 1
kModalClosed = kQuitNow + 1
kTextEditChanged = kModalClosed + 1
kCommandOnly = kTextEditChanged + 1
kSliderValChanged = kCommandOnly + 1
kSliderMouseUp = kSliderValChanged + 1
kSliderPageUp = kSliderMouseUp + 1
kSliderPageDown = kSliderPageUp + 1
kUserMessageBase = 1000

kCmdLine = "cmdline"
kLevel = "level"
kSubLevel = "sublevel"
kPause = "pause"
kMute = "mute"
kBreakNow = "breaknow"
kScore = "score"
kGameMode = "gamemode"
kGameOver = "gameover"
kRestartButton = "restartbutton"
kSystemMode = "systemmode"

gReturnValue = nil

kCheatMode = "cheatmode"
kComputerId = "computerid"
kGameName = "gamename"
kGameVersion = "version"
kEncryptionKey = "encryptionkey"
kHiscoreLocalOnly = "hiscorelocal"
kHiscoreAnonymous = "hiscoreanon"

idtable = {}
gParent = {}
gCurrentDefaultStyle = {}
gCurID = 100
gBeginGroup = 0
-- Ids of modal windows whose close was seen while nobody waited for them.
gClosedWindows = {}
gCommandQueue = {}
gMessageQueue = {}
-- The argument table of the last DisplayDialog.
gDialogTable = {}

function Color(r, g, b, a)
    if not a then
        a = 255
    end
    return {r / 255, g / 255, b / 255, a / 255}
end

function FColor(r, g, b, a)
    if not a then
        a = 1
    end
    return {r, g, b, a}
end

function Push(w)
    table.insert(gParent, 1, w)
end

function Pop()
    table.remove(gParent, 1)
end

function DoWindow(t)
    t.beginGroup = gBeginGroup
    gBeginGroup = 0
    GenericCreate(t)
    MakeDialog(t)
    PopWindow()
end

function DoDialogCommand(i, command)
    command()
end

function MakeDialog(t)
    local style = gCurrentDefaultStyle
    -- A group's name renames the window that encloses it.
    if t.name and t.name ~= "" then
        SetWindowName(t.name)
    end
    for i = 1, table.getn(t) do
        DoDialogCommand(i, t[i])
    end
    typename = t.typename
    SetDefaultStyle(style)
    if typename then
        PostCreate(t, typename)
    end
end

function Creating(name, t)
end

function SetBeginGroup(x)
    gBeginGroup = 1
end

function BeginGroup()
    return function() SetBeginGroup() end
end

function GetTag(t, key, inherited)
    local value = t[key]
    if value ~= nil and value ~= false then
        return value
    end
    if not inherited then
        return GetTag(gCurrentDefaultStyle, key, true)
    end
    if t.parent then
        return GetTag(t.parent, key, true)
    end
    return nil
end

function SetDefaultStyle(s)
    gCurrentDefaultStyle = s
end

function SetStyle(s)
    return function() SetDefaultStyle(s) end
end

function AppendStyle(s)
    return function()
        s.parent = gCurrentDefaultStyle
        SetDefaultStyle(s)
    end
end

function SetFocus(name)
    RealSetFocus(name)
end

function SetDefault(x)
    return function() end
end

function DistributeX(n)
    divisor = n + 1
    d = {}
    for i = 1, n do
        d[i] = i / divisor * gDialogWidth
    end
    return d
end

function DistributeY(n)
    local t = {}
    for i = 1, n do
        t[i] = i / (n + 1) * gDialogHeight
    end
    return t
end

function WaitForCloseMessage(id)
    -- A close seen earlier, while nobody waited for it, ends the wait at once.
    while not gClosedWindows[id] do
        local m = WaitForMessage()
        if m then
            gLastMessage = m
            if m.type == kModalClosed then
                if m.name == id then
                    return
                end
                gClosedWindows[m.name] = true
            end
        end
    end
    gClosedWindows[id] = nil
end

function DoModal(file)
    local id = PushModal(file)
    ReadFile(file)
    DoFitToChildren()
    WaitForCloseMessage(id)
    local value = gReturnValue
    gReturnValue = nil
    return value
end

function DoMainWindow(file)
    PushModal(file)
    local depth = GetWindowDepth()
    ReadFile(file)
    DoFitToChildren()
    while true do
        gLastMessage = WaitForMessage()
        if GetWindowDepth() < depth then
            return
        end
    end
end

function ModalReturn(v)
    gReturnValue = v
end

function DisplaySplash(movie, image, duration)
    local id = PushModal("DisplaySplash")
    local translate = GetTag(gCurrentDefaultStyle, "translate") or false
    local allowInput = GetTag(gCurrentDefaultStyle, "allowInput") or false
    local disableAbort = GetTag(gCurrentDefaultStyle, "disableAbort") or false
    inMovie = StartMovie(movie, translate, allowInput)
    local deadline = GetTimer() + duration
    local shown = true
    if not inMovie then
        local overlay = GetTag(gCurrentDefaultStyle, "splashoverlay") or Group({})
        if not image then
            PopModal(id)
            return
        end
        Bitmap({name = "splashimage", image = image, autoscale = true, overlay})()
        UpdateWindow()
        Pause(50)
        UpdateWindow()
        Pause(50)
        shown = ImageLoaded("splashimage") == true
    end
    while shown do
        local m = WaitForMessage(1)
        if not inMovie and GetTimer() >= deadline then
            break
        end
        if m then
            if m.type == kCloseWindow then
                break
            end
            if m.type == kModalClosed then
                if m.name == id then
                    break
                end
                gClosedWindows[m.name] = true
            end
            if not disableAbort and m.type == kPressAnyKey then
                break
            end
        end
        if inMovie and not IsMoviePlaying() then
            break
        end
    end
    if inMovie then
        StopMovie()
    end
    PopModal(id)
end

function FlushMessages()
    while HandleGetMessage(1) do
    end
    gCommandQueue = {}
    gMessageQueue = {}
end

function WaitForMessage(timeout, skipQueue)
    if not skipQueue and table.getn(gMessageQueue) > 0 then
        return table.remove(gMessageQueue)
    end
    local m, command = HandleGetMessage(timeout)
    if command then
        gYieldResult = command()
    elseif table.getn(gCommandQueue) > 0 then
        gYieldResult = table.remove(gCommandQueue)()
    end
    return m
end

function Yield()
    return coroutine.yield()
end

function ReadFile(name)
    return dofile("assets/" .. name)
end

function CloseWindow(v)
    PostMessage(CreateCloseMessage())
    if v then
        ModalReturn(v)
    end
end

function CustomCreator(x)
end

function GetString(label, a1, a2, a3, a4, a5)
    return _GetString(label, a1 or "", a2 or "", a3 or "", a4 or "", a5 or "")
end

function SetBitmap(name, file, scale)
    _SetBitmap(name, file, scale or 1)
end

function PopModal(id)
    DoPopModal(id)
end

function SwapToModal(file)
    ClearModalChildren()
    ReadFile(file)
    DoFitToChildren()
end

function DisplayDialog(t)
    local script = t[1]
    if script == nil or script == "" then
        DebugOut("DisplayDialog called with empty script; aborting")
        return
    end
    local id = PushModal(script)
    gDialogTable = t
    ReadFile(script)
    WaitForCloseMessage(id)
    local value = gReturnValue
    gReturnValue = nil
    return value
end

function SelectLayer(n)
    return function() DoSelectLayer(n) end
end

function Group(t)
    return function() MakeDialog(t) end
end

function FitToChildren()
    return function() DoFitToChildren() end
end

function Pause(ms, abortOnKey)
    local deadline = GetTimer() + ms
    while GetTimer() < deadline do
        local m = WaitForMessage(deadline - GetTimer(), true)
        if m then
            if abortOnKey and m.type == kPressAnyKey then
                return
            end
            table.insert(gMessageQueue, m)
        end
    end
end

function SetState(key, value)
    if value == true then
        value = 1
    elseif value == false then
        value = 0
    end
    _SetState(tostring(key), tostring(value))
end

function RegisterHotkey(key, name)
    if key and name then
        _RegisterHotkey(key, name)
    end
end
