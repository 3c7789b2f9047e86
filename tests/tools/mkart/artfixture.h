/*
 * Turns files of the asset folder into plain values a test can compare. ReadFile yields the bytes,
 * and the three decoders take such bytes from memory, report failure by their return value and
 * leave the judging to the caller. The animation reader shares no code with the engine, so an
 * error in one reader shows up as a disagreement with the other.
 */
#pragma once
// Helpers of the art tool's tests: reading PNG pixels back, decoding Ogg
// Vorbis, and a reader of ".anm" files written apart from the engine's.
#include <png.h>
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace artfixture {

inline std::vector<uint8_t> ReadFile(const std::string& path)
{
    // A file that cannot be opened gives an empty vector, which the decoders below then refuse.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Rows follow each other without padding, four bytes a pixel: in a picture 10 wide, (3, 2)
    // starts at byte (2 * 10 + 3) * 4 = 92. The coordinates are not checked.
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// False when the bytes are no PNG file.
inline bool DecodePng(const std::vector<uint8_t>& bytes, Pixels& out)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return false;
    // The format must be set before the size is computed, as PNG_IMAGE_SIZE depends on it. Any PNG
    // colour type is converted to RGBA here.
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

// Sample count and samples of an Ogg Vorbis file; -1 when it does not decode.
inline long DecodeOgg(const std::vector<uint8_t>& bytes, std::vector<int16_t>* samples = nullptr, long* rate = nullptr)
{
    struct Source {
        const std::vector<uint8_t>* bytes;
        size_t at = 0;
    } source{&bytes};
    // With only a read function set, vorbisfile treats the source as a stream that cannot seek and
    // decodes it once from front to back.
    ov_callbacks callbacks{};
    callbacks.read_func = [](void* to, size_t size, size_t count, void* data) -> size_t {
        auto* s = static_cast<Source*>(data);
        const size_t n = std::min(size * count, s->bytes->size() - s->at);
        std::memcpy(to, s->bytes->data() + s->at, n);
        s->at += n;
        return size ? n / size : 0;
    };
    OggVorbis_File file;
    if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0)
        return -1;
    if (rate)
        *rate = ov_info(&file, -1)->rate;
    long total = 0;
    char buffer[4096];
    int section = 0;
    for (;;) {
        // The arguments ask for little-endian, two-byte, signed samples. One call may return less
        // than the buffer holds, so the loop runs until 0 marks the end.
        const long n = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section);
        if (n < 0) {
            total = -1;
            break;
        }
        if (n == 0)
            break;
        if (samples) {
            const size_t at = samples->size();
            samples->resize(at + static_cast<size_t>(n) / 2);
            std::memcpy(samples->data() + at, buffer, static_cast<size_t>(n));
        }
        // Two bytes make one sample value, and the values of all channels are counted: 4096 bytes
        // add 2048, which is 1024 moments of a stereo sound.
        total += n / 2;
    }
    ov_clear(&file);
    return total;
}

struct AnmFrame {
    int regX, regY, x, y, w, h;
    float alpha;
    float transform[6];
    std::string name;
};

struct Anm {
    int version = 0;
    std::string name, image;
    int imageWidth = 0, imageHeight = 0;
    std::vector<AnmFrame> frames;
    bool hasScript = false;
};

// Reads the binary animation format field by field; false on any shortfall
// or wrong tag, or bytes left over.
inline bool ParseAnm(const std::vector<uint8_t>& b, Anm& out)
{
    size_t at = 0;
    bool ok = true;
    // The readers share the position and the flag. Once the flag is false it stays so, and later
    // reads yield zeros or empty strings, so the layout below can be read without a check after
    // each field.
    auto tag = [&](const char* t) {
        ok = ok && at + 4 <= b.size() && std::memcmp(&b[at], t, 4) == 0;
        at += 4;
    };
    auto i32 = [&]() -> int32_t {
        if (!ok || at + 4 > b.size()) {
            ok = false;
            return 0;
        }
        // Little-endian: the bytes 01 02 00 00 give 1 + 2 * 256 = 513. The top byte is widened to
        // unsigned first, so that its shift cannot overflow an int.
        const uint32_t v = b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
        at += 4;
        return static_cast<int32_t>(v);
    };
    auto f32 = [&]() {
        const int32_t v = i32();
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    };
    auto str = [&]() {
        const int32_t n = i32();
        // The length is checked before it is used, so a negative or oversized one fails instead of
        // reading past the end.
        if (!ok || n < 0 || at + static_cast<size_t>(n) > b.size()) {
            ok = false;
            return std::string();
        }
        std::string s(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + n);
        at += static_cast<size_t>(n);
        return s;
    };
    tag("ANIM");
    i32();
    out.version = i32();
    out.name = str();
    str();
    tag("IMGN");
    i32();
    i32();
    out.imageWidth = i32();
    out.imageHeight = i32();
    // Only version 1 has these four floats; they are read to keep the position right.
    if (out.version == 1)
        for (int k = 0; k < 4; ++k)
            f32();
    out.image = str();
    str();
    tag("FRMS");
    const int32_t count = i32();
    // Testing the flag here ends the loop at the first shortfall, however large a count a damaged
    // file claims.
    for (int32_t i = 0; ok && i < count; ++i) {
        AnmFrame f{};
        f.regX = i32();
        f.regY = i32();
        f.x = i32();
        f.y = i32();
        f.w = i32();
        f.h = i32();
        f.alpha = out.version > 1 ? f32() : 1.0f;
        for (float& t : f.transform)
            t = f32();
        f.name = str();
        const int32_t anchors = i32();
        for (int32_t k = 0; ok && k < anchors; ++k) {
            i32();
            i32();
            str();
        }
        out.frames.push_back(f);
    }
    // The script part is optional, so its absence is no failure; anything else found here is
    // caught by the final size check.
    if (ok && at + 4 <= b.size() && std::memcmp(&b[at], "SCRP", 4) == 0) {
        at += 4;
        str();
        out.hasScript = true;
    }
    return ok && at == b.size();
}

} // namespace artfixture
