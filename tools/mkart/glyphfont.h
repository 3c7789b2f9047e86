#pragma once
// Glyph fonts: the characters of a short numeric or lower-case text drawn
// one per frame of an animation strip. Which frame holds which character
// depends on the layout, which the game tells apart by the frame count:
//   A  14 frames  0-9 . , (blank) sign          (the sign is "+" or "-")
//   B  20 frames  0-9 a , . e l - n o p +
//   C  21 frames  c e o r s 0-9 , . - + i (blank)
//   D  23 frames  0-9 a c , . e l - n o p + r s
#include "tools/mkart/animationfile.h"
#include "tools/mkart/image.h"
#include "tools/mkart/lettering.h"

#include <string>

namespace mkart {

// The characters of a layout in frame order, a blank standing for an empty
// frame; empty when the layout or sign is unknown. Layout A takes the sign.
std::string GlyphLayout(const std::string& layout, char sign);

struct GlyphStrip {
    Image image;
    AnimationSpec animation;
};

// Renders the characters at px pixels per em, white over a dark outline so
// coloured drawing tints them; every frame is as high as the font's line and
// as wide as its character's advance (a blank: a quarter of the line).
GlyphStrip RenderGlyphs(Lettering& lettering, const std::string& characters, int px, const std::string& imageName);

} // namespace mkart
