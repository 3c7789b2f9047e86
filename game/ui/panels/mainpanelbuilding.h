#pragma once
// The worker panel of one support building. For a worker lodging it shows
// the type of worker, how many are free, the hire button with its price, the
// umbrella and plague marks, the doctor button and a construction or healing
// bar; for the warehouse, infirmary and security post only the construction.
// While a lodging's construction waits for materials, the panel says which.
// The player picks workers up here, and the workforce-upgrades pop-up rises
// above the panel while the mouse rests on it.
#include "game/ui/widgets/window.h"

#include <cstdint>
#include <memory>
#include <vector>

class TSoundInstance;
class TText;

namespace core {
class CCost;
}

namespace engine {
class CLevelMapSupport;
class CStructure;
class CWorkerTypeResume;
} // namespace engine

namespace ui {

class CButton;

class CMainPanelBuilding : public CWindowClass<CMainPanelBuilding, CWindow> {
public:
    static constexpr char kClassName[] = "CMainPanelBuilding";

    ~CMainPanelBuilding() override;

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    bool OnTimer() override;
    // Puts up once per stay of the mouse what the part of the panel under
    // it stands for: the workers, or what the Doctor button does.
    bool OnMouseHover(TPoint point) override;
    EHandRank GetHandRank() override { return EHandRank::kBuildingPanel; }
    bool TakesCarriedWorkers() override { return true; }

    void OnAction(TWindow* button) override;
    // Picks up one worker of the panel's type; sick workers are refused,
    // with the reason beside the pointer.
    bool OnMouseDown(TPoint point) override;
    // Opens or closes the upgrades pop-up as the mouse comes and goes.
    bool OnMouseMove(TPoint point) override;
    // Workers of the panel's type dropped back on it are picked up once
    // more; any other drop is refused.
    bool OnDrop(IWindow* source, IWindow* target) override;

    // A worker lodging the level offers: the panel shows its type and the
    // hire button with the price.
    void Setup(int kind, int price, int index);
    // The support building exists: the panel follows its construction.
    void SetSupport(engine::CLevelMapSupport* entity);
    // The centre of the workers' icon, in screen coordinates.
    TPoint GetWorkersCentre() const;

    int GetKind() const { return mKind; }
    int GetIndex() const { return mIndex; }

    // The support building on the map; null until one exists.
    engine::CStructure* mSupport = nullptr;
    // The summary of the panel's worker type; null for a panel without
    // lodgings.
    engine::CWorkerTypeResume* mResume = nullptr;
    // Workers of the type set aside by a dialog or by sending them.
    int mReserved = 0;

private:
    // The tooltip at the point: what the Doctor button does over it, nothing
    // over the hire button, else the workers a lodging's panel hands out or
    // the name of any other support.
    TString TooltipTextAt(TPoint point);
    void OpenTooltip(const TString& text);
    void CloseTooltip();
    // The count of free workers beside the type's total.
    void ShowCount(int free);
    // The support as the building it always is.
    engine::CLevelMapSupport* Support() const;
    // The summary of the worker type a support kind hires; the current one
    // for a kind that hires nobody.
    engine::CWorkerTypeResume* TypeResumeFor(int kind) const;
    // Workers of the panel's type the hand carries.
    int CarriedWorkers() const;
    // Free workers: hired, not busy, not set aside, not in the hand.
    int FreeWorkers() const;
    void UpdateUpgradesPopup();
    void ShowUpgrades();
    // Shows the sickness; false when the type is well.
    bool UpdatePlague();
    void UpdateWorkSound();
    // Tells under the construction bar what the work waits for, if
    // anything.
    void UpdateNeeds();
    void StopWorkSound();
    void SetBarWidth(float fraction);
    void ShowBar(bool shown);

    int mKind = 0;
    int mIndex = -1;
    int mPrice = 0;
    // Children, not owned.
    TWindow* mUmbrellas = nullptr;
    TWindow* mPlague = nullptr;
    TWindow* mWorkersIcon = nullptr;
    CButton* mHireButton = nullptr;
    CButton* mDoctorButton = nullptr;
    std::shared_ptr<TSoundInstance> mWorkSound;
    int mLastCompleted = -1;
    int mLastStarted = -1;
    TText* mTypeText = nullptr;
    TText* mUnitsText = nullptr;
    TText* mNeedsText = nullptr;
    // Scratch list of what the work waits for, kept to spare allocations.
    std::vector<const core::CCost*> mMissing;
    TWindow* mProgressBar = nullptr;
    TWindow* mProgressBack = nullptr;
    int mProgressWidth = 0;
    int mLastAvailable = 0;
    int mAvailable = 0;
    bool mTooltipShown = false;
    TString mTooltipText;
    bool mPlagueEventSent = false;
};

} // namespace ui
