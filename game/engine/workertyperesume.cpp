// The summary of one kind of worker.
#include "game/engine/workertyperesume.h"

#include "game/core/worker.h"
#include "game/engine/serializablebuffer.h"

namespace engine {

// Looks up a kind's pictures through its bound definition and stores the kind's counts, efficiency
// and sickness. Load reads in Save's order into locals and checks the definition id before it
// assigns, so a short or mismatched record leaves the summary unchanged. The definition must
// therefore be bound before a load.
const char* CWorkerTypeResume::GetImageFile(uint32_t imageId) const
{
    const core::CImage* image = mDefinition ? mDefinition->mImages.FindById(imageId) : nullptr;
    return image ? image->mFileName : "*Missing*";
}

bool CWorkerTypeResume::Save(CSerializableBuffer& buffer)
{
    // Five integers, two floats and three flags make 20 + 8 + 3 = 31 bytes.
    buffer.WriteInt(static_cast<int32_t>(mDefinition ? mDefinition->mId : 0));
    buffer.WriteInt(mBusyCount);
    buffer.WriteInt(mHiredCount);
    buffer.WriteInt(mReserved);
    buffer.WriteInt(mTotalHired);
    buffer.WriteFloat(mEfficiency);
    buffer.WriteBool(mUmbrellas);
    buffer.WriteBool(mSick);
    buffer.WriteBool(mDoctorCalled);
    buffer.WriteFloat(mRecovery);
    return true;
}

bool CWorkerTypeResume::Load(CSerializableBuffer& buffer)
{
    int32_t id, busy, hired, reserved, total;
    float efficiency, recovery;
    bool umbrellas, sick, doctor;
    if (!buffer.ReadInt(id) || !buffer.ReadInt(busy) || !buffer.ReadInt(hired) || !buffer.ReadInt(reserved) ||
        !buffer.ReadInt(total) || !buffer.ReadFloat(efficiency) || !buffer.ReadBool(umbrellas) ||
        !buffer.ReadBool(sick) || !buffer.ReadBool(doctor) || !buffer.ReadFloat(recovery))
        return false;
    // A summary with no definition accepts only a stored id of 0.
    if (static_cast<uint32_t>(id) != (mDefinition ? mDefinition->mId : 0))
        return false;
    mBusyCount = busy;
    mHiredCount = hired;
    mReserved = reserved;
    mTotalHired = total;
    mEfficiency = efficiency;
    mUmbrellas = umbrellas;
    mSick = sick;
    mDoctorCalled = doctor;
    mRecovery = recovery;
    return true;
}

} // namespace engine
