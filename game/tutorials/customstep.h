#pragma once
// The base of the tutorials' steps: what the message panel shows while the
// step runs (a text, a character picture, up to five arrows) and how the
// step answers the game events. A step starts from letting through only the
// neutral events (or everything), then applies its rules: a rule that
// matches an event allows it, refuses it, or allows it and moves the
// tutorial on. A step is built from its script, a row of data; the steps
// with more to decide add to that in Decide.
#include "core/platform/string.h"
#include "game/tutorials/highlight.h"
#include "game/tutorials/tutorialmanager.h"

#include <cstdint>
#include <memory>
#include <vector>

class TWindow;

namespace engine {
class CStructure;
}

namespace tutorials {

class CCustomEvent;
class CCustomStep;

// Structure types, support types and the obstacle kind the steps test.
enum EStructureType : int32_t { kChateau = 1, kFountain = 2, kGazebo = 3, kGarden = 6, kVase = 22 };
enum ESupportType : int32_t { kCampSettlement = 1, kPlanningRoom = 3, kGardenerRoom = 5 };
constexpr int kObstacleKind = 4;

// What the steps read from the windows of an event. A window of another
// class, or none, answers null, 0 or false.
// The structure of a structure window.
engine::CStructure* StructureOf(TWindow* window);
// The worker type of a worker panel.
uint32_t WorkerTypeOf(TWindow* window);
// The worker panel's or workforce panel's support has the type.
bool PanelServes(TWindow* window, int32_t supportType);
bool IsStructureOfType(const engine::CStructure* structure, int32_t type);

// What an event must be for a step's rule to apply. Zero fields test
// nothing. The worker type is that of the workers sent (`kEventSendWorkers`)
// or of the worker panel; the structure is the receiving one (when sending)
// or the event's window; the support is that of the event's worker panel.
struct CStepRule {
    int32_t mCode = 0;
    const char* mWindowName = nullptr;
    uint32_t mWorkerType = 0;
    int32_t mStructureType = 0;
    bool mComplete = false;
    int32_t mSupportType = 0;
    uint32_t mMaterial = 0;
};

CStepRule Code(int32_t code);
CStepRule Button(const char* name);
// The pointer rests on a structure button of the build panel.
CStepRule Hover(const char* name);
// Workers picked up from the panel of a worker type.
CStepRule PickUp(const char* workerType);
CStepRule OnStructure(int32_t code, int32_t structureType);
CStepRule OnCompleteStructure(int32_t code, int32_t structureType);
CStepRule Sending(const char* workerType, int32_t structureType);
CStepRule OnPanel(int32_t code, int32_t supportType);
CStepRule OnMaterial(int32_t code, const char* material);

// One arrow of a step, placed under the level view.
struct CStepArrow {
    EArrowDirection mDirection;
    const char* mTarget;
    int32_t mOffsetX;
    int32_t mOffsetY;
};

// Units of a material: what works still need, or what the stock lacks of
// it.
struct CStockNeed {
    uint32_t mMaterial;
    int32_t mUnits;
};
using TStockNeeds = std::vector<CStockNeed>;

// A step as data: its id, what the panel shows, the display options that
// differ from the defaults and the step's rules. What the step lets through
// besides the neutral events, refuses, and waits for (which moves the
// tutorial on and is let through as well).
struct CStepScript {
    int32_t mId = 0;
    const char* mTextId = "";
    int32_t mPanelX = 0;
    int32_t mPanelY = 0;
    bool mShowPanel = true;
    int32_t mCharacter = 0;
    bool mShowReward = false;
    bool mHideBuildPanel = false;
    // Lets every event through unless a rule refuses it.
    bool mAllowsEverything = false;
    // The type of the structure the step leads the player to buy; 0 for
    // none.
    int32_t mPurchase = 0;
    // The state of the level the step leads the player to; while it holds,
    // the step is done, however the player got there. Null for a step
    // that only its events end.
    bool (*mAim)() = nullptr;
    // The lists have initialisers, so a row that leaves one out draws no
    // missing-initialiser warning.
    std::vector<CStepArrow> mArrows{};
    std::vector<CStepRule> mAllow{};
    std::vector<CStepRule> mRefuse{};
    std::vector<CStepRule> mAwait{};
    // What a step that waits for materials has bought: the materials the
    // works it speaks of still need.
    TStockNeeds (*mNeeds)() = nullptr;
    // Makes a step that decides more than its rules say; null for a step
    // that is its script alone.
    std::unique_ptr<CCustomStep> (*mMake)(const CStepScript& script) = nullptr;
};

class CCustomStep : public engine::CTutorialStep {
public:
    static constexpr int kMaxHighlights = 5;

    // A step with the defaults and no rules.
    explicit CCustomStep(int32_t id);
    // A step as its script says.
    explicit CCustomStep(const CStepScript& script);
    ~CCustomStep() override;

    // Records the step's answer to the event; always consumes it. An event
    // that finds the step's aim reached is let through, and the step is
    // done.
    int OnEvent(const gamemaster::GMEvent& event) override;
    bool IsAimReached() const override;
    // Most steps keep nothing of their own in the checkpoint.
    bool Save(engine::CSerializableBuffer&) override { return true; }
    bool Load(engine::CSerializableBuffer&) override { return true; }

    TString GetTextId() const { return mTextId; }
    // The words the panel shows for the step: its text, with what the
    // level needs now where the text names it.
    virtual TString GetText() const;

    bool mShowPanel = true;
    bool mClickSkips = false;
    bool mPauseGame = false;
    int32_t mCharacter = 0;
    bool mShowReward = false;
    bool mHideBuildPanel = false;
    int32_t mPanelX = 0;
    int32_t mPanelY = 0;
    // The build-panel tab the step forces; -1 leaves the tabs free.
    int32_t mBuildPanelButton = -1;
    TString mTextId;
    // The arrows in display order; the records belong to the step.
    std::vector<CHighlightSpec*> mHighlights;

protected:
    // The answer to the event; may move the tutorial on. While the level's
    // money cannot pay what the step waits for the player to buy, the step
    // refuses nothing: the player goes on playing until it can.
    virtual bool Decide(const CCustomEvent& event);
    // The level's money pays what the step waits for the player to buy: the
    // structure of the type the step leads to. True for a step that leads
    // to no purchase.
    virtual bool CanAffordPurchase() const;
    // The rules' verdict on the event, starting from the answer given: a
    // matching rule allows or refuses it; one the step waits for also moves
    // the tutorial on.
    bool ApplyRules(const CCustomEvent& event, bool allowed);

    // Lets every event through unless a rule refuses it.
    bool mAllowsEverything = false;
    // The type of the structure the step leads the player to buy; 0 for
    // none.
    int32_t mPurchase = 0;
    bool (*mAim)() = nullptr;

private:
    enum EAnswer { kAllow, kRefuse, kAwait };
    struct CAnsweredRule {
        CStepRule mRule;
        EAnswer mAnswer;
    };

    void AddRules(const std::vector<CStepRule>& rules, EAnswer answer);

    CHighlightSpec mHighlightRecords[kMaxHighlights];
    std::vector<CAnsweredRule> mRules;
};

// The rule applies to the event.
bool Matches(const CStepRule& rule, const CCustomEvent& event);
// The string table's text of the label.
TString LookupText(const TString& label);

} // namespace tutorials
