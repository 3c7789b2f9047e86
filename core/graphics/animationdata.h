#pragma once
// The frames of an animation: rectangles of one image, each with a
// registration point, an optional 2-D transform, an alpha factor and named
// anchor points, plus the script text that plays them. Read from an XML
// document (root element "sequence") or from the bytes of a binary ".anm"
// chunk file.
#include "core/platform/mat.h"
#include "core/platform/rect.h"
#include "core/platform/string.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TXmlNode;

struct TAnimationAnchor {
    TString mName;
    int mX = 0;
    int mY = 0;
};

struct TAnimationFrame {
    // A first transform value of kNoTransform marks a frame without one.
    static constexpr float kNoTransform = -10000000.0f;

    bool HasTransform() const { return mTransform[0] != kNoTransform; }
    // Rows (a, b, 0), (c, d, 0), (tx, ty, 1).
    TMat3 GetTransform() const;

    TString mName;
    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
    int mRegX = 0;
    int mRegY = 0;
    std::vector<TAnimationAnchor> mAnchors;
    // a, b, c, d, tx, ty.
    float mTransform[6] = {kNoTransform, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float mAlpha = 1.0f;
};

struct TAnimationData {
    int GetFrameCount() const { return static_cast<int>(mFrames.size()); }
    // The frame at index, or null outside 0..count-1.
    const TAnimationFrame* GetFrame(int index) const;

    // Fills the record from a parsed document; logs each missing part
    // (naming mPath) and returns false when one is missing.
    bool ReadXml(const TXmlNode& document);
    // Fills the record from ".anm" bytes. Every count and length is checked
    // against the bytes present; a damaged file returns false and its reason
    // in error.
    bool ReadAnm(const uint8_t* bytes, size_t size, const char*& error);
    // Appends a DoAnim script that shows every frame in turn.
    void MakeDefaultScript();

    TString mName;
    TString mSource;
    TString mPath;
    TString mImage;
    TString mMask;
    TString mFolder;
    TString mScript;
    int mMaxWidth = 0;
    int mMaxHeight = 0;
    int mCurrentFrame = 0;
    int mImageRegX = 0;
    int mImageRegY = 0;
    int mImageWidth = 0;
    int mImageHeight = 0;
    std::vector<TAnimationFrame> mFrames;

private:
    // Replaces the frames by count default ones and clears the maxima.
    void ResetFrames(size_t count);
    void GrowMaxima(const TAnimationFrame& frame);
};
