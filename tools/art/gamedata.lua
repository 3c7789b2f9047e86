-- Written by tools/gamedata/gamedata.py: the pictures, animations and
-- sounds the game data names that no other area makes.
image{file = "gfx/materials/mt01_small.png", w = 24, h = 32, draw = material_picture("wood")}
image{file = "gfx/materials/mt02_small.png", w = 24, h = 32, draw = material_picture("stone")}
image{file = "gfx/materials/mt03_small.png", w = 24, h = 32, draw = material_picture("plants")}
image{file = "gfx/materials/mt04_small.png", w = 24, h = 32, draw = material_picture("marble")}
image{file = "gfx/materials/mt05_alert.png", w = 28, h = 40, draw = material_picture("planks")}
image{file = "gfx/materials/mt05_icon.png", w = 40, h = 56, draw = material_picture("planks")}
image{file = "gfx/materials/mt05_small.png", w = 24, h = 32, draw = material_picture("planks")}
anim{file = "gfx/obstacles/forest1_step1.anm", w = 138, h = 146, frames = 4, regx = 0, regy = 0, draw = site("forest1", 1, 1, {0, 133, 107.2, 145.8, 137.2, 61.7, 29.9, 49})}
anim{file = "gfx/obstacles/hill1_step1.anm", w = 92, h = 114, frames = 4, regx = 0, regy = 0, draw = site("hill1", 1, 1, {0, 105, 71.5, 113.5, 91.4, 57.5, 20, 49})}
anim{file = "gfx/obstacles/hill2_step1.anm", w = 128, h = 118, frames = 4, regx = 0, regy = 0, draw = site("hill2", 1, 1, {0, 105, 107.2, 117.8, 127.2, 61.8, 20, 49})}
anim{file = "gfx/obstacles/tree1_step1.anm", w = 46, h = 82, frames = 4, regx = 0, regy = 0, draw = site("tree1", 1, 1, {0, 77, 35.7, 81.3, 45.7, 53.2, 10, 49})}
anim{file = "gfx/obstacles/tree2_step1.anm", w = 46, h = 82, frames = 4, regx = 0, regy = 0, draw = site("tree2", 1, 1, {0, 77, 35.7, 81.3, 45.7, 53.2, 10, 49})}
anim{file = "gfx/processings/woodprocessing_step1.anm", w = 96, h = 96, frames = 4, regx = 0, regy = 0, draw = lodging("woodprocessing", 1)}
anim{file = "gfx/processings/woodprocessing_step2.anm", w = 96, h = 96, frames = 4, regx = 0, regy = 0, draw = lodging("woodprocessing", 2)}
anim{file = "gfx/structures/artgallery_step1.anm", w = 138, h = 146, frames = 4, regx = 0, regy = 0, draw = site("artgallery", 1, 3, {0, 133, 107.2, 145.8, 137.2, 61.7, 29.9, 49})}
anim{file = "gfx/structures/artgallery_step2.anm", w = 138, h = 146, frames = 4, regx = 0, regy = 0, draw = site("artgallery", 2, 3, {0, 133, 107.2, 145.8, 137.2, 61.7, 29.9, 49})}
anim{file = "gfx/structures/artgallery_step3.anm", w = 138, h = 146, frames = 4, regx = 0, regy = 0, draw = site("artgallery", 3, 3, {0, 133, 107.2, 145.8, 137.2, 61.7, 29.9, 49})}
anim{file = "gfx/structures/auditorium_step1.anm", w = 173, h = 151, frames = 4, regx = 0, regy = 0, draw = site("auditorium", 1, 2, {0, 133, 143, 150.1, 172.9, 66, 29.9, 49})}
anim{file = "gfx/structures/auditorium_step2.anm", w = 173, h = 151, frames = 4, regx = 0, regy = 0, draw = site("auditorium", 2, 2, {0, 133, 143, 150.1, 172.9, 66, 29.9, 49})}
anim{file = "gfx/structures/botanicgarden_step1.anm", w = 138, h = 146, frames = 4, regx = 0, regy = 0, draw = site("botanicgarden", 1, 2, {0, 133, 107.2, 145.8, 137.2, 61.7, 29.9, 49})}
anim{file = "gfx/structures/botanicgarden_step2.anm", w = 138, h = 146, frames = 4, regx = 0, regy = 0, draw = site("botanicgarden", 2, 2, {0, 133, 107.2, 145.8, 137.2, 61.7, 29.9, 49})}
anim{file = "gfx/structures/chapel_step1.anm", w = 102, h = 142, frames = 4, regx = 0, regy = 0, draw = site("chapel", 1, 2, {0, 133, 71.5, 141.5, 101.4, 57.5, 29.9, 49})}
anim{file = "gfx/structures/chapel_step2.anm", w = 102, h = 142, frames = 4, regx = 0, regy = 0, draw = site("chapel", 2, 2, {0, 133, 71.5, 141.5, 101.4, 57.5, 29.9, 49})}
anim{file = "gfx/structures/chateau_step1.anm", w = 265, h = 215, frames = 4, regx = 0, regy = 0, draw = site("chateau", 1, 3, {0, 189, 214.5, 214.6, 264.4, 74.5, 49.9, 48.9})}
anim{file = "gfx/structures/chateau_step2.anm", w = 265, h = 215, frames = 4, regx = 0, regy = 0, draw = site("chateau", 2, 3, {0, 189, 214.5, 214.6, 264.4, 74.5, 49.9, 48.9})}
anim{file = "gfx/structures/chateau_step3.anm", w = 265, h = 215, frames = 4, regx = 0, regy = 0, draw = site("chateau", 3, 3, {0, 189, 214.5, 214.6, 264.4, 74.5, 49.9, 48.9})}
anim{file = "gfx/structures/demolish01_step1.anm", w = 92, h = 114, frames = 4, regx = 0, regy = 0, draw = site("demolish01", 1, 1, {0, 105, 71.5, 113.5, 91.4, 57.5, 20, 49})}
anim{file = "gfx/structures/demolish02_step1.anm", w = 128, h = 118, frames = 4, regx = 0, regy = 0, draw = site("demolish02", 1, 1, {0, 105, 107.2, 117.8, 127.2, 61.8, 20, 49})}
anim{file = "gfx/structures/demolish03_step1.anm", w = 118, h = 90, frames = 4, regx = 0, regy = 0, draw = site("demolish03", 1, 1, {0, 77, 107.2, 89.8, 117.2, 61.8, 10, 49})}
anim{file = "gfx/structures/demolish04_step1.anm", w = 92, h = 114, frames = 4, regx = 0, regy = 0, draw = site("demolish04", 1, 1, {0, 105, 71.5, 113.5, 91.4, 57.5, 20, 49})}
anim{file = "gfx/structures/demolish05_step1.anm", w = 46, h = 82, frames = 4, regx = 0, regy = 0, draw = site("demolish05", 1, 1, {0, 77, 35.7, 81.3, 45.7, 53.2, 10, 49})}
anim{file = "gfx/structures/demolish06_step1.anm", w = 92, h = 114, frames = 4, regx = 0, regy = 0, draw = site("demolish06", 1, 1, {0, 105, 71.5, 113.5, 91.4, 57.5, 20, 49})}
anim{file = "gfx/structures/fountain_step1.anm", w = 92, h = 114, frames = 4, regx = 0, regy = 0, draw = site("fountain", 1, 2, {0, 105, 71.5, 113.5, 91.4, 57.5, 20, 49})}
anim{file = "gfx/structures/fountain_step2.anm", w = 92, h = 114, frames = 4, regx = 0, regy = 0, draw = site("fountain", 2, 2, {0, 105, 71.5, 113.5, 91.4, 57.5, 20, 49})}
anim{file = "gfx/structures/garden_step1.anm", w = 92, h = 114, frames = 4, regx = 0, regy = 0, draw = site("garden", 1, 2, {0, 105, 71.5, 113.5, 91.4, 57.5, 20, 49})}
anim{file = "gfx/structures/garden_step2.anm", w = 92, h = 114, frames = 4, regx = 0, regy = 0, draw = site("garden", 2, 2, {0, 105, 71.5, 113.5, 91.4, 57.5, 20, 49})}
anim{file = "gfx/structures/gazebo_step1.anm", w = 92, h = 114, frames = 4, regx = 0, regy = 0, draw = site("gazebo", 1, 2, {0, 105, 71.5, 113.5, 91.4, 57.5, 20, 49})}
anim{file = "gfx/structures/gazebo_step2.anm", w = 92, h = 114, frames = 4, regx = 0, regy = 0, draw = site("gazebo", 2, 2, {0, 105, 71.5, 113.5, 91.4, 57.5, 20, 49})}
anim{file = "gfx/structures/guesthouse_step1.anm", w = 138, h = 146, frames = 4, regx = 0, regy = 0, draw = site("guesthouse", 1, 2, {0, 133, 107.2, 145.8, 137.2, 61.7, 29.9, 49})}
anim{file = "gfx/structures/guesthouse_step2.anm", w = 138, h = 146, frames = 4, regx = 0, regy = 0, draw = site("guesthouse", 2, 2, {0, 133, 107.2, 145.8, 137.2, 61.7, 29.9, 49})}
anim{file = "gfx/structures/lake_step1.anm", w = 183, h = 179, frames = 4, regx = 0, regy = 0, draw = site("lake", 1, 2, {0, 161, 143, 178.1, 182.9, 66, 39.9, 48.9})}
anim{file = "gfx/structures/lake_step2.anm", w = 183, h = 179, frames = 4, regx = 0, regy = 0, draw = site("lake", 2, 2, {0, 161, 143, 178.1, 182.9, 66, 39.9, 48.9})}
anim{file = "gfx/structures/menagerie_step1.anm", w = 173, h = 151, frames = 4, regx = 0, regy = 0, draw = site("menagerie", 1, 3, {0, 133, 143, 150.1, 172.9, 66, 29.9, 49})}
anim{file = "gfx/structures/menagerie_step2.anm", w = 173, h = 151, frames = 4, regx = 0, regy = 0, draw = site("menagerie", 2, 3, {0, 133, 143, 150.1, 172.9, 66, 29.9, 49})}
anim{file = "gfx/structures/menagerie_step3.anm", w = 173, h = 151, frames = 4, regx = 0, regy = 0, draw = site("menagerie", 3, 3, {0, 133, 143, 150.1, 172.9, 66, 29.9, 49})}
anim{file = "gfx/structures/northwing_step1.anm", w = 173, h = 151, frames = 4, regx = 0, regy = 0, draw = site("northwing", 1, 3, {0, 133, 143, 150.1, 172.9, 66, 29.9, 49})}
anim{file = "gfx/structures/northwing_step2.anm", w = 173, h = 151, frames = 4, regx = 0, regy = 0, draw = site("northwing", 2, 3, {0, 133, 143, 150.1, 172.9, 66, 29.9, 49})}
anim{file = "gfx/structures/northwing_step3.anm", w = 173, h = 151, frames = 4, regx = 0, regy = 0, draw = site("northwing", 3, 3, {0, 133, 143, 150.1, 172.9, 66, 29.9, 49})}
anim{file = "gfx/structures/opera_step1.anm", w = 183, h = 179, frames = 4, regx = 0, regy = 0, draw = site("opera", 1, 3, {0, 161, 143, 178.1, 182.9, 66, 39.9, 48.9})}
anim{file = "gfx/structures/opera_step2.anm", w = 183, h = 179, frames = 4, regx = 0, regy = 0, draw = site("opera", 2, 3, {0, 161, 143, 178.1, 182.9, 66, 39.9, 48.9})}
anim{file = "gfx/structures/opera_step3.anm", w = 183, h = 179, frames = 4, regx = 0, regy = 0, draw = site("opera", 3, 3, {0, 161, 143, 178.1, 182.9, 66, 39.9, 48.9})}
anim{file = "gfx/structures/ornament01_step1.anm", w = 46, h = 82, frames = 4, regx = 0, regy = 0, draw = site("ornament01", 1, 1, {0, 77, 35.7, 81.3, 45.7, 53.2, 10, 49})}
anim{file = "gfx/structures/ornament02_step1.anm", w = 46, h = 82, frames = 4, regx = 0, regy = 0, draw = site("ornament02", 1, 1, {0, 77, 35.7, 81.3, 45.7, 53.2, 10, 49})}
anim{file = "gfx/structures/ornament03_step1.anm", w = 46, h = 82, frames = 4, regx = 0, regy = 0, draw = site("ornament03", 1, 1, {0, 77, 35.7, 81.3, 45.7, 53.2, 10, 49})}
anim{file = "gfx/structures/ornament04_step1.anm", w = 46, h = 82, frames = 4, regx = 0, regy = 0, draw = site("ornament04", 1, 1, {0, 77, 35.7, 81.3, 45.7, 53.2, 10, 49})}
anim{file = "gfx/structures/ornament05_step1.anm", w = 46, h = 82, frames = 4, regx = 0, regy = 0, draw = site("ornament05", 1, 1, {0, 77, 35.7, 81.3, 45.7, 53.2, 10, 49})}
anim{file = "gfx/structures/servantshouse_step1.anm", w = 128, h = 118, frames = 4, regx = 0, regy = 0, draw = site("servantshouse", 1, 2, {0, 105, 107.2, 117.8, 127.2, 61.8, 20, 49})}
anim{file = "gfx/structures/servantshouse_step2.anm", w = 128, h = 118, frames = 4, regx = 0, regy = 0, draw = site("servantshouse", 2, 2, {0, 105, 107.2, 117.8, 127.2, 61.8, 20, 49})}
anim{file = "gfx/structures/southwing_step1.anm", w = 173, h = 151, frames = 4, regx = 0, regy = 0, draw = site("southwing", 1, 3, {0, 133, 143, 150.1, 172.9, 66, 29.9, 49})}
anim{file = "gfx/structures/southwing_step2.anm", w = 173, h = 151, frames = 4, regx = 0, regy = 0, draw = site("southwing", 2, 3, {0, 133, 143, 150.1, 172.9, 66, 29.9, 49})}
anim{file = "gfx/structures/southwing_step3.anm", w = 173, h = 151, frames = 4, regx = 0, regy = 0, draw = site("southwing", 3, 3, {0, 133, 143, 150.1, 172.9, 66, 29.9, 49})}
anim{file = "gfx/structures/stable_step1.anm", w = 128, h = 118, frames = 4, regx = 0, regy = 0, draw = site("stable", 1, 2, {0, 105, 107.2, 117.8, 127.2, 61.8, 20, 49})}
anim{file = "gfx/structures/stable_step2.anm", w = 128, h = 118, frames = 4, regx = 0, regy = 0, draw = site("stable", 2, 2, {0, 105, 107.2, 117.8, 127.2, 61.8, 20, 49})}
anim{file = "gfx/supports/campsettlement_step1.anm", w = 96, h = 96, frames = 4, regx = 0, regy = 0, draw = lodging("campsettlement", 1)}
anim{file = "gfx/supports/campsettlement_step2.anm", w = 96, h = 96, frames = 4, regx = 0, regy = 0, draw = lodging("campsettlement", 2)}
anim{file = "gfx/supports/campsettlement_step3.anm", w = 96, h = 96, frames = 4, regx = 0, regy = 0, draw = lodging("campsettlement", 3)}
anim{file = "gfx/supports/gardenerroom_step1.anm", w = 96, h = 96, frames = 4, regx = 0, regy = 0, draw = lodging("gardenerroom", 1)}
anim{file = "gfx/supports/gardenerroom_step2.anm", w = 96, h = 96, frames = 4, regx = 0, regy = 0, draw = lodging("gardenerroom", 2)}
anim{file = "gfx/supports/gardenerroom_step3.anm", w = 96, h = 96, frames = 4, regx = 0, regy = 0, draw = lodging("gardenerroom", 3)}
anim{file = "gfx/supports/infirmary_step1.anm", w = 96, h = 96, frames = 4, regx = 0, regy = 0, draw = lodging("infirmary", 1)}
anim{file = "gfx/supports/planningroom_step1.anm", w = 96, h = 96, frames = 4, regx = 0, regy = 0, draw = lodging("planningroom", 1)}
anim{file = "gfx/supports/planningroom_step2.anm", w = 96, h = 96, frames = 4, regx = 0, regy = 0, draw = lodging("planningroom", 2)}
anim{file = "gfx/supports/planningroom_step3.anm", w = 96, h = 96, frames = 4, regx = 0, regy = 0, draw = lodging("planningroom", 3)}
anim{file = "gfx/supports/sculptorstudio_step1.anm", w = 96, h = 96, frames = 4, regx = 0, regy = 0, draw = lodging("sculptorstudio", 1)}
anim{file = "gfx/supports/sculptorstudio_step2.anm", w = 96, h = 96, frames = 4, regx = 0, regy = 0, draw = lodging("sculptorstudio", 2)}
anim{file = "gfx/supports/security_step1.anm", w = 96, h = 96, frames = 4, regx = 0, regy = 0, draw = lodging("security", 1)}
anim{file = "gfx/supports/warehouse_step1.anm", w = 96, h = 96, frames = 4, regx = 0, regy = 0, draw = lodging("warehouse", 1)}
anim{file = "gfx/supports/warehouse_step2.anm", w = 96, h = 96, frames = 4, regx = 0, regy = 0, draw = lodging("warehouse", 2)}
image{file = "gfx/workers/arch_small.png", w = 24, h = 32, draw = worker_picture("arch")}
image{file = "gfx/workers/buil_small.png", w = 24, h = 32, draw = worker_picture("buil")}
image{file = "gfx/workers/gard_small.png", w = 24, h = 32, draw = worker_picture("gard")}
image{file = "gfx/workers/scul_small.png", w = 24, h = 32, draw = worker_picture("scul")}
