-- The popup announcing a medal just earned, shared by the level screen and
-- the estate map: its container rises 30 pixels into place as it fades in.
-- It says it is a medal above the medal's name, which alone would read as
-- a stray line over the map.
-- With the social network on, the popup offers a post of the medal; the
-- popup shows the button only for medals that have a post.
function MedalAchievedPopup(x, y)
    local popup = { name = "MedalAchieved", x = x, y = y, w = 320, h = 102,
        Window{ name = "MedalAchievedContainer", w = 320, h = 72,
            Bitmap{ name = "Bitmap_Background", image = "ui/medals/gfx/popup.png" },
            Text{ name = "Text_Title", x = 12, y = 6, w = 296, h = 20, label = "IDS_MEDALACHIEVED_TITLE",
                  font = {"__DEFAULT", 14, {1, 0.86, 0.45, 1}}, flags = kHAlignCenter + kVAlignCenter },
            Text{ name = "Text_Message", x = 12, y = 26, w = 296, h = 40, label = "",
                  font = {"__DEFAULT", 16, {1, 1, 1, 1}}, flags = kHAlignCenter + kVAlignCenter },
        },
    }
    if IsFacebookEnabled and IsFacebookEnabled() then
        ReadFile("ui/facebook.lua")
        table.insert(popup, FacebookButton("fb_connect_post", "facebook_post", 112, 70, function()
            if Facebook_IsLoggedIn() then
                InjectFacebookPost(Facebook_Callback_GetMedalName())
            end
        end))
    end
    CMedalAchieved(popup)()
end
