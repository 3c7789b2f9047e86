#pragma once
// Particle storage: one block of fixed-size float records, a list of live
// records and a list of free ones. Particles are born and expire by moving a
// record between the lists, so neither allocates once the block exists.
#include <list>

class TParticleCollection {
public:
    using TList = std::list<float*>;

    TParticleCollection() = default;
    virtual ~TParticleCollection();
    TParticleCollection(const TParticleCollection&) = delete;
    TParticleCollection& operator=(const TParticleCollection&) = delete;

    // count records of `floats` floats each, all free, the first record to be
    // used last. A given storage stays the caller's and must hold
    // count x floats floats; without one the block is made here. A negative
    // count or width, or a block that cannot be had, leaves the collection
    // empty with a log line.
    void Allocate(int count, int floats, float* storage);
    void Reset();

    int GetLiveCount() const { return mLiveCount; }
    int GetRecordFloats() const { return mStride / static_cast<int>(sizeof(float)); }

    // Moves the first free record to the front of the live list; null when
    // every record is in use.
    float* Spawn();
    // Moves the live record at `at` to the front of the free list, so it is
    // the next one used; returns the live position after it.
    TList::iterator Expire(TList::iterator at);

    float* mStorage = nullptr;
    int mCapacity = 0;
    int mStride = 0;
    bool mExternalStorage = false;
    TList mActive;
    TList mFree;
    int mLiveCount = 0;

private:
    void FreeStorage();
};
