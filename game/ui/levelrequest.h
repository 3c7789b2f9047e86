#pragma once
// A structure's request bubble.
#include "game/ui/window.h"

namespace engine {
class CObjective;
}

namespace ui {

class CLevelRequest : public CWindowClass<CLevelRequest, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelRequest";

    // The objective whose request has come due.
    virtual void SetRequest(engine::CObjective* request);

private:
    engine::CObjective* mRequest = nullptr;
};

} // namespace ui
