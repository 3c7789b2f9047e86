#pragma once
// One checkpoint record on its way to or from the preferences database:
// fields back to back, little-endian, without tags. The record grows as it
// is written, so a large record is stored whole, and a fetched record of any
// length is read back whole. Reads stop at the record's end: a read that
// would pass it yields zeros and false.
#include "core/platform/string.h"

#include <cstdint>
#include <tuple>
#include <vector>

namespace engine {

class CSerializableBuffer {
public:
    // Record keys are stored as the name, "_" and the key.
    explicit CSerializableBuffer(const TString& name);
    virtual ~CSerializableBuffer() = default;
    CSerializableBuffer(const CSerializableBuffer&) = delete;
    CSerializableBuffer& operator=(const CSerializableBuffer&) = delete;

    void Write(const void* source, int count);
    bool Read(void* destination, int count);

    void WriteInt(int32_t value);
    void WriteFloat(float value);
    void WriteByte(uint8_t value);
    void WriteBool(bool value) { WriteByte(value ? 1 : 0); }
    bool ReadInt(int32_t& value);
    bool ReadFloat(float& value);
    bool ReadByte(uint8_t& value);
    bool ReadBool(bool& value);

    // A record's plain fields (int32_t, float, bool), in order.
    template <class... T>
    void WriteFields(const T&... fields)
    {
        (WriteField(fields), ...);
    }
    // Reads them back in the same order, all or nothing: when the record
    // ends early, no field changes.
    template <class... T>
    bool ReadFields(T&... fields)
    {
        std::tuple<T...> values;
        if (!std::apply([this](auto&... value) { return (ReadField(value) && ...); }, values))
            return false;
        std::tie(fields...) = values;
        return true;
    }

    // Stores the record's bytes under the key in the row (-1 is the
    // database's global row) without writing the database file, then
    // empties the buffer. False when there is no preferences store.
    bool Commit(const TString& key, int row);
    // Replaces the buffer with the key's record of the row and reads from
    // its start; false, with the buffer empty, when the record is absent.
    bool Fetch(const TString& key, int row);
    void Clear();
    // Reads start again from the record's first byte.
    void Rewind() { mPosition = 0; }

    int GetLength() const { return mLength; }
    int GetPosition() const { return mPosition; }
    const uint8_t* GetData() const { return mData.data(); }

private:
    void WriteField(int32_t value) { WriteInt(value); }
    void WriteField(float value) { WriteFloat(value); }
    void WriteField(bool value) { WriteBool(value); }
    bool ReadField(int32_t& value) { return ReadInt(value); }
    bool ReadField(float& value) { return ReadFloat(value); }
    bool ReadField(bool& value) { return ReadBool(value); }

    int mPosition = 0;
    int mLength = 0;
    TString mName;
    std::vector<uint8_t> mData;
};

} // namespace engine
