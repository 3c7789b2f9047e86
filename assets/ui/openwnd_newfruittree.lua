-- The window of one more fruit tree on the level map.
CLevelFruitTree{ name = "new_fruittree", w = 96, h = 96 }()
