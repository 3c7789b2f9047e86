// The level's money and its timer in months.
#include "game/engine/budget.h"

#include "game/core/core.h"
#include "game/core/level.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/serializablebuffer.h"

#include <algorithm>
#include <cmath>

namespace engine {

CBudget::CBudget()
{
    // The structures are gathered every frame; the list never grows past
    // the map's.
    mStructures.reserve(CLevelMap::kMaxStructures);
}

namespace {

// Callers add in 64 bits and narrow here, so the sum cannot overflow: 99999990 plus 50 becomes
// 99999999. The lower bound is not 0, because wages may push the money into debt.
int32_t ClampMoney(int64_t money)
{
    return static_cast<int32_t>(std::clamp<int64_t>(money, INT32_MIN, CBudget::kMaxMoney));
}

} // namespace

// Without level data the money and timer fields become 0. Wages are summed from the hired workers
// here and not again in Update, which books mMonthlyWages as it finds it.
void CBudget::Reset()
{
    const core::CLevel* data = CGameEngine::GetLevelData();
    mMoney = mEarned = data ? data->mBudget.mInitialCoins : 0;
    mElapsedMonths = mLastBookedMonth = 0.0f;
    mLastMonth = data ? static_cast<float>(data->mTimer.mLastMonth) : 0.0f;
    mMonthDuration = data ? data->mTimer.mMonthDuration : 0;
    // The null argument asks for the sum alone; no structure is listed as paid.
    mMonthlyIncome = ComputeIncome(nullptr);
    int64_t wages = 0;
    if (const CLevel* level = CGameEngine::GetLevel()) {
        for (const CWorkerTypeResume& summary : level->mWorkers.mTypes) {
            if (summary.mHiredCount > 0 && summary.mDefinition)
                wages += static_cast<int64_t>(summary.mHiredCount) * summary.mDefinition->mCost.mAmount;
        }
    }
    mMonthlyWages = static_cast<int32_t>(std::clamp<int64_t>(wages, INT32_MIN, INT32_MAX));
    mPaydayBooked = false;
    mBookedIncome = mBookedWages = 0;
}

void CBudget::Update(CGameEngineChanges& changes, const CGameClock& clock)
{
    // A level without a month length ends at once rather than dividing by 0.
    if (mMonthDuration > 0)
        mElapsedMonths += clock.GetFrameDelta() / static_cast<float>(mMonthDuration);
    else
        mElapsedMonths = mLastMonth;
    mElapsedMonths = std::min(mElapsedMonths, mLastMonth);
    // A month is booked when the whole part of the time changes: going from 1.98 to 2.01 books
    // one. Exactly 1.0 is not enough, so the first booking waits for the next frame. The last
    // month is capped at a whole number, and reaching it changes the whole part too, so that month
    // is also booked.
    if (std::trunc(mElapsedMonths) != std::trunc(mLastBookedMonth) && mElapsedMonths > 1.0f) {
        changes.mFlags |= CGameEngineChanges::kMonthBegan;
        mMonthlyIncome = ComputeIncome(&changes);
        mLastBookedMonth = mElapsedMonths;
        mMoney = ClampMoney(static_cast<int64_t>(mMoney) + mMonthlyIncome - mMonthlyWages);
        mPaydayBooked = true;
        mBookedIncome = mMonthlyIncome;
        mBookedWages = mMonthlyWages;
        // Wages are left out, so this total does not fall when a month costs more than it brings.
        mEarned = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(mEarned) + mMonthlyIncome, INT32_MAX));
    } else {
        mMonthlyIncome = ComputeIncome(nullptr);
    }
    // The money is a public member, so the cap is applied again each frame to whatever was written
    // from outside.
    mMoney = std::min(mMoney, kMaxMoney);
}

CBudget::EPayday CBudget::NextPayday() const
{
    // The whole part plus one is the month of the next booking. With a last month of 6, a time of
    // 4.3 gives 5 and still counts, while 5.2 gives 6 and answers kNone.
    if (std::trunc(mElapsedMonths) + 1.0f >= mLastMonth)
        return EPayday::kNone;
    // Equal income and wages count as kTakes, since waiting would gain nothing.
    return mMonthlyIncome > mMonthlyWages ? EPayday::kBrings : EPayday::kTakes;
}

TString CBudget::PaydayText(const char* id) const
{
    switch (NextPayday()) {
    case EPayday::kBrings: return TString(id);
    case EPayday::kTakes: return TString(id).Concat("_WAGES");
    case EPayday::kNone: break;
    }
    return TString(id).Concat("_NO_PAYDAY");
}

int32_t CBudget::ComputeIncome(CGameEngineChanges* paid)
{
    CLevel* level = CGameEngine::GetLevel();
    if (!level)
        return 0;
    // The member vector is scratch space, filled anew on each call so that its reserved memory is
    // reused.
    level->mMap.GetStructures(&mStructures, true);
    int64_t income = 0;
    for (CLevelMapStructure* structure : mStructures) {
        if (!structure->IsComplete() || !structure->GetDefinition())
            continue;
        income += structure->GetDefinition()->mMonthReward;
        if (paid)
            paid->mPaidStructures.push_back(structure);
    }
    return static_cast<int32_t>(std::min<int64_t>(income, INT32_MAX));
}

bool CBudget::Pay(int32_t amount)
{
    if (mMoney < amount)
        return false;
    mMoney = ClampMoney(static_cast<int64_t>(mMoney) - amount);
    return true;
}

int32_t CBudget::AddMoney(int32_t amount)
{
    if (amount > 0) {
        mMoney = ClampMoney(static_cast<int64_t>(mMoney) + amount);
        return amount;
    }
    // The amount is widened before its sign is turned, because the smallest 32-bit number has no
    // positive counterpart. With money 30 and amount -50, the money becomes 0 and the answer is
    // -20.
    if (mMoney < -static_cast<int64_t>(amount)) {
        const int32_t answer = static_cast<int32_t>(static_cast<int64_t>(amount) + mMoney);
        mMoney = 0;
        return answer;
    }
    mMoney += amount;
    return amount;
}

// The fields have no names in the record, so Load must read them in this same order.
bool CBudget::Save(CSerializableBuffer& buffer)
{
    buffer.WriteFields(mMoney, mElapsedMonths, mLastBookedMonth, mLastMonth, mMonthDuration, mMonthlyIncome,
                       mMonthlyWages);
    return CommitRecord(buffer, "budget");
}

bool CBudget::Load(CSerializableBuffer& buffer)
{
    // Cleared before reading, so a booking made before the load is not shown afterwards, even if
    // the record cannot be read.
    mPaydayBooked = false;
    return FetchRecord(buffer, "budget") &&
           buffer.ReadFields(mMoney, mElapsedMonths, mLastBookedMonth, mLastMonth, mMonthDuration, mMonthlyIncome,
                             mMonthlyWages);
}

} // namespace engine
