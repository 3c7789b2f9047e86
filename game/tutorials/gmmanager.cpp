// The game master.
#include "game/tutorials/gmmanager.h"

#include "game/tutorials/gmtutorial.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace gamemaster {

namespace {

// Keeps the program's game master in one static pointer, which the constructor sets and GetManager
// hands out. Components enter and leave its list through Register and Unregister, and
// DispatchEvent offers an event to the current step before it walks that list. Objects are made
// and released through the two hooks, so a change of hooks belongs before the first allocation;
// otherwise one allocator's block would go to another's free function.
AllocateFunction sAllocate = &std::malloc;
FreeFunction sFree = &std::free;
GMManager* sManager = nullptr;

} // namespace

void SetAllocator(AllocateFunction allocate, FreeFunction free)
{
    sAllocate = allocate;
    sFree = free;
}

void* Allocate(size_t size)
{
    return sAllocate(size);
}

void Free(void* memory)
{
    sFree(memory);
}

GMManager* GetManager()
{
    return sManager;
}

GMManager::GMManager(uint32_t capacity) : mCapacity(capacity)
{
    mItems.reserve(capacity);
    sManager = this;
}

GMManager::~GMManager()
{
    // An older manager going away leaves a newer one in place.
    if (sManager == this)
        sManager = nullptr;
}

void* GMManager::operator new(size_t size)
{
    if (void* memory = Allocate(size))
        return memory;
    throw std::bad_alloc();
}

void GMManager::operator delete(void* memory)
{
    Free(memory);
}

bool GMManager::Register(GMTutorial* component)
{
    if (!component || mCount >= mCapacity)
        return false;
    mItems.push_back(component);
    ++mCount;
    return true;
}

void GMManager::Unregister(GMTutorial* component)
{
    const auto found = std::find(mItems.begin(), mItems.end(), component);
    // A component that Register turned away is not in the list, and the count must not drop for
    // it.
    if (found != mItems.end()) {
        mItems.erase(found);
        --mCount;
    }
    // Tested apart from the list, because SetCurrentStep also accepts a component that was not
    // registered.
    if (mCurrentStep == component)
        mCurrentStep = nullptr;
}

void GMManager::Update(float gameTime)
{
    if (mCurrentStep)
        mCurrentStep->Update(gameTime);
}

int GMManager::DispatchEvent(const GMEvent& event)
{
    if (mCurrentStep && mCurrentStep->OnEvent(event) == 1)
        return 1;
    for (GMTutorial* component : mItems) {
        if ((component->mFlags & GMTutorial::kActive) && component->OnEvent(event) == 1)
            return 1;
    }
    return 0;
}

} // namespace gamemaster
