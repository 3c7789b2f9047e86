// The pool of twenty pending effects and the list of those taken, in the order
// they were taken.
#include "game/engine/levelcommitables.h"

#include "game/engine/serializablebuffer.h"

#include <algorithm>

namespace engine {

// Hands out pending effects from a fixed array, so a pointer to one stays valid while the screens
// show it. mInUse says which slots are taken and mActive lists the same slots; Acquire, Release,
// Reset and Load change both together. mActive points into mPool, so a plain copy of this object
// would list the slots of the one it was copied from.
CLevelCommitables::CLevelCommitables()
{
    // The list never holds more than the pool, so taking never allocates.
    mActive.reserve(kPoolSize);
}

CLevelCommitable* CLevelCommitables::Acquire()
{
    for (int slot = 0; slot < kPoolSize; ++slot) {
        if (!mInUse[slot]) {
            mInUse[slot] = true;
            mActive.push_back(&mPool[slot]);
            return &mPool[slot];
        }
    }
    return nullptr;
}

bool CLevelCommitables::Release(CLevelCommitable* commitable)
{
    for (int slot = 0; slot < kPoolSize; ++slot) {
        // Matched by address, so null or a pointer from elsewhere finds no slot and ends in false.
        if (&mPool[slot] != commitable)
            continue;
        if (!mInUse[slot])
            return false;
        mInUse[slot] = false;
        mPool[slot].Clear();
        mActive.erase(std::remove(mActive.begin(), mActive.end(), commitable), mActive.end());
        return true;
    }
    return false;
}

void CLevelCommitables::Reset()
{
    mActive.clear();
    for (int slot = 0; slot < kPoolSize; ++slot) {
        mInUse[slot] = false;
        mPool[slot].Clear();
    }
}

int CLevelCommitables::GetActive(std::vector<CLevelCommitable*>* out, bool clearFirst) const
{
    // A null out only asks for the count. The answer is the number of taken slots, not the size of
    // out, which is larger when older entries are kept.
    if (out) {
        if (clearFirst)
            out->clear();
        out->insert(out->end(), mActive.begin(), mActive.end());
    }
    return static_cast<int>(mActive.size());
}

bool CLevelCommitables::Save(CSerializableBuffer& buffer)
{
    for (bool inUse : mInUse)
        buffer.WriteBool(inUse);
    for (CLevelCommitable& commitable : mPool)
        commitable.Save(buffer);
    return CommitRecord(buffer, "commitable");
}

bool CLevelCommitables::Load(CSerializableBuffer& buffer)
{
    // Everything is read aside first, so a record that breaks off leaves the pool and the list
    // untouched.
    bool inUse[kPoolSize];
    CLevelCommitable pool[kPoolSize];
    for (bool& used : inUse) {
        if (!buffer.ReadBool(used))
            return false;
    }
    for (CLevelCommitable& commitable : pool) {
        if (!commitable.Load(buffer))
            return false;
    }
    mActive.clear();
    for (int slot = 0; slot < kPoolSize; ++slot) {
        mInUse[slot] = inUse[slot];
        mPool[slot] = pool[slot];
        if (inUse[slot])
            mActive.push_back(&mPool[slot]);
    }
    return true;
}

} // namespace engine
