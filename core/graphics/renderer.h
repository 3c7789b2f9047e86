#pragma once
// The renderer front end through which every drawing call passes.

class TRenderer {
public:
    // The one renderer, created on the first call.
    static TRenderer* Instance();
    // Destroys it.
    static void Shutdown();

    virtual ~TRenderer();

private:
    TRenderer() = default;
};
