#pragma once
// The rain over the level: up to 5000 drops falling slantwise over the view,
// a dark tint that thickens with the rain, and its sounds (a start, a middle
// part repeated for as long as it rains, an end). The rain's state and its
// drops live in the engine, so a window made during rain shows it at once.
#include "core/platform/color.h"
#include "core/platform/random.h"
#include "core/sound/sound.h"
#include "game/engine/observer.h"
#include "game/ui/widgets/window.h"

#include <memory>

class TTexture;

namespace engine {
class CLevelRain;
}

namespace ui {

class CLevelFilter;

class CLevelRain : public CWindowClass<CLevelRain, CWindow>, public patterns::IObserver {
public:
    static constexpr char kClassName[] = "CLevelRain";

    // Keeps the middle sound going: each time it ends while it rains, it is
    // queued again.
    class CRainAudio : public TSoundCallBack {
    public:
        // The start sound, with the middle sound queued behind it.
        void Start();
        // The end sound follows whatever plays now.
        void Stop();
        void OnSoundFinished(const std::shared_ptr<TSoundInstance>& instance,
                             const std::shared_ptr<TSound>& followUp) override;
        bool IsPlaying() const { return mPlaying; }
        const std::shared_ptr<TSoundInstance>& GetInstance() const { return mInstance; }

    private:
        bool mPlaying = false;
        std::shared_ptr<TSoundInstance> mInstance;
    };

    struct TRange {
        float mFrom;
        float mTo;
    };

    CLevelRain();
    ~CLevelRain() override;

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    bool OnTimer() override;
    bool IsHitTarget() override { return false; }
    void Notify(const engine::CGameEngineChanges& changes) override;

    bool IsRaining() const { return mRaining; }
    // The level's filter, whose tint the rain's may take in.
    void SetFilter(const CLevelFilter* filter) { mFilter = filter; }
    // Whether this frame's tint also lays the filter's over the screen, in
    // place of the filter's own pass: while it rains, the filter is one
    // colour and both cover the same screen. Gives the two tints as one.
    bool TakesFilter(TColor* tints) const;
    const TColor& GetTint() const { return mTint; }
    CRainAudio& GetAudio() { return mAudio; }
    // Drops in the engine's records now.
    int CountDrops() const;
    TRandom& GetRandom() { return mRandom; }

private:
    // One frame of the given length: the rain's intensity, the tint, new
    // drops and the falling ones.
    void Step(float step);
    // a + (b - a) * s * s with s = 2u - 1: values gather near a.
    float Pick(const TRange& range);

    CFrameClock mClock;
    bool mRaining = false;
    CRainAudio mAudio;
    std::shared_ptr<TTexture> mDrop;
    TRandom mRandom;
    int32_t mSpawnLeft = -200;
    int32_t mSpawnRight = 800;
    float mDropsPerFrame = 5.0f;
    TRange mWeight{0.6f, 0.8f};
    TRange mSpeed{1200.0f, 1200.0f};
    TRange mAngle{0.2617994f, 0.43633232f};
    TRange mLength{3.0f, 10.0f};
    TRange mAlpha{175.0f, 255.0f};
    const CLevelFilter* mFilter = nullptr;
    TColor mTint;
    TColor mTintDry;
    TColor mTintWet;
};

} // namespace ui
