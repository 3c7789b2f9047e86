// The marks of the placement mode.
#include "game/ui/level/levelinvalidmark.h"

#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "core/windows/image.h"
#include "game/core/level.h"
#include "game/engine/gameengine.h"
#include "game/engine/level.h"

#include <algorithm>

namespace ui {

namespace {

// Triangle lists of the renderer.
constexpr int kTriangleList = 4;

// Maps channels of 0 to 255 onto the 0 to 1 range of TColor, so an alpha of 100 becomes about
// 0.39.
constexpr TColor Rgba(int red, int green, int blue, int alpha)
{
    return TColor(static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f,
                  static_cast<float>(blue) / 255.0f, static_cast<float>(alpha) / 255.0f);
}

} // namespace

TColor DotColour(int kind)
{
    switch (kind) {
    case engine::CMapEntity::kStructure:
        return Rgba(255, 255, 255, 255);
    case engine::CMapEntity::kObstacle:
        return Rgba(30, 30, 255, 255);
    case engine::CMapEntity::kPeople:
        return Rgba(30, 255, 30, 255);
    case engine::CMapEntity::kSkunk:
        return Rgba(255, 30, 30, 255);
    default:
        return TColor(1.0f, 1.0f, 1.0f, 1.0f);
    }
}

// The colour is looked up once and shared by the whole line; ForEachDot calls the lambda before it
// returns, so capturing locals by reference holds. For a 40 pixel segment the dots fall at
// fractions 0.2, 0.4, 0.6 and 0.8, the fifth at 1.0 is cut off, and the ends bring the total to
// six.
void DrawDots(TTexture& dot, TVec2 from, TVec2 to, bool withEnds, int kind)
{
    const TColor colour = DotColour(kind);
    ForEachDot(from, to, withEnds, [&](TVec2 point) {
        TDrawParams params(point, 1.0f, 1.0f, TDrawParams::kUsePivot);
        params.mColor = colour;
        dot.Draw(params);
    });
}

// The vertex buffer gets its full size here and is then written by index, so drawing never grows
// it.
CLevelInvalidMark::CLevelInvalidMark() : mVertices(kMaxVertices)
{
    mEntities.reserve(engine::CLevelMap::kMaxStructures + engine::CLevelMap::kMaxObstacles);
    mSkunks.reserve(engine::CLevelMap::kMaxSkunks);
}

// With fade and rate both 0, Draw returns at once until FadeIn sets a positive rate.
void CLevelInvalidMark::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mFade = 0.0f;
    mFadeRate = 0.0f;
    mCategory = 0;
    mTag = 0;
    mColours[0] = Rgba(170, 10, 10, 100);
    mColours[1] = Rgba(70, 180, 70, 100);
    mColours[2] = Rgba(70, 70, 240, 100);
    mColours[3] = Rgba(0, 0, 0, 100);
    mColours[4] = Rgba(180, 70, 180, 100);
}

// The level is kept as a plain pointer and not owned, so it must outlive its use here. Without
// level data the window keeps the size it had.
void CLevelInvalidMark::Attach(engine::CLevel* level)
{
    mLevel = level;
    if (auto* dot = WindowCast<TImage>(FindChild("Bitmap_Dot", -1), &TImage::Create))
        mDot = dot->GetTexture();
    const core::CLevel* data = engine::CGameEngine::GetLevelData();
    if (data)
        SetSize(data->mMapWidth, data->mMapHeight);
    // The clock starts before the frame timer, so the first OnTimer has a time to measure its step
    // from.
    mClock.Start(GameTime());
    StartFrameTimer(*this);
}

void CLevelInvalidMark::SetTag(int tag)
{
    mTag = tag;
}

// Only the direction changes here; mFade keeps its value. A fade out that begins at 0.4 therefore
// runs down from 0.4 without a jump, and a new fade in picks up wherever that one got to.
void CLevelInvalidMark::FadeIn(int category)
{
    mFadeRate = 1.0f;
    mCategory = category;
}

void CLevelInvalidMark::FadeOut()
{
    mFadeRate = -1.0f;
}

bool CLevelInvalidMark::OnTimer()
{
    mDelta = mClock.Step(GameTime());
    // The rate is never reset at the end of a fade, so the clamp is what stops it: 0.95 plus a
    // step of 0.1 gives 1.05 and is held at 1.
    mFade = std::clamp(mFade + mFadeRate * mDelta, 0.0f, 1.0f);
    return true;
}

