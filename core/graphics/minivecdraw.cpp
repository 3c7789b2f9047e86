// The anti-aliased vector rasteriser behind all text.
#include "core/graphics/minivecdraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Path coordinates are 128ths of a sub-pixel, and a sub-pixel is a quarter of a pixel: at scale 1,
// a coordinate of 512 is one pixel.
constexpr float kPathUnit = 1.0f / 128.0f;
// Shifts quarter-pixel positions right so that parts of a glyph left of its origin still land in
// columns of zero or more.
constexpr int kQuarterOffset = TMqMiniVecDraw::kColumnOffset * 4;
// Last index of a colour's level table. A pixel has 4 x 4 = 16 samples, but overlapping stretches
// can add up to more, and EmitSpan clamps them to this.
constexpr int kSaturated = 17;
constexpr int kLineWidth = 800;
constexpr int kLineHeight = 512;

int RoundHalfAway(float v) { return static_cast<int>(std::lround(v)); }

// Signed 16-bit, low byte first, as AppendPathPoint writes it.
int16_t Coord(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

TVertex SpanVertex(float x, float y, TColor32 colour)
{
    TVertex v;
    v.x = x;
    v.y = y;
    v.z = 0.1f;
    v.rhw = 0.5f;
    v.diffuse = colour;
    return v;
}

} // namespace

