#pragma once
// The level map's backdrop: up to 5 x 5 picture tiles laid out row by row.
// The window is the parent of every per-entity window of the level, so they
// scroll with it.
#include "game/ui/widgets/window.h"

#include <array>
#include <memory>

class TImage;

namespace core {
class CLevelBackground;
}

namespace engine {
class CAssetManager;
}

namespace ui {

class CLevelBackground : public CWindowClass<CLevelBackground, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelBackground";
    static constexpr int kMaxTiles = 5;

    CLevelBackground();
    ~CLevelBackground() override;

    // Lays out the level's tiles: each row's tiles side by side, each row
    // below the one above (a row as high as its last tile); the window takes
    // the size of row 0's widths and column 0's heights, at (0, 0).
    void BuildTiles(engine::CAssetManager& assets, const core::CLevelBackground& background);

private:
    // Row by row; owned here, lent to the window tree while shown.
    std::array<std::array<std::unique_ptr<TImage>, kMaxTiles>, kMaxTiles> mTiles;
};

} // namespace ui
