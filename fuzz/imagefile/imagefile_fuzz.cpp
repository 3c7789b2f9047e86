// Reads any bytes as an image through one of the readers, chosen at build
// time; the reader must fail cleanly or hand out a buffer of its side.
#include "core/graphics/imagefile.h"
#include "core/platform/memoryfile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RegisterMemoryFile("fuzz.img", data, static_cast<unsigned>(size));
    TDecodedImage image;
    if (MQ_IMAGE_READER("fuzz.img", image)) {
        const size_t count = static_cast<size_t>(image.mSide) * static_cast<size_t>(image.mSide);
        volatile uint32_t sum = 0;
        for (size_t i = 0; i < count; ++i)
            sum = sum + image.mPixels[i];
    }
    RegisterMemoryFile("fuzz.img", nullptr, 0);
    return 0;
}