size_t TMqMiniVecDraw::CacheKeyHash::operator()(const CacheKey& k) const
{
    size_t h = std::hash<const void*>()(k.path);
    const auto mix = [&h](size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    // Both phases are 0..3, so together they fill four bits without colliding.
    mix(static_cast<size_t>(k.xSub) << 2 | static_cast<size_t>(k.ySub));
    mix(std::hash<float>()(k.scaleX));
    mix(std::hash<float>()(k.scaleY));
    // The shift binds tighter than the xor, so swapping the two stroke widths changes the hash.
    mix(std::hash<float>()(k.stroke0) ^ std::hash<float>()(k.stroke1) << 1);
    mix(std::hash<float>()(k.cos) ^ std::hash<float>()(k.sin) << 1 ^ k.italic);
    return h;
}

TMqMiniVecDraw::TMqMiniVecDraw() : mBatch(kBatchVertices)
{
    // One cell more than there are columns: AddStretch writes the end of a stretch one column
    // further on, which can be index kColumns.
    for (auto& layer : mCoverage)
        layer.assign(kColumns + 1, 0);
    mEdges.reserve(512);
    // Also fills mLevelLayer, which ScanConvert reads for any slot it picks.
    for (int slot = 0; slot < kSlots; ++slot)
        SetColour(slot, TColor(1.0f, 1.0f, 1.0f, 1.0f), 1.0f);
}

// Emits the spans still batched and unlocks a target left open.
TMqMiniVecDraw::~TMqMiniVecDraw() { End(); }

void TMqMiniVecDraw::SetLineDrawer(TLineDrawer drawer, void* context)
{
    mLineDrawer = drawer;
    mLineContext = context;
}

// EmitRow emits layers 0 to 3 in that order, so the two stroke slots (255, then 254) lie beneath
// the fills, and slot 1 comes on top.
int TMqMiniVecDraw::LayerOfSlot(int slot)
{
    switch (slot) {
    case 255:
        return 0;
    case 254:
        return 1;
    case 1:
        return 3;
    default:
        return 2;
    }
}

bool TMqMiniVecDraw::Begin(float x, float y, TVecDrawTarget* target)
{
    mOriginX = static_cast<int>(x);
    mOriginY = static_cast<int>(y);
    // The fraction is kept in quarter pixels: x = 10.6 gives origin 10 and sub-position 2 (42 &
    // 3).
    mSubX = static_cast<int>(x * 4.0f) & 3;
    mSubY = static_cast<int>(y * 4.0f) & 3;
    // End must run before the switch, since batched spans belong to the old destination. If the
    // lock fails, mTarget stays null and Flush uses the capture or the line drawer instead.
    if (target != mTarget) {
        End();
        if (target && target->LockPixels(mTargetPixels, mTargetPitch, mTargetWidth, mTargetHeight))
            mTarget = target;
    }
    return true;
}

// Precomputes the colour for every coverage level so that EmitSpan only has to look it up. With
// full alpha, level 8 gets 127, level 16 gets 255 and the saturated level 254.
void TMqMiniVecDraw::SetColour(int slot, const TColor& colour, float alphaFactor)
{
    if (slot < 0 || slot >= kSlots)
        return;
    const float alpha = static_cast<float>(static_cast<int>(colour.mAlpha * 255.0f * alphaFactor));
    const auto withAlpha = [&](float a) {
        return TColor32(static_cast<int>(colour.mRed * 255.0f), static_cast<int>(colour.mGreen * 255.0f),
                        static_cast<int>(colour.mBlue * 255.0f), static_cast<int>(std::clamp(a, 0.0f, 255.0f)));
    };
    mLevels[slot][0] = withAlpha(0.0f);
    for (int k = 1; k <= 16; ++k)
        mLevels[slot][k] = withAlpha(alpha * k / 16.0f);
    mLevels[slot][kSaturated] = withAlpha(alpha * 255.0f / 256.0f);
    mLevelLayer[slot] = LayerOfSlot(slot);
}

void TMqMiniVecDraw::Transform(float& x, float& y) const
{
    // The slant comes before scaling and rotation, so it is measured in the glyph's own axes: a
    // point at y = -384 moves right by 128 path units.
    if (mItalic)
        x -= y / 3.0f;
    x *= mScaleX * kPathUnit;
    y *= mScaleY * kPathUnit;
    if (mSin != 0.0f) {
        const float rx = x * mCos - y * mSin;
        const float ry = x * mSin + y * mCos;
        x = rx;
        y = ry;
    }
}

// Stores the edge running from top to bottom; swapped remembers the original direction, which the
// stroke winding needs.
void TMqMiniVecDraw::AddSegment(float ax, float ay, float bx, float by, int fill, int kind)
{
    Transform(ax, ay);
    Transform(bx, by);
    bool swapped = false;
    if (ay > by) {
        std::swap(ax, bx);
        std::swap(ay, by);
        swapped = true;
    }
    // Rows are sampled at whole y values, so an edge from 2.2 to 2.9 meets none and is dropped.
    // This also guarantees by > ay, which keeps the step division below from dividing by zero.
    if (std::floor(ay) == std::floor(by))
        return;
    Edge e;
    e.x0 = ax;
    e.y0 = ay;
    e.x1 = bx;
    e.y1 = by;
    e.fill = fill;
    e.kind = kind;
    e.swapped = swapped;
    e.step = (bx - ax) / (by - ay);
    e.x = ax;
    mEdges.push_back(e);
}

// A hexagon around the segment for each stroke width, in path units before
// the transform, so the stroke is w pixels to each side after it.
void TMqMiniVecDraw::AddStroke(float ax, float ay, float bx, float by)
{
    const float dx = bx - ax;
    const float dy = by - ay;
    const float length = std::sqrt(dx * dx + dy * dy);
    // The direction is divided by the length below, so a zero-length segment gets no stroke.
    if (length == 0.0f)
        return;
    for (int kind = 0; kind < 2; ++kind) {
        const float w = mStrokeWidth[kind];
        if (w == 0.0f || mScaleX == 0.0f || mScaleY == 0.0f)
            continue;
        // Undoes the scale that Transform will apply: for w = 1 at scale 1 this is 512 path units,
        // which become 4 sub-pixels, one pixel.
        const float ox = 4.0f * w / (mScaleX * kPathUnit);
        const float oy = 4.0f * w / (mScaleY * kPathUnit);
        const float ux = dx / length;
        const float uy = dy / length;
        const float alongX = ux * ox, alongY = uy * oy;
        const float acrossX = -uy * ox, acrossY = ux * oy;
        const float corners[6][2] = {
            {ax + acrossX, ay + acrossY}, {ax - alongX, ay - alongY}, {ax - acrossX, ay - acrossY},
            {bx - acrossX, by - acrossY}, {bx + alongX, by + alongY}, {bx + acrossX, by + acrossY},
        };
        for (int i = 0; i < 6; ++i) {
            // Kinds 0 and 1 are judged by winding in ScanConvert, so the fill value of 1 is not
            // used to choose a colour.
            const int j = (i + 1) % 6;
            AddSegment(corners[i][0], corners[i][1], corners[j][0], corners[j][1], 1, kind);
        }
    }
}

// Turns the path bytes into mEdges. Truncated data ends the walk, and the edges gathered so far
// are kept.
void TMqMiniVecDraw::BuildEdges(const uint8_t* path, size_t size)
{
    mEdges.clear();
    float penX = 0.0f;
    float penY = 0.0f;
    int fill0 = 0;
    int fill1 = 0;
    int base = 0;
    // Kinds 0 and 1 are the two stroke widths, so fills start at 2. Each group raises the number,
    // and ScanConvert lets the highest kind win, so later groups cover earlier ones.
    int kind = 2;
    size_t at = 0;
    const auto has = [&](size_t n) { return at + n <= size; };
    const auto segment = [&](float x, float y) {
        // Only one fill is used per segment, with fill0 taking precedence. The stroke is added
        // even where both are 0.
        const int fill = fill0 ? fill0 : fill1;
        if (fill)
            AddSegment(penX, penY, x, y, fill, kind);
        AddStroke(penX, penY, x, y);
        penX = x;
        penY = y;
    };
    while (at < size) {
        const uint8_t command = path[at++];
        switch (command) {
        case kPathNewGroup:
            // Fill numbers count from the colours defined so far, so a group must come before its
            // own colours. With 3 defined, the group's next colour goes to slot 4 and its fill 1
            // refers to that slot; fill 0 still means none.
            base = mColoursDefined;
            fill0 = fill1 = 0;
            ++kind;
            break;
        case kPathFill0:
        case kPathFill1: {
            if (!has(1))
                return;
            const int n = path[at++];
            (command == kPathFill0 ? fill0 : fill1) = n ? n + base : 0;
            break;
        }
        case kPathMove:
            if (!has(4))
                return;
            penX = Coord(path + at);
            penY = Coord(path + at + 2);
            at += 4;
            break;
        case kPathLine:
            if (!has(4))
                return;
            segment(Coord(path + at), Coord(path + at + 2));
            at += 4;
            break;
        case kPathCurve: {
            if (!has(8))
                return;
            // The start has to be copied because segment moves the pen with each chord.
            const float sx = penX, sy = penY;
            const float cx = Coord(path + at), cy = Coord(path + at + 2);
            const float ex = Coord(path + at + 4), ey = Coord(path + at + 6);
            at += 8;
            // The quadratic curve becomes three chords at t = 1/3, 2/3 and 1. Start 0, control 90
            // and end 90 give 50, 80 and 90, so the last chord lands exactly on the end point.
            for (int i = 1; i <= 3; ++i) {
                const float t = i / 3.0f;
                const float u = 1.0f - t;
                segment(u * u * sx + 2 * u * t * cx + t * t * ex, u * u * sy + 2 * u * t * cy + t * t * ey);
            }
            break;
        }
        case kPathColour:
            if (!has(3))
                return;
            // Once the slots are used up the colour is ignored, but its three bytes are still
            // skipped so the next command is read from the right place.
            if (mColoursDefined + 1 < kSlots) {
                ++mColoursDefined;
                SetColour(mColoursDefined, TColor(path[at] / 255.0f, path[at + 1] / 255.0f, path[at + 2] / 255.0f, 1.0f),
                          1.0f);
            }
            at += 3;
            break;
        default:
            // The end command, and any byte that is not a command: a damaged
            // outline ends where the damage starts.
            return;
        }
    }
}

// Adds one sample row's stretch as differences, which EmitRow sums up. Leaving the offset aside, 5
// to 10 covers quarters 5..10: cell 1 gets +3, cell 2 gets +1 and -1, cell 3 gets -3, so the sums
// are 3, 3, 0.
void TMqMiniVecDraw::AddStretch(int layer, float from, float to)
{
    const int s = RoundHalfAway(from) + kQuarterOffset;
    // The end is exclusive, hence the + 1: the quarter that "to" rounds to is covered as well.
    const int n = RoundHalfAway(to) + 1 + kQuarterOffset;
    int startColumn = s >> 2;
    int endColumn = n >> 2;
    if (n < 0 || startColumn >= kColumns)
        return;
    std::vector<int16_t>& cov = mCoverage[layer];
    if (startColumn < 0) {
        // Clipped at the left: the stretch counts as full from column 0 on.
        cov[0] += 4;
        startColumn = 0;
    } else {
        cov[startColumn] += static_cast<int16_t>(4 - (s & 3));
        cov[startColumn + 1] += static_cast<int16_t>(s & 3);
    }
    if (endColumn >= kColumns) {
        // Clipped at the right: the full 4 is taken back in the last column, so the running sum
        // still returns to zero.
        endColumn = kColumns - 1;
        cov[endColumn] -= 4;
    } else {
        cov[endColumn] += static_cast<int16_t>((n & 3) - 4);
        cov[endColumn + 1] -= static_cast<int16_t>(n & 3);
    }
    mDirty[layer] = true;
    mMinColumn = std::min(mMinColumn, startColumn);
    // The cell after the end column was written too, so it has to be within the range EmitRow sums
    // and clears.
    mMaxColumn = std::max(mMaxColumn, std::min(endColumn + 1, kColumns));
}

void TMqMiniVecDraw::EmitSpan(int x0, int x1, int row, int level, int layer)
{
    // The colour is looked up at emission. Cached spans hold only level and layer, so a replay
    // uses the tables and layer slots current at that time.
    const TColor32 colour = mLevels[mLayerSlot[layer]][std::min(level, kSaturated)];
    const float y = static_cast<float>(mOriginY + row) + mYOffset;
    mBatch[mBatchCount++] = SpanVertex(static_cast<float>(mOriginX + x0) + mStartOffset, y, colour);
    mBatch[mBatchCount++] = SpanVertex(static_cast<float>(mOriginX + x1) + mEndOffset, y, colour);
    // Checked after writing, so that each call finds room for its two vertices.
    if (mBatchCount + 2 > mBatchSize)
        Flush();
}

void TMqMiniVecDraw::EmitRow(int glyphX, int baseRow, int row, std::vector<Span>* record)
{
    // A maximum of -1 marks a pixel row that received no stretch.
    if (mMaxColumn < 0)
        return;
    for (int layer = 0; layer < 4; ++layer) {
        if (!mDirty[layer])
            continue;
        std::vector<int16_t>& cov = mCoverage[layer];
        int sum = 0;
        int runStart = mMinColumn;
        for (int c = mMinColumn; c <= mMaxColumn; ++c) {
            const int next = sum + cov[c];
            // Cells are cleared as they are read, leaving the layer zeroed for the next pixel row.
            cov[c] = 0;
            // A span is emitted only where the level changes, so neighbouring pixels of equal
            // coverage share one line.
            if (next != sum) {
                if (sum >= 1 && c > runStart) {
                    const int x0 = glyphX + runStart - kColumnOffset;
                    const int x1 = glyphX + c - kColumnOffset;
                    EmitSpan(x0, x1, baseRow + row, sum, layer);
                    // The columns are stored relative to the glyph, which lets DrawPath replay
                    // them at another position.
                    if (record)
                        record->push_back({static_cast<int16_t>(x0 - glyphX), static_cast<int16_t>(x1 - glyphX),
                                           static_cast<int16_t>(row), static_cast<uint8_t>(std::min(sum, 254)),
                                           static_cast<uint8_t>(layer)});
                }
                sum = next;
                runStart = c;
            }
        }
        mDirty[layer] = false;
    }
    mMinColumn = kColumns;
    mMaxColumn = -1;
}

// Walks four sample rows per pixel row with a list of active edges, adds the stretches between
// neighbouring crossings, and has EmitRow turn each finished pixel row into spans.
void TMqMiniVecDraw::ScanConvert(int glyphX, int xSub, int ySub, int baseRow, std::vector<Span>* record)
{
    if (mEdges.empty())
        return;
    float top = mEdges[0].y0;
    float bottom = mEdges[0].y1;
    for (const Edge& e : mEdges) {
        top = std::min(top, e.y0);
        bottom = std::max(bottom, e.y1);
    }
    std::sort(mEdges.begin(), mEdges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });

    int maxKind = 2;
    for (const Edge& e : mEdges)
        maxKind = std::max(maxKind, e.kind);
    std::vector<int> activeFill(static_cast<size_t>(maxKind) + 1);
    std::vector<Edge*> active;
    size_t nextEdge = 0;

    // Sample row r stands for the sub-row above it; r - 1 >> 2 is its pixel.
    const int firstRow = static_cast<int>(std::floor(top)) + 1;
    const int lastRow = static_cast<int>(std::floor(bottom));
    int pendingPixel = (firstRow - 1 + ySub) >> 2;
    for (int r = firstRow; r <= lastRow; ++r) {
        const int pixel = (r - 1 + ySub) >> 2;
        // The coverage cells hold one pixel row at a time, so the finished row must be emitted
        // before the first stretch of the next one.
        if (pixel != pendingPixel) {
            EmitRow(glyphX, baseRow, pendingPixel, record);
            pendingPixel = pixel;
        }
        const float y = static_cast<float>(r);
        active.erase(std::remove_if(active.begin(), active.end(), [y](const Edge* e) { return e->y1 < y; }),
                     active.end());
        // An edge counts for rows with y0 < y <= y1. Where two edges meet end to end on a sample
        // row, only the upper one counts, so the crossing is not taken twice.
        while (nextEdge < mEdges.size() && mEdges[nextEdge].y0 < y) {
            if (mEdges[nextEdge].y1 >= y)
                active.push_back(&mEdges[nextEdge]);
            ++nextEdge;
        }
        // Computed afresh from the top of the edge for each row, so rounding errors do not build
        // up.
        for (Edge* e : active)
            e->x = e->x0 + (y - e->y0) * e->step + static_cast<float>(xSub);
        std::sort(active.begin(), active.end(), [](const Edge* a, const Edge* b) { return a->x < b->x; });

        int winding[2] = {0, 0};
        std::fill(activeFill.begin(), activeFill.end(), 0);
        for (size_t i = 0; i < active.size(); ++i) {
            const Edge& e = *active[i];
            // Strokes use non-zero winding, so the overlapping hexagons of adjoining segments
            // merge. Fills toggle: meeting the active fill again ends it, while a different one
            // replaces it.
            if (e.kind < 2)
                winding[e.kind] += e.swapped ? 1 : -1;
            else
                activeFill[e.kind] = activeFill[e.kind] == e.fill ? 0 : e.fill;
            if (i + 1 == active.size())
                break;
            int slot = -1;
            // Fills win over strokes, and the second stroke width (slot 254) wins over the first
            // (255).
            for (int k = maxKind; k >= 2 && slot < 0; --k) {
                if (activeFill[k])
                    slot = activeFill[k];
            }
            if (slot < 0 && winding[1])
                slot = 254;
            if (slot < 0 && winding[0])
                slot = 255;
            if (slot >= 0 && slot < kSlots) {
                // A layer has one colour per pixel row: the slot noted last before EmitRow applies
                // to all of its spans.
                mLayerSlot[mLevelLayer[slot]] = slot;
                AddStretch(mLevelLayer[slot], e.x, active[i + 1]->x);
            }
        }
    }
    // The loop emits a row only on reaching the next one, so the last is still pending here.
    EmitRow(glyphX, baseRow, pendingPixel, record);
}

