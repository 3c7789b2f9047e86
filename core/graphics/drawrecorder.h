#pragma once
// What a frame puts on the screen and which window puts it there, told to
// one recorder that reads the screen as drawn. Without a recorder the
// drawing code pays a pointer test per window, per text and per draw call.
#include "core/platform/rect.h"
#include "core/platform/string.h"

#include <memory>

class TTexture;
class TWindow;

class TDrawRecorder
{
public:
    // One draw call onto the screen.
    struct TDrawn
    {
        // Where its vertices lie, and what of that the viewport lets show.
        TRect mRect;
        TRect mClip;
        // The texture spread over mRect from (mU0, mV0) at its top-left
        // corner to (mU1, mV1) at its bottom-right one, in texture pixels;
        // null for fills and lines.
        std::shared_ptr<TTexture> mTexture;
        float mU0 = 0.0f, mV0 = 0.0f, mU1 = 0.0f, mV1 = 0.0f;
        // The most opaque of its vertices.
        float mAlpha = 0.0f;
    };

    virtual ~TDrawRecorder() = default;

    // The recorder told of every frame, or null.
    static TDrawRecorder* Get() { return sInstalled; }
    static void Install(TDrawRecorder* recorder) { sInstalled = recorder; }

    virtual void BeginFrame() = 0;
    // The window whose drawing, with its children's, comes until the
    // matching LeaveWindow.
    virtual void EnterWindow(TWindow& window) = 0;
    virtual void LeaveWindow() = 0;
    // The draw calls until EndText are the glyphs of one text.
    virtual void BeginText(const TString& text) = 0;
    virtual void EndText() = 0;
    virtual void Drawn(const TDrawn& drawn) = 0;

private:
    static inline TDrawRecorder* sInstalled = nullptr;
};

// Tells the recorder, if any, that the draw calls of its lifetime are the
// glyphs of the text.
class TRecordedText
{
public:
    explicit TRecordedText(const TString& text) : mRecorder(TDrawRecorder::Get())
    {
        if (mRecorder)
            mRecorder->BeginText(text);
    }
    ~TRecordedText()
    {
        if (mRecorder)
            mRecorder->EndText();
    }
    TRecordedText(const TRecordedText&) = delete;
    TRecordedText& operator=(const TRecordedText&) = delete;

private:
    TDrawRecorder* mRecorder;
};
