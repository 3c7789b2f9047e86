// A window that shows one building on the level map.
#include "game/engine/structureholder.h"

#include "core/windows/window.h"
#include "game/engine/gameevent.h"

namespace engine {

CStructure* GetEventStructure(const tutorials::CCustomEvent& event)
{
    const IStructureHolder* holder = dynamic_cast<const IStructureHolder*>(event.mWindow);
    return holder ? holder->GetStructure() : nullptr;
}

} // namespace engine
