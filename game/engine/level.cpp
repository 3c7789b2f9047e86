#include "game/engine/level.h"

#include "game/engine/gameengine.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/serializablebuffer.h"

namespace engine {

void CLevel::Reset()
{
    mAppeal = 0;
    mViewLeft = 0;
    mViewTop = 0;
    mViewRight = kViewWidth;
    mViewBottom = kViewHeight;
    mOver = false;
}

void CLevel::Update(CGameEngineChanges& changes, const CGameClock&)
{
    if (mOver)
        return;
    mOver = (changes.mFlags & (CGameEngineChanges::kLevelWon | CGameEngineChanges::kLevelLost)) != 0;
}

bool CLevel::IsOver() const
{
    return mOver;
}

void CLevel::SetViewOrigin(int32_t x, int32_t y)
{
    const core::CLevel* data = CGameEngine::GetLevelData();
    const int32_t mapWidth = data ? data->mMapWidth : 0;
    const int32_t mapHeight = data ? data->mMapHeight : 0;
    mViewLeft = x;
    mViewRight = x + kViewWidth;
    mViewTop = y;
    mViewBottom = y + kViewHeight;
    if (mapWidth < x + kViewWidth) {
        mViewLeft = mapWidth - kViewWidth;
        mViewRight = mapWidth;
    }
    if (mViewLeft < 0) {
        mViewRight -= mViewLeft;
        mViewLeft = 0;
    }
    if (mapHeight < y + kViewHeight) {
        mViewTop = mapHeight - (mViewBottom - mViewTop);
        mViewBottom = mapHeight;
    }
    if (mViewTop < 0) {
        mViewBottom -= mViewTop;
        mViewTop = 0;
    }
}

bool CLevel::Save(CSerializableBuffer& buffer)
{
    buffer.WriteInt(mLevelNumber);
    buffer.WriteInt(mViewLeft);
    buffer.WriteInt(mViewTop);
    buffer.WriteInt(mViewRight);
    buffer.WriteInt(mViewBottom);
    buffer.WriteInt(mAppeal);
    buffer.WriteBool(mOver);
    return CommitRecord(buffer, "level");
}

bool CLevel::Load(CSerializableBuffer& buffer)
{
    if (!FetchRecord(buffer, "level"))
        return false;
    int32_t number, left, top, right, bottom, appeal;
    bool over;
    if (!buffer.ReadInt(number) || !buffer.ReadInt(left) || !buffer.ReadInt(top) || !buffer.ReadInt(right) ||
        !buffer.ReadInt(bottom) || !buffer.ReadInt(appeal) || !buffer.ReadBool(over))
        return false;
    mLevelNumber = number;
    mViewLeft = left;
    mViewTop = top;
    mViewRight = right;
    mViewBottom = bottom;
    mAppeal = appeal;
    mOver = over;
    return true;
}

} // namespace engine
