// The subject of the observer pattern.
#include "game/engine/subject.h"

#include "game/engine/observer.h"

#include <algorithm>

namespace patterns {

// Keeps a duplicate-free list of raw observer pointers and passes change records to them directly
// on the caller's stack. Clearing or detaching deletes no observer, so whoever made one must keep
// it alive while it is attached.
CSubject::~CSubject()
{
    mObservers.clear();
}

void CSubject::DetachAll()
{
    mObservers.clear();
}

void CSubject::Attach(IObserver* observer)
{
    if (std::find(mObservers.begin(), mObservers.end(), observer) == mObservers.end())
        mObservers.push_back(observer);
}

void CSubject::Detach(IObserver* observer)
{
    const auto found = std::find(mObservers.begin(), mObservers.end(), observer);
    if (found != mObservers.end())
        mObservers.erase(found);
}

void CSubject::Notify(const engine::CGameEngineChanges& changes)
{
    for (IObserver* observer : mObservers)
        observer->Notify(changes);
}

} // namespace patterns
