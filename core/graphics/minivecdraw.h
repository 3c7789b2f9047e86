#pragma once
// The anti-aliased vector rasteriser behind all text: filled and stroked
// outlines are scan-converted with 4 x 4 sub-pixel sampling, each pixel row
// becomes horizontal spans of equal coverage, and every span is drawn as a
// one-pixel line whose colour alpha carries the coverage. Rasterised glyphs
// are cached as span lists and replayed at the same sub-pixel position,
// scale and style.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/platform/color.h"
#include "core/platform/vertex.h"

// Pixels that spans are blended into in software instead of being drawn,
// such as a texture locked for the duration of a Begin/End pair.
class TVecDrawTarget {
public:
    virtual ~TVecDrawTarget() = default;
    // ARGB words, pitch in words.
    virtual bool LockPixels(uint32_t*& pixels, int& pitch, int& width, int& height) = 0;
    virtual void UnlockPixels() = 0;
};

// Path commands.
enum : uint8_t {
    kPathNewGroup = 1,
    kPathFill0 = 2,
    kPathFill1 = 3,
    kPathMove = 4,
    kPathLine = 5,
    kPathCurve = 6,
    kPathColour = 7,
    kPathEnd = 8,
};

class TMqMiniVecDraw {
public:
    // Draws a batch of kind-3 vertices as a line list on the current render
    // target; installed by the renderer.
    using TLineDrawer = void (*)(const TVertexArray& lines, void* context);
    // Called at End when pixels of a target changed, so the window tree is
    // drawn again.
    using TInvalidate = void (*)();

    static constexpr int kSlots = 256;
    static constexpr int kColumns = 3200;
    static constexpr int kColumnOffset = 1600;
    static constexpr int kBatchVertices = 256;

    TMqMiniVecDraw();
    ~TMqMiniVecDraw();
    TMqMiniVecDraw(const TMqMiniVecDraw&) = delete;
    TMqMiniVecDraw& operator=(const TMqMiniVecDraw&) = delete;

    void SetLineDrawer(TLineDrawer drawer, void* context);
    void SetInvalidate(TInvalidate invalidate) { mInvalidate = invalidate; }
    // While set, the line vertices of the spans (pairs, as the line drawer
    // would get them) are added to `lines` instead of being drawn; a null
    // pointer draws again.
    void SetCapture(std::vector<TVertex>* lines) { mCapture = lines; }

    // Origin in pixels (truncated) with its quarter-pixel remainders; a
    // target different from the current one ends the current one first.
    bool Begin(float x, float y, TVecDrawTarget* target);
    void SetColour(int slot, const TColor& colour, float alphaFactor);
    // Rasterises one path at (x, y) quarter pixels from the origin. Reading
    // never passes size bytes. Paths that live in scratch memory are drawn
    // with cacheable false, so a later path at the same address is never
    // taken for them.
    void DrawPath(const uint8_t* path, size_t size, int x, int y, bool cacheable = true);
    void Flush();
    void End();

    // Line calibration: finds the end-point offsets under which one-pixel
    // spans light exactly their pixels. drawAndRead draws the given line
    // vertices into a cleared 800 x 512 surface and returns its pixels
    // (pitch 800), or false when that cannot be done.
    using TCalibrationSurface = bool (*)(const TVertexArray& lines, std::vector<uint32_t>& pixels, void* context);
    void Calibrate(TCalibrationSurface drawAndRead, void* context);

    // Drawing state, set by the caller before each path.
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    float mCos = 1.0f;
    float mSin = 0.0f;
    bool mItalic = false;
    float mStrokeWidth[2] = {0.0f, 0.0f};

    // Added to the emitted line vertices: start x, end x and y.
    float mStartOffset = 0.25f;
    float mEndOffset = 0.25f;
    float mYOffset = 0.25f;

    int GetBatchSize() const { return mBatchSize; }
    size_t GetCacheEntryCount() const { return mCacheEntries; }

private:
    struct Edge {
        float x0, y0, x1, y1;
        int fill;
        int kind;
        bool swapped;
        float x;
        float step;
    };
    struct Span {
        int16_t x0, x1, y;
        uint8_t level, layer;
    };
    struct CacheKey {
        const uint8_t* path;
        int xSub, ySub;
        float scaleX, scaleY, stroke0, stroke1;
        bool italic;
        float cos, sin;
        bool operator==(const CacheKey&) const = default;
    };
    struct CacheKeyHash {
        size_t operator()(const CacheKey& k) const;
    };

    void BuildEdges(const uint8_t* path, size_t size);
    void AddSegment(float ax, float ay, float bx, float by, int fill, int kind);
    void AddStroke(float ax, float ay, float bx, float by);
    void Transform(float& x, float& y) const;
    void ScanConvert(int glyphX, int xSub, int ySub, int baseRow, std::vector<Span>* record);
    void AddStretch(int layer, float from, float to);
    void EmitRow(int glyphX, int baseRow, int row, std::vector<Span>* record);
    void EmitSpan(int x0, int x1, int row, int level, int layer);
    void BlendIntoTarget();
    static int LayerOfSlot(int slot);

    TLineDrawer mLineDrawer = nullptr;
    void* mLineContext = nullptr;
    std::vector<TVertex>* mCapture = nullptr;
    TInvalidate mInvalidate = nullptr;

    int mOriginX = 0;
    int mOriginY = 0;
    int mSubX = 0;
    int mSubY = 0;

    // Per slot: the colour and its level table (coverage 0..17).
    TColor32 mLevels[kSlots][18];
    int mLevelLayer[kSlots];
    // The slot whose colour each coverage layer draws in.
    int mLayerSlot[4] = {255, 254, 2, 1};

    std::vector<Edge> mEdges;
    std::vector<int16_t> mCoverage[4];
    bool mDirty[4] = {};
    int mMinColumn = kColumns;
    int mMaxColumn = -1;
    int mColoursDefined = 0;

    std::vector<TVertex> mBatch;
    int mBatchSize = kBatchVertices;
    int mBatchCount = 0;

    TVecDrawTarget* mTarget = nullptr;
    uint32_t* mTargetPixels = nullptr;
    int mTargetPitch = 0;
    int mTargetWidth = 0;
    int mTargetHeight = 0;

    std::unordered_map<CacheKey, std::vector<Span>, CacheKeyHash> mCache;
    size_t mCacheEntries = 0;
};

// Draws the rectangle (x0, y0)-(x1, y1), in whole path units, filled with
// colour slot 1 at the position (quarter pixels from the origin).
void FillRectanglePath(TMqMiniVecDraw& draw, int x0, int y0, int x1, int y1, int x, int y);
// Writes one command with its two coordinates (in 1/128 units).
uint8_t* AppendPathPoint(uint8_t* out, uint8_t command, int x, int y);

// The one rasteriser, shared by all text drawing; the display set-up
// installs its line drawer and calibrates it.
TMqMiniVecDraw& GetVecDraw();
