#pragma once
// A window that shows one building, as structure windows do, for posting
// the game events that carry such a window.
#include "core/windows/window.h"
#include "game/engine/customevent.h"
#include "game/engine/structureholder.h"

class TFakeStructureWindow : public TWindow, public engine::IStructureHolder {
public:
    explicit TFakeStructureWindow(engine::CStructure* structure) : mStructure(structure) {}
    engine::CStructure* GetStructure() const override { return mStructure; }

    // The event of the code with this window.
    tutorials::CCustomEvent Event(int code) { return tutorials::CCustomEvent(code, this); }

    engine::CStructure* mStructure;
};
