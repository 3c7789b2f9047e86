#pragma once
// The letter announcing a random event.
#include "game/ui/window.h"

#include <vector>

namespace engine {
class CLevelCommitable;
}

namespace ui {

class CLevelEvent : public CWindowClass<CLevelEvent, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelEvent";

    // A letter for the event's pending money change waits its turn.
    virtual void QueueEvent(engine::CLevelCommitable* commitable);

private:
    std::vector<engine::CLevelCommitable*> mQueue;
};

} // namespace ui
