#pragma once
// What the system can tell about its display adapter for the metrics
// report, and the system's diagnostics tool that writes a capture of the
// machine. Neither exists on this system: the capability query reports
// that the 3-D library is missing and no tool is started. Tests put a
// double in place.
#include <cstdint>

struct TAdapterCaps {
    uint32_t mMaxTextureWidth = 0;
    uint32_t mMaxTextureHeight = 0;
    uint32_t mPixelShaderVersion = 0;
    uint32_t mVertexShaderVersion = 0;
    uint32_t mMaxSimultaneousTextures = 0;
    uint32_t mMaxPrimitiveCount = 0;
    uint32_t mStretchRectFilterCaps = 0;
    uint32_t mTextureAddressCaps = 0;
};

enum class TCapsQuery {
    kNoLibrary,  // the 3-D library cannot be loaded
    kNoDevice,   // it loads but gives no object to ask
    kAnswered,
};

class TSystemDiagnostics {
public:
    virtual ~TSystemDiagnostics() = default;
    // The capabilities of the first adapter's hardware device.
    virtual TCapsQuery QueryAdapterCaps(TAdapterCaps& caps);
    // Starts the diagnostics tool writing its capture under the name into
    // the folder; does not wait for it.
    virtual void StartCapture(const char* folder, const char* captureName);
};

TSystemDiagnostics& GetSystemDiagnostics();
// Puts a double in place of the system's own; null puts the own back.
void SetSystemDiagnostics(TSystemDiagnostics* diagnostics);
