#pragma once
// Result codes of the display device. Every failure the display code above
// handles has its own code, so each branch can be reached by injection.

#include <cstdint>

enum class TDisplayResult : uint32_t {
    kOk = 0,
    kFailed = 0x8D150001,
    kInvalidArgument = 0x8D150002,
    kNoObject = 0x8D150003, // an operation on something not created
    kOutOfVideoMemory = 0x8D150004,
    kSurfaceLost = 0x8D150005,
    kWrongMode = 0x8D150006, // the display mode changed under us
    kUnsupportedMode = 0x8D150007, // the surface cannot be made in this mode
    kSceneEndFailed = 0x8D150008,
    kStillDrawing = 0x8D150009, // the last present has not finished
    kExclusiveModeAlreadySet = 0x8D15000A,
    kNoExclusiveMode = 0x8D15000B,
    kCurrentlyNotAvailable = 0x8D15000C,
    kSurfaceNotInVideoMemory = 0x8D15000D,
    kNoPaletteAttached = 0x8D15000E,
    kInvalidViewport = 0x8D15000F,
};

inline bool Succeeded(TDisplayResult result)
{
    return result == TDisplayResult::kOk;
}
inline bool Failed(TDisplayResult result)
{
    return result != TDisplayResult::kOk;
}
inline uint32_t ResultCode(TDisplayResult result)
{
    return static_cast<uint32_t>(result);
}

// A short name for log lines ("SURFACELOST", ...).
const char* ResultName(TDisplayResult result);
