#pragma once
// Labels and glyphs rendered with FreeType from one TrueType font file.
#include "tools/mkart/image.h"

#include <string>

namespace mkart {

class Lettering {
public:
    // Throws when the font cannot be opened.
    explicit Lettering(const std::string& fontFile);
    ~Lettering();
    Lettering(const Lettering&) = delete;
    Lettering& operator=(const Lettering&) = delete;

    struct Metrics {
        int width = 0;   // pen advance of the whole text
        int ascent = 0;  // above the baseline
        int descent = 0; // below the baseline
    };
    // UTF-8 text at a height of px pixels per em.
    Metrics Measure(const std::string& text, int px);
    // Draws the text with its baseline at y, starting at pen position x.
    void Draw(Image& image, int x, int y, const std::string& text, int px, Colour c);
    // The largest text size, at most maxPx, at which the text fits the box;
    // at least 6.
    int FitSize(const std::string& text, int maxWidth, int maxHeight, int maxPx);
    // Draws the text centred in the box at the size FitSize chooses.
    void DrawCentred(Image& image, int x, int y, int w, int h, const std::string& text, int maxPx, Colour c);

private:
    struct Faces;
    Faces* mFaces;
};

} // namespace mkart
