#pragma once
// The level's money and its timer in months. At every month's end the
// completed structures pay their monthly reward and the hired workers their
// wages; when the last month runs out the level is lost.
#include "core/platform/string.h"
#include "game/engine/gameenginecomponent.h"

#include <cstdint>
#include <vector>

namespace engine {

class CGameClock;
class CGameEngineChanges;
class CLevelMapStructure;

class CBudget : public CGameEngineComponent {
public:
    static constexpr int32_t kMaxMoney = 99999999;

    CBudget();

    // The level's starting money and timer; needs the map's structures and
    // the workers already reset.
    void Reset();
    void Update(CGameEngineChanges& changes, const CGameClock& clock);

    bool CanAfford(int32_t amount) const { return mMoney >= amount; }

    // What waiting for the next pay day does for the money: it brings more
    // than its wages take, or it does not, or none is left that matters
    // (the one that ends the last month comes as the level is lost).
    enum class EPayday { kBrings, kTakes, kNone };
    EPayday NextPayday() const;
    // Of a text's variants "<id>", "<id>_WAGES" and "<id>_NO_PAYDAY" for a
    // player short of money, the one true of the next pay day.
    TString PaydayText(const char* id) const;
    // False, and nothing paid, when the money is below the amount.
    bool Pay(int32_t amount);
    // A gain is capped at the maximum and answered. A loss larger than the
    // money empties it and answers the part that could not be taken, as a
    // negative number; any other loss is taken and answered.
    int32_t AddMoney(int32_t amount);

    // Record "budget"; the money earned and the last booking are not part
    // of it.
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    // Only the month's booking takes it below 0.
    int32_t mMoney = 0;
    // Months since the start, never above the last month.
    float mElapsedMonths = 0.0f;
    float mLastBookedMonth = 0.0f;
    float mLastMonth = 0.0f;
    // Game seconds per month.
    int32_t mMonthDuration = 0;
    int32_t mMonthlyIncome = 0;
    int32_t mMonthlyWages = 0;
    // The starting money plus every month's income.
    int32_t mEarned = 0;
    // What the last pay day booked, for the budget display to tell; not
    // part of the record, so a resumed level knows it from its next pay day.
    bool mPaydayBooked = false;
    int32_t mBookedIncome = 0;
    int32_t mBookedWages = 0;

private:
    // The monthly rewards of the completed structures, each listed in the
    // record as paid when one is given.
    int32_t ComputeIncome(CGameEngineChanges* paid);

    std::vector<CLevelMapStructure*> mStructures;
};

} // namespace engine
