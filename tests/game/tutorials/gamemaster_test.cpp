// The game master: who hears an event first, who is skipped, and the
// allocation hooks its objects go through.
#include "game/engine/gameevent.h"
#include "game/engine/gmevent.h"
#include "game/tutorials/customstep.h"
#include "game/tutorials/gmmanager.h"
#include "game/tutorials/gmtutorial.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// A component that writes its own id into a list shared by several of them, so one vector shows
// the order in which a dispatch reached them. Its answer is handed back to the dispatch: 1
// consumes the event, 0 passes it on. The list is held by reference, so it has to outlive the
// component.
class TComponent : public gamemaster::GMTutorial {
public:
    TComponent(int32_t id, int answer, std::vector<int32_t>& heard) : GMTutorial(id), mAnswer(answer), mHeard(heard) {}
    int OnEvent(const gamemaster::GMEvent&) override
    {
        mHeard.push_back(mId);
        return mAnswer;
    }
    void Update(float time) override { mTimes.push_back(time); }

    int mAnswer;
    std::vector<int32_t>& mHeard;
    std::vector<float> mTimes;
};

// Shared by the two hooks below. They keep their values between tests, so a test that reads them
// sets them to zero first.
int sAllocations = 0;
int sFrees = 0;

void* CountingAllocate(size_t size)
{
    ++sAllocations;
    return std::malloc(size);
}

void CountingFree(void* memory)
{
    ++sFrees;
    std::free(memory);
}

} // namespace

TEST(GameMasterTest, TheCurrentStepHearsFirstAndAConsumedEventGoesNoFurther)
{
    // The manager comes before the components because a component registers itself, while it is
    // built, with the manager that exists then. Being destroyed in reverse order, the components
    // also leave its lists while it is still there.
    gamemaster::GMManager manager(8);
    std::vector<int32_t> heard;
    TComponent first(1, 0, heard), second(2, 1, heard), third(3, 1, heard);
    const gamemaster::GMEvent event(tutorials::kEventButtonPressed);

    manager.SetCurrentStep(&third);
    EXPECT_EQ(manager.DispatchEvent(event), 1);
    EXPECT_EQ(heard, (std::vector<int32_t>{3}));

    // A current step that does not consume the event hands it to the
    // registered components in order, itself included.
    heard.clear();
    // Now 3 passes the event on and the walk over the registered list begins: 1 passes, 2 consumes
    // and ends it. The place of 3 in that list comes after 2 and is not reached, so 3 is heard
    // once.
    third.mAnswer = 0;
    EXPECT_EQ(manager.DispatchEvent(event), 1);
    EXPECT_EQ(heard, (std::vector<int32_t>{3, 1, 2}));
}

TEST(GameMasterTest, WithoutACurrentStepTheFirstActiveComponentThatConsumesStopsTheDispatch)
{
    gamemaster::GMManager manager(8);
    std::vector<int32_t> heard;
    TComponent inactive(1, 1, heard), passing(2, 0, heard), taking(3, 1, heard), late(4, 1, heard);
    // With flags of zero the component is passed over, although its answer of 1 would have ended
    // the dispatch at once.
    inactive.mFlags = 0;
    EXPECT_EQ(manager.DispatchEvent(gamemaster::GMEvent(tutorials::kEventStructureEntered)), 1);
    EXPECT_EQ(heard, (std::vector<int32_t>{2, 3}));

    heard.clear();
    taking.mFlags = 0;
    // A value that is not zero can still mean inactive: with 2 the component is skipped just like
    // the one with 0.
    late.mFlags = 2;
    EXPECT_EQ(manager.DispatchEvent(gamemaster::GMEvent(tutorials::kEventStructureEntered)), 0);
    EXPECT_EQ(heard, (std::vector<int32_t>{2}));
}

TEST(GameMasterTest, UpdateReachesOnlyTheCurrentStepAndAnEmptyMasterDoesNothing)
{
    gamemaster::GMManager manager(8);
    EXPECT_EQ(manager.DispatchEvent(gamemaster::GMEvent(tutorials::kEventButtonPressed)), 0);
    manager.Update(1.0f);

    std::vector<int32_t> heard;
    TComponent step(1, 1, heard), other(2, 1, heard);
    manager.SetCurrentStep(&step);
    manager.Update(12.5f);
    EXPECT_EQ(step.mTimes, (std::vector<float>{12.5f}));
    EXPECT_TRUE(other.mTimes.empty());
    manager.ClearCurrentStep();
    manager.Update(13.0f);
    EXPECT_EQ(step.mTimes.size(), 1u);
}

TEST(GameMasterTest, RegistrationStopsAtTheCapacityAndNeedsAMaster)
{
    std::vector<int32_t> heard;
    {
        // Room for two: the third component is built normally but gets no place, so the count
        // stays 2 and the dispatch misses it. The block ends the manager's life before the next
        // part needs none to exist.
        gamemaster::GMManager manager(2);
        TComponent first(1, 0, heard), second(2, 0, heard), third(3, 0, heard);
        EXPECT_EQ(manager.GetCount(), 2u);
        manager.DispatchEvent(gamemaster::GMEvent(tutorials::kEventButtonPressed));
        EXPECT_EQ(heard, (std::vector<int32_t>{1, 2}));
    }
    ASSERT_EQ(gamemaster::GetManager(), nullptr);
    // Made while no master exists: it stays out of every list.
    TComponent orphan(9, 1, heard);
    gamemaster::GMManager manager(4);
    heard.clear();
    EXPECT_EQ(manager.DispatchEvent(gamemaster::GMEvent(tutorials::kEventButtonPressed)), 0);
    EXPECT_TRUE(heard.empty());
}

TEST(GameMasterTest, ADestroyedComponentLeavesTheListsAndTheCurrentStep)
{
    gamemaster::GMManager manager(4);
    std::vector<int32_t> heard;
    TComponent kept(1, 0, heard);
    auto gone = std::make_unique<TComponent>(2, 1, heard);
    manager.SetCurrentStep(gone.get());
    // The manager holds plain pointers, so the component has to take itself out of the list and
    // out of the current step; otherwise the dispatch below would reach freed memory.
    gone.reset();
    EXPECT_EQ(manager.GetCurrentStep(), nullptr);
    EXPECT_EQ(manager.GetCount(), 1u);
    EXPECT_EQ(manager.DispatchEvent(gamemaster::GMEvent(tutorials::kEventButtonPressed)), 0);
    EXPECT_EQ(heard, (std::vector<int32_t>{1}));
}

TEST(GameMasterTest, StepsAndTheMasterLiveInMemoryFromTheHooks)
{
    sAllocations = sFrees = 0;
    // The hooks go in before the first object is made, so that memory from one pair is not
    // released through another.
    gamemaster::SetAllocator(&CountingAllocate, &CountingFree);
    {
        std::unique_ptr<gamemaster::GMManager> manager(new gamemaster::GMManager(4));
        auto step = std::make_unique<tutorials::CCustomStep>(0x1010);
        // One allocation for the manager and one for the step.
        EXPECT_EQ(sAllocations, 2);
        EXPECT_STREQ(step->GetTypeName(), "GMTutorial");
        EXPECT_EQ(manager->GetCount(), 1u);
    }
    EXPECT_EQ(sFrees, 2);
    // The hooks are global, so later tests need the standard pair back.
    gamemaster::SetAllocator(&std::malloc, &std::free);
}
