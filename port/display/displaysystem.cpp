// The display system in place of the platform's display object.
#include "port/display/displaysystem.h"
#include "port/display/faults.h"

#include <SDL.h>

#include <optional>

namespace {

// Guards both gFacts and gDesktop, which every display system in the process shares; the surface
// list has its own lock, mLock.
std::mutex gFactsLock;
std::optional<TDeviceFacts> gFacts;
std::optional<TDesktopMode> gDesktop;

constexpr int kMaxSurfaceSide = 16384;

} // namespace

// The lock covers only the lookup. The returned reference outlives it and points at the shared
// object, so a later override or reset changes what a caller holding it sees.
const TDeviceFacts& TDisplaySystem::Facts()
{
    std::lock_guard<std::mutex> lock(gFactsLock);
    if (!gFacts)
        gFacts.emplace();
    return *gFacts;
}

void TDisplaySystem::OverrideFacts(const TDeviceFacts& facts)
{
    std::lock_guard<std::mutex> lock(gFactsLock);
    gFacts = facts;
}

void TDisplaySystem::ResetFacts()
{
    std::lock_guard<std::mutex> lock(gFactsLock);
    // Builds fresh defaults instead of emptying the optional, so a reference from Facts() still
    // has an object behind it.
    gFacts.emplace();
}

TDesktopMode TDisplaySystem::Desktop()
{
    {
        // The inner scope drops the lock before SDL is called.
        std::lock_guard<std::mutex> lock(gFactsLock);
        if (gDesktop)
            return *gDesktop;
    }
    TDesktopMode desktop;
    SDL_DisplayMode mode;
    // Without SDL video, or when the query fails, the defaults of TDesktopMode stand.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        desktop.mWidth = mode.w;
        desktop.mHeight = mode.h;
        // An 8-bit mode gives 1 << 8 = 256 colours; a 32-bit one gives -1.
        desktop.mColours = SDL_BITSPERPIXEL(mode.format) <= 8 ? (1 << SDL_BITSPERPIXEL(mode.format)) : -1;
    }
    return desktop;
}

void TDisplaySystem::OverrideDesktop(const TDesktopMode& desktop)
{
    std::lock_guard<std::mutex> lock(gFactsLock);
    gDesktop = desktop;
}

void TDisplaySystem::ResetDesktop()
{
    std::lock_guard<std::mutex> lock(gFactsLock);
    gDesktop.reset();
}

// The budget is sized once, here; facts overridden later do not resize it.
TDisplaySystem::TDisplaySystem() : mMemory(std::make_shared<TVideoMemory>(Facts().mVideoMemory))
{
    TDesktopMode desktop = Desktop();
    mMode = {desktop.mWidth, desktop.mHeight, 32, 60};
}

TDisplayResult TDisplaySystem::CreateSurface(
    int width, int height, const TPixelFormat& format, uint32_t use, std::shared_ptr<TSurface>* out)
{
    if (!out)
        return TDisplayResult::kInvalidArgument;
    out->reset();
    if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) {
        return TDisplayResult::kInvalidArgument;
    }
    if (!(use & kSurfaceDepth) && format.BytesPerPixel() != 2 && format.BytesPerPixel() != 4) {
        return TDisplayResult::kUnsupportedMode;
    }
    // Comes before the budget is charged, so an injected failure takes no video memory.
    if (TDisplayResult injected = TDisplayFaults::Take(TFaultSite::kCreateSurface); Failed(injected))
        return injected;
    int bytes = (use & kSurfaceDepth) ? 4 : format.BytesPerPixel();
    // Rows are rounded up to 16 bytes: 100 pixels of 2 bytes make 200, charged as 208. The side
    // limit keeps the row within int, and the product is taken in 64 bits.
    uint64_t size = static_cast<uint64_t>((width * bytes + 15) & ~15) * static_cast<uint64_t>(height);
    std::shared_ptr<TVideoMemory> charged;
    if (!(use & kSurfaceSystemMemory)) {
        if (!mMemory->Take(size))
            return TDisplayResult::kOutOfVideoMemory;
        // Stays null for system memory surfaces, which are not charged.
        charged = mMemory;
    }
    auto surface = std::make_shared<TSurface>(width, height, format, use, std::move(charged));
    std::lock_guard<std::mutex> lock(mLock);
    // The list holds weak pointers and owns nothing; dropping dead entries here keeps it from
    // growing with every surface ever made.
    std::erase_if(mSurfaces, [](const std::weak_ptr<TSurface>& s) { return s.expired(); });
    mSurfaces.push_back(surface);
    *out = std::move(surface);
    return TDisplayResult::kOk;
}

void TDisplaySystem::LoseAllSurfaces()
{
    std::lock_guard<std::mutex> lock(mLock);
    for (auto& weak : mSurfaces) {
        if (auto surface = weak.lock())
            surface->MarkLost();
    }
}

TDisplayResult TDisplaySystem::RestoreAllSurfaces()
{
    // An injected failure returns before any surface is touched, so lost ones stay lost.
    if (TDisplayResult injected = TDisplayFaults::Take(TFaultSite::kRestoreAll); Failed(injected))
        return injected;
    std::lock_guard<std::mutex> lock(mLock);
    for (auto& weak : mSurfaces) {
        if (auto surface = weak.lock(); surface && surface->IsLost())
            surface->Restore();
    }
    return TDisplayResult::kOk;
}

TDisplayResult TDisplaySystem::TestCooperativeLevel()
{
    return TDisplayFaults::Take(TFaultSite::kTestCooperative);
}
