#pragma once
// The game master: hands every game event to the running tutorial step
// first and, when that step does not take it, to every active component in
// the order they registered. It also holds the allocation hooks through
// which the game master's objects are made and released.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gamemaster {

class GMEvent;
class GMTutorial;

using AllocateFunction = void* (*)(size_t size);
using FreeFunction = void (*)(void* memory);

// Until a program sets its own, the hooks are the C heap's.
void SetAllocator(AllocateFunction allocate, FreeFunction free);
void* Allocate(size_t size);
void Free(void* memory);

class GMManager {
public:
    // Room for capacity components; the new manager becomes the program's
    // game master.
    explicit GMManager(uint32_t capacity);
    // Forgets the components without deleting them.
    virtual ~GMManager();
    GMManager(const GMManager&) = delete;
    GMManager& operator=(const GMManager&) = delete;

    static void* operator new(size_t size);
    static void operator delete(void* memory);

    // Appends the component; false, and nothing added, when the room is
    // used up.
    bool Register(GMTutorial* component);
    // Takes the component out of the lists, so that nothing keeps a
    // component that was destroyed.
    void Unregister(GMTutorial* component);
    void SetCurrentStep(GMTutorial* component) { mCurrentStep = component; }
    void ClearCurrentStep() { mCurrentStep = nullptr; }
    GMTutorial* GetCurrentStep() const { return mCurrentStep; }
    uint32_t GetCount() const { return mCount; }

    // Hands the game time in seconds to the current step.
    void Update(float gameTime);
    // 1 when a component consumed the event, else 0.
    int DispatchEvent(const GMEvent& event);

private:
    std::vector<GMTutorial*> mItems;
    uint32_t mCapacity;
    uint32_t mCount = 0;
    GMTutorial* mCurrentStep = nullptr;
};

// The program's game master; null while none exists.
GMManager* GetManager();

} // namespace gamemaster
