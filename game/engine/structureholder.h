#pragma once
// A window that shows one building on the level map. Game events posted by
// such a window carry it, and the rules that react to them ask it for the
// building.
namespace tutorials {
class CCustomEvent;
}

namespace engine {

class CStructure;

class IStructureHolder {
public:
    virtual ~IStructureHolder() = default;
    // Null when the window shows no building (any more).
    virtual CStructure* GetStructure() const = 0;
};

// The building of the event's window; null when the window shows none.
CStructure* GetEventStructure(const tutorials::CCustomEvent& event);

} // namespace engine
