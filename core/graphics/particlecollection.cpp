// Particle storage.
#include "core/graphics/particlecollection.h"

#include <cstddef>
#include <new>

#include "core/platform/log.h"

// Hands out fixed-size float records by moving list nodes between a free and a live list. Allocate
// carves one block into records, Spawn and Expire move them, and Reset drops both lists together
// with the block. The lists point into that block, so record pointers kept from before a Reset or
// Allocate must not be used.
TParticleCollection::~TParticleCollection()
{
    FreeStorage();
}

void TParticleCollection::FreeStorage()
{
    if (!mExternalStorage)
        delete[] mStorage;
    mStorage = nullptr;
    mExternalStorage = false;
}

void TParticleCollection::Allocate(int count, int floats, float* storage)
{
    Reset();
    if (count < 0 || floats < 0) {
        WriteLog("Particle collection of %d records of %d floats refused", count, floats);
        return;
    }
    if (storage) {
        mStorage = storage;
        mExternalStorage = true;
    } else {
        mStorage = new (std::nothrow) float[static_cast<size_t>(count) * static_cast<size_t>(floats)];
        if (!mStorage) {
            WriteLog("Particle collection of %d records of %d floats does not fit in memory", count, floats);
            return;
        }
    }
    mStride = floats * static_cast<int>(sizeof(float));
    mCapacity = count;
    // Pushing to the front reverses the order: of three records, Spawn hands out record 2 first
    // and record 0 last.
    for (int i = 0; i < count; ++i)
        mFree.push_front(mStorage + static_cast<size_t>(i) * static_cast<size_t>(floats));
}

void TParticleCollection::Reset()
{
    FreeStorage();
    mStride = 0;
    mCapacity = 0;
    mLiveCount = 0;
    mActive.clear();
    mFree.clear();
}

float* TParticleCollection::Spawn()
{
    if (mFree.empty())
        return nullptr;
    mActive.splice(mActive.begin(), mFree, mFree.begin());
    ++mLiveCount;
    return mActive.front();
}

TParticleCollection::TList::iterator TParticleCollection::Expire(TList::iterator at)
{
    // Taken before the splice, after which `at` belongs to the free list.
    const TList::iterator next = std::next(at);
    mFree.splice(mFree.begin(), mActive, at);
    --mLiveCount;
    return next;
}