void TMqMiniVecDraw::DrawPath(const uint8_t* path, size_t size, int x, int y, bool cacheable)
{
    if (!path || size == 0)
        return;
    // x and y are in quarter pixels. With x = 6 and a sub-position of 3 the sum is 9: pixel 2,
    // phase 1.
    const int shifted = x + mSubX;
    const int glyphX = shifted >> 2;
    const int xSub = shifted & 3;
    const int yPos = y + mSubY;

    // The path is identified by its address, not its contents, so a cacheable path must keep both
    // its place and its bytes for as long as the entry is used.
    CacheKey key{path, xSub, yPos & 3, mScaleX, mScaleY, mStrokeWidth[0], mStrokeWidth[1], mItalic, mCos, mSin};
    if (cacheable) {
        auto found = mCache.find(key);
        if (found != mCache.end()) {
            const int baseRow = yPos >> 2;
            for (const Span& s : found->second)
                EmitSpan(glyphX + s.x0, glyphX + s.x1, baseRow + s.y, s.level, s.layer);
            return;
        }
    }

    // Rows are recorded relative to the glyph's own pixel row, so the entry
    // replays at any position with the same sub-pixel phase.
    std::vector<Span> spans;
    BuildEdges(path, size);
    ScanConvert(glyphX, xSub, yPos & 3, yPos >> 2, cacheable ? &spans : nullptr);
    if (cacheable) {
        mCache.emplace(key, std::move(spans));
        ++mCacheEntries;
    }
}

