#pragma once
// The budget bar: money and appeal, and the amounts still on their way.
#include "game/ui/window.h"

namespace ui {

class CBudget : public CWindowClass<CBudget, CWindow> {
public:
    static constexpr char kClassName[] = "CBudget";

    // Appeal announced but not arrived yet.
    virtual void AddAppealShown(int amount);
    virtual void SubtractAppealPending(int amount, bool flag);
    // Money still to arrive; the game hears event 1040 when the last of it
    // arrived.
    virtual void AddMoneyShown(int amount);
    virtual void ArriveMoney(int amount, bool clearPending);
    // Where appeal and coin tokens arrive, in screen pixels.
    virtual TPoint GetAppealTarget();
    virtual TPoint GetMoneyTarget();

    int GetAppealShown() const { return mAppealShown; }
    int GetMoneyShown() const { return mMoneyShown; }

private:
    int mAppealShown = 0;
    int mMoneyShown = 0;
    bool mPendingDisplay = false;
    TPoint mAppealTarget;
    TPoint mMoneyTarget;
};

} // namespace ui
