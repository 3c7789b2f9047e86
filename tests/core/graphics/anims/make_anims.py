#!/usr/bin/env python3
"""Writes the animation and mesh fixtures of the graphics tests.

The files are written here from the format descriptions alone, apart from the
engine's readers, so a reader that drifts from the formats fails the tests.
Run from any folder; the files land beside this script:

    python3 tests/core/graphics/anims/make_anims.py
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
NO_TRANSFORM = -10000000.0


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def png(width, height, pixel):
    """An RGBA PNG; pixel(x, y) gives (r, g, b, a)."""
    def chunk(tag, body):
        return (struct.pack(">I", len(body)) + tag + body
                + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF))
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows))
            + chunk(b"IEND", b""))


# The sheet: four 8 x 8 cells side by side, red, green, blue and white.
CELLS = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)]


def sheet_pixel(x, y):
    return CELLS[x // 8] + (255,)


# ---------------------------------------------------------------- ".anm"

def i32(value):
    return struct.pack("<i", value)


def f32(value):
    return struct.pack("<f", value)


def text(value):
    data = value.encode("utf-8")
    return i32(len(data)) + data


def anm(version, frames, script=None, name="walk", source="walk.psd", image="sheet.png", mask=""):
    """frames: dicts with reg, rect, alpha, xform (six numbers or None), name, anchors."""
    out = b"ANIM" + i32(0x1234) + i32(version) + text(name) + text(source)
    out += b"IMGN" + i32(16) + i32(4) + i32(32) + i32(8)
    if version == 1:
        out += f32(1.5) * 4
    out += text(image) + text(mask)
    out += b"FRMS" + i32(len(frames))
    for f in frames:
        out += b"".join(i32(v) for v in f["reg"] + f["rect"])
        if version > 1:
            out += f32(f.get("alpha", 1.0))
        out += b"".join(f32(v) for v in (f.get("xform") or [NO_TRANSFORM, 0, 0, 0, 0, 0]))
        out += text(f.get("name", ""))
        anchors = f.get("anchors", [])
        out += i32(len(anchors))
        for (ax, ay, aname) in anchors:
            out += i32(ax) + i32(ay) + text(aname)
    if script is not None:
        out += b"SCRP" + text(script)
    return out


FRAMES = [
    {"reg": [4, 8], "rect": [0, 0, 8, 8], "alpha": 0.5, "name": "red",
     "anchors": [(1, 2, "hand"), (-3, 4, "foot")]},
    {"reg": [0, 0], "rect": [8, 0, 8, 8], "alpha": 1.0, "name": "green",
     "xform": [2, 0, 0, 2, 5, 7]},
    {"reg": [7, 3], "rect": [16, 0, 8, 8], "alpha": 0.25, "name": "blue"},
    {"reg": [2, 1], "rect": [24, 0, 6, 5], "alpha": 1.0, "name": ""},
]
SCRIPT = "function DoAnim()\n    delay(80);\n    frames{1,2,3,4};\n    delay(120);\n    frames{4,3};\nend\n"

write("sheet.png", png(32, 8, sheet_pixel))
write("mask.png", png(32, 8, lambda x, y: (0x80, 0, 0, 255)))
write("walk_v0.anm", anm(0, FRAMES, SCRIPT))
write("walk_v1.anm", anm(1, FRAMES))
write("walk_v2.anm", anm(2, FRAMES, SCRIPT))
write("walk_v3.anm", anm(3, FRAMES, SCRIPT, mask="mask.png"))
write("empty.anm", anm(2, []))

# ---------------------------------------------------------------- XML

XML = """<?xml version="1.0"?>
<sequence name="wave" source="wave.psd">
  <img regx="3" regy="5" w="32" h="8" name="sheet.png"/>
  <framelist>
    <frame name="red" x="0" y="0" w="8" h="8" regx="4" regy="8" alpha="0.5">
      <anchor name="hand" x="1" y="2"/>
      <note text="skipped"/>
      <anchor name="foot" x="-3" y="4"/>
    </frame>
    <comment/>
    <frame name="green" x="8" y="0" w="8" h="8" xform="1 0 0 1 5 7"/>
    <frame name="blue" x="16" y="0" w="8" h="8" regx="7" regy="3"/>
    <frame name="white" x="24" y="0" w="6" h="5" xform="0.5 0 0 2"/>
  </framelist>
  <script luascript="function DoAnim() delay(90); frames{1,2,3,4}; end"/>
</sequence>
"""
write("wave.xml", XML.encode("utf-8"))

# No regx on the first frame, no xform on the first frame, the script as text.
XML_PLAIN = """<sequence name="plain">
  <img name="sheet.png" mask="mask.png"/>
  <framelist>
    <frame x="8" y="0" w="8" h="8"/>
    <frame x="0" y="0" w="8" h="8"/>
  </framelist>
  <script>function DoAnim() delay(40); frames{2,1}; end</script>
</sequence>
"""
write("plain.xml", XML_PLAIN.encode("utf-8"))

# Parts missing: no img, frames list empty, no script.
write("broken.xml", b'<sequence name="broken"><framelist><other/></framelist></sequence>')

# ---------------------------------------------------------------- ".mesh"

def mesh(vertices, indices):
    out = b"TRIS" + struct.pack("<HH", len(vertices), len(indices) // 3)
    for v in vertices:
        out += b"".join(struct.pack("<h", int(round(c * 1000))) for c in v)
    out += b"".join(struct.pack("<H", i) for i in indices)
    return out


QUAD = [(-1.5, 0.0, 0.25, 0.0, 0.0, 1.0, 0.0, 0.0),
        (1.0, 0.0, 0.0, 0.0, 0.0, -1.0, 1.0, 0.0),
        (1.0, 32.767, -32.768, 0.0, 0.0, 1.0, 1.0, 1.0),
        (-1.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 1.0)]
write("quad.mesh", mesh(QUAD, [0, 1, 2, 0, 2, 3]))
