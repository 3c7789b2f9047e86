-- The social network's screens: the main menu's connect button and friend
-- feed, the connecting message, the medal post, the screenshot post and the
-- friend picker. They exist only while the "facebook" setting
-- is on. No browser window opens on this platform: the login follows the
-- service's pages by itself while a message with its own Cancel shows.
--
-- Their buttons run in the screen coroutine that FacebookLoop keeps
-- waiting, so a button's command may wait in turn (the login polls its
-- page, a post waits for the service's answer). A command therefore calls
-- the waiting functions here directly, never through a native function.
ReadFile("ui/screenparts.lua")

local widgets = "ui/widgets/"
local social = "facebook/common/"
local kButtonImages = {widgets .. "button_normal.png", widgets .. "button_pressed.png", widgets .. "button_hover.png"}
local kWideButtonImages = {social .. "button_normal.png", social .. "button_pressed.png", social .. "button_hover.png"}
local kPollMilliseconds = 50
-- How long a post's outcome stays on its form before the form closes.
local kNoticeMilliseconds = 1500
-- The alignment flags of the page's own cancel button: centred on x, bottom
-- edge at y.
local kCancelAlignment = 1 + 8

-- A push button of the framework whose command runs in the screen coroutine;
-- a wide one when w is given.
function FacebookButton(name, label, x, y, command, w)
    local images = w and kWideButtonImages or kButtonImages
    w = w or 96
    return Button{ name = name, x = x, y = y, w = w, h = 32, graphics = images, command = command,
        Caption("Button_Text", label, 0, 0, w, 32, 16) }
end

function FacebookLoop()
    while true do
        WaitForMessage()
    end
end

-- Waits, answering the screens' buttons meanwhile, until done() holds.
local function WaitUntil(done)
    while not done() do
        WaitForMessage(kPollMilliseconds)
    end
end

-- The social network's dialogs hold the game paused while they show; the
-- game's quit request then asks through the dialog of its own. A form opened
-- over another (the friend picker over a post) keeps the one pause. Global:
-- every screen that reads this file must see the same count.
gFacebookOpenForms = gFacebookOpenForms or 0

-- A board of the game's look on a modal window of its own, so nothing under
-- it takes the mouse while it shows. CloseForm takes it away again.
local function OpenForm(name, title, children)
    if gFacebookOpenForms == 0 then
        Facebook_Callback_EnterPause()
    end
    gFacebookOpenForms = gFacebookOpenForms + 1
    local id = PushModal(name)
    local form = { name = name .. "_Board", x = kBoardX, y = kBoardY, w = kBoardWidth, h = kBoardHeight,
                   Board(title) }
    for _, child in ipairs(children) do
        table.insert(form, child)
    end
    Window(form)()
    DoFitToChildren()
    return id
end

local function CloseForm(id)
    PopModal(id)
    gFacebookOpenForms = gFacebookOpenForms - 1
    if gFacebookOpenForms == 0 then
        Facebook_Callback_ExitPause()
    end
end

-- The outcome of the request a form watches, told by its response window.
-- Globals, not locals of this file: the file is read by every screen that
-- shows a social button, and each reading must see the same state.
gFacebookResponse = nil
function OnFBResponseReceived()
    gFacebookResponse = "received"
end
function OnFBProtocolError(code)
    gFacebookResponse = "failed"
end
function OnFBNetworkError()
    gFacebookResponse = "failed"
end

-- Shows the sent or failed notice on the open form, then closes it.
local function AwaitPost(requestId, id)
    gFacebookResponse = nil
    FBUI_Response{ name = "FacebookPostResponse", requestid = requestId }()
    WaitUntil(function() return gFacebookResponse ~= nil end)
    SetLabel("Text_Facebook_Message", GetString(gFacebookResponse == "received" and "facebook_post_sent" or "facebook_post_failed"))
    Pause(kNoticeMilliseconds)
    CloseForm(id)
    return gFacebookResponse == "received"
end

-- Login and logout ---------------------------------------------------------

function Facebook_Connect()
    if Facebook_Callback_CheckUsers() then
        Complete_Facebook_Login_After_UserCheck()
    end
end

-- Shows the message while the service's page runs: start opens the page,
-- update answers 0 while it is pending. Returns update's answer, or 0 when
-- the player cancelled; the page is left for the caller to close.
local function FollowPage(name, title, message, start, update)
    local cancelled = false
    local id = OpenForm(name, title, {
        Caption("Text_Facebook_Message", message, 30, 80, kBoardWidth - 60, 120, 18),
        FacebookButton("Button_Facebook_Cancel", "facebook_logincancel", (kBoardWidth - 96) / 2, 230,
                       function() cancelled = true end),
    })
    start(kScreenWidth / 2, kScreenHeight - 40, kCancelAlignment)
    local result = 0
    WaitUntil(function()
        result = update()
        return cancelled or result ~= 0
    end)
    CloseForm(id)
    return cancelled and 0 or result
end

