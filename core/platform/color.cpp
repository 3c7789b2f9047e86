// Float and 32-bit colours and the conversions between them.
#include "core/platform/color.h"

namespace {
uint32_t Scaled(float channel)
{
    // The signed step keeps negative channels defined, since converting a negative float straight
    // to unsigned is not. 0.5 gives 127.
    return static_cast<uint32_t>(static_cast<int32_t>(channel * 255.0f));
}
} // namespace

void TColor::SetFromBytes(int red, int green, int blue, int alpha)
{
    // The unsigned reading turns -1 into 4294967295, hence 16843009.0 rather than a small negative
    // channel.
    const auto unit = [](int v) { return static_cast<float>(static_cast<uint32_t>(v) / 255.0); };
    mRed = unit(red);
    mGreen = unit(green);
    mBlue = unit(blue);
    mAlpha = unit(alpha);
}

TColor32::TColor32(const TColor& c)
    : mValue(Scaled(c.mAlpha) << 24 | Scaled(c.mRed) << 16 | Scaled(c.mGreen) << 8 | Scaled(c.mBlue))
{
}
