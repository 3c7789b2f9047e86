-- The picture shown while the game starts, in place of the opening movie
-- when no movie can play.
image{file = "ui/splash/splash.png", shape = "panel", w = 800, h = 600, label = "Wickyard"}
