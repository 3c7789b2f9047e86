#pragma once
// The running level: its number, its appeal, whether it has ended, and the
// 800 x 600 view on its map. Once per frame the engine lets it update, and
// it raises the won or lost bit when the level ends.
#include "game/engine/gameenginecomponent.h"

#include <cstdint>

namespace engine {

class CGameClock;
class CGameEngineChanges;

class CLevel : public CGameEngineComponent {
public:
    static constexpr int kViewWidth = 800;
    static constexpr int kViewHeight = 600;

    // Ready to start: no appeal, the view at the map's corner, not over.
    void Reset();
    void Update(CGameEngineChanges& changes, const CGameClock& clock);
    bool IsOver() const;

    void AddAppeal(int32_t points) { mAppeal += points; }
    void RemoveAppeal(int32_t points) { mAppeal -= points; }
    // Moves the view's top-left to the map point, kept inside the level
    // data's map; a map smaller than the view puts it at (0, 0).
    void SetViewOrigin(int32_t x, int32_t y);

    // Record "level": the number, the view, the appeal and whether it is over.
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    int32_t mLevelNumber = 0;
    int32_t mAppeal = 0;
    // A level never started counts as over.
    bool mOver = true;
    int32_t mViewLeft = 0;
    int32_t mViewTop = 0;
    int32_t mViewRight = kViewWidth;
    int32_t mViewBottom = kViewHeight;
};

} // namespace engine
