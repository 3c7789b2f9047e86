/*
 * Checks how TParticleCollection moves fixed-size float records between a free list and an active
 * list. Allocate puts the records of its own or a caller's storage on the free list, Spawn takes
 * one from there, and Expire gives it back. Both lists are worked at the front, so the record
 * freed last is the next one used.
 */
#include "core/graphics/particlecollection.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/platform/log.h"
#include "tests/support/tempfolder.h"

namespace {

// Turns record pointers into indices: with 10 floats a record, a pointer 20 floats into the
// storage is record 2.
std::vector<long> Records(const TParticleCollection& collection, const TParticleCollection::TList& list)
{
    std::vector<long> records;
    for (const float* record : list)
        records.push_back((record - collection.mStorage) / collection.GetRecordFloats());
    return records;
}

} // namespace

TEST(ParticleCollectionTest, FreeRecordsAreUsedLastFirstAndExpiredOnesComeBackFirst)
{
    TParticleCollection collection;
    collection.Allocate(3, 10, nullptr);
    // The stride is in bytes: 10 floats of 4.
    EXPECT_EQ(collection.mStride, 40);
    EXPECT_EQ(collection.mCapacity, 3);
    EXPECT_FALSE(collection.mExternalStorage);
    EXPECT_EQ(Records(collection, collection.mFree), (std::vector<long>{2, 1, 0}));

    EXPECT_EQ(collection.Spawn(), collection.mStorage + 20);
    collection.Spawn();
    EXPECT_EQ(Records(collection, collection.mActive), (std::vector<long>{1, 2}));
    EXPECT_EQ(collection.GetLiveCount(), 2);

    // Expire returns the iterator after the removed record, so a walk can go on while it expires
    // particles. Record 1 leaves, and the next is record 2.
    const auto next = collection.Expire(collection.mActive.begin());
    EXPECT_EQ(*next, collection.mStorage + 20);
    EXPECT_EQ(Records(collection, collection.mFree), (std::vector<long>{1, 0}));
    EXPECT_EQ(collection.GetLiveCount(), 1);
    collection.Spawn();
    collection.Spawn();
    // The two spawns before this used up records 1 and 0, so the free list is empty and Spawn
    // returns null.
    EXPECT_EQ(collection.Spawn(), nullptr);
    EXPECT_EQ(collection.GetLiveCount(), 3);
}

TEST(ParticleCollectionTest, ExternalStorageStaysTheCallersAndBadSizesLeaveItEmpty)
{
    TTempFolder folder;
    SetLogFolder(folder.Path().c_str());
    // Room for 2 records of 4 floats. Declared before the collection, so it outlives it.
    std::vector<float> storage(8);
    TParticleCollection collection;
    collection.Allocate(2, 4, storage.data());
    EXPECT_TRUE(collection.mExternalStorage);
    EXPECT_EQ(collection.mStorage, storage.data());
    collection.Reset();
    EXPECT_EQ(collection.mStorage, nullptr);
    EXPECT_FALSE(collection.mExternalStorage);
    EXPECT_TRUE(collection.mFree.empty());

    collection.Allocate(-1, 10, nullptr);
    EXPECT_EQ(collection.mCapacity, 0);
    EXPECT_EQ(collection.Spawn(), nullptr);
    EXPECT_NE(folder.Read("logfile.txt").find("Particle collection of -1 records of 10 floats refused"), std::string::npos);
    SetLogFolder(nullptr);
}
