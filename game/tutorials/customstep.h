#pragma once
// The base of the tutorials' steps: what the message panel shows while the
// step runs (a text, a character picture, up to five arrows) and how the
// step answers the game events. A step starts from letting through only the
// neutral events (or everything), then applies its rules in order: a rule
// that matches an event allows it, refuses it, or allows it and moves the
// tutorial on. Steps with more to decide add to that in Decide.
#include "core/platform/string.h"
#include "game/tutorials/highlight.h"
#include "game/tutorials/tutorialmanager.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

class TWindow;

namespace engine {
class CStructure;
}

namespace tutorials {

class CCustomEvent;

class CCustomStep : public engine::CTutorialStep {
public:
    static constexpr int kMaxHighlights = 5;

    // Structure types, support types and the obstacle kind the steps test.
    enum : int32_t { kChateau = 1, kFountain = 2, kGazebo = 3, kGarden = 6, kVase = 22 };
    enum : int32_t { kCampSettlement = 1, kPlanningRoom = 3, kGardenerRoom = 5 };
    static constexpr int kObstacleKind = 4;

    explicit CCustomStep(int32_t id);
    ~CCustomStep() override;

    // Records the step's answer to the event; always consumes it.
    int OnEvent(const gamemaster::GMEvent& event) override;
    // Most steps keep nothing of their own in the checkpoint.
    bool Save(engine::CSerializableBuffer&) override { return true; }
    bool Load(engine::CSerializableBuffer&) override { return true; }

    TString GetTextId() const { return mTextId; }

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

    // What an event must be for a rule to apply. Zero fields test nothing.
    // The worker type is that of the workers sent (`kEventSendWorkers`) or
    // of the worker panel; the structure is the receiving one (when sending)
    // or the event's window; the support is that of the event's worker
    // panel.
    struct CRule {
        enum EAnswer { kAllow, kRefuse, kAwait };

        int32_t mCode = 0;
        const char* mWindowName = nullptr;
        uint32_t mWorkerType = 0;
        int32_t mStructureType = 0;
        bool mComplete = false;
        int32_t mSupportType = 0;
        uint32_t mMaterial = 0;
        EAnswer mAnswer = kAllow;
    };

    static CRule Code(int32_t code);
    static CRule Button(const char* name);
    // The pointer rests on a structure button of the build panel.
    static CRule Hover(const char* name);
    // Workers picked up from the panel of a worker type.
    static CRule PickUp(const char* workerType);
    static CRule OnStructure(int32_t code, int32_t structureType);
    static CRule OnCompleteStructure(int32_t code, int32_t structureType);
    static CRule Sending(const char* workerType, int32_t structureType);
    static CRule OnPanel(int32_t code, int32_t supportType);
    static CRule OnMaterial(int32_t code, const char* material);

    // The structure of a structure window; null for any other window.
    static engine::CStructure* StructureOf(TWindow* window);
    // The worker type of a worker panel; 0 for any other window.
    static uint32_t WorkerTypeOf(TWindow* window);
    // The worker panel's or workforce panel's support has the type.
    static bool PanelServes(TWindow* window, int32_t supportType);
    static bool IsStructureOfType(const engine::CStructure* structure, int32_t type);
    static bool Matches(const CRule& rule, const CCustomEvent& event);

protected:
    // The answer to the event; may move the tutorial on. While the level's
    // money cannot pay what the step waits for the player to buy, the step
    // refuses nothing: the player goes on playing until it can.
    virtual bool Decide(const CCustomEvent& event);
    // The level's money pays what the step waits for the player to buy: the
    // structure of the type the step leads to. True for a step that leads
    // to no purchase.
    virtual bool CanAffordPurchase() const;
    // The rules' verdict on the event, starting from the answer given.
    bool ApplyRules(const CCustomEvent& event, bool allowed);

    void SetText(const char* textId, int32_t panelX, int32_t panelY);
    void AddHighlight(int32_t direction, const char* target, int32_t offsetX, int32_t offsetY);
    void Allow(std::initializer_list<CRule> rules) { AddRules(rules, CRule::kAllow); }
    void Refuse(std::initializer_list<CRule> rules) { AddRules(rules, CRule::kRefuse); }
    void Await(std::initializer_list<CRule> rules) { AddRules(rules, CRule::kAwait); }

    // Lets every event through unless a rule refuses it.
    bool mAllowsEverything = false;
    // The type of the structure the step leads the player to buy; 0 for
    // none.
    int32_t mPurchase = 0;

private:
    void AddRules(std::initializer_list<CRule> rules, CRule::EAnswer answer);

    CHighlightSpec mHighlightRecords[kMaxHighlights];
    std::vector<CRule> mRules;
};

} // namespace tutorials
