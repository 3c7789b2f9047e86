/*
 * Keeps a raw pointer to the latest request, replacing the earlier one.
 */
#include "game/ui/levelrequest.h"

namespace ui {

void CLevelRequest::SetRequest(engine::CObjective* request)
{
    mRequest = request;
}

} // namespace ui
