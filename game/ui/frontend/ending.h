#pragma once
// The closing story, played over the level view, which it then hands back
// to.
#include "game/ui/between/story.h"

namespace ui {

class CEnding : public CWindowClass<CEnding, CStoryPlayer> {
public:
    static constexpr char kClassName[] = "CEnding";
    // The closing piece follows the last level's.
    static constexpr int kClosingPiece = 35;

    void PostCreate(TWindowStyle& description) override;
    // Covers the level view; the closing story begins at once.
    void Show() override;
    void OnFinished() override;

protected:
    int GetPieceIndex() const override { return kClosingPiece; }
    void OnShown() override;
};

} // namespace ui