-- The login itself; the name entry calls it too once it has made the first
-- profile.
function Complete_Facebook_Login_After_UserCheck()
    FB_SetState("++FBMMConnectTry", "")
    local result = FollowPage("FacebookConnecting", "facebook_connect", "facebook_connecting",
                              Facebook_StartLogin, Facebook_UpdateLogin)
    Facebook_StopLogin()
    if result == 1 and Facebook_IsLoggedIn() then
        FB_SetState("++FBMMConnectLogin", "")
        Facebook_SaveCurrentUser()
        CommitQueuedSaves()
    end
end

function Facebook_Disconnect()
    local result = FollowPage("FacebookDisconnecting", "facebook_disconnect", "facebook_disconnecting",
                              Facebook_StartLogout, Facebook_UpdateLogout)
    if result == 1 then
        -- Closes the page and forgets the session.
        Facebook_StopLogout()
    else
        -- Cancelled or refused: the player stays connected.
        Facebook_StopLogin()
    end
end

-- The main menu ------------------------------------------------------------

function FacebookButtonHolder(x, y)
    return Window{ name = "Facebook_Button_Holder", x = x, y = y, w = 180, h = 40,
        FacebookButton("Button_Facebook_Connect", "facebook_connect", 15, 4, Facebook_Connect, 149) }
end

-- The feed shows the friends' stories while the player is connected.
function FacebookFriendFeed(x, y)
    return FBUI_FriendFeed{ name = "friendfeed", x = x, y = y, w = 165, h = 340,
        picx = 10, picy = 40, picwidth = 50, picheight = 50,
        nametruncatelines = 2, titletruncatelines = 2, commenttruncatelines = 4,
        maxfeeds = 10, timer = 6000, fadetime = 800,
        Bitmap{ name = "Bitmap_Background", image = social .. "feed_panel.png" },
        Caption("friendfeed_title", "facebook_feed_title", 8, 6, 149, 28, 16),
        Caption("friendfeed_connecting", "facebook_connecting", 8, 120, 149, 60, 14),
        Caption("friendfeed_offline", "facebook_feed_offline", 8, 120, 149, 60, 14),
        Text{ name = "friendfeed_friendname", x = 66, y = 40, w = 92, h = 50, label = "",
              font = {"__DEFAULT", 14, kTextColour}, flags = kVAlignCenter },
        Text{ name = "friendfeed_friendtitle", x = 8, y = 96, w = 149, h = 40, label = "",
              font = {"__DEFAULT", 14, kTextColour} },
        Text{ name = "friendfeed_friendcomment", x = 8, y = 140, w = 149, h = 70, label = "",
              font = {"__DEFAULT", 12, kTextColour} },
        FacebookButton("Button_Facebook_Picture", "facebook_screenshot", 8, 218, Facebook_PostScreenshot, 149),
        FacebookButton("Button_Facebook_Score", "facebook_post_score", 8, 258, Facebook_PostScore, 149),
        FacebookButton("Button_Facebook_Disconnect", "facebook_disconnect", 8, 298, Facebook_Disconnect, 149),
    }
end

-- While the feed is stopped its board asks the player to connect; the
-- connecting line shows until the first story arrives.
local kStoryParts = {"friendfeed_friendname", "friendfeed_friendtitle", "friendfeed_friendcomment",
                     "Button_Facebook_Picture", "Button_Facebook_Score", "Button_Facebook_Disconnect"}
local function ShowFeed(running, connecting)
    for _, name in ipairs(kStoryParts) do
        EnableWindow(name, running)
    end
    EnableWindow("friendfeed_connecting", connecting)
    EnableWindow("friendfeed_offline", not running)
end

function Facebook_FriendFeed_Start()
    ShowFeed(true, true)
end
function Facebook_FriendFeed_Connecting(connecting)
    ShowFeed(true, connecting)
end
function Facebook_FriendFeed_Stop()
    ShowFeed(false, false)
end
function Facebook_FriendFeed_Error()
    ShowFeed(false, false)
end

-- Posts --------------------------------------------------------------------

-- A form with the effect, the player's own words and Post / Cancel; a
-- friend may be chosen as the post's target. Posts the stream story with
-- the attachment's fields once Post is pressed and counts it under the
-- submit counter.
local function PostStory(title, attachment, submitCounter)
    local choice
    local id = OpenForm("FacebookPost", title, {
        FBFXWindow{ name = "FacebookPostEffect", fx = "fx/facebook_medal.lua", posx = kBoardWidth / 2, posy = 70 },
        Caption("Text_Facebook_Message", attachment.caption or "", 30, 50, kBoardWidth - 60, 60, 16),
        Bitmap{ name = "Bitmap_Field", x = 30, y = 130, image = widgets .. "field.png" },
        FBTextEdit{ name = "FacebookPostText", x = 34, y = 130, w = 352, h = 24, length = 200, utf8 = true,
                    label = GetString("facebook_post_prompt"), clearinitial = true,
                    font = {"__DEFAULT", 16, {1, 1, 0.6, 1}}, flags = kVAlignCenter },
        FacebookButton("Button_Facebook_Friend", "facebook_post_friend", 30, 180,
                       function() attachment.target_id = Facebook_ChooseFriend() or attachment.target_id end, 149),
        FacebookButton("Button_Facebook_Post", "facebook_post", 90, 240, function() choice = "post" end),
        FacebookButton("Button_Facebook_Cancel", "facebook_logincancel", 234, 240, function() choice = "cancel" end),
    })
    WaitUntil(function() return choice ~= nil end)
    if choice ~= "post" then
        CloseForm(id)
        return false
    end
    FB_SetState("++" .. submitCounter, "")
    return AwaitPost(Facebook_PostNewsStream(GetLabel("FacebookPostText"), attachment), id)
