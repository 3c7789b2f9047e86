// The level map's backdrop.
#include "game/ui/level/levelbackground.h"

#include "core/graphics/texture.h"
#include "core/windows/image.h"
#include "game/core/level.h"
#include "game/engine/assetmanager.h"

#include <algorithm>

namespace ui {

// Keeps one fixed grid of image windows, created with the object and refilled by BuildTiles rather
// than recreated. BuildTiles gives each used cell its texture and place, lends it to the window
// tree and then sizes the window from the tiles. The destructor takes the lent tiles back before
// their unique_ptrs free them.
CLevelBackground::CLevelBackground()
{
    for (auto& row : mTiles) {
        for (auto& tile : row)
            tile = std::make_unique<TImage>(false);
    }
}

CLevelBackground::~CLevelBackground()
{
    // The tiles are this window's own: the tree must not delete them.
    for (auto& row : mTiles) {
        for (auto& tile : row) {
            if (tile->GetParent() == this)
                RemoveChild(tile.get());
        }
    }
}

void CLevelBackground::BuildTiles(engine::CAssetManager& assets, const core::CLevelBackground& background)
{
    // Clamping to 0..kMaxTiles keeps every index below inside mTiles, whatever counts the level
    // data holds.
    const int rows = std::clamp(background.mRows, 0, kMaxTiles);
    const int columns = std::clamp(background.mColumns, 0, kMaxTiles);
    int top = 0;
    for (int r = 0; r < rows; ++r) {
        int left = 0;
        int rowHeight = 0;
        for (int c = 0; c < columns; ++c) {
            // GetTile counts rows and columns from 1, mTiles from 0.
            const std::shared_ptr<TTexture> texture = assets.GetTexture(background.GetTile(r + 1, c + 1));
            TImage& image = *mTiles[r][c];
            image.SetImage(texture, 1.0f);
            image.MoveTo(left, top);
            // On a repeated build the tile is already a child and must not be added twice.
            if (image.GetParent() != this)
                AddChild(&image, true);
            image.SetZOrder(0);
            const int width = texture ? texture->GetWidth() : 0;
            rowHeight = texture ? texture->GetHeight() : 0;
            left += width;
        }
        top += rowHeight;
    }
    int width = 0;
    for (int c = 0; c < columns && rows > 0; ++c)
        width += mTiles[0][c]->GetWidth();
    int height = 0;
    for (int r = 0; r < rows && columns > 0; ++r)
        height += mTiles[r][0]->GetHeight();
    MoveTo(0, 0);
    SetSize(width, height);
}

} // namespace ui
