#pragma once
// Everything the game master can hand an event to. A component registers
// with the program's game master when it is made.
#include <cstddef>
#include <cstdint>

namespace gamemaster {

class GMEvent;

class GMTutorial {
public:
    // Bit 0 of mFlags: the component hears events while another is current.
    static constexpr int32_t kActive = 1;

    explicit GMTutorial(int32_t id);
    virtual ~GMTutorial();
    GMTutorial(const GMTutorial&) = delete;
    GMTutorial& operator=(const GMTutorial&) = delete;

    // Components live in memory from the game master's allocation hooks.
    static void* operator new(size_t size);
    static void operator delete(void* memory);

    virtual void Update(float) {}
    virtual void Hook() {}
    virtual const char* GetTypeName() const { return "GMTutorial"; }
    // 1 when the component consumed the event.
    virtual int OnEvent(const GMEvent& event) = 0;

    int32_t mId;
    int32_t mFlags = kActive;
};

} // namespace gamemaster
