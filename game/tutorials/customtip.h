#pragma once
// The base of the game's tips: what the tip window shows with a tip (a
// character picture and the speech panel at a place of the level view, a
// text, a number and up to two arrows). The tip classes save their own
// fields before the engine tip's; this base adds nothing to the record.
#include "core/platform/string.h"
#include "game/tutorials/highlight.h"
#include "game/tutorials/tutorialtipmanager.h"

#include <cstdint>

namespace tutorials {

class CCustomTip : public engine::CTutorialTip {
public:
    explicit CCustomTip(int32_t id = 0) : CTutorialTip(id) {}

    bool Save(engine::CSerializableBuffer&) override { return true; }
    bool Load(engine::CSerializableBuffer&) override { return true; }

    // What the tip window keeps of a queued tip: the id, the slot mark and
    // everything it displays.
    void CopyDisplay(const CCustomTip& tip);

    // Marks a queue slot of the tip window as taken.
    bool mInUse = false;
    int32_t mCharacter = 0;
    int32_t mPanelX = 0;
    int32_t mPanelY = 0;
    // A number the text shows; the money tip keeps the missing amount.
    int32_t mValue = 0;
    TString mTextId;
    CHighlightSpec mHighlights[2];
    bool mUseHighlight1 = false;
    bool mUseHighlight2 = false;
};

} // namespace tutorials
