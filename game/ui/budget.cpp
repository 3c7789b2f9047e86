/*
 * Keeps running sums of appeal and money announced but not yet arrived, raised by the Add methods
 * and lowered on arrival.
 */
#include "game/ui/budget.h"

#include "game/engine/gameengine.h"
#include "game/tutorials/customevent.h"

namespace ui {

namespace {

// The game event of the last announced money arriving.
constexpr int32_t kEventMoneyArrived = 1040;

} // namespace

void CBudget::AddAppealShown(int amount)
{
    mAppealShown += amount;
}

void CBudget::SubtractAppealPending(int amount, bool)
{
    mAppealShown -= amount;
}

void CBudget::AddMoneyShown(int amount)
{
    mMoneyShown += amount;
}

void CBudget::ArriveMoney(int amount, bool clearPending)
{
    mMoneyShown -= amount;
    if (clearPending)
        mPendingDisplay = false;
    // Fires only when the sum lands exactly on zero: with 30 announced, arrivals of 10 and 20
    // raise the event on the second.
    if (mMoneyShown == 0)
        engine::GetGameEngine().DispatchEvent(tutorials::CCustomEvent(kEventMoneyArrived, this));
}

TPoint CBudget::GetAppealTarget()
{
    return mAppealTarget;
}

TPoint CBudget::GetMoneyTarget()
{
    return mMoneyTarget;
}

} // namespace ui
