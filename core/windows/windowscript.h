#pragma once
// The window script: the interpreter state that runs the window scripts.

class TWindowScript {
public:
    TWindowScript();
    virtual ~TWindowScript();
    TWindowScript(const TWindowScript&) = delete;
    TWindowScript& operator=(const TWindowScript&) = delete;

    // Releases the references the scripts hold.
    void ReleaseState();
};