void TMqMiniVecDraw::Flush()
{
    if (mBatchCount == 0)
        return;
    // A locked target comes first, then the capture, then the line drawer. With none of them the
    // spans are discarded.
    if (mTarget) {
        BlendIntoTarget();
    } else if (mCapture) {
        mCapture->insert(mCapture->end(), mBatch.begin(), mBatch.begin() + mBatchCount);
    } else if (mLineDrawer) {
        TVertexArray lines(&mBatch[0].x, mBatchCount);
        mLineDrawer(lines, mLineContext);
    }
    mBatchCount = 0;
}

void TMqMiniVecDraw::BlendIntoTarget()
{
    for (int i = 0; i + 1 < mBatchCount; i += 2) {
        const TVertex& a = mBatch[i];
        const TVertex& b = mBatch[i + 1];
        // The offsets added by EmitSpan are taken off again, since pixels are written directly
        // here and need whole coordinates.
        const int row = static_cast<int>(std::lround(a.y - mYOffset));
        const int from = std::max(0, static_cast<int>(std::lround(a.x - mStartOffset)));
        const int to = std::min(mTargetWidth, static_cast<int>(std::lround(b.x - mEndOffset)));
        if (row < 0 || row >= mTargetHeight)
            continue;
        const uint32_t alpha = a.diffuse.GetAlpha();
        // The pitch counts pixels, not bytes, because it is added to a 32-bit pointer.
        uint32_t* line = mTargetPixels + static_cast<size_t>(row) * mTargetPitch;
        for (int c = from; c < to; ++c) {
            const uint32_t d = line[c];
            const auto mix = [alpha](uint32_t src, uint32_t dst) { return (src * alpha + dst * (255 - alpha)) / 255; };
            const uint32_t r = mix(a.diffuse.GetRed(), (d >> 16) & 0xFF);
            const uint32_t g = mix(a.diffuse.GetGreen(), (d >> 8) & 0xFF);
            const uint32_t bl = mix(a.diffuse.GetBlue(), d & 0xFF);
            // The top byte of the destination pixel is kept; only the colour channels are blended.
            line[c] = (d & 0xFF000000u) | r << 16 | g << 8 | bl;
        }
    }
}

