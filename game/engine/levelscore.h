#pragma once
// The score of a won level: the points of the complete buildings the player
// built, a bonus for every second left on the clock and one for every appeal
// point; the royal seal of quality goes with an appeal of at least the
// level's threshold.
#include <cstdint>
#include <vector>

namespace engine {

class CLevel;
class CLevelMapStructure;

struct CLevelScore {
    // Read from the running level, its data and the game's tuning values.
    static CLevelScore Of(const CLevel& level);

    // Counted for the structures score: complete and built by the player.
    static bool IsCounted(const CLevelMapStructure& structure);
    // Counted for the appeal bonus item by item: complete, built by the
    // player, with some appeal. A site holds its appeal from its first work
    // on, but the level gains it only when the site is finished.
    static bool HasAppealItem(const CLevelMapStructure& structure);
    // The appeal bonus revealed once the items summing to the amount are
    // counted: their sum, but never past the bonus the score holds, which
    // the skunk may have lowered below the buildings' sum.
    int32_t GetAppealBonusShown(int32_t itemsSum) const;

    int32_t GetTimeBonus() const { return mTimeMultiplier * mUnits; }
    int32_t GetAppealBonus() const { return mAppealMultiplier * mAppeal; }
    int32_t GetTotal() const { return mStructures + GetTimeBonus() + GetAppealBonus(); }
    bool IsSealEarned() const { return mAppeal >= mSealThreshold; }

    // S: the points of the counted structures.
    int32_t mStructures = 0;
    // U: whole seconds left on the level's clock.
    int32_t mUnits = 0;
    // A: the level's appeal.
    int32_t mAppeal = 0;
    int32_t mTimeMultiplier = 0;
    int32_t mAppealMultiplier = 0;
    int32_t mSealThreshold = 0;
    int32_t mPlayedSeconds = 0;
};

} // namespace engine
