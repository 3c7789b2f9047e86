#pragma once
// The root of everything that goes into a checkpoint.

namespace engine {

class CSerializableBuffer;

class CSerializable {
public:
    virtual ~CSerializable() = default;
    virtual bool Save(CSerializableBuffer& buffer) = 0;
    virtual bool Load(CSerializableBuffer& buffer) = 0;
};

} // namespace engine
