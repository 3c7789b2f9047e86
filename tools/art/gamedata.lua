-- Written by tools/gamedata/gamedata.py: the pictures, animations and
-- sounds the game data names that no other area makes.
image{file = "gfx/materials/mt01_small.png", shape = "crate", w = 24, h = 32, label = "Wood", colour = "wood"}
image{file = "gfx/materials/mt02_small.png", shape = "crate", w = 24, h = 32, label = "Stone", colour = "stone"}
image{file = "gfx/materials/mt03_small.png", shape = "crate", w = 24, h = 32, label = "Seedlings", colour = "tree"}
image{file = "gfx/materials/mt04_small.png", shape = "crate", w = 24, h = 32, label = "Marble", colour = "plain"}
image{file = "gfx/materials/mt05_alert.png", shape = "crate", w = 28, h = 40, label = "Planks", colour = "wood"}
image{file = "gfx/materials/mt05_icon.png", shape = "crate", w = 40, h = 56, label = "Planks", colour = "wood"}
image{file = "gfx/materials/mt05_small.png", shape = "crate", w = 24, h = 32, label = "Planks", colour = "wood"}
anim{file = "gfx/obstacles/forest1_step1.anm", shape = "grove", w = 138, h = 146, frames = 4, label = "Thicket 1", regx = 0, regy = 0}
anim{file = "gfx/obstacles/hill1_step1.anm", shape = "structure", w = 92, h = 114, frames = 4, label = "Mound 1", regx = 0, regy = 0}
anim{file = "gfx/obstacles/hill2_step1.anm", shape = "structure", w = 128, h = 118, frames = 4, label = "Hill 1", regx = 0, regy = 0}
anim{file = "gfx/obstacles/tree1_step1.anm", shape = "tree", w = 46, h = 82, frames = 4, label = "Oak tree 1", regx = 0, regy = 0}
anim{file = "gfx/obstacles/tree2_step1.anm", shape = "tree", w = 46, h = 82, frames = 4, label = "Pine tree 1", regx = 0, regy = 0}
anim{file = "gfx/processings/woodprocessing_step1.anm", shape = "structure", w = 96, h = 96, frames = 4, label = "Sawmill 1", regx = 0, regy = 0}
anim{file = "gfx/processings/woodprocessing_step2.anm", shape = "structure", w = 96, h = 96, frames = 4, label = "Sawmill 2", regx = 0, regy = 0}
anim{file = "gfx/structures/artgallery_step1.anm", shape = "structure", w = 138, h = 146, frames = 4, label = "Art gallery 1", regx = 0, regy = 0}
anim{file = "gfx/structures/artgallery_step2.anm", shape = "structure", w = 138, h = 146, frames = 4, label = "Art gallery 2", regx = 0, regy = 0}
anim{file = "gfx/structures/artgallery_step3.anm", shape = "structure", w = 138, h = 146, frames = 4, label = "Art gallery 3", regx = 0, regy = 0}
anim{file = "gfx/structures/auditorium_step1.anm", shape = "structure", w = 173, h = 151, frames = 4, label = "Auditorium 1", regx = 0, regy = 0}
anim{file = "gfx/structures/auditorium_step2.anm", shape = "structure", w = 173, h = 151, frames = 4, label = "Auditorium 2", regx = 0, regy = 0}
anim{file = "gfx/structures/botanicgarden_step1.anm", shape = "structure", w = 138, h = 146, frames = 4, label = "Botanic garden 1", regx = 0, regy = 0}
anim{file = "gfx/structures/botanicgarden_step2.anm", shape = "structure", w = 138, h = 146, frames = 4, label = "Botanic garden 2", regx = 0, regy = 0}
anim{file = "gfx/structures/chapel_step1.anm", shape = "structure", w = 102, h = 142, frames = 4, label = "Chapel 1", regx = 0, regy = 0}
anim{file = "gfx/structures/chapel_step2.anm", shape = "structure", w = 102, h = 142, frames = 4, label = "Chapel 2", regx = 0, regy = 0}
anim{file = "gfx/structures/chateau_step1.anm", shape = "structure", w = 265, h = 215, frames = 4, label = "Chateau 1", regx = 0, regy = 0}
anim{file = "gfx/structures/chateau_step2.anm", shape = "structure", w = 265, h = 215, frames = 4, label = "Chateau 2", regx = 0, regy = 0}
anim{file = "gfx/structures/chateau_step3.anm", shape = "structure", w = 265, h = 215, frames = 4, label = "Chateau 3", regx = 0, regy = 0}
anim{file = "gfx/structures/demolish01_step1.anm", shape = "structure", w = 92, h = 114, frames = 4, label = "Ruined shed 1", regx = 0, regy = 0}
anim{file = "gfx/structures/demolish02_step1.anm", shape = "structure", w = 128, h = 118, frames = 4, label = "Old barn 1", regx = 0, regy = 0}
anim{file = "gfx/structures/demolish03_step1.anm", shape = "structure", w = 118, h = 90, frames = 4, label = "Crumbling wall 1", regx = 0, regy = 0}
anim{file = "gfx/structures/demolish04_step1.anm", shape = "structure", w = 92, h = 114, frames = 4, label = "Collapsed tower 1", regx = 0, regy = 0}
anim{file = "gfx/structures/demolish05_step1.anm", shape = "structure", w = 46, h = 82, frames = 4, label = "Dry well 1", regx = 0, regy = 0}
anim{file = "gfx/structures/demolish06_step1.anm", shape = "structure", w = 92, h = 114, frames = 4, label = "Burnt cottage 1", regx = 0, regy = 0}
anim{file = "gfx/structures/fountain_step1.anm", shape = "structure", w = 92, h = 114, frames = 4, label = "Fountain 1", regx = 0, regy = 0}
anim{file = "gfx/structures/fountain_step2.anm", shape = "structure", w = 92, h = 114, frames = 4, label = "Fountain 2", regx = 0, regy = 0}
anim{file = "gfx/structures/garden_step1.anm", shape = "structure", w = 92, h = 114, frames = 4, label = "Garden 1", regx = 0, regy = 0}
anim{file = "gfx/structures/garden_step2.anm", shape = "structure", w = 92, h = 114, frames = 4, label = "Garden 2", regx = 0, regy = 0}
anim{file = "gfx/structures/gazebo_step1.anm", shape = "structure", w = 92, h = 114, frames = 4, label = "Gazebo 1", regx = 0, regy = 0}
anim{file = "gfx/structures/gazebo_step2.anm", shape = "structure", w = 92, h = 114, frames = 4, label = "Gazebo 2", regx = 0, regy = 0}
anim{file = "gfx/structures/guesthouse_step1.anm", shape = "structure", w = 138, h = 146, frames = 4, label = "Guest house 1", regx = 0, regy = 0}
anim{file = "gfx/structures/guesthouse_step2.anm", shape = "structure", w = 138, h = 146, frames = 4, label = "Guest house 2", regx = 0, regy = 0}
anim{file = "gfx/structures/lake_step1.anm", shape = "structure", w = 183, h = 179, frames = 4, label = "Lake 1", regx = 0, regy = 0}
anim{file = "gfx/structures/lake_step2.anm", shape = "structure", w = 183, h = 179, frames = 4, label = "Lake 2", regx = 0, regy = 0}
anim{file = "gfx/structures/menagerie_step1.anm", shape = "structure", w = 173, h = 151, frames = 4, label = "Menagerie 1", regx = 0, regy = 0}
anim{file = "gfx/structures/menagerie_step2.anm", shape = "structure", w = 173, h = 151, frames = 4, label = "Menagerie 2", regx = 0, regy = 0}
anim{file = "gfx/structures/menagerie_step3.anm", shape = "structure", w = 173, h = 151, frames = 4, label = "Menagerie 3", regx = 0, regy = 0}
anim{file = "gfx/structures/northwing_step1.anm", shape = "structure", w = 173, h = 151, frames = 4, label = "North wing 1", regx = 0, regy = 0}
anim{file = "gfx/structures/northwing_step2.anm", shape = "structure", w = 173, h = 151, frames = 4, label = "North wing 2", regx = 0, regy = 0}
anim{file = "gfx/structures/northwing_step3.anm", shape = "structure", w = 173, h = 151, frames = 4, label = "North wing 3", regx = 0, regy = 0}
anim{file = "gfx/structures/opera_step1.anm", shape = "structure", w = 183, h = 179, frames = 4, label = "Opera house 1", regx = 0, regy = 0}
anim{file = "gfx/structures/opera_step2.anm", shape = "structure", w = 183, h = 179, frames = 4, label = "Opera house 2", regx = 0, regy = 0}
anim{file = "gfx/structures/opera_step3.anm", shape = "structure", w = 183, h = 179, frames = 4, label = "Opera house 3", regx = 0, regy = 0}
anim{file = "gfx/structures/ornament01_step1.anm", shape = "structure", w = 46, h = 82, frames = 4, label = "Hero statue 1", regx = 0, regy = 0}
anim{file = "gfx/structures/ornament02_step1.anm", shape = "structure", w = 46, h = 82, frames = 4, label = "Mythic statue 1", regx = 0, regy = 0}
anim{file = "gfx/structures/ornament03_step1.anm", shape = "structure", w = 46, h = 82, frames = 4, label = "Statue 1", regx = 0, regy = 0}
anim{file = "gfx/structures/ornament04_step1.anm", shape = "structure", w = 46, h = 82, frames = 4, label = "Topiary tree 1", regx = 0, regy = 0}
anim{file = "gfx/structures/ornament05_step1.anm", shape = "structure", w = 46, h = 82, frames = 4, label = "Vase 1", regx = 0, regy = 0}
anim{file = "gfx/structures/servantshouse_step1.anm", shape = "structure", w = 128, h = 118, frames = 4, label = "Servants' house 1", regx = 0, regy = 0}
anim{file = "gfx/structures/servantshouse_step2.anm", shape = "structure", w = 128, h = 118, frames = 4, label = "Servants' house 2", regx = 0, regy = 0}
anim{file = "gfx/structures/southwing_step1.anm", shape = "structure", w = 173, h = 151, frames = 4, label = "South wing 1", regx = 0, regy = 0}
anim{file = "gfx/structures/southwing_step2.anm", shape = "structure", w = 173, h = 151, frames = 4, label = "South wing 2", regx = 0, regy = 0}
anim{file = "gfx/structures/southwing_step3.anm", shape = "structure", w = 173, h = 151, frames = 4, label = "South wing 3", regx = 0, regy = 0}
anim{file = "gfx/structures/stable_step1.anm", shape = "structure", w = 128, h = 118, frames = 4, label = "Stable 1", regx = 0, regy = 0}
anim{file = "gfx/structures/stable_step2.anm", shape = "structure", w = 128, h = 118, frames = 4, label = "Stable 2", regx = 0, regy = 0}
anim{file = "gfx/supports/campsettlement_step1.anm", shape = "structure", w = 96, h = 96, frames = 4, label = "Camp settlement 1", regx = 0, regy = 0}
anim{file = "gfx/supports/campsettlement_step2.anm", shape = "structure", w = 96, h = 96, frames = 4, label = "Camp settlement 2", regx = 0, regy = 0}
anim{file = "gfx/supports/campsettlement_step3.anm", shape = "structure", w = 96, h = 96, frames = 4, label = "Camp settlement 3", regx = 0, regy = 0}
anim{file = "gfx/supports/gardenerroom_step1.anm", shape = "structure", w = 96, h = 96, frames = 4, label = "Gardener room 1", regx = 0, regy = 0}
anim{file = "gfx/supports/gardenerroom_step2.anm", shape = "structure", w = 96, h = 96, frames = 4, label = "Gardener room 2", regx = 0, regy = 0}
anim{file = "gfx/supports/gardenerroom_step3.anm", shape = "structure", w = 96, h = 96, frames = 4, label = "Gardener room 3", regx = 0, regy = 0}
anim{file = "gfx/supports/infirmary_step1.anm", shape = "structure", w = 96, h = 96, frames = 4, label = "Infirmary 1", regx = 0, regy = 0}
anim{file = "gfx/supports/planningroom_step1.anm", shape = "structure", w = 96, h = 96, frames = 4, label = "Planning room 1", regx = 0, regy = 0}
anim{file = "gfx/supports/planningroom_step2.anm", shape = "structure", w = 96, h = 96, frames = 4, label = "Planning room 2", regx = 0, regy = 0}
anim{file = "gfx/supports/planningroom_step3.anm", shape = "structure", w = 96, h = 96, frames = 4, label = "Planning room 3", regx = 0, regy = 0}
anim{file = "gfx/supports/sculptorstudio_step1.anm", shape = "structure", w = 96, h = 96, frames = 4, label = "Sculptor studio 1", regx = 0, regy = 0}
anim{file = "gfx/supports/sculptorstudio_step2.anm", shape = "structure", w = 96, h = 96, frames = 4, label = "Sculptor studio 2", regx = 0, regy = 0}
anim{file = "gfx/supports/security_step1.anm", shape = "structure", w = 96, h = 96, frames = 4, label = "Security lodge 1", regx = 0, regy = 0}
anim{file = "gfx/supports/warehouse_step1.anm", shape = "structure", w = 96, h = 96, frames = 4, label = "Warehouse 1", regx = 0, regy = 0}
anim{file = "gfx/supports/warehouse_step2.anm", shape = "structure", w = 96, h = 96, frames = 4, label = "Warehouse 2", regx = 0, regy = 0}
image{file = "gfx/workers/arch_small.png", shape = "worker", w = 24, h = 32, label = "Architect"}
image{file = "gfx/workers/buil_small.png", shape = "worker", w = 24, h = 32, label = "Builder"}
image{file = "gfx/workers/gard_small.png", shape = "worker", w = 24, h = 32, label = "Gardener"}
image{file = "gfx/workers/scul_small.png", shape = "worker", w = 24, h = 32, label = "Sculptor"}
image{file = "levels/gfx/domain_1_1.jpg", shape = "tile", w = 512, h = 384, label = ""}
image{file = "levels/gfx/domain_1_2.jpg", shape = "tile", w = 512, h = 384, label = ""}
image{file = "levels/gfx/domain_1_3.jpg", shape = "tile", w = 512, h = 384, label = ""}
image{file = "levels/gfx/domain_2_1.jpg", shape = "tile", w = 512, h = 384, label = ""}
image{file = "levels/gfx/domain_2_2.jpg", shape = "tile", w = 512, h = 384, label = ""}
image{file = "levels/gfx/domain_2_3.jpg", shape = "tile", w = 512, h = 384, label = ""}
image{file = "levels/gfx/domain_3_1.jpg", shape = "tile", w = 512, h = 384, label = ""}
image{file = "levels/gfx/domain_3_2.jpg", shape = "tile", w = 512, h = 384, label = ""}
image{file = "levels/gfx/domain_3_3.jpg", shape = "tile", w = 512, h = 384, label = ""}
image{file = "levels/gfx/domain_4_1.jpg", shape = "tile", w = 512, h = 384, label = ""}
image{file = "levels/gfx/domain_4_2.jpg", shape = "tile", w = 512, h = 384, label = ""}
image{file = "levels/gfx/domain_4_3.jpg", shape = "tile", w = 512, h = 384, label = ""}
image{file = "levels/gfx/estate_1_1.jpg", shape = "tile", w = 512, h = 384, label = ""}
image{file = "levels/gfx/estate_1_2.jpg", shape = "tile", w = 512, h = 384, label = ""}
image{file = "levels/gfx/estate_2_1.jpg", shape = "tile", w = 512, h = 384, label = ""}
image{file = "levels/gfx/estate_2_2.jpg", shape = "tile", w = 512, h = 384, label = ""}
image{file = "levels/gfx/estate_3_1.jpg", shape = "tile", w = 512, h = 384, label = ""}
image{file = "levels/gfx/estate_3_2.jpg", shape = "tile", w = 512, h = 384, label = ""}
image{file = "levels/gfx/estate_4_1.jpg", shape = "tile", w = 512, h = 384, label = ""}
image{file = "levels/gfx/estate_4_2.jpg", shape = "tile", w = 512, h = 384, label = ""}
image{file = "levels/gfx/grounds_1_1.jpg", shape = "tile", w = 512, h = 384, label = ""}
image{file = "levels/gfx/grounds_1_2.jpg", shape = "tile", w = 512, h = 384, label = ""}
image{file = "levels/gfx/grounds_2_1.jpg", shape = "tile", w = 512, h = 384, label = ""}
image{file = "levels/gfx/grounds_2_2.jpg", shape = "tile", w = 512, h = 384, label = ""}
image{file = "levels/gfx/grounds_3_1.jpg", shape = "tile", w = 512, h = 384, label = ""}
image{file = "levels/gfx/grounds_3_2.jpg", shape = "tile", w = 512, h = 384, label = ""}
