#pragma once
// The four tutorials. Each step is a row of the tutorials' table (its
// script: what the panel shows and which events the step lets through,
// refuses or waits for); the steps that count, keep state of their own or
// decide more than their rules say are the classes below, built from their
// rows as well. A class is named after its tutorial, its instruction and the
// phase of that instruction.
#include "game/tutorials/customstep.h"

namespace tutorials {

// Adds the four tutorials, each with its steps in the order the player
// takes them.
void AddTutorials(engine::CTutorialManager& manager);

class CTutorial1Step10_0 final : public CCustomStep {
public:
    explicit CTutorial1Step10_0(const CStepScript& script);
    void OnStart() override;
    bool Save(engine::CSerializableBuffer& buffer) override;
    bool Load(engine::CSerializableBuffer& buffer) override;

    // Workers sent to unfinished gardens during the step.
    int32_t mGardenSends = 0;

protected:
    bool Decide(const CCustomEvent& event) override;
};

class CTutorial2Step06_0 final : public CCustomStep {
public:
    explicit CTutorial2Step06_0(const CStepScript& script);
    void OnStart() override;
    bool Save(engine::CSerializableBuffer& buffer) override;
    bool Load(engine::CSerializableBuffer& buffer) override;

    // Counted by steps 6 to 8: work begun on fountains and gardens, and the
    // construction steps still to finish.
    static int32_t sWorkStarted;
    static int32_t sStructuresLeft;
    // Structures placed during the step.
    int32_t mPlaced = 0;

    // Counts the event when it starts work or finishes a construction; true
    // when it did.
    static bool Count(const CCustomEvent& event);

protected:
    bool Decide(const CCustomEvent& event) override;
};

class CTutorial2Step07_0 final : public CCustomStep {
public:
    explicit CTutorial2Step07_0(const CStepScript& script);

protected:
    bool Decide(const CCustomEvent& event) override;
};

class CTutorial2Step08_0 final : public CCustomStep {
public:
    explicit CTutorial2Step08_0(const CStepScript& script);

protected:
    bool Decide(const CCustomEvent& event) override;
};

// Waits until the stock holds what the works it speaks of still need, and
// names what is short in its words ("*" of its text); it lets the shops of
// those materials open and sell. While the level's money cannot buy what
// is short, it refuses nothing.
class CStockStep final : public CCustomStep {
public:
    explicit CStockStep(const CStepScript& script);

    bool IsAimReached() const override;
    TString GetText() const override;
    // The units of each material the works need beyond the stock.
    TStockNeeds GetShortfall() const;

protected:
    bool Decide(const CCustomEvent& event) override;
    bool CanAffordPurchase() const override;

private:
    TStockNeeds (*mNeeds)();
};

class CTutorial3Step01_0 final : public CCustomStep {
public:
    explicit CTutorial3Step01_0(const CStepScript& script);
    void OnStart() override;
    bool Save(engine::CSerializableBuffer& buffer) override;
    bool Load(engine::CSerializableBuffer& buffer) override;

    // The player held the level's quality mark before clearing the
    // obstacle; read again when the results show.
    static bool sHadQuality;

protected:
    bool Decide(const CCustomEvent& event) override;
};

class CTutorial3Step04_0 final : public CCustomStep {
public:
    explicit CTutorial3Step04_0(const CStepScript& script);

protected:
    bool Decide(const CCustomEvent& event) override;
};

class CTutorial3Step07_1 final : public CCustomStep {
public:
    explicit CTutorial3Step07_1(const CStepScript& script);

protected:
    bool Decide(const CCustomEvent& event) override;
};

class CTutorial4Step01_0 final : public CCustomStep {
public:
    explicit CTutorial4Step01_0(const CStepScript& script);
    void OnStart() override;
    bool Save(engine::CSerializableBuffer& buffer) override;
    bool Load(engine::CSerializableBuffer& buffer) override;

    // A construction step of the support was completed during the step.
    bool mPlanningRoomDone = false;
    bool mGardenerRoomDone = false;

protected:
    bool Decide(const CCustomEvent& event) override;
};

class CTutorial4Step02_1 final : public CCustomStep {
public:
    explicit CTutorial4Step02_1(const CStepScript& script);
    void OnStart() override;
    bool Save(engine::CSerializableBuffer& buffer) override;
    bool Load(engine::CSerializableBuffer& buffer) override;

    // The chateau finished a construction step during the step.
    bool mChateauStepDone = false;

protected:
    bool Decide(const CCustomEvent& event) override;
};

class CTutorial4Step03_0 final : public CCustomStep {
public:
    explicit CTutorial4Step03_0(const CStepScript& script);

protected:
    bool CanAffordPurchase() const override;
};

class CTutorial4Step04_0 final : public CCustomStep {
public:
    explicit CTutorial4Step04_0(const CStepScript& script);

protected:
    bool Decide(const CCustomEvent& event) override;
    bool CanAffordPurchase() const override;
};

class CTutorial4Step05_0 final : public CCustomStep {
public:
    explicit CTutorial4Step05_0(const CStepScript& script);

protected:
    bool Decide(const CCustomEvent& event) override;
};

} // namespace tutorials
