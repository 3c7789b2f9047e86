/*
 * Exercises a task list and the timed tasks that run from it. Probes write their name into a
 * shared log when they run, and the name with a "~" when they are deleted, so one vector shows the
 * order of both. The timer tests replace real time with a manual clock, move it by exact amounts
 * and compare readiness, call counts and lateness. In both parts the result of Run decides whether
 * a task stays in its list or is deleted by it.
 */
#include "core/platform/animtask.h"
#include "core/platform/clock.h"
#include "core/platform/tasklist.h"

#include "port/system/systemtime.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A task that logs its runs and deletion and does what the test asks.
class TProbe : public TTask {
public:
    TProbe(std::string name, std::vector<std::string>& log)
        : mName(std::move(name))
        , mLog(log)
    {
    }
    ~TProbe() override { mLog.push_back("~" + mName); }
    bool IsReady(int passKind) override { return passKind == mPass; }
    bool Run() override
    {
        mLog.push_back(mName);
        if (mAction)
            mAction();
        // Read after the action, so an action can still change whether its own probe stays.
        return mKeep;
    }

    std::string mName;
    // Written to even by the destructor, so the log must outlive the probe.
    std::vector<std::string>& mLog;
    std::function<void()> mAction;
    bool mKeep = true;
    int mPass = kIdlePass;
};

class TaskListTest : public ::testing::Test {
public:
    // The list takes over the probe. The returned pointer is good only until the list deletes it,
    // unless Remove hands the probe back first.
    TProbe* Probe(const char* name)
    {
        auto* probe = new TProbe(name, mLog);
        mList.Add(probe);
        return probe;
    }

    // Clearing first limits the result to this pass; deletions logged between passes are dropped.
    std::vector<std::string> Pass(int kind = kIdlePass)
    {
        mLog.clear();
        mList.RunTasks(kind);
        return mLog;
    }

    using Log = std::vector<std::string>;
    // Declared before mList and so destroyed after it: a probe deleted along with the list can
    // still write here.
    std::vector<std::string> mLog;
    TTaskList mList;
};

TEST_F(TaskListTest, RunsReadyTasksInOrderAndDeletesFinishedOnes)
{
    TProbe* a = Probe("a");
    TProbe* b = Probe("b");
    Probe("c")->mPass = kDrawPass;
    b->mKeep = false;
    EXPECT_EQ(Pass(), (Log{"a", "b", "~b"}));
    EXPECT_EQ(Pass(), (Log{"a"}));
    EXPECT_EQ(Pass(kDrawPass), (Log{"c"}));
    EXPECT_TRUE(mList.Contains(a));
    // b was deleted in the first pass, so its pointer serves only as an address that the list no
    // longer holds.
    EXPECT_FALSE(mList.Remove(b));
}

