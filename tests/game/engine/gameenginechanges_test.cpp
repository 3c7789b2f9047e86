// The observer pattern: who hears a change record, in which order, and
// what the record's getters hand out.
#include "game/engine/gameenginechanges.h"
#include "game/engine/observer.h"
#include "game/engine/subject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes its name and the record's bits into a shared log.
class TRecordingObserver : public patterns::IObserver {
public:
    // Holds the log by reference, so the log must outlive the observer. One log shared by all
    // shows the order across observers, which separate lists could not.
    TRecordingObserver(std::vector<std::string>& log, const char* name) : mLog(log), mName(name) {}
    void Notify(const engine::CGameEngineChanges& changes) override
    {
        mLog.push_back(mName + ":" + std::to_string(changes.mFlags));
    }

private:
    std::vector<std::string>& mLog;
    std::string mName;
};

} // namespace

// Attaching b again neither adds an entry nor moves it: b, a, b, c are told as b, a, c. Detaching
// a second time has no effect and leaves the others in order.
TEST(Subject, NotifiesInAttachOrderOncePerObserver)
{
    std::vector<std::string> log;
    TRecordingObserver a(log, "a"), b(log, "b"), c(log, "c");
    patterns::CSubject subject;
    subject.Attach(&b);
    subject.Attach(&a);
    subject.Attach(&b);
    subject.Attach(&c);
    engine::CGameEngineChanges changes;
    changes.mFlags = 0x4;
    subject.Notify(changes);
    EXPECT_EQ(log, (std::vector<std::string>{"b:4", "a:4", "c:4"}));

    log.clear();
    subject.Detach(&a);
    subject.Detach(&a);
    subject.Notify(changes);
    EXPECT_EQ(log, (std::vector<std::string>{"b:4", "c:4"}));

    log.clear();
    subject.DetachAll();
    subject.Notify(changes);
    EXPECT_TRUE(log.empty());
}

TEST(GameEngineChanges, GettersCountAndCopyInOrder)
{
    engine::CGameEngineChanges changes;
    EXPECT_EQ(changes.mFlags, 0u);
    changes.mAwardedMedals = {3, 15};
    // Made-up addresses that point at no objective: they are only copied and compared, so the
    // getter must not read through them.
    auto* first = reinterpret_cast<engine::CObjective*>(0x10);
    auto* second = reinterpret_cast<engine::CObjective*>(0x20);
    changes.mCompletedObjectives = {first, second};

    // A null out list only answers the count.
    EXPECT_EQ(changes.GetAwardedMedals(nullptr, true), 2);
    EXPECT_EQ(changes.GetCompletedStructures(nullptr, false), 0);

    std::vector<int> medals{7};
    // The result counts the record's entries, not the list's size: with the 7 kept it is 2 while
    // the list holds three. With true the list is emptied first, so the 7 and the earlier copy are
    // gone.
    EXPECT_EQ(changes.GetAwardedMedals(&medals, false), 2);
    EXPECT_EQ(medals, (std::vector<int>{7, 3, 15}));
    EXPECT_EQ(changes.GetAwardedMedals(&medals, true), 2);
    EXPECT_EQ(medals, (std::vector<int>{3, 15}));

    std::vector<engine::CObjective*> objectives;
    EXPECT_EQ(changes.GetCompletedObjectives(&objectives, true), 2);
    EXPECT_EQ(objectives, (std::vector<engine::CObjective*>{first, second}));
}
