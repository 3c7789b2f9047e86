#pragma once
// The base of every game event record handed to the tutorial system.
#include <cstdint>

namespace gamemaster {

class GMEvent {
public:
    explicit GMEvent(int32_t code) : mCode(code) {}
    virtual ~GMEvent() = default;

    int32_t mCode;
};

} // namespace gamemaster
