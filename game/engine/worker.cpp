// One member of the level's workforce.
#include "game/engine/worker.h"

#include "game/core/worker.h"
#include "game/engine/serializablebuffer.h"

namespace engine {

// Reports the kind from the bound definition and stores a worker as two integers and two flags.
// Load reads them in the same order into locals and changes the worker only after the checks pass.
uint32_t CWorker::GetTypeCode() const
{
    return mDefinition ? mDefinition->mType : 0;
}

bool CWorker::Save(CSerializableBuffer& buffer)
{
    buffer.WriteInt(static_cast<int32_t>(mDefinition ? mDefinition->mId : 0));
    buffer.WriteInt(mIndex);
    buffer.WriteBool(mBusy);
    buffer.WriteBool(mHired);
    return true;
}

bool CWorker::Load(CSerializableBuffer& buffer)
{
    int32_t id, index;
    bool busy, hired;
    if (!buffer.ReadInt(id) || !buffer.ReadInt(index) || !buffer.ReadBool(busy) || !buffer.ReadBool(hired))
        return false;
    // With no definition bound, only a stored id of 0 matches.
    if (static_cast<uint32_t>(id) != (mDefinition ? mDefinition->mId : 0) || index != mIndex)
        return false;
    mBusy = busy;
    mHired = hired;
    mSite = nullptr;
    return true;
}

} // namespace engine
