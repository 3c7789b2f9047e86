#!/usr/bin/env python3
"""Writes the game's data files from the tables below.

Output, below the asset folder given (default: the repository's assets/):
  thequorvane.xml, structures.xml, story.xml, story/*.xml,
  levels/level1.map .. levels/level35.map;
the English texts of every label the data names, as the game-data block of
the string-table recipe tools/art/strings.lua (or --strings);
tools/gamedata/files.txt (or --files): every picture, animation, sound and
font file the data names, with the sizes that matter and the art area that
makes it; and tools/art/gamedata.lua (or --recipe): the art recipe for the
files no other area makes.

Every level row carries a plan (what to build, the workers to send, what to
buy); the script checks the plan's money and time against the level's and
prints both. It also checks that each level's data agrees with its screens:
the objectives a win needs are the ones the objectives panel lists, what it
needs built has a button on the build panel, and the features its brief
names are there to be met. With --check it only checks,
writes nothing and fails when a check does not hold; the build runs it so.
Standard library only; the same tables give the same bytes.
"""

import argparse
import contextlib
import functools
import io
import math
import os
import re
import sys
from xml.sax.saxutils import quoteattr

FILEINFO = {"type": "SIM", "version": "0.1", "game": "TheQuorvane"}

# Background tiles are pictures of this size; a level's map is as large as
# its tiles together.
TILE_WIDTH, TILE_HEIGHT = 512, 384
# The map's ground cells (pixels).
CELL_WIDTH, CELL_HEIGHT = 36, 29
# The row of the obstacles: their pictures end above the side panel, which
# covers the screen from 480 down.
OBSTACLE_Y = 460
# The engine turns and shears a footprint of cells by these before it lays
# it on the map: its front edge runs from the entity's position to the
# right and a little down, its back edge lies above, shifted right.
FOOTPRINT_ANGLE = -0.1186823770403862
FOOTPRINT_SHEAR = 0.22719441
# How far a building's picture rises over the back edge of its footprint.
PICTURE_RISE = 48
# The engine widens a site's footprint beyond its cells by a margin of 6
# towards the back and 3 to each side, and reaches 15 further back for the
# building's own back: the footprint it places and hits with.
SITE_BACK_MARGIN, SITE_SIDE_MARGIN = 6 + 15, 3
# Supports and processing buildings stand in the panels, not on the map:
# their pictures are the panels' size.
PANEL_PICTURE = (96, 96)
# The part of the map the player sees first: the 800 x 600 view below the
# budget bar (which covers it down to 70) and above the side panel (from
# 480 down). What stands there is seen without scrolling.
FIRST_VIEW = (0, 70, 800, 480)
# The rows of the first view where ruins and fruit trees stand, clear of the
# obstacles' row and of the chateau's site.
RUIN_ROW = (120, 330, 160)
FRUIT_ROW = (440, 420, 90)
# Where the chateau's outline waits for it: in the first view, its plot and
# its mini display below the band of ground under the budget bar, above the
# obstacles and the tutorials' panels and clear of the paths.
CHATEAU_PLACE = (200, 255)
# The number of the fruit tree that the fruit tip points at.
FRUIT_TIP_TREE = 98
# How soon a hazard or a letter that a level promises arrives: its first
# chance comes this many seconds into the level, and it is sure to come.
PROMISED_DELAY = 20


# --------------------------------------------------------------------------
# A small XML writer: attributes in the order given, two-space indentation.

class Element:
    def __init__(self, name, attributes=None, children=None):
        self.name = name
        self.attributes = list((attributes or {}).items())
        self.children = children or []

    def add(self, name, attributes=None, children=None):
        child = Element(name, attributes, children)
        self.children.append(child)
        return child

    def write(self, out, depth=0):
        pad = "  " * depth
        attrs = "".join(" %s=%s" % (k, quoteattr(str(v))) for k, v in self.attributes)
        if not self.children:
            out.append("%s<%s%s/>\n" % (pad, self.name, attrs))
            return
        out.append("%s<%s%s>\n" % (pad, self.name, attrs))
        for child in self.children:
            child.write(out, depth + 1)
        out.append("%s</%s>\n" % (pad, self.name))


def document(root):
    out = ['<?xml version="1.0" encoding="utf-8"?>\n']
    root.write(out)
    return "".join(out)


def new_root():
    root = Element("root")
    root.add("fileinfo", FILEINFO)
    return root


# --------------------------------------------------------------------------
# Texts: every label the data names, with its English text.

STRINGS = {}


def label(name, text):
    assert len(name) <= 60, name
    if name in STRINGS:
        assert STRINGS[name] == text, name
    STRINGS[name] = text
    return name


def info(element, key, singular, plural=None):
    attributes = {"description": label("IDS_%s" % key, singular)}
    if plural:
        attributes["plural"] = label("IDS_%s_PLURAL" % key, plural)
    element.add("info", attributes)


# --------------------------------------------------------------------------
# Files the data names: path -> (kind, size, area, recipe call). The art
# areas "shell" and "level" already make some of them; the recipe written
# here ("gamedata") makes the rest.

FILES = {}
# What the other art areas make that the data uses, by the name the data
# gives (without extension where the data leaves it off).
MADE_ELSEWHERE = {
    "debug/missinganm.anm": "shell",
    "ui/fonts/digits_plus.anm": "shell", "ui/fonts/digits_minus.anm": "shell", "ui/fonts/appeal.anm": "shell",
    "ui/fonts/score.anm": "shell", "ui/fonts/wide.anm": "shell",
    "levels/gfx/noble_neutral.png": "level", "levels/gfx/noble_unhappy.png": "level",
    "levels/gfx/flow_picture.png": "level",
    "gfx/steps/sparkle.anm": "level", "gfx/steps/dust.anm": "level",
}
for _w in ("buil", "arch", "scul", "gard"):
    MADE_ELSEWHERE["gfx/steps/work_%s.anm" % _w] = "level"
    MADE_ELSEWHERE["gfx/workers/%s_icon.png" % _w] = "level"
    MADE_ELSEWHERE["gfx/workers/%s_alert.png" % _w] = "level"
for _m in ("mt01", "mt02", "mt03", "mt04"):
    MADE_ELSEWHERE["gfx/materials/%s_icon.png" % _m] = "level"
    MADE_ELSEWHERE["gfx/materials/%s_alert.png" % _m] = "level"
for _t in range(1, 5):
    MADE_ELSEWHERE["ui/anims/fruit_tree%d.anm" % _t] = "shell"


def lua_text(text):
    return '"%s"' % text.replace("\\", "\\\\").replace('"', '\\"')


# The levels' own grounds: their tiles have a recipe of their own ("grounds"),
# made beside the others; PLACES holds each level's description of its
# place, which those tiles draw.
GENERATED_AREAS = ("gamedata", "grounds")
PLACES = {}


def register(path, kind, size, call, area=None):
    area = area or MADE_ELSEWHERE.get(path, "gamedata")
    FILES[path] = (kind, size, area, call if area in GENERATED_AREAS else None)


def image_file(base, w=64, h=64, shape="plain", text="", colour=None, extension=".png", draw=None, area=None):
    """draw: a recipe expression giving the function that draws the
    picture, instead of the shape and its label; area: the art area that
    makes it, when not the one the path says."""
    path = base + extension
    if draw:
        call = 'image{file = %s, w = %d, h = %d, draw = %s}' % (lua_text(path), w, h, draw)
    else:
        colour_field = ", colour = %s" % lua_text(colour) if colour else ""
        call = 'image{file = %s, shape = %s, w = %d, h = %d, label = %s%s}' % (lua_text(path), lua_text(shape), w,
                                                                              h, lua_text(text), colour_field)
    register(path, "image", "%dx%d" % (w, h), call, area)
    return base


def anim_file(base, frames=4, w=64, h=64, shape="structure", text="", corner=False, draw=None):
    """corner: every frame is registered at its top-left corner (else at its
    centre); draw: a recipe expression giving the function that draws the
    frames, instead of the shape and its label."""
    path = base + ".anm"
    registration = ", regx = 0, regy = 0" if corner else ""
    if draw:
        call = 'anim{file = %s, w = %d, h = %d, frames = %d%s, draw = %s}' % (lua_text(path), w, h, frames,
                                                                           registration, draw)
    else:
        call = 'anim{file = %s, shape = %s, w = %d, h = %d, frames = %d, label = %s%s}' % (
            lua_text(path), lua_text(shape), w, h, frames, lua_text(text), registration)
    register(path, "animation", "%d frames of %dx%d" % (frames, w, h), call)
    return base


def sound_file(base, kind="sound"):
    """Every sound and music comes from the art area "sounds", which gives
    each its own voice."""
    FILES[base + ".ogg"] = (kind, "", "sounds", None)
    return base


# --------------------------------------------------------------------------
# Workers and materials. Identifiers equal their type codes: the engine
# finds them by these codes.

WORKERS = [
    # id, singular, plural, wages in coins per month
    ("ARCH", "Architect", "Architects", 60),
    ("BUIL", "Builder", "Builders", 40),
    ("SCUL", "Sculptor", "Sculptors", 50),
    ("GARD", "Gardener", "Gardeners", 30),
]

WAGES = {worker[0]: worker[3] for worker in WORKERS}

MATERIALS = [
    # id, singular, plural, price per unit, units per purchase, units per large purchase, processed
    ("MT01", "Wood", "Wood", 20, 1, 20, False),
    ("MT02", "Stone", "Stone", 30, 1, 20, False),
    ("MT03", "Plants", "Plants", 15, 1, 20, False),
    ("MT04", "Marble", "Marble", 60, 1, 10, False),
    ("MT05", "Planks", "Planks", 35, 1, 20, True),
]
PACKS = {m[0]: (m[3], m[4], m[5]) for m in MATERIALS}


def pack_cost(material, units):
    """What the shop charges for one purchase: a purchase of more than one
    unit costs one unit less."""
    return PACKS[material][0] * (units if units <= 1 else units - 1)


def purchase_of(material, missing):
    """The cheapest packs that bring at least the missing units: large
    packs, then small ones for the rest unless one more large pack costs
    less. Returns the units bought and their price."""
    _, units, more = PACKS[material]
    large, rest = divmod(missing, more)
    small = math.ceil(rest / units)
    if small and pack_cost(material, more) < small * pack_cost(material, units):
        large, small = large + 1, 0
    return large * more + small * units, large * pack_cost(material, more) + small * pack_cost(material, units)
# What the art draws each material as (a key of the recipes' materials).
MATERIAL_KIND = {"MT01": "wood", "MT02": "stone", "MT03": "plants", "MT04": "marble", "MT05": "planks"}


# The pictures of a worker or material: its icon ("IMGP"), a small one
# ("IMGS") and its alert picture ("IMGA"), drawn by the recipe expression.
def worker_images(element, owner, path, draw):
    images = element.add("images")
    for image_id, suffix, w, h in (("IMGP", "icon", 40, 56), ("IMGS", "small", 24, 32), ("IMGA", "alert", 28, 40)):
        base = image_file("%s/%s_%s" % (path, owner, suffix), w, h, draw=draw)
        images.add("image", {"id": image_id, "img": base})


# --------------------------------------------------------------------------
# Definitions of the structures file.

