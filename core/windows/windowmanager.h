#pragma once
// The window manager, as far as the framework's start-up needs it so far:
// created by the platform object, holding the window script, asked to
// redraw and to run a frame step.
#include <memory>

class TScreen;
class TWindowScript;

class TWindowManager {
public:
    TWindowManager();
    virtual ~TWindowManager();
    TWindowManager(const TWindowManager&) = delete;
    TWindowManager& operator=(const TWindowManager&) = delete;

    void Invalidate();
    void FrameStep();

    // Takes ownership of the window script.
    void AttachScript(TWindowScript* script);
    TWindowScript* GetWindowScript() const { return mScript.get(); }
    // Records that the string tables are loaded; returns the previous value.
    bool SetScriptFlag(bool loaded);

    TScreen* mRootWindow = nullptr;
    bool mDrawingSuspended = false;
    bool mInputBlocked = false;

private:
    std::unique_ptr<TWindowScript> mScript;
    bool mStringsLoaded = false;
    bool mRedraw = false;
};

// The application's window manager; null while the platform object does not
// exist.
TWindowManager* GetWindowManager();
