/*
 * Serialises an animation description into a byte vector: three tagged sections in a fixed order,
 * with integers, floats and string lengths all passing through one little-endian integer writer.
 * EncodeAnimation fills it field by field, so the order of its calls is the file layout.
 */
#include "tools/mkart/animationfile.h"

#include <cstring>

namespace mkart {

namespace {

// Frames carry all six transform values; this first value marks "none".
constexpr float kNoTransform = -10000000.0f;
constexpr int32_t kVersion = 2;

struct Writer {
    std::vector<uint8_t> bytes;

    void Tag(const char* tag) { bytes.insert(bytes.end(), tag, tag + 4); }
    void Int(int32_t v)
    {
        const auto u = static_cast<uint32_t>(v);
        // Lowest byte first, whatever the host's byte order: 2 becomes 02 00 00 00.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
    void Float(float v)
    {
        uint32_t u = 0;
        std::memcpy(&u, &v, sizeof u);
        Int(static_cast<int32_t>(u));
    }
    void String(const std::string& s)
    {
        // The length goes in front and no terminator follows, so an empty string is just four zero
        // bytes.
        Int(static_cast<int32_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
};

} // namespace

std::vector<uint8_t> EncodeAnimation(const AnimationSpec& spec)
{
    Writer w;
    w.Tag("ANIM");
    w.Int(0);
    w.Int(kVersion);
    w.String(spec.name);
    w.String("");
    w.Tag("IMGN");
    w.Int(0);
    w.Int(0);
    w.Int(spec.imageWidth);
    w.Int(spec.imageHeight);
    w.String(spec.image);
    w.String("");
    w.Tag("FRMS");
    w.Int(static_cast<int32_t>(spec.frames.size()));
    for (size_t i = 0; i < spec.frames.size(); ++i) {
        const AnimationFrameSpec& f = spec.frames[i];
        w.Int(f.regX);
        w.Int(f.regY);
        w.Int(f.x);
        w.Int(f.y);
        w.Int(f.width);
        w.Int(f.height);
        w.Float(1.0f);
        w.Float(kNoTransform);
        for (int k = 0; k < 5; ++k)
            w.Float(0.0f);
        w.String("frame" + std::to_string(i + 1));
        w.Int(0);
    }
    // The vector is a member of a local, which a plain return would copy.
    return std::move(w.bytes);
}

} // namespace mkart