void CLevelInvalidMark::Draw()
{
    if (mFade <= 0.0f || !mLevel)
        return;
    TRenderer* renderer = TRenderer::Instance();
    // A 2D pass is begun only when the caller has not already opened one; otherwise the scope is
    // handed false.
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    // No texture, so the triangles show only their vertex colours.
    renderer->SetTexture(nullptr);
    // The three draws share mVertices: each fills it from index 0 and sends it before the next one
    // overwrites it.
    DrawTileLayer(0);
    DrawBlockedFootprints();
    DrawSkunkFootprints();
}

// Works on a copy, so the base colour keeps its own alpha. At a fade of 0.5 an alpha of 100 out of
// 255 becomes about 50. The set must be from 0 to kLayers - 1, as it is not checked.
TColor32 CLevelInvalidMark::FadedColour(int set) const
{
    TColor colour = mColours[set];
    colour.mAlpha *= mFade;
    return TColor32(colour);
}

void CLevelInvalidMark::AddVertex(int& count, TVec2 point, const TColor32& colour)
{
    // Vertices beyond the buffer are dropped silently. Callers add six per quad and 4500 is a
    // multiple of six, so the cut falls between quads and never inside a triangle.
    if (count >= kMaxVertices)
        return;
    TVertex& vertex = mVertices[static_cast<size_t>(count++)];
    vertex.x = point.x;
    vertex.y = point.y;
    vertex.z = 0.1f;
    vertex.rhw = 0.5f;
    vertex.diffuse = colour;
    vertex.specular = TColor32(0, 0, 0, 255);
}

// Splits the quad along the diagonal from back right to front left; both triangles use those two
// corners.
void CLevelInvalidMark::AddFootprint(const engine::CMapEntity& entity, int& count, const TColor32& colour)
{
    using engine::CMapEntity;
    const TVec2* corner = entity.mFootprint;
    for (int index : {CMapEntity::kBackLeft, CMapEntity::kBackRight, CMapEntity::kFrontLeft, CMapEntity::kBackRight,
                      CMapEntity::kFrontRight, CMapEntity::kFrontLeft})
        AddVertex(count, corner[index], colour);
}

int CLevelInvalidMark::Send(int count)
{
    // An empty list is not handed to the renderer, and the caller still gets 0.
    if (count > 0)
        TRenderer::Instance()->DrawVertices(kTriangleList,
                                            TVertexArray(reinterpret_cast<const TVec3*>(mVertices.data()), count));
    return count;
}

int CLevelInvalidMark::DrawTileLayer(int layer)
{
    // The map keeps its ground and its upper layer.
    if (!mLevel || layer < 0 || layer > 1)
        return 0;
    int tiles = 0;
    const engine::CLevelMapTile* tile = mLevel->mMap.GetTileLayer(layer == 1, tiles);
    // The layer number also picks the colour set: red for the ground, green for the upper layer.
    const TColor32 colour = FadedColour(layer);
    int count = 0;
    for (int i = 0; i < tiles; ++i) {
        const TVec3* c = tile[i].mCorners;
        // Two triangles that share the edge between corners 1 and 2; the corners' z is left out
        // because the marks are drawn flat.
        for (int index : {0, 2, 1, 2, 3, 1})
            AddVertex(count, TVec2(c[index].x, c[index].y), colour);
    }
    return Send(count);
}

int CLevelInvalidMark::DrawBlockedFootprints()
{
    if (!mLevel)
        return 0;
    mLevel->mMap.GetSortedStructuresAndObstacles(&mEntities, true);
    const TColor32 colour = FadedColour(0);
    int count = 0;
    for (const engine::CStructure* entity : mEntities) {
        // An entity passes when it is active or complete. The next test then takes out complete
        // obstacles, so an obstacle still being cleared is marked while a finished structure stays
        // marked too.
        if (!entity->IsActive() && !entity->IsComplete())
            continue;
        if (entity->IsComplete() && entity->IsKind(engine::CMapEntity::kObstacle))
            continue;
        AddFootprint(*entity, count, colour);
    }
    return Send(count);
}

int CLevelInvalidMark::DrawSkunkFootprints()
{
    if (!mLevel)
        return 0;
    mLevel->mMap.GetSkunks(&mSkunks, true);
    const TColor32 colour = FadedColour(0);
    int count = 0;
    for (const engine::CLevelMapSkunk* skunk : mSkunks)
        AddFootprint(*skunk, count, colour);
    return Send(count);
}

void CLevelInvalidMark::DrawDottedLine(TVec2 from, TVec2 to, bool withEnds, int kind)
{
    // Without the dot picture, which Attach looks up, the call draws nothing.
    if (mDot)
        DrawDots(*mDot, from, to, withEnds, kind);
}

} // namespace ui
