#pragma once
// Builds small vector font images for tests: every glyph a filled box.
#include <cstdint>
#include <vector>

struct TTestGlyph {
    uint32_t code;
    int inkLeft, inkRight, inkTop, inkBottom, advance; // design pixels
};

inline void PutLe(std::vector<uint8_t>& out, uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Glyphs must come sorted by code. A glyph without ink gets the end
// command alone as its outline.
inline std::vector<uint8_t> MakeTestFont(const std::vector<TTestGlyph>& glyphs)
{
    std::vector<std::vector<uint8_t>> paths;
    for (const TTestGlyph& g : glyphs) {
        std::vector<uint8_t> path;
        if (g.inkRight > g.inkLeft && g.inkBottom > g.inkTop) {
            const auto point = [&path](uint8_t command, int x, int y) {
                path.push_back(command);
                PutLe(path, static_cast<uint16_t>(static_cast<int16_t>(x * 128)), 2);
                PutLe(path, static_cast<uint16_t>(static_cast<int16_t>(y * 128)), 2);
            };
            point(4, g.inkLeft, g.inkTop);
            path.push_back(2);
            path.push_back(1);
            point(5, g.inkRight, g.inkTop);
            point(5, g.inkRight, g.inkBottom);
            point(5, g.inkLeft, g.inkBottom);
            point(5, g.inkLeft, g.inkTop);
        }
        path.push_back(8);
        paths.push_back(path);
    }
    std::vector<uint8_t> out = {'M', 'V', 'C', '4'};
    PutLe(out, static_cast<uint32_t>(glyphs.size()), 2);
    PutLe(out, 0, 6);
    uint32_t offset = 12 + 18 * static_cast<uint32_t>(glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const TTestGlyph& g = glyphs[i];
        PutLe(out, g.code, 4);
        for (int v : {g.inkLeft, g.inkRight, g.inkTop, g.inkBottom, g.advance})
            PutLe(out, static_cast<uint16_t>(static_cast<int16_t>(v * 128)), 2);
        PutLe(out, offset, 4);
        offset += static_cast<uint32_t>(paths[i].size());
    }
    for (const auto& p : paths)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A fixed-width font: ascent 6 ("W"), descent 2, so a 10-pixel run has a
// scale of exactly 4 quarter pixels (one pixel) per design pixel; every
// glyph advances 8 pixels with ink from 0 to 8.
inline std::vector<uint8_t> MakeFixedWidthFont()
{
    std::vector<TTestGlyph> glyphs;
    glyphs.push_back({' ', 0, 0, 0, 0, 8});
    for (uint32_t c = 'A'; c <= 'Z'; ++c)
        glyphs.push_back({c, 0, 8, -6, 0, 8});
    glyphs.push_back({'_', 0, 8, 0, 5, 8});
    for (uint32_t c = 'a'; c <= 'z'; ++c)
        glyphs.push_back({c, 0, 8, -4, c == 'g' ? 2 : 0, 8});
    glyphs.push_back({173, 0, 8, -3, -2, 8});
    return MakeTestFont(glyphs);
}
