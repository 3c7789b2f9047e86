#pragma once
// The panel telling what a site under work needs: its current step, then,
// while the step waits for anything, every worker and material the step
// takes, the missing ones marked, on a small, medium or large background,
// or, when nothing is missing, the next step and what it will need; trees
// and untouched obstacles get a one-line message instead. The
// level view keeps two: "StructureHudA", pinned by a click, and
// "StructureHudB", shown while the pointer is over a site. Each knows the
// other; on the same site the pinned one wins.
#include "game/ui/widgets/window.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TImage;
class TSprite;
class TText;
class TTexture;

namespace core {
class CCost;
}

namespace ui {

class CLevelMaterialAlert;
class CLevelStructure;
class CLevelWorkerAlert;

class CLevelStructureHud : public CWindowClass<CLevelStructureHud, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelStructureHud";
    static constexpr float kFadeRate = 3.0f;
    // A panel whose top would come closer than this to the top of the
    // screen goes below the mini display.
    static constexpr int kTopMargin = 70;

    enum EPanel { kSmall = 0, kMedium = 1, kLarge = 2, kNext = 3, kPanelCount = 4 };

    CLevelStructureHud();
    ~CLevelStructureHud() override;

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    bool OnTimer() override;
    bool OnHoverChanged(bool over) override;
    // With the flag, only where the panel's background is opaque enough.
    bool ContainsPoint(TPoint point, bool precise) override;
    EHandRank GetHandRank() override { return EHandRank::kStructureHud; }
    bool TakesCarriedWorkers() override { return true; }

    void Show() override;
    void Hide() override;
    bool OnMouseDown(TPoint point) override;
    bool OnRightMouseDown(TPoint point) override;
    bool OnDrop(IWindow* source, IWindow* target) override;

    virtual void SetStructure(CLevelStructure* structure);

    // The level view links the two displays after finding them.
    void SetPeers(CLevelStructureHud* pinned, CLevelStructureHud* hover);
    CLevelStructure* GetStructure() const { return mStructure; }
    bool IsMouseOver() const { return mMouseOver; }
    float GetAlpha() const { return mAlpha; }
    // The alpha the contents draw with: 0 while the pinned display shows
    // the same site.
    float GetShownAlpha();
    // The background shown (-1 for none, or the message).
    int GetShownPanel() const { return mShownPanel; }
    bool IsMessageShown() const { return mMessageShown; }
    TString GetMessageLabel() const { return mMessageLabel; }
    TPoint GetAnchor() const { return mAnchor; }
    const std::shared_ptr<TTexture>& GetBackground() const { return mBackground; }

private:
    struct TPanel {
        TImage* mBackground = nullptr;
        CLevelWorkerAlert* mWorkerAlert = nullptr;
        std::array<CLevelMaterialAlert*, 2> mMaterialAlerts{};
        TText* mDescription = nullptr;
        TText* mAllDone = nullptr;
    };

    // The peer showing the same site, when it is visible.
    CLevelStructureHud* TwinOnSameSite();
    void ShowOnly(int panel);
    void ShowMessage(const TString& label);
    void ShowRequirements(int panel);
    bool IsMissing(const core::CCost* entry) const;
    void ShowNextStep();
    void SetPanelAlpha(const TPanel& panel, float alpha);
    void PlaceBackground(TWindow* background);
    // The left edge, in the display's own coordinates, of a box of the width
    // centred over the x: moved in so that the box stays whole inside the
    // screen where the site stands by one of its sides.
    int CentredInsideScreen(int x, int width);
    // The step's sign with its name beside it, the sign's corner at the point.
    void PlaceStep(TPoint at);

    CFrameClock mClock;
    float mDelta = 0.0f;
    float mAlpha = 0.0f;
    float mFadeSpeed = -kFadeRate;
    CLevelStructure* mStructure = nullptr;
    CLevelStructureHud* mPinnedPeer = nullptr;
    CLevelStructureHud* mHoverPeer = nullptr;
    TImage* mStepBitmap = nullptr;
    TText* mStepText = nullptr;
    TPoint mAnchor{0, 0};
    std::array<TPanel, kPanelCount> mPanels;
    TPoint mNextWorkerHome{0, 0};
    TPoint mNextMaterialHome{0, 0};
    TText* mMessageText = nullptr;
    TImage* mMessageBitmap = nullptr;
    bool mMouseOver = false;
    bool mActive = false;
    std::shared_ptr<TTexture> mBackground;
    std::shared_ptr<TSprite> mHitSprite;
    float mGrowX = 1.0f;
    float mGrowY = 1.0f;
    int mShownPanel = -1;
    bool mMessageShown = false;
    TString mMessageLabel;
    // Scratch lists of the step's requirements and of those it waits for,
    // kept to spare allocations.
    std::vector<const core::CCost*> mRequirements;
    std::vector<const core::CCost*> mMissing;
};

} // namespace ui
