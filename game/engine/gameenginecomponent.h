#pragma once
// Every engine object is a component: it writes its fields into a
// checkpoint buffer and reads them back in the same order. A component with
// a record key of its own commits and fetches the buffer under that key in
// the current profile's row; one without writes into its owner's buffer.
#include "game/engine/serializable.h"

namespace engine {

class CGameEngineComponent : public CSerializable {
public:
    // Stores the buffer's bytes as the key's record of the current profile;
    // false when there is no current profile or no preferences store.
    static bool CommitRecord(CSerializableBuffer& buffer, const char* key);
    // Fetches the key's record of the current profile; false when it is
    // absent or empty or there is no current profile.
    static bool FetchRecord(CSerializableBuffer& buffer, const char* key);
};

} // namespace engine
