-- The medal post's decoration: a container that places two sparkle
-- emitters either side of the medal; its own particles never show.
CreateFx({spec = "facebook_sparkle.lua", x = -60, y = 0})
CreateFx({spec = "facebook_sparkle.lua", x = 60, y = 0})