# Structures: id, type name, key, singular, plural, appeal, points, size,
# month reward, initial cost, steps. A step: (duration in seconds, worker id,
# workers, [(material, amount)], coins).
STRUCTURES = [
    ("SCHA", "chateau", "CHATEAU", "Chateau", "Chateaux", 40, 400, (6, 5), 60, 0,
     [(40, "ARCH", 1, [("MT02", 10)], 0), (50, "BUIL", 2, [("MT01", 10)], 0), (40, "BUIL", 2, [("MT02", 5)], 0)]),
    ("SFOU", "fountain", "FOUNTAIN", "Fountain", "Fountains", 8, 60, (2, 2), 5, 80,
     [(20, "ARCH", 1, [], 0), (25, "BUIL", 1, [("MT02", 4)], 0)]),
    ("SGAZ", "gazebo", "GAZEBO", "Gazebo", "Gazebos", 10, 80, (2, 2), 8, 120,
     [(20, "ARCH", 1, [("MT01", 4)], 0), (25, "BUIL", 1, [("MT03", 2)], 0)]),
    ("SSTA", "stable", "STABLE", "Stable", "Stables", 12, 100, (3, 2), 10, 150,
     [(25, "ARCH", 1, [], 0), (35, "BUIL", 2, [("MT01", 8)], 0)]),
    ("SGUE", "guesthouse", "GUESTHOUSE", "Guest house", "Guest houses", 15, 120, (3, 3), 15, 200,
     [(25, "ARCH", 1, [], 0), (40, "BUIL", 2, [("MT01", 6), ("MT02", 6)], 0)]),
    ("SGAR", "garden", "GARDEN", "Garden", "Gardens", 5, 40, (2, 2), 3, 50,
     [(15, "GARD", 1, [], 0), (20, "GARD", 1, [("MT03", 2)], 0)]),
    ("SSER", "servantshouse", "SERVANTSHOUSE", "Servants' house", "Servants' houses", 10, 90, (3, 2), 10, 140,
     [(25, "ARCH", 1, [], 0), (30, "BUIL", 2, [("MT01", 6)], 0)]),
    ("SSWI", "southwing", "SOUTHWING", "South wing", "South wings", 25, 250, (4, 3), 30, 400,
     [(35, "ARCH", 2, [], 0), (45, "BUIL", 2, [("MT02", 8)], 0), (35, "SCUL", 1, [("MT04", 2)], 0)]),
    ("SNWI", "northwing", "NORTHWING", "North wing", "North wings", 25, 250, (4, 3), 30, 400,
     [(35, "ARCH", 2, [], 0), (45, "BUIL", 2, [("MT02", 8)], 0), (35, "SCUL", 1, [("MT04", 2)], 0)]),
    ("SART", "artgallery", "ARTGALLERY", "Art gallery", "Art galleries", 20, 200, (3, 3), 25, 300,
     [(30, "ARCH", 1, [], 0), (40, "BUIL", 2, [("MT05", 6)], 0), (30, "SCUL", 1, [("MT04", 2)], 0)]),
    ("SAUD", "auditorium", "AUDITORIUM", "Auditorium", "Auditoriums", 22, 220, (4, 3), 28, 350,
     [(30, "ARCH", 1, [], 0), (45, "BUIL", 2, [("MT05", 8)], 0)]),
    ("SOPE", "opera", "OPERA", "Opera house", "Opera houses", 30, 320, (4, 4), 35, 500,
     [(40, "ARCH", 2, [], 0), (50, "BUIL", 2, [("MT05", 8), ("MT02", 6)], 0), (35, "SCUL", 1, [("MT04", 3)], 0)]),
    ("SCHP", "chapel", "CHAPEL", "Chapel", "Chapels", 14, 130, (2, 3), 12, 180,
     [(25, "ARCH", 1, [], 0), (35, "BUIL", 2, [("MT02", 6)], 0)]),
    ("SMEN", "menagerie", "MENAGERIE", "Menagerie", "Menageries", 18, 180, (4, 3), 20, 260,
     [(30, "ARCH", 1, [], 0), (35, "BUIL", 1, [("MT05", 4)], 0), (25, "GARD", 1, [("MT03", 4)], 0)]),
    ("SBOT", "botanicgarden", "BOTANICGARDEN", "Botanic garden", "Botanic gardens", 16, 150, (3, 3), 12, 220,
     [(25, "GARD", 1, [("MT03", 4)], 0), (30, "GARD", 2, [("MT03", 4)], 0)]),
    ("SLAK", "lake", "LAKE", "Lake", "Lakes", 20, 160, (4, 4), 10, 250,
     [(35, "BUIL", 2, [], 0), (30, "GARD", 1, [("MT03", 4)], 0)]),
    ("SOR1", "ornament01", "ORNAMENT01", "Hero statue", "Hero statues", 6, 30, (1, 1), 0, 90,
     [(20, "SCUL", 1, [("MT04", 1)], 0)]),
    ("SOR2", "ornament02", "ORNAMENT02", "Mythic statue", "Mythic statues", 6, 30, (1, 1), 0, 90,
     [(20, "SCUL", 1, [("MT04", 1)], 0)]),
    ("SOR3", "ornament03", "ORNAMENT03", "Statue", "Statues", 4, 20, (1, 1), 0, 60,
     [(15, "SCUL", 1, [("MT02", 1)], 0)]),
    ("SOR4", "ornament04", "ORNAMENT04", "Topiary tree", "Topiary trees", 3, 15, (1, 1), 0, 40,
     [(12, "GARD", 1, [], 0)]),
    ("SOR5", "ornament05", "ORNAMENT05", "Vase", "Vases", 3, 15, (1, 1), 0, 30, []),
    ("SDM1", "demolish01", "DEMOLISH01", "Ruined shed", "Ruined sheds", 0, 10, (2, 2), 0, 0,
     [(10, "BUIL", 1, [], 0)]),
    ("SDM2", "demolish02", "DEMOLISH02", "Old barn", "Old barns", 0, 10, (3, 2), 0, 0,
     [(10, "BUIL", 1, [], 0)]),
    ("SDM3", "demolish03", "DEMOLISH03", "Crumbling wall", "Crumbling walls", 0, 10, (3, 1), 0, 0,
     [(10, "BUIL", 1, [], 0)]),
    ("SDM4", "demolish04", "DEMOLISH04", "Collapsed tower", "Collapsed towers", 0, 10, (2, 2), 0, 0,
     [(10, "BUIL", 1, [], 0)]),
    ("SDM5", "demolish05", "DEMOLISH05", "Dry well", "Dry wells", 0, 10, (1, 1), 0, 0,
     [(10, "BUIL", 1, [], 0)]),
    ("SDM6", "demolish06", "DEMOLISH06", "Burnt cottage", "Burnt cottages", 0, 10, (2, 2), 0, 0,
     [(10, "BUIL", 1, [], 0)]),
]
STRUCTURE = {s[0]: s for s in STRUCTURES}
STRUCTURE_BY_TYPE = {s[1]: s for s in STRUCTURES}
# The vase is bought whole: one short step without workers.
VASE_STEP = (5, None, 0, [], 0)

# The order the level enables its lodgings in is the order of their panels
# on the support panel, left to right; the tutorials point at the
# gardeners' panel first, then the architects', then the builders'. Other
# supports keep their order after the lodgings.
PANEL_ORDER = ("gardenerroom", "planningroom", "campsettlement", "sculptorstudio")


def panel_place(type_name):
    return PANEL_ORDER.index(type_name) if type_name in PANEL_ORDER else len(PANEL_ORDER)


# Supports: id, type name, key, singular, plural, size, month reward,
# initial cost, the worker each level lodges, levels: (duration, coins,
# workers lodged, [(material, amount)]).
SUPPORTS = [
    ("PCMP", "campsettlement", "CAMPSETTLEMENT", "Camp settlement", "Camp settlements", (3, 3), 0, 0, "BUIL",
     [(30, 0, 2, []), (40, 150, 2, [("MT01", 4)]), (50, 250, 2, [("MT01", 6)])]),
    ("PWAR", "warehouse", "WAREHOUSE", "Warehouse", "Warehouses", (3, 2), 0, 100, None,
     [(30, 100, 0, [("MT01", 4)]), (40, 200, 0, [("MT01", 6)])]),
    ("PPLA", "planningroom", "PLANNINGROOM", "Planning room", "Planning rooms", (2, 2), 0, 80, "ARCH",
     [(25, 80, 1, []), (35, 160, 1, [("MT01", 3)]), (45, 240, 1, [("MT01", 5)])]),
    ("PSCU", "sculptorstudio", "SCULPTORSTUDIO", "Sculptor studio", "Sculptor studios", (2, 2), 0, 90, "SCUL",
     [(25, 90, 1, []), (35, 180, 1, [("MT02", 3)])]),
    ("PGAR", "gardenerroom", "GARDENERROOM", "Gardener room", "Gardener rooms", (2, 2), 0, 60, "GARD",
     [(20, 60, 1, []), (30, 120, 1, [("MT03", 3)]), (40, 200, 1, [("MT03", 5)])]),
    ("PINF", "infirmary", "INFIRMARY", "Infirmary", "Infirmaries", (2, 2), 0, 120, None,
     [(30, 120, 0, [("MT01", 4)])]),
    ("PSEC", "security", "SECURITY", "Security lodge", "Security lodges", (2, 2), 0, 120, None,
     [(30, 120, 0, [("MT02", 4)])]),
]
SUPPORT = {s[0]: s for s in SUPPORTS}
SUPPORT_BY_TYPE = {s[1]: s for s in SUPPORTS}

PROCESSINGS = [
    ("PWOD", "woodprocessing", "WOODPROCESSING", "Sawmill", "Sawmills", (3, 2), 0, 200, 2, 1,
     [(30, "BUIL", 1, [("MT01", 4)], 0), (30, "BUIL", 1, [("MT02", 2)], 0)]),
]

OBSTACLES = [
    ("OTR1", "tree1", "TREE1", "Oak tree", "Oak trees", (1, 1), 20, (15, "BUIL", 1, [], 0)),
    ("OTR2", "tree2", "TREE2", "Pine tree", "Pine trees", (1, 1), 20, (15, "BUIL", 1, [], 0)),
    ("OHL1", "hill1", "HILL1", "Mound", "Mounds", (2, 2), 40, (25, "BUIL", 2, [], 0)),
    ("OHL2", "hill2", "HILL2", "Hill", "Hills", (3, 2), 60, (35, "BUIL", 2, [], 0)),
    ("OFR1", "forest1", "FOREST1", "Thicket", "Thickets", (3, 3), 80, (40, "BUIL", 2, [], 0)),
]
OBSTACLE_BY_TYPE = {o[1]: o for o in OBSTACLES}

FRUITTREES = [
    ("FRT1", "fruittree1", "FRUITTREE1", "Apple tree", "Apple trees", (1, 1), 0, (20, "GARD", 1, [], 0)),
    ("FRT2", "fruittree2", "FRUITTREE2", "Pear tree", "Pear trees", (1, 1), 0, (20, "GARD", 1, [], 0)),
    ("FRT3", "fruittree3", "FRUITTREE3", "Cherry tree", "Cherry trees", (1, 1), 0, (20, "GARD", 1, [], 0)),
    ("FRT4", "fruittree4", "FRUITTREE4", "Plum tree", "Plum trees", (1, 1), 0, (20, "GARD", 1, [], 0)),
]
FRUITTREE_BY_TYPE = {f[1]: f for f in FRUITTREES}
# The size of the fruit trees' pictures, which the shell's art makes for
# the fruit game too.
FRUIT_TREE_PICTURE = (96, 96)

# The step sounds; ids shared with the game's audio block.
STEP_SOUND = {"ARCH": "STPS", "BUIL": "STPS", "SCUL": "STPS", "GARD": "STPS", None: "STPD"}
# What a step sounds like while it is worked on (its sound file, looped as
# long as the work goes on): the tool of the trade that does it. Supports
# are built whoever they lodge; obstacles are cleared with their own tools.
WORK_SOUND = {"ARCH": "work_plan", "BUIL": "work_hammer", "SCUL": "work_chisel", "GARD": "work_dig",
              None: "work_hammer"}
CLEARING_SOUND = {"tree1": "work_chop", "tree2": "work_chop", "forest1": "work_chop", "hill1": "work_dig",
                  "hill2": "work_dig"}


def add_costs(element, resources):
    if not resources:
        return
    group = element.add("resources")
    for code, amount in resources:
        group.add("resource", {"type": code, "amount": amount})


def add_step(steps, key, index, step, path, name, support=False, anim=None, picture=None, work=None, draw=None):
    """draw: the recipe expression (of tools/art/sites.lua) that gives the
    function drawing the step's frames, instead of the shape."""
    duration, worker, workers, materials, coins = step[:5]
    attributes = {"duration": duration}
    if support:
        attributes["coins"] = coins
        attributes["workers"] = workers
    element = steps.add("step", attributes)
    info(element, "%s_STEP%d" % (key, index + 1), "Step %d" % (index + 1))
    resources = []
    if worker and not support:
        resources.append((worker, workers))
    resources += materials
    if support and coins:
        resources.append(("COIN", coins))
    add_costs(element, resources)
    if anim is None:
        # The screens draw a site's picture from its top-left corner: the
        # level view places that corner by the definition's registration
        # point, the processing panel at its own corner.
        anim = anim_file("%s/%s_step%d" % (path, name, index + 1), 4, picture[0], picture[1], corner=True, draw=draw)
    element.add("anim", {"id": "ST%02d" % (index + 1), "anim": anim})
    work = work or WORK_SOUND[None if support else worker]
    element.add("sound", {"id": STEP_SOUND[worker], "name": sound_file("audio/sounds/%s" % work)})


