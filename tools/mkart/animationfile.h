#pragma once
// Writes the binary animation format (".anm", version 2) the engine reads:
// a header, the image chunk and the frames. Without a script chunk the
// reader gives the animation its default script, which plays every frame.
#include <cstdint>
#include <string>
#include <vector>

namespace mkart {

struct AnimationFrameSpec {
    int x = 0, y = 0, width = 0, height = 0; // rectangle in the image
    int regX = 0, regY = 0;                  // registration point within it
};

struct AnimationSpec {
    std::string name;  // sequence name
    std::string image; // image file, relative to the animation's folder
    int imageWidth = 0, imageHeight = 0;
    std::vector<AnimationFrameSpec> frames;
};

std::vector<uint8_t> EncodeAnimation(const AnimationSpec& spec);

} // namespace mkart