void TMqMiniVecDraw::End()
{
    // Must come before the unlock, because blending writes into the locked pixels.
    Flush();
    if (mTarget) {
        mTarget->UnlockPixels();
        mTarget = nullptr;
        mTargetPixels = nullptr;
        if (mInvalidate)
            mInvalidate();
    }
}

// Finds the vertex offsets at which the surface draws one-pixel lines exactly. All 128
// combinations are drawn at once, each in its own four columns, and the pixels are read back.
void TMqMiniVecDraw::Calibrate(TCalibrationSurface drawAndRead, void* context)
{
    constexpr int kCombinations = 128;
    for (;;) {
        std::vector<TVertex> lines;
        lines.reserve(kCombinations * 4);
        const TColor32 white(0xFFFFFFFFu);
        for (int h = 0; h < kCombinations; ++h) {
            // h packs three indices: bits 0-2 the end, 3-4 the start, 5-6 the row. h = 45 gives
            // start -0.75, end 0.25 and row 0.25.
            const float start = ((h >> 3) & 3) * 0.25f - 1.0f;
            const float end = (h & 7) * 0.25f - 1.0f;
            const float yo = (h / 32) * 0.25f;
            for (int k = 1; k <= 2; ++k) {
                const float x = static_cast<float>(k + 4 * h);
                const float y = static_cast<float>(k) + yo;
                lines.push_back(SpanVertex(x + start, y, white));
                lines.push_back(SpanVertex(x + 1.0f + end, y, white));
            }
        }
        std::vector<uint32_t> pixels;
        TVertexArray array(&lines[0].x, static_cast<int>(lines.size()));
        // If drawing or reading back fails, the offsets stay as they were.
        if (!drawAndRead(array, pixels, context) || pixels.size() < static_cast<size_t>(kLineWidth * kLineHeight))
            return;

        const auto lit = [&](int x, int y) { return (pixels[static_cast<size_t>(y) * kLineWidth + x] & 0xFFFFFF) != 0; };
        int best = -1;
        uint32_t bestSum = 0;
        int dark = 0;
        for (int h = 0; h < kCombinations; ++h) {
            const int x1 = 1 + 4 * h;
            const int x2 = 2 + 4 * h;
            const bool first = lit(x1, 1);
            const bool second = lit(x2, 2);
            if (!first && !second && !lit(x1 - 1, 1) && !lit(x1 + 1, 1) && !lit(x2 - 1, 2) && !lit(x2 + 1, 2))
                ++dark;
            // A combination qualifies only if both of its test pixels are lit and the checked
            // neighbours are dark.
            const bool clean = first && second && !lit(x1 - 1, 1) && !lit(x1 + 1, 1) && !lit(x1, 0) &&
                               !lit(x2 - 1, 2) && !lit(x2 + 1, 2) && !lit(x2, 3);
            if (!clean)
                continue;
            const uint32_t sum = (pixels[kLineWidth + x1] & 0xFFFFFF) + (pixels[2 * kLineWidth + x2] & 0xFFFFFF);
            // The brightest qualifying combination wins; on a tie, the later one.
            if (best < 0 || sum >= bestSum) {
                best = h;
                bestSum = sum;
            }
        }
        if (best >= 0) {
            mStartOffset = ((best >> 3) & 3) * 0.25f - 1.0f;
            mEndOffset = (best & 7) * 0.25f - 1.0f;
            mYOffset = (best / 32) * 0.25f;
            return;
        }
        mStartOffset = -0.75f;
        mEndOffset = -0.75f;
        mYOffset = 0.25f;
        // When more than 75 of the 128 cells stay dark, the test is repeated with a batch of 64
        // vertices. The size check limits this to one repeat, so the loop ends.
        if (dark > 75 && mBatchSize > 64) {
            mBatchSize = 64;
            continue;
        }
        return;
    }
}

