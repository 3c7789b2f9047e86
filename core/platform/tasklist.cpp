// Units of work run in passes.
#include "core/platform/tasklist.h"

#include <algorithm>

namespace {

bool Holds(const std::vector<TTask*>& tasks, const TTask* task)
{
    return std::find(tasks.begin(), tasks.end(), task) != tasks.end();
}

void Drop(std::vector<TTask*>& tasks, const TTask* task)
{
    tasks.erase(std::remove(tasks.begin(), tasks.end(), task), tasks.end());
}

} // namespace

bool TTask::IsReady(int)
{
    return true;
}

unsigned TTask::GetIdleWait() const
{
    return kPollWait;
}

unsigned TTaskList::GetIdleWait() const
{
    // Starts from the largest unsigned value, so an empty list reports kNeverReady, while waits of
    // 20 and 1 give 1.
    unsigned wait = kNeverReady;
    for (const TTask* task : mTasks)
        wait = std::min(wait, task->GetIdleWait());
    return wait;
}

TTaskList::~TTaskList()
{
    DeleteAll();
}

void TTaskList::Add(TTask* task)
{
    mTasks.push_back(task);
}

bool TTaskList::Contains(const TTask* task) const
{
    return std::find(mTasks.begin(), mTasks.end(), task) != mTasks.end();
}

bool TTaskList::Remove(TTask* task)
{
    if (!Contains(task))
        return false;
    // Unlinking now could free the node RunTasks steps to next. The task stays linked until the
    // pass ends, so Contains still finds it meanwhile.
    if (mRunning)
        mPendingRemove.push_back(task);
    else
        mTasks.remove(task);
    return true;
}

void TTaskList::RunTasks(int passKind)
{
    mRunning = true;
    for (auto it = mTasks.begin(); it != mTasks.end();) {
        const auto next = std::next(it);
        TTask* task = *it;
        // The pending check comes first: a removed task may already be deleted by its creator, so
        // only its address is compared.
        if (!Holds(mPendingRemove, task) && task->IsReady(passKind) && !task->Run()) {
            mTasks.erase(it);
            // Run may have called DeleteAll, which queues this very task; left queued, it would be
            // deleted again after the pass.
            Drop(mPendingDelete, task);
            // The address may be reused by a task added later in the pass.
            Drop(mPendingRemove, task);
            delete task;
        }
        it = next;
    }
    mRunning = false;

    for (TTask* task : mPendingRemove)
        mTasks.remove(task);
    mPendingRemove.clear();
    // Swapped out first, so a destructor that calls back into the list cannot change the vector
    // being walked.
    std::vector<TTask*> doomed;
    doomed.swap(mPendingDelete);
    for (TTask* task : doomed)
        delete task;
}

void TTaskList::DeleteAll()
{
    if (mRunning) {
        // A task already removed in this pass went back to its creator, who
        // deletes it; the list must not delete it too.
        for (TTask* task : mTasks) {
            if (Holds(mPendingRemove, task))
                continue;
            // One list unlinks the task after the pass, the other deletes it, so a task calling
            // this from Run outlives the call.
            mPendingRemove.push_back(task);
            if (!Holds(mPendingDelete, task))
                mPendingDelete.push_back(task);
        }
        return;
    }
    std::list<TTask*> tasks;
    // Emptied before the deletes, so a task's destructor finds no half-deleted entries here.
    tasks.swap(mTasks);
    std::vector<TTask*> removed;
    removed.swap(mPendingRemove);
    std::vector<TTask*> doomed;
    doomed.swap(mPendingDelete);
    for (TTask* task : tasks) {
        if (!Holds(removed, task))
            delete task;
    }
    for (TTask* task : doomed)
        delete task;
}