end

-- The medal post form, for the medal's handle; "Facebook_TriggerMedalPopup"
-- calls it, and so does the medal popup's post button.
function InjectFacebookPost(handle)
    FB_SetState("++FBRandomPostClicks", "")
    return PostStory("facebook_post_medal_title", {
        name = GetString("APP_TITLE"),
        caption = GetString("facebook_post_medal_caption"),
        description = handle,
    }, "FBRandomPostSubmits")
end

-- The game hands over the score to post when asked through
-- Facebook_Callback_RequestScoreData. The request returns before the form
-- opens: the form waits, and no wait may run inside the game's call.
gFacebookScoreData = nil
function Facebook_SetScoreData(kind, data)
    gFacebookScoreData = data
end

-- The score post form for the current player's score; the friend feed's
-- button calls it.
function Facebook_PostScore()
    FB_SetState("++FBScorePostClicks", "")
    gFacebookScoreData = nil
    Facebook_Callback_RequestScoreData()
    local data = gFacebookScoreData
    if not data then
        return false
    end
    return PostStory("facebook_post_score_title", {
        name = GetString("APP_TITLE"),
        caption = data.caption,
        description = data.game_mode,
    }, "FBScorePostSubmits")
end

-- A picture of the screen as it stands, posted with a caption.
function Facebook_PostScreenshot()
    if not CreateScreenshot(0.9) then
        return false
    end
    local id = OpenForm("FacebookScreenshot", "facebook_screenshot",
                        { Caption("Text_Facebook_Message", "facebook_post_sending", 30, 80, kBoardWidth - 60, 120, 18) })
    return AwaitPost(Facebook_PostPhoto(GetString("facebook_screenshot_caption"),
                                        { filename_to_upload = "user:screenshot.jpg" }), id)
end

-- The friend picker --------------------------------------------------------

-- One choice per friend: the friend's picture and name, a click chooses.
gFacebookChosenFriend = nil
function MakeFriendChoices()
    for i = 0, Facebook_FriendPicker_NumFriends() - 1 do
        local uid = Facebook_FriendPicker_GetField(i, "uid")
        Button{ name = "Button_Friend" .. i, x = 0, y = i * 56, w = 300, h = 52,
                command = function() gFacebookChosenFriend = uid end,
            FBUI_Image{ name = "Image_Friend", x = 4, y = 1, w = 50, h = 50,
                        url = Facebook_FriendPicker_GetField(i, "pic_square") },
            Caption("Text_Friend", Facebook_FriendPicker_GetField(i, "name"), 64, 0, 230, 52, 16, kVAlignCenter),
        }()
    end
end

-- The chosen friend's id, or nil when the player cancels or the list fails.
function Facebook_ChooseFriend()
    local requestId = Facebook_FriendList({"uid", "name", "pic_square"})
    gFacebookResponse = nil
    gFacebookChosenFriend = nil
    local cancelled = false
    local id = OpenForm("FacebookFriendPicker", "facebook_picker_title", {
        FBUI_Response{ name = "FacebookFriendsResponse", requestid = requestId, removerequest = false },
        Caption("Text_Facebook_Message", "facebook_connecting", 30, 80, kBoardWidth - 60, 120, 18),
        FacebookButton("Button_Facebook_Cancel", "facebook_logincancel", (kBoardWidth - 96) / 2, 256,
                       function() cancelled = true end),
    })
    WaitUntil(function() return cancelled or gFacebookResponse ~= nil end)
    if gFacebookResponse == "received" and not cancelled then
        EnableWindow("Text_Facebook_Message", false)
        FBUI_FriendPicker{ name = "FacebookFriendPicker", x = 30, y = 50, w = 360, h = 200, requestid = requestId,
                           container = "scroller", scrollpane = "pane",
            FBUI_ScrollPane{ name = "pane", w = 360, h = 200, pagebuttonamount = 56,
                Slider{ name = "scrollbar", x = 336, y = 0, w = 16, h = 200,
                        railtop = widgets .. "rail_top.png", railmid = widgets .. "rail_mid.png",
                        railbot = widgets .. "rail_bot.png", sliderimage = widgets .. "thumb.png",
                        sliderrollimage = widgets .. "thumb_hover.png" },
                Window{ name = "window", w = 330, h = 200,
                    Window{ name = "scroller", w = 300, h = 10 } } },
        }()
        WaitUntil(function() return cancelled or gFacebookChosenFriend ~= nil end)
    end
    Facebook_RemoveRequest(requestId)
    CloseForm(id)
    return not cancelled and gFacebookChosenFriend or nil
end
