#pragma once
// The marks of the placement mode: while the player places a structure,
// every spot of the map where nothing can be built is shaded in translucent
// red (the blocked ground tiles and the footprints of the standing
// structures, obstacles and the skunk), fading in when placing begins and
// out when it ends. The window covers the whole map and never takes the
// mouse. It also offers the dotted-line primitive of the level marks.
#include "core/platform/color.h"
#include "core/platform/vec.h"
#include "core/platform/vertex.h"
#include "game/ui/widgets/window.h"

#include <cmath>
#include <memory>
#include <vector>

class TTexture;

namespace engine {
class CLevel;
class CLevelMapSkunk;
class CMapEntity;
class CStructure;
}

namespace ui {

// The colour of the dots of an entity kind's lines: structures white,
// obstacles blue, walking people green, the skunk red, anything else white.
TColor DotColour(int kind);

// Dots every 8 pixels along the segment, the first 8 pixels from its start
// even when the segment is shorter, the others only while they stay short
// of its end; with the ends, one more dot on each end. A segment of length
// 0 has no direction and gets only its end dots.
template <class Visit>
void ForEachDot(TVec2 from, TVec2 to, bool withEnds, Visit visit)
{
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length > 0.0f) {
        for (int i = 1;; ++i) {
            const float fraction = 8.0f * static_cast<float>(i) / length;
            if (i > 1 && fraction >= 0.99f)
                break;
            visit(TVec2(from.x + dx * fraction, from.y + dy * fraction));
        }
    }
    if (withEnds) {
        visit(from);
        visit(to);
    }
}

// Draws the dot texture with its top-left corner on every dot of the line,
// in the kind's colour.
void DrawDots(TTexture& dot, TVec2 from, TVec2 to, bool withEnds, int kind);

class CLevelInvalidMark : public CWindowClass<CLevelInvalidMark, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelInvalidMark";
    static constexpr int kLayers = 5;
    // 750 tiles of one layer, two triangles each.
    static constexpr int kMaxVertices = 4500;

    CLevelInvalidMark();

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    bool OnTimer() override;
    bool IsHitTarget() override { return false; }

    virtual void SetTag(int tag);
    // Starts the fade in (1 s); the category of the structure type placed
    // is kept, the drawing does not depend on it.
    virtual void FadeIn(int category);
    virtual void FadeOut();
    // Each draw sends the shaded triangles as one list and answers how many
    // vertices it sent.
    virtual int DrawTileLayer(int layer);
    // Structures and obstacles that stand or are being worked on; a cleared
    // obstacle leaves no mark.
    virtual int DrawBlockedFootprints();
    virtual int DrawSkunkFootprints();
    virtual void DrawDottedLine(TVec2 from, TVec2 to, bool withEnds, int kind);

    // Takes the running level, the dot picture of "Bitmap_Dot", the map's
    // size, and starts the frame timer.
    void Attach(engine::CLevel* level);
    float GetFade() const { return mFade; }

private:
    // Appends the footprint's two triangles to the vertex buffer.
    void AddFootprint(const engine::CMapEntity& entity, int& count, const TColor32& colour);
    void AddVertex(int& count, TVec2 point, const TColor32& colour);
    TColor32 FadedColour(int set) const;
    int Send(int count);

    CFrameClock mClock;
    float mDelta = 0.0f;
    float mFade = 0.0f;
    float mFadeRate = 0.0f;
    int mCategory = 0;
    int mTag = 0;
    engine::CLevel* mLevel = nullptr;
    TColor mColours[kLayers];
    std::vector<TVertex> mVertices;
    std::shared_ptr<TTexture> mDot;
    // The map's lists, copied each draw into room reserved once.
    std::vector<engine::CStructure*> mEntities;
    std::vector<engine::CLevelMapSkunk*> mSkunks;
};

} // namespace ui
