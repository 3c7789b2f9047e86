#pragma once
// One part of the chateau on the estate map, a button.
#include "game/ui/button.h"

namespace ui {

class CMetaStructureChateau : public CWindowClass<CMetaStructureChateau, CButton> {
public:
    static constexpr char kClassName[] = "CMetaStructureChateau";
};

} // namespace ui
