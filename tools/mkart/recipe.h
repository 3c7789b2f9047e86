#pragma once
// Runs recipe scripts in one interpreter state with the art functions
// bound as globals. The recipe language, for tools/art/<area>.lua:
//
//   image{file=, w=, h=, shape=, label=, colour=, pressed=, keyed=}
//   image{file=, w=, h=, draw=function(c, w, h) ... end, keyed=}
//       one picture, of a shape (shapes.h lists them) or drawn on the
//       canvas c by the function (canvasscript.h); PNG, or JPEG for a file
//       ending in ".jpg"; keyed pictures are drawn on the colour key
//       instead of alpha.
//   anim{file=, w=, h=, frames=, shape=, label=, colour=, regx=, regy=}
//   anim{file=, w=, h=, frames=, draw=function(c, w, h, i, n) ... end,
//        regx=, regy=}
//       an animation: "<file>" (".anm") and its frame strip, the same name
//       ending in ".png"; frames are w x h, side by side, wrapping into
//       rows so that no side passes 1024; the draw function draws frame i
//       of n on a fresh canvas; the registration point defaults to the
//       frame's centre.
//   font{file=, layout=, sign=, size=}
//       a glyph font (".anm" plus strip) in layout "A" (sign "+" or "-"),
//       "B", "C" or "D" (glyphfont.h), size in pixels per em.
//   sound{file=, seconds=, loop=, level=, seed=, voice, voice, ...}
//       an Ogg Vorbis sound (soundsynth.h) of the voices in the table's
//       list part; each voice is a table {at=, length=, amp=, hz=, to=,
//       glide=, partials={{ratio, amplitude[, fade]}, ...},
//       vibrato={hz, semitones}, noise=, filter={"low"|"high"|"band", hz[,
//       to hz]}, q=, attack=, decay= (a half-life), release=,
//       throb={hz, depth}, seed=}.
//   strings{file=, {label, text}, ...}
//       a string table in the spreadsheet form the game reads.
//
// A colour is a table {r, g, b[, a]} of bytes or the name of an entry of
// the global table `palette`; without one a shape takes palette[shape].
// File names are relative to the output folder. A mistake stops the run
// with the recipe's file name and line.
#include "tools/mkart/artoutput.h"
#include "tools/mkart/lettering.h"

#include <string>
#include <vector>

namespace mkart {

// False with the message (file:line: reason) when a script fails.
bool RunRecipes(const std::vector<std::string>& scripts, ArtOutput& output, Lettering& lettering, std::string& error);

} // namespace mkart
