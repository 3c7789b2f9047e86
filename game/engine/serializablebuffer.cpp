// One checkpoint record on its way to or from the preferences database.
#include "game/engine/serializablebuffer.h"

#include "core/platform/prefsdb.h"
#include "game/engine/gameengine.h"

#include <cstring>

namespace engine {

namespace {

// Records start at this size and double when a write needs more.
constexpr size_t kInitialCapacity = 8192;

} // namespace

CSerializableBuffer::CSerializableBuffer(const TString& name) : mName(name.ConcatChar('_'))
{
    mData.reserve(kInitialCapacity);
}

void CSerializableBuffer::Write(const void* source, int count)
{
    // An empty write returns before the copy, so source is not looked at and the position stays.
    if (count <= 0)
        return;
    const size_t end = static_cast<size_t>(mPosition) + static_cast<size_t>(count);
    if (end > mData.size())
        mData.resize(end);
    std::memcpy(mData.data() + mPosition, source, static_cast<size_t>(count));
    mPosition = static_cast<int>(end);
    // The length grows only when a write passes the old end. Writing after Rewind overwrites bytes
    // in place and keeps the rest of the record.
    if (mPosition > mLength)
        mLength = mPosition;
}

bool CSerializableBuffer::Read(void* destination, int count)
{
    if (count <= 0)
        return count == 0;
    // Comparing with the bytes left avoids adding count to the position, which could overflow.
    // With length 10 and position 8, a read of 4 finds 2 left, gives four zeros and moves to 10,
    // so later reads of one byte or more fail too.
    if (count > mLength - mPosition) {
        std::memset(destination, 0, static_cast<size_t>(count));
        mPosition = mLength;
        return false;
    }
    std::memcpy(destination, mData.data() + mPosition, static_cast<size_t>(count));
    mPosition += count;
    return true;
}

void CSerializableBuffer::WriteInt(int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    // Shifting fixes the byte order whatever the machine: 0x01020304 is stored as 04 03 02 01.
    const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                              static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
    Write(bytes, 4);
}

void CSerializableBuffer::WriteFloat(float value)
{
    int32_t bits;
    std::memcpy(&bits, &value, 4);
    WriteInt(bits);
}

void CSerializableBuffer::WriteByte(uint8_t value)
{
    Write(&value, 1);
}

bool CSerializableBuffer::ReadInt(int32_t& value)
{
    uint8_t bytes[4];
    const bool ok = Read(bytes, 4);
    // Read zeroes the bytes when it fails, so value is 0 then, never left unset.
    value = static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                 static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
    return ok;
}

bool CSerializableBuffer::ReadFloat(float& value)
{
    int32_t bits;
    const bool ok = ReadInt(bits);
    std::memcpy(&value, &bits, 4);
    return ok;
}

bool CSerializableBuffer::ReadByte(uint8_t& value)
{
    return Read(&value, 1);
}

bool CSerializableBuffer::ReadBool(bool& value)
{
    uint8_t byte;
    const bool ok = ReadByte(byte);
    value = byte != 0;
    return ok;
}

bool CSerializableBuffer::Commit(const TString& key, int row)
{
    TPrefsDB* store = CGameEngine::GetPrefsDB();
    // The length passed is mLength, because mData can still hold bytes of a longer earlier record
    // behind it.
    if (store)
        store->SetBinary(mName.Concat(key), mData.data(), mLength, row, false);
    Clear();
    return store != nullptr;
}

bool CSerializableBuffer::Fetch(const TString& key, int row)
{
    Clear();
    TPrefsDB* store = CGameEngine::GetPrefsDB();
    if (!store)
        return false;
    const TString name = mName.Concat(key);
    // The first call, without a destination, asks for the size; the second fills the buffer and
    // reports success as 0.
    const int size = store->GetBinary(name, nullptr, 0, row);
    if (size <= 0)
        return false;
    mData.resize(static_cast<size_t>(size));
    if (store->GetBinary(name, mData.data(), size, row) != 0)
        return false;
    // Set only after the bytes have arrived, so a failed fetch leaves the buffer empty although
    // mData was resized.
    mLength = size;
    return true;
}

// Keeps the bytes and capacity of mData for the next record; only position and length say what is
// valid.
void CSerializableBuffer::Clear()
{
    mPosition = 0;
    mLength = 0;
}

} // namespace engine