TEST_F(TaskListTest, ChangesDuringAPassWaitForItsEnd)
{
    // setUp gives the probes their actions, pass is the log of the pass in which they act, and
    // next is the log of the one after it.
    struct Case {
        const char* name;
        std::function<void(TaskListTest&, TProbe* first, TProbe* second)> setUp;
        Log pass;
        Log next;
    };
    // A probe taken out with Remove belongs to the test again, which has to delete it.
    TProbe* keptAside = nullptr;
    const Case cases[] = {
        {"a task removed by another is not run, and not deleted",
         [&](TaskListTest& t, TProbe* first, TProbe* second) {
             first->mAction = [&t, second, &keptAside] {
                 EXPECT_TRUE(t.mList.Remove(second));
                 keptAside = second;
             };
         },
         {"first"}, {"first"}},
        {"a task added during the pass runs in it",
         [](TaskListTest& t, TProbe* first, TProbe*) {
             // The first probe also ends here, which shows that a finished task is deleted right
             // after its own run, before the next task starts.
             first->mAction = [&t] { t.Probe("added"); };
             first->mKeep = false;
         },
         {"first", "~first", "second", "added"}, {"second", "added"}},
        {"deleting everything ends the others after the pass",
         [](TaskListTest& t, TProbe* first, TProbe*) { first->mAction = [&t] { t.mList.DeleteAll(); }; },
         {"first", "~first", "~second"}, {}},
        {"a task ending itself while everything is deleted is deleted once",
         [](TaskListTest& t, TProbe* first, TProbe*) {
             first->mAction = [&t] { t.mList.DeleteAll(); };
             first->mKeep = false;
         },
         {"first", "~first", "~second"}, {}},
        {"a task removed, then everything deleted, stays with its creator",
         [&](TaskListTest& t, TProbe* first, TProbe* second) {
             first->mAction = [&t, second, &keptAside] {
                 t.mList.Remove(second);
                 keptAside = second;
                 t.mList.DeleteAll();
             };
         },
         {"first", "~first"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keptAside = nullptr;
        TProbe* first = Probe("first");
        TProbe* second = Probe("second");
        c.setUp(*this, first, second);
        EXPECT_EQ(Pass(), c.pass);
        if (keptAside) {
            EXPECT_FALSE(mList.Contains(keptAside));
            delete keptAside;
        }
        // The action must not repeat in the second pass, where it would add another probe or use
        // one that was just deleted. Contains is asked first because the first probe may itself be
        // gone.
        if (mList.Contains(first))
            first->mAction = nullptr;
        EXPECT_EQ(Pass(), c.next);
        mList.DeleteAll();
        EXPECT_TRUE(mList.IsEmpty());
    }
}

// An animation step that counts its calls.
class TCounter : public TAnimTask {
public:
    using TAnimTask::TAnimTask;
    bool Animate() override
    {
        ++mCalls;
        return mKeep;
    }
    int mCalls = 0;
    bool mKeep = true;
};

class AnimTaskTest : public ::testing::Test {
protected:
    void SetUp() override { SetManualTime(100000); }
    void TearDown() override { UseRealTime(); }
};

TEST_F(AnimTaskTest, CatchUpRunsTheMissedPeriodsUnlessTheStallWasLong)
{
    struct Case {
        int late;
        ETimerCatchUp catchUp;
        int calls;
        int lateness; // after the run
    };
    // With a period of 100, a first run 350 late happens at 450. Catching up covers the runs due
    // at 100, 200, 300 and 400, and the next is 50 away. Skipping makes one call and moves the due
    // time to 200, which is 250 ago. At 1000 late, ten runs are made up, and the one due at that
    // very moment is left for later. At 1500 late there is a single run, and the next is due a
    // full period from now.
    const Case cases[] = {
        {350, kTimerCatchUp, 4, -50},
        {350, kTimerSkipMissed, 1, 250},
        {1000, kTimerCatchUp, 10, 0},
        {1500, kTimerCatchUp, 1, -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.late);
        TCounter task;
        task.Schedule(100, kTimerRepeat, kTimerFromDueTime, c.catchUp);
        AdvanceManualTime(100 + c.late);
        ASSERT_TRUE(task.IsReady(kIdlePass));
        EXPECT_TRUE(task.Run());
        EXPECT_EQ(task.mCalls, c.calls);
        EXPECT_EQ(task.GetLateness(), c.lateness);
    }
}

TEST_F(AnimTaskTest, ScheduleStopAndDrawPasses)
{
    TCounter task;
    // A new task is due at once and a single shot stays due.
    EXPECT_TRUE(task.IsReady(kIdlePass));
    task.Run();
    EXPECT_TRUE(task.IsReady(kIdlePass));
    EXPECT_FALSE(task.IsReady(kDrawPass));

    task.Schedule(50, kTimerOnce, kTimerFromNow, kTimerSkipMissed);
    EXPECT_FALSE(task.IsReady(kIdlePass));
    // Lateness is negative while a task is waiting: -50 means 50 ms are left.
    EXPECT_EQ(task.GetLateness(), -50);
    AdvanceManualTime(50);
    EXPECT_TRUE(task.IsReady(kIdlePass));

    // From the due time, the next delay counts from the previous one.
    AdvanceManualTime(30);
    // The previous due time was 50 and the clock is now at 80, so the new due time is 50 + 40 =
    // 90, with 10 ms left.
    task.Schedule(40, kTimerOnce, kTimerFromDueTime, kTimerSkipMissed);
    EXPECT_EQ(task.GetLateness(), -10);

    task.SetRunsOnDraw(true);
    // Ready for drawing although the timer still has 10 ms to go: the delay does not hold back
    // draw passes.
    EXPECT_TRUE(task.IsReady(kDrawPass));
    task.Stop();
    EXPECT_FALSE(task.IsReady(kDrawPass));
    AdvanceManualTime(100000);
    EXPECT_FALSE(task.IsReady(kIdlePass));
    // A stopped task reports -1. A task with 1 ms left would give the same number, so lateness
    // alone does not tell them apart.
    EXPECT_EQ(task.GetLateness(), -1);
    // An unscheduled task schedules from now.
    task.Schedule(20, kTimerOnce, kTimerFromDueTime, kTimerSkipMissed);
    EXPECT_EQ(task.GetLateness(), -20);
}

TEST_F(AnimTaskTest, SwitchingClocksKeepsTheTimeLeft)
{
    TClock paused;
    paused.Start();
    paused.Pause();
    paused.SetElapsed(7000);
    TCounter task;
    task.Schedule(100, kTimerOnce, kTimerFromNow, kTimerSkipMissed);
    // The 100 ms left move over to the new clock, making the due time 7100 there. The 5000 ms that
    // follow do not count because that clock is paused; once it starts, 99 ms are one too few.
    task.SetClock(&paused);
    EXPECT_EQ(task.GetTime(), 7000);
    AdvanceManualTime(5000);
    EXPECT_FALSE(task.IsReady(kIdlePass));
    EXPECT_EQ(task.GetLateness(), -100);
    paused.Start();
    AdvanceManualTime(99);
    EXPECT_FALSE(task.IsReady(kIdlePass));
    AdvanceManualTime(1);
    EXPECT_TRUE(task.IsReady(kIdlePass));

    // An unscheduled task stays unscheduled.
    task.Stop();
    task.SetClock(nullptr);
    EXPECT_EQ(task.GetLateness(), -1);
}

TEST_F(AnimTaskTest, AFinishedAnimationLeavesItsList)
{
    TTaskList list;
    auto* task = new TCounter;
    task->Schedule(10, kTimerRepeat, kTimerFromNow, kTimerSkipMissed);
    list.Add(task);
    list.RunTasks(kIdlePass);
    EXPECT_EQ(task->mCalls, 0);
    AdvanceManualTime(10);
    list.RunTasks(kIdlePass);
    EXPECT_EQ(task->mCalls, 1);
    // The next due run now ends the task and the list deletes it, so the pointer must not be used
    // after that pass.
    task->mKeep = false;
    AdvanceManualTime(10);
    list.RunTasks(kIdlePass);
    EXPECT_TRUE(list.IsEmpty());
}

} // namespace
