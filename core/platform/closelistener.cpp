// Objects that must let go of the main window before it closes (an embedded
// browser lying over it) listen for its close.
#include "core/platform/closelistener.h"

#include <set>
#include <vector>

namespace {

std::set<ICloseListener*>& Listeners()
{
    static std::set<ICloseListener*> listeners;
    return listeners;
}

} // namespace

ICloseListener::ICloseListener()
{
    Listeners().insert(this);
}

ICloseListener::~ICloseListener()
{
    Listeners().erase(this);
}

void ICloseListener::CloseAll()
{
    const std::vector<ICloseListener*> snapshot(Listeners().begin(), Listeners().end());
    for (ICloseListener* listener : snapshot) {
        if (Listeners().count(listener))
            listener->OnClose();
    }
}
