#pragma once
// The subject of the observer pattern: the observers it tells, in attach
// order. It does not own them.
#include <vector>

namespace engine {
class CGameEngineChanges;
}

namespace patterns {

class IObserver;

// The base of change records.
class CSubjectChanges {
public:
    virtual ~CSubjectChanges() = default;
};

class CSubject {
public:
    CSubject() = default;
    virtual ~CSubject();
    CSubject(const CSubject&) = delete;
    CSubject& operator=(const CSubject&) = delete;

    virtual void DetachAll();
    // Appends the observer unless it is already attached.
    virtual void Attach(IObserver* observer);
    // Removes the observer; nothing when it is not attached.
    virtual void Detach(IObserver* observer);
    // Hands the record to every observer, in attach order.
    virtual void Notify(const engine::CGameEngineChanges& changes);

private:
    std::vector<IObserver*> mObservers;
};

} // namespace patterns
