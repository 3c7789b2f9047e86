// Reads any bytes as a binary animation file; the reader must fail cleanly
// or leave frames whose every field and measure can be read.
#include "core/graphics/animatedtexture.h"
#include "core/platform/memoryfile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RegisterMemoryFile("fuzz.anm", data, static_cast<unsigned>(size));
    TAnimatedTexture texture("fuzz");
    if (texture.ReadAnm("fuzz.anm")) {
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
    RegisterMemoryFile("fuzz.anm", nullptr, 0);
    return 0;
}