uint8_t* AppendPathPoint(uint8_t* out, uint8_t command, int x, int y)
{
    *out++ = command;
    // The product must fit 16 signed bits, so x and y have to lie in -256..255. x = 3 becomes 384,
    // stored as 80 01.
    const uint16_t ux = static_cast<uint16_t>(static_cast<int16_t>(x * 128));
    const uint16_t uy = static_cast<uint16_t>(static_cast<int16_t>(y * 128));
    *out++ = static_cast<uint8_t>(ux & 0xFF);
    *out++ = static_cast<uint8_t>(ux >> 8);
    *out++ = static_cast<uint8_t>(uy & 0xFF);
    *out++ = static_cast<uint8_t>(uy >> 8);
    return out;
}

// Corners are in path units of one sub-pixel at scale 1, so a width of 4 is one pixel. The fill is
// slot 1.
void FillRectanglePath(TMqMiniVecDraw& draw, int x0, int y0, int x1, int y1, int x, int y)
{
    uint8_t path[2 + 5 * 6 + 1];
    uint8_t* out = path;
    *out++ = kPathFill0;
    *out++ = 1;
    out = AppendPathPoint(out, kPathMove, x0, y0);
    out = AppendPathPoint(out, kPathLine, x1, y0);
    out = AppendPathPoint(out, kPathLine, x1, y1);
    out = AppendPathPoint(out, kPathLine, x0, y1);
    // The contour has to be closed explicitly, as BuildEdges adds no closing segment; without this
    // line the left edge would be missing.
    out = AppendPathPoint(out, kPathLine, x0, y0);
    *out++ = kPathEnd;
    // Not cacheable: the path lives on the stack, and its address may hold different bytes on the
    // next call.
    draw.DrawPath(path, static_cast<size_t>(out - path), x, y, false);
}

TMqMiniVecDraw& GetVecDraw()
{
    // Constructed on the first call and shared by all callers; its destructor runs End at program
    // exit.
    static TMqMiniVecDraw draw;
    return draw;
}
