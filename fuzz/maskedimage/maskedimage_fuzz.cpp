// Reads any bytes as an image and its mask, loaded into a texture as a
// masked texture is: the image (PNG, JPEG or JPEG 2000) is decoded, the
// mask (PNG or JPEG) gives its alpha channel, and the result is uploaded to
// the texture's surface, with the load options an image name may carry.
//
// The input: one byte that picks the image's and the mask's formats and the
// options, the image's length (32 bits, little-endian; a length beyond the
// input takes the rest), the image, then the mask.
#include "core/graphics/platform.h"
#include "core/graphics/texture.h"
#include "core/platform/memoryfile.h"
#include "fuzz/support/fuzzapplication.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// The file as stored and the name the texture asks for: a name without
// its extension is looked for under each image extension in turn.
struct TName {
    const char* mStored;
    const char* mAsked;
};
const TName kImages[] = {{"fuzz/image.png", "fuzz/image.png"},
                         {"fuzz/image.jpg", "fuzz/image.jpg"},
                         {"fuzz/image.jp2", "fuzz/image.jp2"},
                         {"fuzz/image.jp2", "fuzz/image"}};
const TName kMasks[] = {{"fuzz/mask.png", "fuzz/mask.png"},
                        {"fuzz/mask.jpg", "fuzz/mask.jpg"},
                        {"fuzz/mask.png", "fuzz/mask"},
                        {"fuzz/mask.jpg", "fuzz/mask"}};
const char* const kOptions[] = {"", "?alpha", "?mipmap", "?simple", "?slow", "?alpha,mipmap", "?slow,alpha", ""};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzApplication();
    if (size < 5)
        return 0;
    const uint8_t choice = data[0];
    size_t imageSize = 0;
    for (int i = 0; i < 4; ++i)
        imageSize |= static_cast<size_t>(data[1 + i]) << (8 * i);
    data += 5;
    size -= 5;
    imageSize = std::min(imageSize, size);

    const TName& image = kImages[choice & 3];
    const TName& mask = kMasks[(choice >> 2) & 3];
    RegisterMemoryFile(image.mStored, data, static_cast<unsigned>(imageSize));
    RegisterMemoryFile(mask.mStored, data + imageSize, static_cast<unsigned>(size - imageSize));
    const std::unique_ptr<TTextureData> texture = TPlatform::CreateTextureData();
    const TString maskName(mask.mAsked);
    texture->LoadImageFile(TString(image.mAsked).Concat(kOptions[(choice >> 4) & 7]), &maskName);
    RegisterMemoryFile(image.mStored, nullptr, 0);
    RegisterMemoryFile(mask.mStored, nullptr, 0);
    return 0;
}
