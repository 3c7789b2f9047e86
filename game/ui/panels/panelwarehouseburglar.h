#pragma once
// The burglar of a theft: he climbs up beside the counter of the material,
// looks around, grabs and runs; the theft lands when he grabs. Punched while
// he looks around, fully raised, he drops the loot and is knocked out.
#include "game/engine/observer.h"
#include "game/ui/widgets/window.h"

#include <memory>

class TAnimatedTexture;
class TSprite;

namespace engine {
class CLevelCommitable;
} // namespace engine

namespace ui {

class CMainPanelMaterial;

class CPanelWarehouseBurglar : public CWindowClass<CPanelWarehouseBurglar, CWindow>, public patterns::IObserver {
public:
    static constexpr char kClassName[] = "CPanelWarehouseBurglar";
    static constexpr int kStepCount = 16;
    static constexpr int kHandEntries = 30;
    static constexpr int kPunchedEntries = 18;

    struct TPoint2 {
        float x = 0.0f;
        float y = 0.0f;
    };
    // One entry of an animation's timetable.
    struct TEntry {
        int mFrame = 0;
        float mDuration = 0.0f;
    };

    CPanelWarehouseBurglar();
    ~CPanelWarehouseBurglar() override;

    void PostCreate(TWindowStyle& description) override;
    bool OnTimer() override;
    void PostDraw() override;
    // With the exact flag the point must hit an opaque pixel (alpha above
    // 30) of the burglar's current image.
    bool ContainsPoint(TPoint point, bool exact) override;
    bool TakesCarriedWorkers() override { return true; }

    // A theft beside the counter; showing the panel starts it.
    virtual void Open(CMainPanelMaterial* counter, engine::CLevelCommitable* theft);

    void Show() override;
    void Hide() override;
    // The punch.
    bool OnMouseDown(TPoint point) override;

    void Notify(const engine::CGameEngineChanges& changes) override;

    int GetStep() const { return mStep; }
    bool IsPunched() const { return mPunched; }
    bool IsTheftPending() const { return mTheftPending; }
    bool IsHandShown() const { return mHandShown; }
    TPoint2 GetPosition() const { return mPos; }

private:
    void UpdateStealing();
    void UpdatePunched();
    // Applies the theft now: the units it took float up over the burglar.
    void ApplyTheft(bool announce);
    bool HitsBurglar(TPoint point);
    void ShowStepImage(int step, bool shown);
    // The entry of the timetable reached at the time, the last when none is.
    static int EntryAt(const TEntry* table, int count, float time);

    CFrameClock mClock;
    float mDelta = 0.0f;
    int mStep = 0;
    int mShownStep = 0;
    float mElapsed = 0.0f;
    float mTotal = 0.0f;
    engine::CLevelCommitable* mTheft = nullptr;
    int mStolen = 0;
    CMainPanelMaterial* mCounter = nullptr;
    bool mTheftPending = false;
    TPoint2 mBase;
    TPoint2 mPos;
    TPoint2 mRaised;
    std::shared_ptr<TSprite> mHitSprite;
    TWindow* mStepImages[kStepCount] = {};
    float mStepDurations[kStepCount] = {};
    bool mPunched = false;
    bool mHandShown = false;
    // Whether this panel hid the system pointer to draw the hand instead.
    bool mPointerHidden = false;
    std::shared_ptr<TAnimatedTexture> mHand;
    TEntry mHandTable[kHandEntries];
    float mHandTotal = 0.0f;
    float mHandTime = 0.0f;
    int mHandEntry = 0;
    std::shared_ptr<TAnimatedTexture> mKnockedOut;
    float mKnockedOutAlpha = 0.0f;
    std::shared_ptr<TAnimatedTexture> mPunchedAnimation;
    TEntry mPunchedTable[kPunchedEntries];
    float mPunchedTotal = 0.0f;
    float mPunchedTime = 0.0f;
    int mPunchedEntry = 0;
};

} // namespace ui
