#pragma once
// One chateau part on the estate map, a button: its royal seal shows when
// its level was finished with the seal; hovering it shows the level's popup
// and a press starts its level.
#include "game/ui/widgets/button.h"

#include <cstdint>

namespace ui {

class CMetaStructureChateau : public CWindowClass<CMetaStructureChateau, CButton> {
public:
    static constexpr char kClassName[] = "CMetaStructureChateau";

    bool OnTimer() override;

    // The part's number (its level); reads the level's seal.
    virtual void SetPart(int part);

    void Show() override;
    void Hide() override;
    bool OnMouseDown(TPoint point) override;
    bool OnMouseMove(TPoint point) override;

private:
    // The point is over the button (which takes its hover look) and the
    // medal popup does not hold the mouse.
    bool IsPointed(TPoint point);

    TWindow* mSeal = nullptr;
    int32_t mPart = 0;
    bool mQuality = false;
};

} // namespace ui
