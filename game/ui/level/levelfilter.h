#pragma once
// A tinted picture laid once over the whole level map, stretched by a whole
// factor so that it covers the map; it never takes the mouse.
#include "game/ui/widgets/window.h"

#include <memory>

class TTexture;

namespace ui {

class CLevelFilter : public CWindowClass<CLevelFilter, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelFilter";

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    bool IsHitTarget() override { return false; }

    // The larger of the map's whole multiples of the texture's width and
    // height; at least 1, so a texture larger than the map is drawn as it is.
    static int CoverScale(int mapWidth, int mapHeight, int width, int height);

private:
    std::shared_ptr<TTexture> mFilter;
};

} // namespace ui
