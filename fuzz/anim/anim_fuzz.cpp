// Reads any bytes as an animation file, binary (".anm") and XML: each
// reader must fail cleanly or leave frames whose every field and measure
// can be read.
#include "core/graphics/animatedtexture.h"
#include "core/platform/memoryfile.h"

#include <cstddef>
#include <cstdint>

namespace {

void ReadEveryFrame(TAnimatedTexture& texture)
{
    volatile unsigned sum = texture.GetScript().Length();
    for (int i = 0; i < texture.GetFrameCount(); ++i) {
        texture.SetCurrentFrame(i);
        const TRect extent = texture.GetFrameExtent(i);
        const TRect rect = texture.GetFrameRect(i);
        sum = sum + static_cast<unsigned>(extent.mRight) + static_cast<unsigned>(rect.mBottom)
            + static_cast<unsigned>(texture.GetWidth());
        for (const TAnimationAnchor& anchor : texture.GetAnimation().mFrames[i].mAnchors)
            sum = sum + anchor.mName.Length();
    }
    sum = sum + static_cast<unsigned>(texture.GetBoundingExtent().mLeft);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RegisterMemoryFile("fuzz.anm", data, static_cast<unsigned>(size));
    TAnimatedTexture binary("fuzz");
    if (binary.ReadAnm("fuzz.anm"))
        ReadEveryFrame(binary);
    RegisterMemoryFile("fuzz.anm", nullptr, 0);

    RegisterMemoryFile("fuzz.xml", data, static_cast<unsigned>(size));
    TAnimatedTexture xml("fuzz");
    if (xml.ReadXml("fuzz.xml"))
        ReadEveryFrame(xml);
    RegisterMemoryFile("fuzz.xml", nullptr, 0);
    return 0;
}
