// Everything the game master can hand an event to.
#include "game/tutorials/gmtutorial.h"

#include "core/platform/log.h"
#include "game/tutorials/gmmanager.h"

#include <new>

namespace gamemaster {

// Ties a component's place in the game master's list to its lifetime: the constructor registers it
// and the destructor takes it out. When registration fails, the component still exists and the log
// line is the only sign.
GMTutorial::GMTutorial(int32_t id) : mId(id)
{
    GMManager* manager = GetManager();
    if (!manager) {
        WriteLog("Tutorial component 0x%x made without a game master; it hears no events", static_cast<unsigned>(id));
        return;
    }
    if (!manager->Register(this))
        WriteLog("Game master full; tutorial component 0x%x hears no events", static_cast<unsigned>(id));
}

GMTutorial::~GMTutorial()
{
    // With the manager already gone there is no list left to leave.
    if (GMManager* manager = GetManager())
        manager->Unregister(this);
}

void* GMTutorial::operator new(size_t size)
{
    if (void* memory = Allocate(size))
        return memory;
    throw std::bad_alloc();
}

void GMTutorial::operator delete(void* memory)
{
    Free(memory);
}

} // namespace gamemaster
