#pragma once
// Units of work run in passes: the event pump runs the platform's list with
// pass kind 0 whenever no message waits, the window manager with kind 1 once
// per drawn frame.
#include <list>
#include <vector>

constexpr int kIdlePass = 0;
constexpr int kDrawPass = 1;

constexpr unsigned kNeverReady = ~0u;
constexpr unsigned kPollWait = 1;

class TTask {
public:
    virtual ~TTask() = default;
    // Asked in every pass before Run.
    virtual bool IsReady(int passKind);
    // Milliseconds until the task is ready in the idle pass, so the pump
    // can sleep that long; kNeverReady when only something else can make it
    // ready. A task that cannot tell is asked again after kPollWait.
    virtual unsigned GetIdleWait() const;
    // False ends the task: its list unlinks and deletes it.
    virtual bool Run() = 0;
};

// Tasks may be added, removed and deleted while a pass runs: removals and
// deletions then wait in pending lists until the pass ends, so the pass
// never touches a task that is gone. The list owns the tasks it deletes;
// removing hands a task back to its creator.
class TTaskList {
public:
    TTaskList() = default;
    ~TTaskList();
    TTaskList(const TTaskList&) = delete;
    TTaskList& operator=(const TTaskList&) = delete;

    // Appends; a task added during a pass is reached in the same pass.
    void Add(TTask* task);
    // Unlinks without deleting; false when the task is not in the list.
    bool Remove(TTask* task);
    void DeleteAll();
    void RunTasks(int passKind);

    bool Contains(const TTask* task) const;
    // The shortest idle wait of the tasks; kNeverReady without any.
    unsigned GetIdleWait() const;
    bool IsEmpty() const { return mTasks.empty(); }

private:
    bool mRunning = false;
    std::list<TTask*> mTasks;
    std::vector<TTask*> mPendingRemove;
    std::vector<TTask*> mPendingDelete;
};