def footprint(size, picture=None):
    """The definition's size in cells and its registration point: where, in
    its picture, the entity's position (the footprint's front-left corner)
    lies. The picture (footprint_picture's unless given) stands centred
    across the footprint, its bottom on the lowest (front-right) corner."""
    sx, sy = size
    right, front, _ = footprint_extent(size)
    width, height = picture or footprint_picture(size)
    return {"sizex": sx, "sizey": sy, "regx": (width - right) // 2, "regy": height - front}


def footprint_extent(size):
    """How far the footprint reaches from the entity's position, in whole
    pixels: to the right, to the front (down) and to the back (up)."""
    sx, sy = size
    across, depth = sx * CELL_WIDTH, sy * CELL_HEIGHT
    cos, sin = math.cos(FOOTPRINT_ANGLE), math.sin(FOOTPRINT_ANGLE)
    right = across * cos + depth * (FOOTPRINT_SHEAR * cos - sin)
    front = -across * sin
    back = depth * (cos + FOOTPRINT_SHEAR * sin)
    return math.ceil(right), math.ceil(front), math.ceil(back)


def footprint_corners(size, picture):
    """The footprint's corners in its picture, front-left, front-right,
    back-right, back-left, as x, y pairs."""
    sx, sy = size
    across, depth = sx * CELL_WIDTH, sy * CELL_HEIGHT
    cos, sin = math.cos(FOOTPRINT_ANGLE), math.sin(FOOTPRINT_ANGLE)
    place = footprint(size, picture)
    x, y = place["regx"], place["regy"]
    ax, ay = across * cos, -across * sin
    dx, dy = depth * (FOOTPRINT_SHEAR * cos - sin), -depth * (cos + FOOTPRINT_SHEAR * sin)
    return [x, y, x + ax, y + ay, x + ax + dx, y + ay + dy, x + dx, y + dy]


def site_draw(name, index, count, size):
    """The recipe expression drawing step index of count of a site on the
    map: the site gets its footprint's corners in its picture."""
    corners = ", ".join("%g" % round(v, 1) for v in footprint_corners(size, footprint_picture(size)))
    return 'site(%s, %d, %d, {%s})' % (lua_text(name), index + 1, count, corners)


def lodging_draw(name, index):
    """The recipe expression drawing a support or processing building at
    the level its step index brings it to, in its panel."""
    return 'lodging(%s, %d)' % (lua_text(name), index + 1)


def footprint_picture(size):
    """The size of a site's picture: as wide as its footprint and as tall as
    its depth and PICTURE_RISE, so the building covers the ground it blocks."""
    right, front, back = footprint_extent(size)
    return right, PICTURE_RISE + back + front


def structures_file():
    root = Element("root")
    supports = root.add("supports")
    for sid, type_name, key, one, many, size, reward, cost, lodged, levels in SUPPORTS:
        element = supports.add("support", dict({"id": sid, "type": type_name}, **footprint(size, PANEL_PICTURE)))
        info(element, key, one, many)
        element.add("month_reward", {"coins": reward})
        element.add("initial_cost", {"coins": cost})
        steps = element.add("steps")
        for index, (duration, coins, workers, materials) in enumerate(levels):
            add_step(steps, key, index, (duration, lodged, workers, materials, coins), "gfx/supports", type_name,
                     support=True, picture=PANEL_PICTURE, draw=lodging_draw(type_name, index))
    processings = root.add("processings")
    for pid, type_name, key, one, many, size, reward, cost, src, dst, steps_table in PROCESSINGS:
        attributes = dict({"id": pid, "type": type_name}, **footprint(size, PANEL_PICTURE))
        attributes.update({"src_amount": src, "dst_amount": dst})
        element = processings.add("processing", attributes)
        info(element, key, one, many)
        element.add("month_reward", {"coins": reward})
        element.add("initial_cost", {"coins": cost})
        steps = element.add("steps")
        for index, step in enumerate(steps_table):
            add_step(steps, key, index, step, "gfx/processings", type_name, picture=PANEL_PICTURE,
                     draw=lodging_draw(type_name, index))
    structures = root.add("structures")
    for sid, type_name, key, one, many, appeal, points, size, reward, cost, steps_table in STRUCTURES:
        attributes = {"id": sid, "type": type_name, "appeal": appeal, "points": points}
        attributes.update(footprint(size))
        element = structures.add("structure", attributes)
        info(element, key, one, many)
        element.add("month_reward", {"coins": reward})
        element.add("initial_cost", {"coins": cost})
        add_costs(element.add("damage", {"duration": 10}), [("BUIL", 1)])
        demolish = element.add("demolish", {"duration": 15})
        add_costs(demolish, [("BUIL", 1)])
        steps = element.add("steps")
        table = steps_table or [VASE_STEP]
        for index, step in enumerate(table):
            add_step(steps, key, index, step, "gfx/structures", type_name, picture=footprint_picture(size),
                     draw=site_draw(type_name, index, len(table), size))
    for group_name, item_name, table in (("obstacles", "obstacle", OBSTACLES), ("fruittrees", "fruittree", FRUITTREES)):
        group = root.add(group_name)
        for index, (oid, type_name, key, one, many, size, cost, step) in enumerate(table):
            picture = FRUIT_TREE_PICTURE if item_name == "fruittree" else None
            element = group.add(item_name, dict({"id": oid, "type": type_name}, **footprint(size, picture)))
            info(element, key, one, many)
            element.add("initial_cost", {"coins": cost})
            # Fruit trees show the trees the shell's art makes.
            anim = anim_file("ui/anims/fruit_tree%d" % (index + 1)) if item_name == "fruittree" else None
            add_step(element.add("steps"), key, 0, step, "gfx/%s" % group_name, type_name, anim=anim,
                     picture=picture or footprint_picture(size), work=CLEARING_SOUND.get(type_name),
                     draw=None if anim else site_draw(type_name, 0, 1, size))
    return document(root)


# --------------------------------------------------------------------------
# The main file: medals, workers, materials, audio, fonts, tuning values.

MUSICS = ["LVLM", "LVLB", "WIN1", "LSE1", "INT1"]
SOUNDS = ["WASB", "APPY", "APPN", "LVLC", "RSCS", "EVTA", "EVTC", "EVTD", "WOVR", "WASG", "STPD", "STPS", "BACM",
          "RNIN", "RNMD", "RNEN", "SKKW", "SKKR", "SKKH", "DGP1", "PLIN", "PLND", "PLEN", "OBJO", "WPCS", "WPCW",
          "WPCR", "BURL", "BURS", "BURP", "BCOI", "LVLU", "MTRP", "TFMS", "TFMR", "TFMC", "OPTP"]
FONTS = ["FNTP", "FNTN", "FNTS", "FNTA", "FNTD"]
FONT_FILE = {"FNTP": "ui/fonts/digits_plus", "FNTN": "ui/fonts/digits_minus", "FNTS": "ui/fonts/score",
             "FNTA": "ui/fonts/appeal", "FNTD": "ui/fonts/wide"}
# Musics whose files the other art areas make under other names.
MUSIC_FILE = {"LVLB": "audio/sounds/lvlb", "INT1": "audio/musics/music_intro"}
# The sound and music ids every level shares besides the game's and its own.
COMMON_AUDIO = 5
MAX_AUDIO_IDS = 90

# Medals: the rules read the parameters of 0-2 (seals), 3-5 (structures
# built), 6-8 (ornaments built), 9-11 (money), 12-14 (career score) and 22
# (burglars punched). The others have no parameter: 15 comes with the
# chateau, 16-21 with the estate map reached after levels 6, 12, 18, 24, 30
# and 34, 23 with the last level won and 24 with the game completed; each
# text names what earns its medal.
MEDALS = [
    # key, text ("*" stands for the parameter), parameter
    ("SEALS1", "* royal seals", 5), ("SEALS2", "* royal seals", 15), ("SEALS3", "* royal seals", 30),
    ("BUILT1", "* buildings", 25), ("BUILT2", "* buildings", 100), ("BUILT3", "* buildings", 250),
    ("ORNAMENTS1", "* ornaments", 10), ("ORNAMENTS2", "* ornaments", 40), ("ORNAMENTS3", "* ornaments", 100),
    ("MONEY1", "* coins", 10000), ("MONEY2", "* coins", 50000), ("MONEY3", "* coins", 150000),
    ("SCORE1", "Career score of *", 50000), ("SCORE2", "Career score of *", 200000),
    ("SCORE3", "Career score of *", 500000),
    ("CHATEAU", "Raise the chateau", None),
    ("LEVEL06", "Finish level 6", None), ("LEVEL12", "Finish level 12", None), ("LEVEL18", "Finish level 18", None),
    ("LEVEL24", "Finish level 24", None), ("LEVEL30", "Finish level 30", None), ("LEVEL34", "Finish level 34", None),
    ("BURGLARS", "Punch * burglars", 10), ("FINALE", "Finish the estate", None),
    ("COMPLETED", "Complete the game", None),
]


def main_file():
    root = new_root()
    medals = root.add("medals")
    for key, text, parameter in MEDALS:
        attributes = {"description": label("IDS_MEDAL_%s" % key, text)}
        if parameter is not None:
            attributes["parameter"] = parameter
        medals.add("medal", attributes)
    workers = root.add("workers")
    for wid, one, many, cost in WORKERS:
        element = workers.add("worker", {"id": wid, "type": wid})
        info(element, "WORKER_%s" % wid, one, many)
        element.add("cost", {"type": "COIN", "amount": cost})
        worker_images(element, wid.lower(), "gfx/workers", 'worker_picture(%s)' % lua_text(wid.lower()))
        # Work going on (a worker of the type at work), sparkles when a step
        # is done, dust while building.
        anims = element.add("anims")
        for anim_id, name in (("AWRK", "work_" + wid.lower()), ("ATLL", "sparkle"), ("ADST", "dust")):
            anims.add("anim", {"id": anim_id, "anim": anim_file("gfx/steps/%s" % name)})
    materials = root.add("materials")
    for mid, one, many, price, units, more, processed in MATERIALS:
        element = materials.add("material", {"id": mid, "type": mid, "processed": "yes" if processed else "no",
                                             "units_to_buy": units, "more_units_to_buy": more})
        info(element, "MATERIAL_%s" % mid, one, many)
        element.add("cost", {"type": "COIN", "amount": price})
        worker_images(element, mid.lower(), "gfx/materials", 'material_picture(%s)' % lua_text(MATERIAL_KIND[mid]))
    audio = root.add("audio")
    musics = audio.add("musics")
    for music in MUSICS:
        musics.add("music", {"id": music, "name": sound_file(MUSIC_FILE.get(music, "audio/musics/%s" % music.lower()),
                                                              "music")})
    sounds = audio.add("sounds")
    for sound in SOUNDS:
        sounds.add("sound", {"id": sound, "name": sound_file("audio/sounds/%s" % sound.lower())})
    fonts = root.add("fonts")
    for font in FONTS:
        fonts.add("font", {"id": font, "name": anim_file(FONT_FILE[font], 23)})
    root.add("score", {"time_multiplier": 10, "appeal_multiplier": 20})
    root.add("rain", {"productivity_reduction": 30, "umbrella_cost": 20})
    root.add("plague", {"productivity_reduction": 50, "doctor_cost": 60, "recover_duration": 30})
    root.add("skunk", {"productivity_reduction": 40})
    root.add("fruitminigame", {"minigame_duration": 20, "fruit_speed": 150, "fruit_time_between_falls": 0.6,
                               "bonus_duration": 30, "productivity_extra": 50, "tree_time_to_recover": 90})
    root.add("demolish", {"material_percentage": 50})
    root.add("scroll", {"cursor_force": 2.0, "cursor_force_attenuation_over_time": 0.85, "cursor_friction": 0.9,
                        "cursor_mass": 1.0, "cursor_max_force": 40.0, "cursor_max_acceleration": 60.0,
                        "cursor_max_velocity": 900.0})
    return document(root)


# --------------------------------------------------------------------------
# The story. Every level opens with a talk between the steward and a noble
# (the first after a narrated opening) and closes with a narrated look at the
# growing chateau; one more piece, after the last level's, holds the closing
# sequence. The pictures (the 800 x 300 band and the 200 x 280 characters,
# standing on the band's bottom edge) come from the art area "between".

BAND = "story/bands/"
PEOPLE = "story/characters/"
BAND_PICTURES = {"room": (800, 300), "window_light": (160, 120), "sky": (800, 300), "clouds": (800, 60),
                 "hills": (800, 140), "oldestate": (800, 200), "estate": (800, 300), "birds": (800, 80)}
CHARACTERS = {"steward": ("calm", "glad"), "noble": ("calm", "glad"), "queen": ("calm",)}
CHARACTER_WIDTH, CHARACTER_HEIGHT = 200, 280
for _name in BAND_PICTURES:
    MADE_ELSEWHERE[BAND + _name + ".png"] = "between"
for _who, _moods in CHARACTERS.items():
    for _mood in _moods:
        MADE_ELSEWHERE["%s%s_%s.png" % (PEOPLE, _who, _mood)] = "between"

STORY_MUSIC = "INT1"
STORY_CUE = "BACM"

# Narrated scenes: their backgrounds (layers of the band: picture, x, y,
# velocity x) and their vignettes (background, label, text). A background
# without layers leaves the text alone in the band.
OPEN_SKY = [("sky", 0, 0, 0), ("clouds", 0, 20, 12), ("hills", 0, 160, 0)]
OLD_ESTATE = [("sky", 0, 0, 0), ("clouds", 0, 20, 12), ("oldestate", 0, 100, 0)]
ESTATE = [("sky", 0, 0, 0), ("estate", 0, 0, 0), ("birds", 0, 30, -25)]
NARRATED = {
    "intro": ({"BG1": OLD_ESTATE, "BG2": ESTATE}, [
        ("BG1", "IDS_STORY_INTRO_1", "An old estate waits on the hill."),
        ("BG1", "IDS_STORY_INTRO_2", "Its new steward arrives with a handful of gardeners."),
        ("BG2", "IDS_STORY_INTRO_3", "Make it the pride of the land again."),
    ]),
    "ending": ({"BG1": ESTATE, "BG2": OPEN_SKY, "BG3": []}, [
        ("BG1", "IDS_STORY_ENDING_1", "The estate stands complete."),
        ("BG2", "IDS_STORY_ENDING_2", "Visitors come from every corner of the land."),
        ("BG3", "IDS_STORY_ENDING_3", "And the steward, at last, could rest."),
    ]),
}
# A level's talk: who stands on the right, then the lines (who talks, the
# steward's mood, the mood on the right, the text).
TALKS = {
    1: ("noble", [("right", "calm", "calm", "Welcome to the estate, steward."),
                  ("left", "glad", "calm", "I shall make it the pride of the land."),
                  ("right", "calm", "calm", "We shall see. The nobles are watching.")]),
    35: ("queen", [("right", "calm", "calm", "So this is the steward the whole court speaks of."),
                   ("left", "glad", "calm", "Your Majesty. The chateau is nearly complete."),
                   ("right", "calm", "calm", "Then finish it. I shall be watching.")]),
}
# Every other level's talk names what the level asks and the trouble it
# brings first (talk_lines).
# What the steward answers to the first trouble a level brings.
TROUBLE_REPLY = (
    ("ruins", "First the old ruins must come down."),
    ("fruit", "The orchard's fruit will speed the workers."),
    ("burglar", "I shall keep an eye on the warehouse."),
    ("plague", "I shall keep the workers in good health."),
    ("skunk", "A skunk or two will not stop us."),
    ("damage", "And I shall mend whatever wears out."),
    ("rain", "Rain or shine, it shall be done."),
)
# The closing sequence: the piece after the last level's, played as its
# before-level list.
CLOSING_PIECE = ["ending"]


def structure_phrase(type_name, count):
    """"a fountain", "2 gardens", "the chateau"."""
    singular, plural = STRUCTURE_BY_TYPE[type_name][3].lower(), STRUCTURE_BY_TYPE[type_name][4].lower()
    if count > 1:
        return "%d %s" % (count, plural)
    if type_name in ("chateau", "southwing", "northwing"):
        return "the " + singular
    return ("an " if singular[0] in "aeiou" else "a ") + singular


def listing(parts):
    return parts[0] if len(parts) == 1 else ", ".join(parts[:-1]) + " and " + parts[-1]


def wanted(level):
    """What the level asks the player to build or upgrade, as a phrase."""
    parts = [structure_phrase(type_name, count) for type_name, count in level["sites"].items()]
    parts += ["a bigger %s" % SUPPORT_BY_TYPE[type_name][3].lower() for type_name in level["upgrade"]]
    return listing(parts)


def troubles(number):
    """What the level brings that the one before it did not, in the order of
    TROUBLE_REPLY."""
    level = LEVELS[number - 1]
    before = LEVELS[number - 2] if number > 1 else None

    def has(level, trouble):
        if level is None:
            return False
        if trouble == "ruins":
            return bool(level["ruins"])
        if trouble == "fruit":
            return level["fruit"] > 0
        return trouble in level["hazards"]
    return [trouble for trouble, _ in TROUBLE_REPLY if has(level, trouble) and not has(before, trouble)]


def talk_lines(number):
    if number in TALKS:
        return TALKS[number]
    new = troubles(number)
    reply = dict(TROUBLE_REPLY)[new[0]] if new else "Then the court shall have it, my lord."
    return ("noble", [("right", "calm", "calm", "Steward, the court asks for %s." % wanted(LEVELS[number - 1])),
                      ("left", "glad", "calm", reply),
                      ("right", "calm", "glad", "Good. Do not keep the nobles waiting.")])


def story_audio(scene):
    scene.add("musics").add("music", {"id": STORY_MUSIC, "name": sound_file(MUSIC_FILE[STORY_MUSIC], "music")})
    scene.add("sounds").add("sound", {"id": STORY_CUE, "name": sound_file("audio/sounds/%s" % STORY_CUE.lower())})


def story_vignette(parent, index, attributes):
    vignette = parent.add("vignette", dict({"music": STORY_MUSIC}, **attributes))
    if index == 0:
        vignette.add("sounds").add("sound", {"id": STORY_CUE, "loop": "no"})


def story_background(parent, code, layers):
    background = parent.add("background", {"id": code})
    for picture, x, y, velocity in layers:
        w, h = BAND_PICTURES[picture]
        attributes = {"img": image_file(BAND + picture, w, h) + ".png"}
        attributes.update({key: value for key, value in (("posx", x), ("posy", y), ("velx", velocity)) if value})
        background.add("layer", attributes)


# After each level a narrated look at what it added to the estate
# (after_scene).
AFTER_PREFIX = "after"


def after_scene(number):
    return ({"BG1": ESTATE}, [
        ("BG1", "IDS_STORY_AFTER%.2d_1" % number, "The estate gains %s." % wanted(LEVELS[number - 1])),
        ("BG1", "IDS_STORY_AFTER_2", "Word of the steward's work travels to the court."),
    ])


def narrated_scene(name):
    if name.startswith(AFTER_PREFIX):
        backgrounds, vignettes = after_scene(int(name[len(AFTER_PREFIX):]))
    else:
        backgrounds, vignettes = NARRATED[name]
    root = new_root()
    nps = root.add("nps")
    group = nps.add("backgrounds")
    for code in sorted(backgrounds):
        story_background(group, code, backgrounds[code])
    story_audio(nps)
    lines = nps.add("vignettes")
    for index, (code, key, text) in enumerate(vignettes):
        story_vignette(lines, index, {"background": code, "text": label(key, text)})
    return document(root)


def dialogue_scene(name):
    number = int(name[len("level"):])
    other, talk = talk_lines(number)
    root = new_root()
    dlg = root.add("dlg")
    story_background(dlg, "BG1", [("room", 0, 0, 0), ("window_light", 560, 40, 0)])
    story_audio(dlg)
    characters = dlg.add("characters")
    for who in ("steward", other):
        expressions = characters.add("character").add("expressions")
        for mood in CHARACTERS[who]:
            image = image_file("%s%s_%s" % (PEOPLE, who, mood), CHARACTER_WIDTH, CHARACTER_HEIGHT) + ".png"
            expressions.add("expression", {"id": expression_code(who, mood), "img": image,
                                           "regx": CHARACTER_WIDTH // 2, "regy": 0})
    lines = dlg.add("vignettes")
    for index, (side, left, right, text) in enumerate(talk):
        story_vignette(lines, index, {
            "left": expression_code("steward", left), "right": expression_code(other, right), "talk": side,
            "text": label("IDS_STORY_LEVEL%.2d_%d" % (number, index + 1), text)})
    return document(root)


def expression_code(who, mood):
    return (who[0] + mood[:3]).upper()


def story_files():
    files = {}
    root = new_root()
    story = root.add("story")
    pieces = [((["intro"] if number == 1 else []) + ["level%.2d" % number], ["%s%.2d" % (AFTER_PREFIX, number)])
              for number in range(1, len(LEVELS) + 1)]
    pieces.append((CLOSING_PIECE, []))
    for before, after in pieces:
        level = story.add("level")
        for play, names in (("before", before), ("after", after)):
            for name in names:
                kind = "nps" if name in NARRATED or name.startswith(AFTER_PREFIX) else "dlg"
                path = "story/%s.xml" % name
                level.add("storyelement", {"type": kind, "file": path, "play": play})
                files[path] = narrated_scene(name) if kind == "nps" else dialogue_scene(name)
    files["story.xml"] = document(root)
    return files


# --------------------------------------------------------------------------
# The levels.
#
# One row per level, harder as they go. Fields:
#   title        the level's name
#   month        seconds per month; noble: the nobles' contribution
#   ground       background set (BACKGROUNDS)
#   lodge        supports standing at the start: type -> level built
#   sites        structures to build for the objectives: type -> count
#   extra        further structures to build for the type group
#   group        the type group: (group name, number)
#   offer        further structure types the build panel offers
#   ruins        demolition targets standing at the start (to demolish)
#   obstacles    obstacles standing at the start: type -> count
#   fruit        fruit trees standing at the start
#   upgrade      support upgrades wanted: type -> level
#   raise        supports the plan builds or raises: type -> level
#   stock        materials at the start: id -> units
#   hazards      the hazards that may strike
#   events       the random letters that may arrive
#   numbers      fixed entity numbers the tutorials point at: type -> number
#   brief        the noble's opening words: the briefing and the estate
#                map's note on the level; a feature they name (FEATURES)
#                must be present and reachable in the level. They ask for
#                what the objectives count: the type group's buildings by
#                their number, and any other building, without a number,
#                as one that adds appeal
#   meets        the hazards and letters the player meets for sure, early
#                in the level: the ones its brief promises

# The look of each level's ground, level by level: "meadow" (long grass and
# wild flowers, a hedge at the top), "parkland" (mown lawn, clipped hedges,
# gravel walks), "orchard" (warm grass, fruit trees, fallen fruit),
# "woodland" (dark grass and moss, a wood at the top, earth tracks),
# "riverside" (bright grass, a river at the top with reeds, sandy paths),
# "heath" (dry grass, heather and stones, a dry-stone wall at the top).
GROUND_LOOKS = ["meadow", "meadow", "parkland", "parkland", "meadow",
                "orchard", "parkland", "woodland", "heath", "woodland",
                "heath", "parkland", "riverside", "meadow", "parkland",
                "heath", "orchard", "orchard", "meadow", "parkland",
                "heath", "riverside", "parkland", "meadow", "woodland",
                "parkland", "riverside", "parkland", "heath", "woodland",
                "parkland", "meadow", "woodland", "heath", "parkland"]

BACKGROUNDS = {
    # name: (columns, rows)
    "meadow": (3, 2),
    "grounds": (3, 2),
    "estate": (4, 2),
    "domain": (4, 3),
}

NONE = ()


def row(title, ground, lodge, sites, group, month=60, noble=0, extra=None, offer=NONE, ruins=NONE,
        obstacles=None, fruit=0, upgrade=None, stock=None, hazards=NONE, events=NONE, numbers=None, raise_=None,
        brief="", meets=NONE):
    return dict(title=title, month=month, noble=noble, ground=ground, lodge=lodge,
                sites=sites, extra=extra or {}, group=group, offer=offer, ruins=ruins, obstacles=obstacles or {},
                fruit=fruit, upgrade=upgrade or {}, raise_=raise_ or {}, stock=stock or {}, hazards=hazards, events=events,
                numbers=numbers or {}, brief=brief, meets=meets)


CAMP1 = {"campsettlement": 1}
BASIC = {"campsettlement": 1, "gardenerroom": 1, "planningroom": 1}
FULL = {"campsettlement": 2, "gardenerroom": 2, "planningroom": 2, "sculptorstudio": 1}
LARGE = {"campsettlement": 3, "gardenerroom": 2, "planningroom": 2, "sculptorstudio": 2, "warehouse": 1}

LEVELS = [
    # 1-4: what the tutorials teach.
    row("Gardens", "meadow", {"campsettlement": 1, "gardenerroom": 2}, {"garden": 2},
        ("decoratives", 2), stock={"MT03": 10},
        brief="Lay out two gardens for the court's first visit."),
    # The second tutorial has the player build two fountains, two gardens
    # and a gazebo, in that order; the level asks for all five, so it is
    # not won before the tutorial comes to the gazebo.
    row("Fountains", "meadow", BASIC, {"fountain": 2, "garden": 2, "gazebo": 1}, ("decoratives", 5),
        stock={"MT02": 10, "MT03": 2}, hazards=("rain",), numbers={"fountain": 124},
        brief="Two fountains, two gardens and a gazebo will make the meadow a park."),
    row("The chateau", "grounds", BASIC, {"chateau": 1}, ("ornaments", 1), extra={"ornament05": 1},
        obstacles={"tree1": 1}, stock={"MT01": 12, "MT02": 16}, hazards=("rain",),
        numbers={"tree1": 110, "chateau": 8},
        brief="Clear the old oak and raise the chateau for its appeal, then set a vase before it."),
    row("Lodgings", "grounds", {"campsettlement": 1}, {"chateau": 1},
        ("livingquarters", 1), upgrade={"campsettlement": 2}, raise_={"planningroom": 1, "gardenerroom": 1},
        stock={"MT01": 20, "MT02": 16}, hazards=("rain",), numbers={"chateau": 16},
        extra={}, offer=("garden",),
        brief="Hire an architect and a gardener, enlarge the camp settlement and raise the chateau."),
    # 5-8: letters, fruit trees, larger gardens, the first demolitions.
    row("Letters from town", "grounds", BASIC, {"garden": 2, "gazebo": 1, "stable": 1},
        ("decoratives", 3), stock={"MT01": 20, "MT03": 6}, hazards=("rain",),
        events=("city_contribution", "client_pleased"),
        brief="Letters will come while you lay out two gardens and a gazebo (Gardens tab); a stable adds appeal.",
        meets=("letters",)),
    row("The orchard", "grounds", BASIC, {"fountain": 1, "garden": 2, "servantshouse": 1},
        ("decoratives", 3), fruit=3, stock={"MT01": 10, "MT02": 8, "MT03": 6}, hazards=("rain",),
        events=("client_pleased", "transport_costs"),
        brief="Pick the fruit for quicker hands. Build a fountain and two gardens; a servants' house adds appeal."),
    row("Guests", "estate", FULL, {"guesthouse": 1, "garden": 2, "ornament03": 2},
        ("ornaments", 2), stock={"MT01": 10, "MT02": 12, "MT03": 6}, hazards=("rain",),
        events=("client_pleased", "transport_costs"), obstacles={"tree2": 2},
        brief="Guests are coming: build two statues; a guest house and gardens add appeal."),
    row("Clearing the past", "estate", FULL, {"stable": 1, "fountain": 2}, ("decoratives", 2),
        ruins=("demolish01", "demolish05"), stock={"MT01": 10, "MT02": 12}, hazards=("rain",),
        events=("transport_costs",), obstacles={"hill1": 1},
        brief="Demolish the ruined shed and the dry well, clear the mound, then build two fountains; a stable adds"
              " appeal."),
    # 9-16: the hazards arrive one by one.
    row("The summer court", "estate", FULL, {"chapel": 1, "garden": 2, "gazebo": 1}, ("decoratives", 3),
        stock={"MT01": 8, "MT02": 10, "MT03": 8}, hazards=("rain",), events=("client_pleased", "additional_taxes"),
        brief="The court comes for the summer: add two gardens and a gazebo; a chapel adds appeal."),
    row("The skunk", "estate", FULL, {"guesthouse": 1, "fountain": 2, "ornament04": 2},
        ("ornaments", 2), stock={"MT01": 10, "MT02": 16}, hazards=("rain", "skunk"),
        events=("client_pleased", "additional_taxes"),
        brief="Click the skunk, and again once it lands, to shoo it. Build two topiary trees; a guest house and"
              " fountains add appeal.",
        meets=("skunk",)),
    row("Plague", "estate", FULL, {"servantshouse": 1, "stable": 1, "garden": 2}, ("livingquarters", 2),
        stock={"MT01": 20, "MT03": 6}, hazards=("rain", "skunk", "plague"), events=("transport_costs",),
        brief="A sickness goes round: call the doctor, then build a servants' house and a stable; gardens add appeal.",
        meets=("plague",)),
    row("Burglars", "estate", FULL, {"chapel": 1, "botanicgarden": 1, "ornament01": 1},
        ("decoratives", 1), stock={"MT02": 12, "MT03": 12, "MT04": 4},
        hazards=("rain", "skunk", "plague", "burglar"), events=("client_pleased", "city_contribution"),
        brief="Burglars are after the warehouse: click them. Build a botanic garden; a chapel and a hero statue add"
              " appeal.",
        meets=("burglar",)),
    row("The lake", "domain", FULL, {"lake": 1, "fountain": 2, "ornament02": 1}, ("decoratives", 3),
        stock={"MT02": 10, "MT03": 6, "MT04": 2}, hazards=("rain", "skunk", "plague", "burglar"),
        events=("client_pleased", "city_contribution"), obstacles={"hill2": 1},
        brief="Dig a lake and add two fountains; a mythic statue adds appeal."),
    row("Wear and tear", "domain", FULL, {"guesthouse": 1, "servantshouse": 1, "ornament03": 2},
        ("livingquarters", 2), stock={"MT01": 20, "MT02": 14}, hazards=("rain", "skunk", "plague", "burglar", "damage"),
        events=("transport_costs", "additional_taxes"), ruins=("demolish02",),
        brief="Demolish the ruins of the old barn, then build a guest house and a servants' house; statues add"
              " appeal."),
    row("The servants' house", "domain", FULL, {"servantshouse": 1, "garden": 2}, ("livingquarters", 1),
        stock={"MT02": 10, "MT03": 6, "MT04": 2}, hazards=("rain", "skunk", "plague", "burglar", "damage"),
        events=("client_pleased", "city_contribution"),
        brief="Build a servants' house for the staff; gardens add appeal."),
    row("The stables", "domain", FULL, {"stable": 1, "fountain": 2, "ornament01": 1},
        ("livingquarters", 1), stock={"MT02": 18, "MT04": 3}, hazards=("rain", "skunk", "plague", "burglar", "damage"),
        events=("transport_costs", "city_contribution"), obstacles={"forest1": 1},
        brief="Build a stable for the court's horses; fountains and a hero statue add appeal."),
    # 17-22: fruit harvests, letters, the sawmill.
    row("Harvest", "domain", FULL, {"botanicgarden": 1, "gazebo": 2}, ("decoratives", 3), fruit=4,
        stock={"MT01": 8, "MT03": 16}, hazards=("rain", "skunk", "plague", "burglar", "damage"),
        events=("client_pleased", "city_contribution"), numbers={"fruittree1": 98},
        brief="Harvest the fruit trees for quicker hands, and build a botanic garden and two gazebos."),
    row("Orchard festival", "domain", FULL, {"chapel": 1, "garden": 3, "ornament04": 2},
        ("ornaments", 2), fruit=4, stock={"MT02": 6, "MT03": 6}, hazards=("rain", "skunk", "plague", "burglar", "damage"),
        events=("client_pleased", "additional_taxes"),
        brief="The orchard is in fruit: build two topiary trees; a chapel and gardens add appeal."),
    row("Town affairs", "domain", FULL, {"stable": 2, "lake": 1}, ("livingquarters", 2), fruit=2,
        stock={"MT01": 16, "MT03": 4}, hazards=("rain", "skunk", "plague", "burglar", "damage"),
        events=("client_pleased", "transport_costs", "additional_taxes", "city_contribution"),
        brief="Two stables for the town's visitors; a lake adds appeal."),
    row("Statues", "domain", FULL, {"ornament01": 2, "ornament02": 2, "ornament03": 2},
        ("ornaments", 6), stock={"MT02": 2, "MT04": 4}, hazards=("rain", "skunk", "plague", "burglar", "damage"),
        events=("client_pleased", "city_contribution"),
        brief="Statues for the court: two hero statues, two mythic statues and two statues."),
    row("Chapel on the hill", "domain", FULL, {"chapel": 1, "guesthouse": 1, "fountain": 1},
        ("livingquarters", 2), stock={"MT01": 6, "MT02": 16}, hazards=("rain", "skunk", "plague", "burglar", "damage"),
        events=("transport_costs", "additional_taxes"), obstacles={"hill1": 2},
        brief="Clear the two mounds for a chapel and a guest house; a fountain adds appeal."),
    # The sawmill's panel shows once the warehouse stands: the level that
    # brings the sawmill has one.
    row("The sawmill", "domain", dict(FULL, warehouse=1), {"menagerie": 1, "garden": 2}, ("decoratives", 2),
        stock={"MT01": 16, "MT03": 8}, hazards=("rain", "skunk", "plague", "burglar", "damage"),
        events=("client_pleased", "transport_costs"),
        brief="Lay out two gardens. A menagerie adds appeal; it needs planks: build the sawmill and saw them."),
    # 23-34: the great buildings.
    row("Art gallery", "domain", LARGE, {"artgallery": 1, "ornament03": 2}, ("entertainments", 1),
        stock={"MT01": 16, "MT02": 4, "MT04": 2}, hazards=("rain", "skunk", "plague", "burglar", "damage"),
        events=("client_pleased", "city_contribution"),
        brief="Build an art gallery; it needs planks: build the sawmill and saw them. Statues add appeal."),
    row("Auditorium", "domain", LARGE, {"auditorium": 1, "garden": 2}, ("entertainments", 1),
        stock={"MT01": 20, "MT03": 4}, hazards=("rain", "skunk", "plague", "burglar", "damage"),
        events=("transport_costs", "additional_taxes"),
        brief="An auditorium for the musicians; gardens add appeal. The auditorium needs planks from the sawmill."),
    row("Menagerie", "domain", LARGE, {"menagerie": 1, "botanicgarden": 1}, ("entertainments", 1),
        stock={"MT01": 10, "MT03": 12}, hazards=("rain", "skunk", "plague", "burglar", "damage"),
        events=("client_pleased", "city_contribution"), fruit=3,
        brief="A menagerie, whose planks come from the sawmill; a botanic garden by the fruit trees adds appeal."),
    row("Garden of delights", "domain", LARGE, {"botanicgarden": 1, "lake": 1, "gazebo": 2},
        ("decoratives", 4), stock={"MT01": 8, "MT03": 16}, hazards=("rain", "skunk", "plague", "burglar", "damage"),
        events=("client_pleased", "transport_costs"), ruins=("demolish03",),
        brief="Demolish the ruins of the crumbling wall, then lay out a botanic garden, a lake and two gazebos."),
    row("Opera", "domain", LARGE, {"opera": 1, "fountain": 2}, ("entertainments", 1),
        stock={"MT01": 16, "MT02": 14, "MT04": 3}, hazards=("rain", "skunk", "plague", "burglar", "damage"),
        events=("client_pleased", "additional_taxes", "city_contribution"),
        brief="An opera house, whose planks come from the sawmill; fountains add appeal."),
    row("Chapel and guests", "domain", LARGE, {"chapel": 1, "guesthouse": 1},
        ("livingquarters", 2), stock={"MT02": 16, "MT04": 4}, hazards=("rain", "skunk", "plague", "burglar", "damage"),
        events=("transport_costs", "additional_taxes"), ruins=("demolish04",),
        brief="Demolish the ruins of the collapsed tower, then build a chapel and a guest house."),
    row("Old ruins", "domain", LARGE, {"guesthouse": 1, "chapel": 1, "ornament05": 2},
        ("ornaments", 2), ruins=("demolish01", "demolish02", "demolish06"), stock={"MT01": 6, "MT02": 12},
        hazards=("rain", "skunk", "plague", "burglar", "damage"), events=("client_pleased", "transport_costs"),
        brief="Demolish the ruined shed, old barn and burnt cottage; build two vases. A guest house and a chapel add"
              " appeal."),
    row("Culture", "domain", LARGE, {"artgallery": 1, "auditorium": 1}, ("entertainments", 2),
        stock={"MT01": 30, "MT04": 2}, hazards=("rain", "skunk", "plague", "burglar", "damage"),
        events=("client_pleased", "additional_taxes", "city_contribution"),
        brief="An art gallery and an auditorium for the court's culture; both need planks from the sawmill."),
    row("Grand park", "domain", LARGE, {"lake": 1, "botanicgarden": 1, "fountain": 2, "ornament02": 2},
        ("decoratives", 4), stock={"MT02": 12, "MT03": 12, "MT04": 2}, fruit=4,
        hazards=("rain", "skunk", "plague", "burglar", "damage"), events=("client_pleased", "city_contribution"),
        brief="A grand park: a lake, a botanic garden and two fountains; mythic statues add appeal."),
    row("Noble visit", "domain", LARGE, {"opera": 1, "guesthouse": 1}, ("livingquarters", 1),
        stock={"MT01": 22, "MT02": 18, "MT04": 3}, hazards=("rain", "skunk", "plague", "burglar", "damage"),
        events=("transport_costs", "additional_taxes", "city_contribution"), ruins=("demolish05",),
        brief="Demolish the ruins of the dry well and build a guest house; an opera house adds appeal, with planks from"
              " the sawmill."),
    row("Menagerie and gallery", "domain", LARGE, {"menagerie": 1, "artgallery": 1},
        ("entertainments", 2), stock={"MT01": 22, "MT03": 4, "MT04": 2},
        hazards=("rain", "skunk", "plague", "burglar", "damage"), events=("client_pleased", "additional_taxes"),
        brief="A menagerie and an art gallery; both need planks from the sawmill."),
    row("The last ruins", "domain", LARGE, {"guesthouse": 1, "stable": 1, "ornament01": 2},
        ("ornaments", 2), ruins=("demolish03", "demolish04", "demolish06"), stock={"MT01": 8, "MT02": 10, "MT04": 4},
        hazards=("rain", "skunk", "plague", "burglar", "damage"), events=("client_pleased", "transport_costs"),
        brief="Demolish the last three ruins, then build two hero statues; a guest house and a stable add appeal."),
    # 35: the final build.
    row("The finished estate", "domain", LARGE,
        {"chapel": 1, "opera": 1, "auditorium": 1, "lake": 1}, ("entertainments", 2),
        stock={"MT01": 40, "MT02": 22, "MT03": 4, "MT04": 5},
        hazards=("rain", "skunk", "plague", "burglar", "damage"),
        events=("client_pleased", "transport_costs", "additional_taxes", "city_contribution"),
        brief="An opera house and an auditorium, both with planks from the sawmill; a chapel and a lake add appeal."),
]

# The first level whose plan makes planks.
SAWMILL_LEVEL = 22
WORKER_OF_SUPPORT = {s[1]: s[8] for s in SUPPORTS}
SUPPORT_OF_WORKER = {s[8]: s[1] for s in SUPPORTS if s[8]}
# A letter's "*" shows the money it brings, with its sign when it takes.
EVENT_TEXT = {
    "transport_costs": ("TRANSPORT", "The carters ask for more: * coins.", "The carters' guild"),
    "additional_taxes": ("TAXES", "The crown raises a new tax: * coins.", "The treasurer"),
    "client_pleased": ("PLEASED", "A visitor thanks you with a gift of * coins.", "A grateful visitor"),
    "city_contribution": ("CITY", "The town helps with the works: * coins.", "The mayor"),
}
# The structure groups of the build panel and their structure types, and
# the tab of the build panel that offers each group.
GROUP_TAB = {"livingquarters": "Houses", "decoratives": "Gardens", "entertainments": "Leisure",
             "ornaments": "Ornaments"}
GROUP_OF = {}
for _s in STRUCTURES:
    _type = _s[1]
    if _type in ("chateau", "stable", "guesthouse", "servantshouse", "southwing", "northwing", "chapel"):
        GROUP_OF[_type] = "livingquarters"
    elif _type in ("fountain", "gazebo", "garden", "botanicgarden", "lake"):
        GROUP_OF[_type] = "decoratives"
    elif _type in ("artgallery", "auditorium", "opera", "menagerie"):
        GROUP_OF[_type] = "entertainments"
    else:
        GROUP_OF[_type] = "ornaments"


def lodged(lodge):
    """Workers of each kind the standing supports lodge."""
    crews = {}
    for support_type, built in lodge.items():
        worker = WORKER_OF_SUPPORT[support_type]
        if worker:
            levels = SUPPORT_BY_TYPE[support_type][9]
            crews[worker] = crews.get(worker, 0) + sum(level[2] for level in levels[:built])
    return crews


def finishable(level, support_types, type_name):
    """Whether the level can finish a building of the type: each of its steps' workers is lodged or can be hired
    from a support the level has, and its planks, which only the sawmill beside a warehouse makes, are in stock
    or can be made."""
    crews = lodged(dict(level["lodge"], **raised(level)))
    makes_planks = "warehouse" in level["lodge"] or "warehouse" in raised(level)
    for _, worker, _, needs, _ in structure_steps(type_name):
        if worker and not crews.get(worker) and SUPPORT_OF_WORKER.get(worker) not in support_types:
            return False
        for material, units in needs:
            if material == "MT05" and not makes_planks and level["stock"].get("MT05", 0) < units:
                return False
    return True


def structure_steps(type_name):
    return STRUCTURE_BY_TYPE[type_name][10] or [VASE_STEP]


def raised(level):
    """The supports the plan raises above their starting level: type -> level."""
    targets = dict(level["raise_"])
    for support_type, target in level["upgrade"].items():
        targets[support_type] = max(targets.get(support_type, 0), target)
    return targets


def plan_of(number, level):
    """What the plan builds, the work per worker kind, the money it spends."""
    builds = dict(level["sites"])
    for type_name, count in level["extra"].items():
        builds[type_name] = builds.get(type_name, 0) + count
    wanted, group_number = level["group"]
    in_group = sum(count for type_name, count in builds.items() if GROUP_OF[type_name] == wanted)
    assert in_group >= group_number, "level %d: the plan builds too few %s" % (number, wanted)
    work = {}
    materials = {}
    money = 0
    for type_name, count in builds.items():
        money += STRUCTURE_BY_TYPE[type_name][9] * count
        for duration, worker, workers, needs, coins in structure_steps(type_name):
            if worker:
                work[worker] = work.get(worker, 0) + duration * count
            for material, amount in needs:
                materials[material] = materials.get(material, 0) + amount * count
    for type_name, count in level["obstacles"].items():
        duration, worker, _, _, _ = OBSTACLE_BY_TYPE[type_name][7]
        work[worker] = work.get(worker, 0) + duration * count
        money += OBSTACLE_BY_TYPE[type_name][6] * count
    for type_name in level["ruins"]:
        work["BUIL"] = work.get("BUIL", 0) + 15
    # Supports rise level by level; the lodgings come with the levels, so
    # their time is waited for, not worked.
    for support_type, target in raised(level).items():
        levels = SUPPORT_BY_TYPE[support_type][9]
        for duration, coins, _, needs in levels[level["lodge"].get(support_type, 0):target]:
            money += coins
            work[None] = work.get(None, 0) + duration
            for material, amount in needs:
                materials[material] = materials.get(material, 0) + amount
    # Planks come from the sawmill, which turns wood into them.
    planks = materials.pop("MT05", 0) - level["stock"].get("MT05", 0)
    if planks > 0:
        assert number >= SAWMILL_LEVEL, "level %d needs planks before the sawmill" % number
        sawmill = PROCESSINGS[0]
        money += sawmill[7]
        for duration, worker, workers, needs, coins in sawmill[10]:
            work[worker] = work.get(worker, 0) + duration
            for material, amount in needs:
                materials[material] = materials.get(material, 0) + amount
        materials["MT01"] = materials.get("MT01", 0) + math.ceil(planks / sawmill[9]) * sawmill[8]
    purchases = {}
    for material, amount in materials.items():
        missing = amount - level["stock"].get(material, 0)
        if missing > 0:
            purchases[material], price = purchase_of(material, missing)
            money += price
    return builds, work, purchases, money


def check_plan(number, level):
    builds, work, purchases, money = plan_of(number, level)
    crews = lodged(dict(level["lodge"], **raised(level)))
    crews[None] = 1
    for type_name in builds:
        for duration, worker, workers, needs, coins in structure_steps(type_name):
            if worker:
                assert crews.get(worker, 0) >= workers, "level %d: %s needs %d %s" % (number, type_name, workers,
                                                                                       worker)
    # Work of one kind runs in parallel over its crews; the kinds follow one
    # another, which overestimates the time.
    seconds = sum(math.ceil(amount / crews[worker]) for worker, amount in work.items())
    # Harder as they go: the money and the time to spare shrink.
    progress = (number - 1) / (len(LEVELS) - 1)
    level["months"] = max(6 + number // 5, math.ceil(seconds * (5.0 - 2.5 * progress) / level["month"]))
    available = level["months"] * level["month"]
    # The workers lodged at the start are paid each month. A person reading
    # the tutorials' panels and placing the works by hand plays the plan in
    # about half the level's months; the wages of those months come on top
    # of what the plan spends, or a slow player runs out of money mid-way.
    wages = sum(WAGES[worker] * count for worker, count in lodged(level["lodge"]).items())
    paid = wages * math.ceil(level["months"] / 2)
    level["coins"] = max(300, math.ceil((money * (2.5 - 1.2 * progress) + paid) / 50) * 50)
    assert money + paid <= level["coins"], "level %d: the plan and its wages cost %d of %d coins" % (
        number, money + paid, level["coins"])
    assert seconds <= available, "level %d: the plan needs %d of %d seconds" % (number, seconds, available)
    return money, seconds, available, purchases, builds


def appeal_of(builds):
    return sum(STRUCTURE_BY_TYPE[type_name][5] * count for type_name, count in builds.items())


# --------------------------------------------------------------------------
# The level's data must agree with what its screens show: every objective
# the win needs is listed by the objectives panel, every structure it needs
# has a button on the build panel (the wings have none), every feature the brief
# names is there for the player to meet, and what the map holds for the
# player to act on stands in the first view.

# The features a brief may name, by the words that name them (a word names
# the feature wherever it begins a word of the brief).
FEATURES = {
    "burglars": ("burglar", "thie"),
    "the skunk": ("skunk",),
    "rain": ("rain",),
    "sickness": ("plague", "sick"),
    "fruit trees": ("fruit", "orchard", "harvest"),
    "ruins": ("ruin", "demolish"),
    "the sawmill": ("sawmill", "plank", "wood game"),
    "letters": ("letter",),
}
# The objectives panel has this many lines.
OBJECTIVE_LINES = 4
# The level screen's layout script: its build panel has a button for each
# structure the player can build.
SIDE_PANEL_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "ui",
                                 "level_sidepanel.lua")


@functools.lru_cache(maxsize=None)
def buildable_types():
    """The structure types the build panel's buttons offer, read from the
    buttons' labels ({"Name", row, column, "IDS_KEY"}) in its tabs' table."""
    with open(SIDE_PANEL_SCRIPT, encoding="utf-8") as source:
        script = source.read()
    tabs = re.search(r"local kTabButtons = \{(.*?)\n\}", script, re.S)
    assert tabs, "the build panel's buttons are not found in %s" % SIDE_PANEL_SCRIPT
    keys = re.findall(r'\{"\w+", \d+, \d+, "IDS_(\w+)"\}', tabs.group(1))
    by_key = {s[2]: s[1] for s in STRUCTURES}
    return {by_key[key] for key in keys}


def child(element, name):
    return next((c for c in element.children if c.name == name), None)


def values(element):
    return dict(element.attributes)


def is_yes(element, name):
    return values(element).get(name) == "yes"


def in_first_view(x, y, size, picture):
    """Whether a picture standing on a footprint of the size at (x, y) lies
    wholly in the first view."""
    place = footprint(size, picture)
    left, top = x - place["regx"], y - place["regy"]
    view_left, view_top, view_right, view_bottom = FIRST_VIEW
    return (view_left <= left and view_top <= top and left + picture[0] <= view_right
            and top + picture[1] <= view_bottom)


def check_objectives(number, lvl):
    """The objectives panel lists the main objectives: the appeal,
    finance, demolition and upgrade objectives that count and are main, the
    main bags and every type group. A bag that is not main counts for the
    win through its visible, required members; no screen shows it."""
    objectives = child(lvl, "objectives")
    listed = [name for name in ("appeal", "financial", "demolish", "upgrades")
              if is_yes(child(objectives, name), "objective") and is_yes(child(objectives, name), "main")]
    sites = {values(site)["id"]: site for site in child(objectives, "structures").children}
    for bag in child(objectives, "structurebags").children:
        if is_yes(bag, "main"):
            listed.append("bag %d" % values(bag)["id"])
            continue
        for member in child(bag, "structures").children:
            site = sites.get(values(member)["id"])
            assert not (site and is_yes(site, "visible") and not is_yes(site, "optional")), \
                "level %d: the win needs bag %d, which no screen shows" % (number, values(bag)["id"])
    listed += ["group %s" % values(group)["group"] for group in child(objectives, "typegroups").children]
    assert len(listed) <= OBJECTIVE_LINES, "level %d: the objectives panel shows %d of its objectives %s" % (
        number, OBJECTIVE_LINES, ", ".join(listed))


def reachable_features(level, lvl, seconds, builds):
    """The features the player meets in the level: hazards and letters that
    come for sure before the plan's time is up, and what stands on the map
    for the workers the level has."""
    crews = lodged(dict(level["lodge"], **raised(level)))
    stock = {values(m)["type"]: values(m)["initial_number"] for m in child(lvl, "materials").children}
    map_element = child(lvl, "map")

    def certain(hazard):
        settings = values(child(lvl, hazard))
        return (settings["probability"] >= 100 and settings["max_occurrences"] >= 1
                and settings["min_delay"] < seconds)

    features = set()
    if certain("rain"):
        features.add("rain")
    target = values(child(child(lvl, "objectives"), "appeal"))["appeal"]
    skunk_appeal = values(child(lvl, "skunk"))["min_appeal"]
    if certain("skunk") and skunk_appeal <= min(STRUCTURE_BY_TYPE[t][5] for t in builds) and skunk_appeal < target:
        features.add("the skunk")
    if certain("plague") and crews:
        features.add("sickness")
    if certain("burglar") and any(units > 0 for material, units in stock.items() if material != "MT05"):
        features.add("burglars")
    events = child(lvl, "events")
    if values(events)["max_events"] >= 1 and any(
            values(e)["type"] == "city_contribution" and values(e)["probability"] >= 100
            and values(e)["max_occurrences"] >= 1 and values(e)["min_delay"] < seconds for e in events.children):
        features.add("letters")
    trees = child(map_element, "fruittrees")
    if trees and trees.children and crews.get("GARD"):
        features.add("fruit trees")
    ruins = [s for s in child(map_element, "structures").children
             if values(s)["type"].startswith("demolish") and is_yes(s, "constructed")]
    demolish = child(child(lvl, "objectives"), "demolish")
    if (ruins and crews.get("BUIL") and is_yes(demolish, "objective") and is_yes(demolish, "main")
            and values(demolish)["structures"] <= len(ruins)):
        features.add("ruins")
    warehouse = "warehouse" in level["lodge"] or "warehouse" in raised(level)
    if child(child(map_element, "processings"), "processing") is not None and warehouse and crews.get("BUIL"):
        features.add("the sawmill")
    return features


def check_screens(number, level, lvl, seconds, builds):
    check_objectives(number, lvl)
    for type_name in builds:
        assert type_name in buildable_types(), "level %d needs a %s, which the build panel has no button for" % (
            number, STRUCTURE_BY_TYPE[type_name][3].lower())
    map_element = child(lvl, "map")
    for site in child(map_element, "structures").children:
        kind = values(site)["type"]
        if kind.startswith("demolish"):
            size = STRUCTURE_BY_TYPE[kind][7]
            assert in_first_view(values(site)["pos_x"], values(site)["pos_y"], size, footprint_picture(size)), \
                "level %d: the %s to demolish stands outside the first view" % (number, kind)
    trees = child(map_element, "fruittrees")
    for tree in trees.children if trees else ():
        size = FRUITTREE_BY_TYPE[values(tree)["type"]][5]
        assert in_first_view(values(tree)["pos_x"], values(tree)["pos_y"], size, FRUIT_TREE_PICTURE), \
            "level %d: a fruit tree stands outside the first view" % number
    brief = level["brief"].lower()
    assert brief, "level %d has no brief" % number
    reachable = reachable_features(level, lvl, seconds, builds)
    for feature, words in FEATURES.items():
        if any(re.search(r"\b" + re.escape(word), brief) for word in words):
            assert feature in reachable, "level %d: the brief names %s, which the level does not bring" % (
                number, feature)


def map_to_cell(x, y):
    """The ground cell under a point of the map, as the level map finds it."""
    cos, sin = math.cos(FOOTPRINT_ANGLE), math.sin(FOOTPRINT_ANGLE)
    e, f = x + 180, y + 145
    g = f * cos + e * sin
    return int((e * cos - f * sin + g * FOOTPRINT_SHEAR) / CELL_WIDTH), int(g / CELL_HEIGHT)


def cell_corners(column, row):
    """The four corners of a ground cell on the map, as the level map lays
    its cells out."""
    cos, sin = math.cos(FOOTPRINT_ANGLE), math.sin(FOOTPRINT_ANGLE)

    def corner(c, r):
        d = (r + 1) * CELL_HEIGHT
        e = c * CELL_WIDTH - d * FOOTPRINT_SHEAR
        return e * cos + d * sin - 180, d * cos - e * sin - 145
    return [corner(column, row - 1), corner(column, row), corner(column + 1, row - 1), corner(column + 1, row)]


def footprint_cells(x, y, size):
    """The ground cells under a footprint of the size whose entity stands
    at (x, y)."""
    cos, sin = math.cos(FOOTPRINT_ANGLE), math.sin(FOOTPRINT_ANGLE)
    place = footprint(size)
    q = footprint_corners(size, None)
    columns, rows = [], []
    for k in (0, 2, 4, 6):
        e, f = x + q[k] - place["regx"] + 180, y + q[k + 1] - place["regy"] + 145
        g = f * cos + e * sin
        columns.append((e * cos - f * sin + g * FOOTPRINT_SHEAR) / CELL_WIDTH)
        rows.append(g / CELL_HEIGHT)
    # A cell the footprint only touches counts as under it.
    return {(column, row) for column in range(math.floor(min(columns) - 0.01), math.ceil(max(columns) + 0.01))
            for row in range(math.floor(min(rows) - 0.01), math.ceil(max(rows) + 0.01))}


def top_band_cells(width):
    """The cells of the map, width pixels wide, that a site standing on them
    would reach above the first view's top with its footprint: the budget
    bar covers them while the view is at the top, so nothing may stand on
    them. A site's footprint reaches higher up the screen than its cells by
    its back margin, turned and sheared with it, and by its side margin
    along its slanted back edge. Further right the grid's first row lies
    lower than the band, and no footprint can reach above it."""
    cos, sin = math.cos(FOOTPRINT_ANGLE), math.sin(FOOTPRINT_ANGLE)
    back_x, back_y = FOOTPRINT_SHEAR * cos - sin, cos + FOOTPRINT_SHEAR * sin
    rise = SITE_BACK_MARGIN * back_y / math.hypot(back_x, back_y) - SITE_SIDE_MARGIN * sin
    line = FIRST_VIEW[1] + rise
    cells = []
    for column in range(0, 300):
        for row in range(0, 40):
            corners = cell_corners(column, row)
            xs, ys = [x for x, _ in corners], [y for _, y in corners]
            if max(xs) > 0 and min(xs) < width and max(ys) > 0 and min(ys) < line:
                cells.append((column, row))
    return cells


def footprint_middle(size):
    """The middle of a footprint of the size, from the position of its
    entity on the map."""
    q = footprint_corners(size, None)
    return (q[2] + q[6]) / 2 - q[0], (q[3] + q[7]) / 2 - q[1]


def path_cells(number, width, height):
    """The second tile layer: the cells of a path that crosses the level's
    map from its left edge to its right, in order. It blocks nothing; the
    ground draws it. Each level's path runs its own way."""
    turns = 2 + number % 3
    points = []
    for k in range(turns + 2):
        x = -40 + (width + 80) * k / (turns + 1)
        wave = math.sin(number * 1.7 + k * 2.1)
        points.append((x, height * (0.62 + 0.2 * wave)))
    cells = []
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        steps = int(math.hypot(x1 - x0, y1 - y0) / 12) + 1
        for k in range(steps):
            cell = map_to_cell(x0 + (x1 - x0) * k / steps, y0 + (y1 - y0) * k / steps)
            if cell[0] >= 0 and cell[1] >= 0 and cell not in cells:
                cells.append(cell)
    return cells


def place_of(number, columns, rows, blocked, path, standing):
    """The recipe text describing the place a level's ground draws."""
    def pairs(points, form):
        return ", ".join(form % point for point in points)
    return ('places[%d] = {name = "level%02d", look = %s, columns = %d, rows = %d,\n'
            '  blocked = {%s},\n  path = {%s},\n  standing = {%s}}' %
            (number, number, lua_text(GROUND_LOOKS[number - 1]), columns, rows, pairs(blocked, "%s, %s"),
             pairs(path, "%d, %d"), pairs(standing, "%.0f, %.0f")))


def level_file(number, level):
    money, seconds, available, purchases, builds = check_plan(number, level)
    key = "LEVEL%02d" % number
    # The estate map's note on the level, before it is played.
    label("IDS_LEVEL_%d_MESSAGE_START" % number, level["brief"])
    lvl = Element("level", {"name": label("IDS_%s_NAME" % key, level["title"]),
                            "royalsealofquality": appeal_of(builds) + 10})
    root = Element("root", children=[lvl])

    flow = lvl.add("flow")
    flow.add("messages", {
        "message_start": label("IDS_%s_START" % key, level["brief"]),
        "message_win": label("IDS_%s_WIN" % key, "Well done: the works are finished."),
        "message_lose": label("IDS_%s_LOSE" % key, "Time is up before the works are finished.")})
    images = flow.add("images")
    for image_id, name in (("NOBU", "noble_unhappy"), ("NOBN", "noble_neutral"), ("NOBC", "flow_picture")):
        images.add("image", {"id": image_id, "img": image_file("levels/gfx/%s" % name)})

    lvl.add("timer", {"month_duration": level["month"], "last_month": level["months"]})
    lvl.add("budget", {"noble_coins": level["noble"], "initial_coins": level["coins"]})
    hazards = level["hazards"]

    # A hazard that may not strike has no chance and no occurrence; one that
    # the level promises comes for sure, early.
    def chance(hazard, probability, delay):
        if hazard in level["meets"]:
            return {"probability": 100, "min_delay": PROMISED_DELAY}
        return {"probability": probability if hazard in hazards else 0, "min_delay": delay}

    rain = "rain" in hazards
    lvl.add("rain", dict(chance("rain", 20, 60), max_occurrences=2 + number // 10 if rain else 0,
                         min_duration=20, max_duration=40))
    # A promised skunk comes once the first building stands.
    skunk_appeal = min(STRUCTURE_BY_TYPE[t][5] for t in builds) if "skunk" in level["meets"] else 20
    lvl.add("skunk", dict(chance("skunk", 15, 90), max_occurrences=2 if "skunk" in hazards else 0,
                          min_appeal=skunk_appeal))
    lvl.add("plague", dict(chance("plague", 10, 120), max_occurrences=1 if "plague" in hazards else 0))
    lvl.add("burglar", dict(chance("burglar", 10, 120), max_occurrences=2 if "burglar" in hazards else 0,
                            min_units=1, max_units=3))
    damage = "damage" in hazards
    lvl.add("damage", {"min_delay": 240 if damage else 99999, "max_delay": 480 if damage else 99999})

    columns, rows = BACKGROUNDS[level["ground"]]
    base = "levels/gfx/level%02d" % number
    lvl.add("background", {"rows": rows, "cols": columns, "img": base})
    for r in range(1, rows + 1):
        for c in range(1, columns + 1):
            image_file("%s_%d_%d" % (base, c, r), TILE_WIDTH, TILE_HEIGHT, extension=".jpg",
                       draw="ground_tile(places[%d], %d, %d)" % (number, c, r), area="grounds")
    width, height = columns * TILE_WIDTH, rows * TILE_HEIGHT

    # The definitions the level offers.
    support_types = [s[1] for s in SUPPORTS
                     if s[1] in level["lodge"] or s[1] in level["raise_"] or s[1] in ("planningroom", "gardenerroom")]
    structure_types = []
    for type_name in list(builds) + list(level["offer"]) + list(level["ruins"]):
        if type_name not in structure_types:
            structure_types.append(type_name)
    # Every group of the build panel offers something, where the level can
    # finish it: a building bought that can never be finished takes the
    # player's coins for nothing.
    for group, fallback in (("livingquarters", "stable"), ("decoratives", "garden"), ("entertainments", "artgallery"),
                            ("ornaments", "ornament05")):
        if (not any(GROUP_OF[t] == group and not t.startswith("demolish") for t in structure_types)
                and finishable(level, support_types, fallback)):
            structure_types.append(fallback)
    for type_name in structure_types:
        assert type_name.startswith("demolish") or finishable(level, support_types, type_name), (
            "level %d sells the %s, which it cannot finish" % (number, STRUCTURE_BY_TYPE[type_name][3].lower()))
    lvl.add("supports", children=[Element("support", {"id": SUPPORT_BY_TYPE[t][0]}) for t in support_types])
    lvl.add("processings", children=[Element("processing", {"id": "PWOD"})])
    lvl.add("structures", children=[Element("structure", {"id": STRUCTURE_BY_TYPE[t][0]}) for t in structure_types])
    obstacle_types = list(level["obstacles"])
    if obstacle_types:
        lvl.add("obstacles", children=[Element("obstacle", {"id": OBSTACLE_BY_TYPE[t][0]}) for t in obstacle_types])
    fruit_types = [f[1] for f in FRUITTREES[:min(level["fruit"], 4)]]
    if fruit_types:
        lvl.add("fruittrees", children=[Element("fruittree", {"id": FRUITTREE_BY_TYPE[t][0]}) for t in fruit_types])

    crews = lodged(level["lodge"])
    workers = lvl.add("workers")
    for wid, _, _, _ in WORKERS:
        if crews.get(wid) or wid in ("BUIL", "GARD") or SUPPORT_OF_WORKER[wid] in support_types:
            workers.add("worker", {"type": wid})
    materials = lvl.add("materials")
    for mid, *_ in MATERIALS:
        materials.add("material", {"type": mid, "initial_number": level["stock"].get(mid, 0)})
    events = lvl.add("events", {"max_events": len(level["events"]) if level["events"] else 0})
    for event_type in level["events"] or ("client_pleased",):
        short, message, signature = EVENT_TEXT[event_type]
        may = bool(level["events"])
        # Promised letters: the town's, which needs no occasion, comes for
        # sure.
        sure = "letters" in level["meets"] and event_type == "city_contribution"
        events.add("event", {"type": event_type, "probability": 100 if sure else 25 if may else 0,
                             "min_delay": PROMISED_DELAY if sure else 90,
                             "max_occurrences": 1 if may else 0, "min_coins": 50 + 5 * number,
                             "max_coins": 100 + 10 * number,
                             "message": label("IDS_EVENT_%s" % short, message),
                             "signature": label("IDS_EVENT_%s_SIGNATURE" % short, signature)})

    # The map: entity numbers count up from 1 unless a tutorial or a tip
    # points at one.
    if level["fruit"]:
        level["numbers"].setdefault("fruittree1", FRUIT_TIP_TREE)
    next_number = [1]
    used = set(level["numbers"].values())

    def number_for(type_name):
        fixed = level["numbers"].get(type_name)
        if fixed is not None and fixed not in taken:
            taken.add(fixed)
            return fixed
        while next_number[0] in used or next_number[0] in taken:
            next_number[0] += 1
        taken.add(next_number[0])
        return next_number[0]

    taken = set()
    map_element = lvl.add("map")
    enables = map_element.add("enables")
    for group in ("livingquarters", "decoratives", "supports", "processings", "entertainments", "ornaments"):
        element = enables.add(group)
        if group == "supports":
            ids = [SUPPORT_BY_TYPE[t][0] for t in sorted(support_types, key=panel_place)]
        elif group == "processings":
            ids = ["PWOD"]
        else:
            ids = [STRUCTURE_BY_TYPE[t][0] for t in structure_types
                   if GROUP_OF[t] == group and not t.startswith("demolish")]
        # Leisure buildings all take planks: a level that cannot make them
        # sells none.
        assert (ids or group == "entertainments") and len(ids) <= 10, (number, group)
        for identifier in ids:
            element.add("enable", {"id": identifier})

    supports = map_element.add("supports")
    support_numbers = {}
    for type_name in support_types:
        built = level["lodge"].get(type_name, 0)
        assert built <= len(SUPPORT_BY_TYPE[type_name][9])
        support_numbers[type_name] = number_for(type_name)
        supports.add("support", {"id": support_numbers[type_name], "type": type_name,
                                 "constructed": "yes" if built else "no", "level": max(built, 1)})
    map_element.add("processings").add("processing", {"id": number_for("woodprocessing"), "type": "woodprocessing",
                                                      "constructed": "no"})
    structures = map_element.add("structures")
    sites = []
    x, y = 200, 200
    for type_name, count in level["sites"].items():
        for _ in range(count):
            entity = number_for(type_name)
            sites.append((entity, type_name))
            pos_x, pos_y = CHATEAU_PLACE if type_name == "chateau" else (x, y)
            structures.add("structure", {"id": entity, "type": type_name, "pos_x": pos_x, "pos_y": pos_y,
                                         "constructed": "no", "hudx": 0, "hudy": -80})
            x += 160
            if x > width - 200:
                x, y = 200, y + 140
    # The ruins to demolish stand in the first view.
    rx, ry, step = RUIN_ROW
    for type_name in level["ruins"]:
        structures.add("structure", {"id": number_for(type_name), "type": type_name, "pos_x": rx, "pos_y": ry,
                                     "constructed": "yes", "hudx": 0, "hudy": -60})
        rx += step
    standing = []
    if level["obstacles"]:
        obstacles = map_element.add("obstacles")
        ox = 120
        # In the first view above the side panel: a tutorial that has the
        # player clear one blocks scrolling while its panel shows.
        for type_name, count in level["obstacles"].items():
            for _ in range(count):
                obstacles.add("obstacle", {"id": number_for(type_name), "type": type_name, "pos_x": ox,
                                           "pos_y": OBSTACLE_Y})
                cx, cy = footprint_middle(OBSTACLE_BY_TYPE[type_name][5])
                standing.append((ox + cx, OBSTACLE_Y + cy))
                ox += 140
    if fruit_types:
        # In the first view, so the fruit tip finds its tree on the screen.
        trees = map_element.add("fruittrees")
        fx, fy, step = FRUIT_ROW
        for index in range(level["fruit"]):
            type_name = fruit_types[index % len(fruit_types)]
            trees.add("fruittree", {"id": number_for(type_name), "type": type_name, "pos_x": fx, "pos_y": fy})
            fx += step
    layers = map_element.add("tilelayers")
    # Blocked ground, which the ground draws as its place's border (a hedge,
    # a wall, a river...): every other cell of the grid's first row and the
    # band under the budget bar; a second layer of paths.
    blocked = layers.add("layer")
    water = [(column, 0) for column in range(0, width // CELL_WIDTH, 2)]
    # What stands on the map from the start keeps its ground: the ruins, the
    # obstacles, the fruit trees and the chateau, which is built where it
    # stands. The other sites go where the player places them.
    placed_on = set()
    for group, table, index in (("structures", STRUCTURE_BY_TYPE, 7), ("obstacles", OBSTACLE_BY_TYPE, 5),
                                ("fruittrees", FRUITTREE_BY_TYPE, 5)):
        placed = child(map_element, group)
        for entity in placed.children if placed else ():
            if group == "structures" and not is_yes(entity, "constructed") and values(entity)["type"] != "chateau":
                continue
            placed_on |= footprint_cells(values(entity)["pos_x"], values(entity)["pos_y"],
                                         table[values(entity)["type"]][index])
    band = top_band_cells(width)
    for entity in child(map_element, "structures").children:
        if values(entity)["type"] == "chateau":
            assert not footprint_cells(values(entity)["pos_x"], values(entity)["pos_y"],
                                       STRUCTURE_BY_TYPE["chateau"][7]) & set(band), \
                "level %d: the chateau's plot reaches under the budget bar" % number
    band = [cell for cell in band if cell not in water and cell not in placed_on]
    for column, row_index in water + band:
        blocked.add("tile", {"posx": column, "posy": row_index})
    path = layers.add("layer")
    walk = path_cells(number, width, height)
    for column, row_index in walk:
        path.add("tile", {"posx": column, "posy": row_index})
    PLACES[number] = place_of(number, columns, rows, water + band, walk, standing)

    # Objectives: the sites, one bag of the first site's type, the type group.
    # The objectives panel lists the main objectives only, and a level is won
    # once what it lists is done: the sites and their bag point the build
    # menu at the level's own sites, but no screen shows them, so they are
    # not counted for the win.
    objectives = lvl.add("objectives")
    target_appeal = appeal_of(builds) * 3 // 4

    def common(element_key, text, plural, objective, main, order=0, visible=True):
        attributes = {"description": label("IDS_OBJECTIVE_%s" % element_key, text)}
        if plural:
            attributes["plural"] = label("IDS_OBJECTIVE_%s_PLURAL" % element_key, plural)
        attributes.update({"main": "yes" if main else "no"})
        if main:
            attributes["mainorder"] = order
        attributes.update({"objective": "yes" if objective else "no", "optional": "no",
                           "visible": "yes" if visible else "no", "special": "no"})
        return attributes

    objective_number = 900
    appeal = dict({"id": objective_number + 1}, **common("APPEAL", "Reach an appeal of *", None, True, True, 1))
    appeal["appeal"] = target_appeal
    objectives.add("appeal", appeal)
    financial = dict({"id": objective_number + 2}, **common("MONEY", "Keep the coins", None, False, False))
    financial["coins"] = max(1, level["coins"] - money)
    objectives.add("financial", financial)
    demolish = dict({"id": objective_number + 3},
                    **common("DEMOLISH", "Demolish the ruins", None, bool(level["ruins"]), bool(level["ruins"]), 2))
    demolish["structures"] = max(1, len(level["ruins"]))
    objectives.add("demolish", demolish)
    # The upgrade objective names the lodgings it enlarges, in the words of
    # the brief and of the tutorial that teaches it.
    enlarged = [SUPPORT_BY_TYPE[type_name] for type_name in level["upgrade"]]
    upgrade_key, upgrade_text = (("UPGRADE_" + "_".join(support[2] for support in enlarged),
                                  "Enlarge the " + listing([support[3].lower() for support in enlarged])) if enlarged
                                 else ("UPGRADES", "Upgrade the supports"))
    upgrades = objectives.add("upgrades", dict({"id": objective_number + 4},
                                               **common(upgrade_key, upgrade_text, None,
                                                        bool(level["upgrade"]), bool(level["upgrade"]), 3)))
    for type_name, target in level["upgrade"].items():
        upgrades.add("upgrade", {"id": support_numbers[type_name], "level": target})

    structure_objectives = objectives.add("structures")
    for entity, type_name in sites:
        key = STRUCTURE_BY_TYPE[type_name][2]
        structure_objectives.add("structure", dict({"id": entity},
                                                   **common("BUILD_%s" % key, "Build the %s" %
                                                            STRUCTURE_BY_TYPE[type_name][3].lower(), None, True,
                                                            False, visible=False)))
    first_type = sites[0][1]
    first_name = STRUCTURE_BY_TYPE[first_type][3].lower()
    bag = objectives.add("structurebags").add("bag", dict({"id": objective_number + 5},
                                                          **common("BAG_%s" % STRUCTURE_BY_TYPE[first_type][2],
                                                                   "Build %s %s" % ("an" if first_name[0] in "aeiou"
                                                                                    else "a", first_name),
                                                                   "Build the %s" % STRUCTURE_BY_TYPE[first_type][4].lower(),
                                                                   True, False, visible=False)))
    bag.attributes += [("order", 1), ("hidecount", "no")]
    members = bag.add("structures")
    # The build menu offers a bag's last member first: a site a tutorial
    # points at goes last, so the first one the player places is the one
    # its arrow finds.
    pointed = set(level["numbers"].values())
    for entity, type_name in sorted(sites, key=lambda site: site[0] in pointed):
        if type_name == first_type:
            members.add("structure", {"id": entity})
    group, group_number = level["group"]
    typegroup = objectives.add("typegroups").add("typegroup", dict({"id": objective_number + 6},
                                                                   **common("GROUP_%s" % group.upper(),
                                                                            "Build one more from the %s tab"
                                                                            % GROUP_TAB[group],
                                                                            "Build more from the %s tab"
                                                                            % GROUP_TAB[group], True, True, 4)))
    typegroup.attributes += [("group", group), ("number", group_number), ("hidecount", "no")]

    # The level's own music: the game's level music under the level's id.
    lvl.add("audio").add("musics").add("music", {"id": "LVLM", "name": "audio/musics/lvlm"})
    audio_ids = len(MUSICS) + len(SOUNDS) + 1 + COMMON_AUDIO
    assert audio_ids <= MAX_AUDIO_IDS, number

    check_screens(number, level, lvl, seconds, builds)
    print("level %2d: plan costs %5d of %5d coins, needs %5d of %5d seconds; buys %s" %
          (number, money, level["coins"], seconds, available,
           ", ".join("%d %s" % (count, material) for material, count in sorted(purchases.items())) or "nothing"))
    return document(root)


# --------------------------------------------------------------------------

STRINGS_BEGIN = "  -- The game data's labels, written by tools/gamedata/gamedata.py.\n"
STRINGS_END = "  -- End of the game data's labels.\n"


def strings_recipe(recipe):
    """The string-table recipe with its game-data block (re)written: the block
    stands last in the table, before its closing brace."""
    if STRINGS_BEGIN in recipe:
        before = recipe[:recipe.index(STRINGS_BEGIN)]
        after = recipe[recipe.index(STRINGS_END) + len(STRINGS_END):]
    else:
        closing = recipe.rindex("}")
        before, after = recipe[:closing], recipe[closing:]
    rows = ["  {%s, %s},\n" % (lua_text(name), lua_text(STRINGS[name])) for name in sorted(STRINGS)]
    return before + STRINGS_BEGIN + "".join(rows) + STRINGS_END + after


def files_list():
    out = ["# Every file the game data names: path, kind, the size that matters, the art area\n",
           "# that makes it. Background tiles are %dx%d: a level's map is as large as its\n" %
           (TILE_WIDTH, TILE_HEIGHT),
           "# tiles together.\n"]
    for path in sorted(FILES):
        kind, size, area, _ = FILES[path]
        out.append("%s %s%s %s\n" % (path, kind, " " + size if size else "", area))
    return "".join(out)


def recipe(area):
    heads = {"gamedata": ["-- Written by tools/gamedata/gamedata.py: the pictures, animations and\n",
                          "-- sounds the game data names that no other area makes.\n"],
             "grounds": ["-- Written by tools/gamedata/gamedata.py: each level's ground, the tiles of\n",
                         "-- its backdrop drawn from the place it describes (ground_tile, parts.lua).\n",
                         "places = {}\n"] + [PLACES[n] + "\n" for n in sorted(PLACES)]}
    out = heads[area]
    for path in sorted(FILES):
        if FILES[path][2] == area and FILES[path][3]:
            out.append(FILES[path][3] + "\n")
    return "".join(out)


def generate():
    files = {}
    files["structures.xml"] = structures_file()
    files["thequorvane.xml"] = main_file()
    files.update(story_files())
    for number, level in enumerate(LEVELS, 1):
        files["levels/level%d.map" % number] = level_file(number, level)
    return files


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", default=os.path.join(here, "..", "..", "assets"))
    parser.add_argument("--files", default=os.path.join(here, "files.txt"))
    parser.add_argument("--recipe", default=os.path.join(here, "..", "art", "gamedata.lua"))
    parser.add_argument("--grounds", default=os.path.join(here, "..", "art", "grounds.lua"))
    parser.add_argument("--strings", default=os.path.join(here, "..", "art", "strings.lua"))
    parser.add_argument("--check", action="store_true", help="check the tables only and write nothing")
    arguments = parser.parse_args()
    assert len(LEVELS) == 35
    if arguments.check:
        try:
            with contextlib.redirect_stdout(io.StringIO()):
                generate()
        except AssertionError as failure:
            print("gamedata: %s" % failure, file=sys.stderr)
            return 1
        return 0
    files = generate()
    for name, text in files.items():
        path = os.path.join(arguments.assets, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8", newline="\n") as out:
            out.write(text)
    with open(arguments.strings, encoding="utf-8") as source:
        strings = strings_recipe(source.read())
    for path, text in ((arguments.files, files_list()), (arguments.recipe, recipe("gamedata")),
                       (arguments.grounds, recipe("grounds")), (arguments.strings, strings)):
        with open(path, "w", encoding="utf-8", newline="\n") as out:
            out.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
