#pragma once
// Medal definitions: each medal is known by its position in the file.
#include "game/core/corecontainer.h"

namespace core {

class CMedals {
public:
    static constexpr int kCount = 25;
    static constexpr int kMaxDescription = 60;

    virtual ~CMedals() = default;
    // Slot k takes the k-th "medal"; slots past the file's last medal keep
    // what they held. More medals than slots store none past them and fail.
    bool Parse(const char* file, TXmlNode* root, CCoreParser& parser);

    const char* GetDescription(int medal) const { return mDescriptions[medal]; }
    // -1 for a medal without a parameter.
    int32_t GetParameter(int medal) const { return mParameters[medal]; }

    char mDescriptions[kCount][kMaxDescription + 1] = {};
    int32_t mParameters[kCount] = {};
};

} // namespace core
