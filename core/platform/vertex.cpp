// The four vertices of a textured quad.
#include "core/platform/vertex.h"

#include <algorithm>

void BuildQuadVertices(const TVec2& position, TVertex out[4], TVec2 corners[4], const TVec2 uv[2],
    const TMat3& transform, float alpha, const TColor& colour)
{
    constexpr float kDepth = 0.1f;
    constexpr float kFourthWord = 0.5f;
    // Which of the two texture coordinates gives u and v at each corner.
    constexpr int kUFrom[4] = {0, 1, 1, 0};
    constexpr int kVFrom[4] = {0, 0, 1, 1};

    // Colour channels wrap to their low byte; only alpha is clamped.
    const auto channel = [](float value) { return static_cast<int>(value * 255.0f); };
    const int alphaByte = static_cast<int>(std::clamp(alpha * 255.0f, 0.0f, 255.0f));
    const TColor32 diffuse(channel(colour.mRed), channel(colour.mGreen), channel(colour.mBlue), alphaByte);
    const TColor32 specular(0, 0, 0, 255);

    for (int i = 0; i < 4; ++i) {
        corners[i] = TransformVec2(corners[i], transform);
        TVertex& vertex = out[i];
        vertex = TVertex();
        vertex.x = corners[i].x + position.x;
        vertex.y = corners[i].y + position.y;
        vertex.z = kDepth;
        vertex.rhw = kFourthWord;
        vertex.diffuse = diffuse;
        vertex.specular = specular;
        vertex.u = uv[kUFrom[i]].x;
        vertex.v = uv[kVFrom[i]].y;
    }
}
