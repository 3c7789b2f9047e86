#pragma once
// A tinted picture laid once over the whole level map, stretched by a whole
// factor so that it covers the map; it never takes the mouse.
#include "game/ui/widgets/window.h"

#include <memory>

class TTexture;

namespace ui {

class CLevelRain;

class CLevelFilter : public CWindowClass<CLevelFilter, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelFilter";

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    bool IsHitTarget() override { return false; }

    // The larger of the map's whole multiples of the texture's width and
    // height; at least 1, so a texture larger than the map is drawn as it is.
    static int CoverScale(int mapWidth, int mapHeight, int width, int height);

    // The rain that may lay this tint over the screen with its own.
    void SetRain(const CLevelRain* rain) { mRain = rain; }
    // Whether the filter is drawn as one colour over all of `area` (screen
    // pixels), and that colour.
    bool Covers(const TRect& area, TColor& colour) const;

private:
    std::shared_ptr<TTexture> mFilter;
    // The filter's colour when every texel has it.
    bool mOneColour = false;
    TColor mColour;
    const CLevelRain* mRain = nullptr;
};

} // namespace ui
