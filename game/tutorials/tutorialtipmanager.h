#pragma once
// The engine's tip manager: hands game events to the tips taking part in
// the level and turns their show and close requests into change bits with
// the tips listed in the frame's change record. A tip never refuses an
// action.
#include "game/engine/gameenginecomponent.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace gamemaster {
class GMEvent;
}

namespace engine {

class CGameClock;
class CGameEngineChanges;

// One context tip: a hint the level shows when its situation arises. Each
// tip decides from the game events and from its per-frame check when it
// wants to be shown or closed.
class CTutorialTip : public CGameEngineComponent {
public:
    explicit CTutorialTip(int32_t id) : mId(id) {}

    // The six fields below, in their order.
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;
    // The per-frame check.
    virtual void Update() {}
    // Re-reads the tip's level state when the tips are reset.
    virtual void Refresh() {}
    virtual void OnEvent(const gamemaster::GMEvent&) {}
    virtual void RequestShow() { mShowRequested = true; }
    virtual void RequestClose() { mCloseRequested = true; }

    // Clears both requests, the showing time and the seen mark, then
    // refreshes.
    void Reset();
    // Runs the check, then turns a show request (which drops a close asked
    // for in the same frame) and a close request into change bits, listing
    // the tip once for each.
    void Tick(CGameEngineChanges& changes, const CGameClock& clock);

    int32_t mId;
    bool mEnabled = false;
    bool mShowRequested = false;
    bool mCloseRequested = false;
    // Game seconds at the last showing; 0 while not shown in this level.
    float mTimeShown = 0.0f;
    bool mShownBefore = false;
};

class CTutorialTipManager : public CGameEngineComponent {
public:
    static constexpr int kMaxTips = 21;

    CTutorialTipManager();
    ~CTutorialTipManager() override;

    // Appends the tip (owned from now on); one beyond the room is dropped.
    void AddTip(std::unique_ptr<CTutorialTip> tip);
    int GetTipCount() const { return mCount; }
    // The tip at the position in the order added; null past the end.
    CTutorialTip* GetTip(int index) const;
    // The first tip with the id; null when none has it.
    CTutorialTip* FindTip(int32_t id) const;
    void DisableAllTips();
    // Always true: tips observe, they never refuse.
    bool DispatchEvent(const gamemaster::GMEvent& event);
    void EnableTip(int32_t id, bool enabled);
    void SetTipShown(int32_t id, bool shown);
    // The current profile's "tipsenabled" (default 1), then every tip reset.
    void ReadEnabledSetting();
    // Every tip reset: each lets go of the level's windows it watched.
    void ResetTips();
    void SetEnabled(bool enabled) { mEnabled = enabled; }
    // Ticks every tip taking part, whatever the player's switch.
    void Update(CGameEngineChanges& changes, const CGameClock& clock);

    // Record "tutorialtips". A record whose tip count or length does not fit
    // the tips built is ignored as if missing, leaving everything as it was.
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    bool IsEnabled() const { return mEnabled; }

private:
    // The record's length for the tips built.
    int GetRecordLength();

    int32_t mCount = 0;
    bool mEnabled = true;
    std::vector<std::unique_ptr<CTutorialTip>> mTips;
};

} // namespace engine
