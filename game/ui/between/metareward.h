#pragma once
// The estate reward screen: the chateau as the player's royal seals have
// built it, clouds drifting over the sky. A newly earned seal fades the new
// picture in after a pause while sparkles play over the spots that changed;
// once the game is completed the family stands before it; after the last
// level it becomes the finale with its end picture and scrolling credits.
// A click once it is fully shown, or "Button_MetaStructure", leads back to
// the estate map through a fade to black.
#include "core/platform/color.h"
#include "game/ui/widgets/window.h"

#include <array>
#include <initializer_list>
#include <utility>
#include <cstdint>
#include <memory>

class TTexture;

namespace ui {

class CMetaReward : public CWindowClass<CMetaReward, CWindow> {
public:
    static constexpr char kClassName[] = "CMetaReward";
    static constexpr int kMaxSites = 10;
    // Seconds each sparkle frame shows.
    static constexpr float kEffectFrameTime = 0.06f;

    struct TEffectSite {
        float mDelay = 0.0f;
        float mTime = 0.0f;
        int32_t mFrame = 0;
        float mX = 0.0f;
        float mY = 0.0f;
        float mJitterX = 0.0f;
        float mJitterY = 0.0f;
        bool mFinished = false;
    };

    ~CMetaReward() override;

    void PostCreate(TWindowStyle& description) override;
    void PostDraw() override;
    bool OnTimer() override;

    // The level (handed back to the estate map), whether the game is
    // completed, whether a royal seal was newly earned, the seal count and
    // whether this is the finale; the screen is not shown yet.
    virtual void Open(int level, bool gameCompleted, bool newlyEarned, int seals, bool finale);
    // Back to the estate map.
    virtual void Leave();
    virtual void UpdateEffects(float delta);
    virtual void DrawEffects();
    virtual void DrawFamily();
    // The sparkle sites of each seal count.
    virtual void SetEffectSites01();
    virtual void SetEffectSites02();
    virtual void SetEffectSites03();
    virtual void SetEffectSites04();
    virtual void SetEffectSites05();
    virtual void SetEffectSites06();
    virtual void SetEffectSites07();
    virtual void SetEffectSites08();
    virtual void SetEffectSites09();
    virtual void SetEffectSites10();
    virtual void SetEffectSites11();
    virtual void SetEffectSites12();
    virtual void SetEffectSites13();
    virtual void SetEffectSites14();
    virtual void SetEffectSites15();
    virtual void SetEffectSites16();
    virtual void SetEffectSites17();
    virtual void SetEffectSites18();
    virtual void SetEffectSites19();
    virtual void SetEffectSites20();
    virtual void SetEffectSites21();
    virtual void SetEffectSites22();
    virtual void SetEffectSites23();
    virtual void SetEffectSites24();
    virtual void SetEffectSites25();
    virtual void SetEffectSites26();
    virtual void SetEffectSites27();
    virtual void SetEffectSites28();
    virtual void SetEffectSites29();
    virtual void SetEffectSites30();
    virtual void SetEffectSites31();
    virtual void SetEffectSites32();
    virtual void SetEffectSites33();
    virtual void SetEffectSites34();
    virtual void SetEffectSites35();

    void Show() override;
    void Hide() override;
    void OnAction(TWindow* button) override;
    bool OnMouseDown(TPoint point) override;

    float GetFade() const { return mFade; }
    float GetFadeRate() const { return mFadeRate; }
    float GetNextPartAlpha() const { return mNextPartAlpha; }
    float GetCreditsY() const { return mCreditsY; }
    int32_t GetSiteCount() const { return mSiteCount; }
    const TEffectSite& GetSite(int index) const { return mSites[static_cast<size_t>(index)]; }

private:
    // The layout of the count's row: the sites in use and their places.
    void SetSites(std::initializer_list<std::pair<float, float>> places);
    // A whole number of pixels from -15 to 15 from the engine's generator.
    static float Jitter();
    // A fresh run of the site with new jitter, after the delay and up to
    // 0.7 seconds more.
    static void RestartSite(TEffectSite& site, float delay);

    CFrameClock mClock;
    float mDelta = 0.0f;
    float mFade = 0.0f;
    float mFadeRate = -1.0f;
    TColor mCover{0.0f, 0.0f, 0.0f, 0.0f};
    TColor mCoverFrom{0.0f, 0.0f, 0.0f, 1.0f};
    TColor mCoverTo{0.0f, 0.0f, 0.0f, 0.0f};
    float mNextPartAlpha = 0.0f;
    float mNextPartDelay = 0.0f;
    // Children, not owned.
    TWindow* mMessage = nullptr;
    TWindow* mFamily = nullptr;
    TWindow* mPreview = nullptr;
    TWindow* mPreviousPart = nullptr;
    TWindow* mNextPart = nullptr;
    TWindow* mEndPicture = nullptr;
    TWindow* mCredits = nullptr;
    float mCreditsX = 0.0f;
    float mCreditsY = 600.0f;
    bool mFinale = false;
    int32_t mLevel = -1;
    bool mNewlyEarned = false;
    int32_t mSeals = 0;
    float mCloudOffset = 0.0f;
    TWindow* mCloudsA = nullptr;
    TWindow* mCloudsB = nullptr;
    TWindow* mSeal = nullptr;
    TWindow* mSealText = nullptr;
    TWindow* mBack = nullptr;
    bool mFirstEffectSound = true;
    float mEffectTimeLeft = 0.0f;
    int32_t mSiteCount = 0;
    std::array<TEffectSite, kMaxSites> mSites;
    bool mGameCompleted = false;
    std::shared_ptr<TTexture> mFamilyTexture;
};

} // namespace ui
