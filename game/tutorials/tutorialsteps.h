#pragma once
// The steps of the four tutorials, one class per step: a step is named
// after its tutorial, its instruction and the phase of that instruction.
// Each constructor sets what the panel shows and the step's rules; the
// steps with more to decide, or with state of their own, add to them.
#include "game/tutorials/customstep.h"

namespace tutorials {

// Adds the four tutorials, each with its steps in the order the player
// takes them.
void AddTutorials(engine::CTutorialManager& manager);

class CTutorial1Step01_0 final : public CCustomStep {
public:
    CTutorial1Step01_0();
};

class CTutorial1Step02_0 final : public CCustomStep {
public:
    CTutorial1Step02_0();
};

class CTutorial1Step03_0 final : public CCustomStep {
public:
    CTutorial1Step03_0();
};

class CTutorial1Step04_0 final : public CCustomStep {
public:
    CTutorial1Step04_0();
};

class CTutorial1Step04_1 final : public CCustomStep {
public:
    CTutorial1Step04_1();
};

class CTutorial1Step05_0 final : public CCustomStep {
public:
    CTutorial1Step05_0();
};

class CTutorial1Step06_0 final : public CCustomStep {
public:
    CTutorial1Step06_0();
};

class CTutorial1Step07_0 final : public CCustomStep {
public:
    CTutorial1Step07_0();
};

class CTutorial1Step08_0 final : public CCustomStep {
public:
    CTutorial1Step08_0();
};

class CTutorial1Step08_1 final : public CCustomStep {
public:
    CTutorial1Step08_1();
};

class CTutorial1Step09_0 final : public CCustomStep {
public:
    CTutorial1Step09_0();
};

class CTutorial1Step09_1 final : public CCustomStep {
public:
    CTutorial1Step09_1();
};

class CTutorial1Step09_2 final : public CCustomStep {
public:
    CTutorial1Step09_2();
};

class CTutorial1Step10_0 final : public CCustomStep {
public:
    CTutorial1Step10_0();
    void OnStart() override;
    bool Save(engine::CSerializableBuffer& buffer) override;
    bool Load(engine::CSerializableBuffer& buffer) override;

    // Workers sent to unfinished gardens during the step.
    int32_t mGardenSends = 0;

protected:
    bool Decide(const CCustomEvent& event) override;
};

class CTutorial1Step11_0 final : public CCustomStep {
public:
    CTutorial1Step11_0();
};

class CTutorial2Step01_0 final : public CCustomStep {
public:
    CTutorial2Step01_0();
};

class CTutorial2Step02_0 final : public CCustomStep {
public:
    CTutorial2Step02_0();
};

class CTutorial2Step03_0 final : public CCustomStep {
public:
    CTutorial2Step03_0();
};

class CTutorial2Step03_1 final : public CCustomStep {
public:
    CTutorial2Step03_1();
};

class CTutorial2Step04_0 final : public CCustomStep {
public:
    CTutorial2Step04_0();
};

class CTutorial2Step05_0 final : public CCustomStep {
public:
    CTutorial2Step05_0();
};

class CTutorial2Step06_0 final : public CCustomStep {
public:
    CTutorial2Step06_0();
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
    CTutorial2Step07_0();
protected:
    bool Decide(const CCustomEvent& event) override;
};

class CTutorial2Step08_0 final : public CCustomStep {
public:
    CTutorial2Step08_0();
protected:
    bool Decide(const CCustomEvent& event) override;
};

class CTutorial2Step09_0 final : public CCustomStep {
public:
    CTutorial2Step09_0();
};

class CTutorial2Step09_1 final : public CCustomStep {
public:
    CTutorial2Step09_1();
};

class CTutorial2Step09_2 final : public CCustomStep {
public:
    CTutorial2Step09_2();
};

class CTutorial2Step10_0 final : public CCustomStep {
public:
    CTutorial2Step10_0();
};

class CTutorial2Step11_0 final : public CCustomStep {
public:
    CTutorial2Step11_0();
protected:
    bool Decide(const CCustomEvent& event) override;
    bool CanAffordPurchase() const override;
};

class CTutorial2Step12_0 final : public CCustomStep {
public:
    CTutorial2Step12_0();
};

class CTutorial2Step13_0 final : public CCustomStep {
public:
    CTutorial2Step13_0();
};

class CTutorial2Step13_1 final : public CCustomStep {
public:
    CTutorial2Step13_1();
};

class CTutorial2Step13_2 final : public CCustomStep {
public:
    CTutorial2Step13_2();
};

class CTutorial2Step14_0 final : public CCustomStep {
public:
    CTutorial2Step14_0();
protected:
    bool Decide(const CCustomEvent& event) override;
    bool CanAffordPurchase() const override;
};

class CTutorial2Step14_1 final : public CCustomStep {
public:
    CTutorial2Step14_1();
};

class CTutorial2Step15_0 final : public CCustomStep {
public:
    CTutorial2Step15_0();
};

class CTutorial3Step01_0 final : public CCustomStep {
public:
    CTutorial3Step01_0();
    bool Save(engine::CSerializableBuffer& buffer) override;
    bool Load(engine::CSerializableBuffer& buffer) override;

    // The player held the level's quality mark before clearing the
    // obstacle; read again when the results show.
    static bool sHadQuality;

protected:
    bool Decide(const CCustomEvent& event) override;
};

class CTutorial3Step02_0 final : public CCustomStep {
public:
    CTutorial3Step02_0();
};

class CTutorial3Step03_0 final : public CCustomStep {
public:
    CTutorial3Step03_0();
};

class CTutorial3Step03_1 final : public CCustomStep {
public:
    CTutorial3Step03_1();
};

class CTutorial3Step04_0 final : public CCustomStep {
public:
    CTutorial3Step04_0();
protected:
    bool Decide(const CCustomEvent& event) override;
};

class CTutorial3Step05_0 final : public CCustomStep {
public:
    CTutorial3Step05_0();
};

class CTutorial3Step06_0 final : public CCustomStep {
public:
    CTutorial3Step06_0();
};

class CTutorial3Step07_0 final : public CCustomStep {
public:
    CTutorial3Step07_0();
};

class CTutorial3Step07_1 final : public CCustomStep {
public:
    CTutorial3Step07_1();
protected:
    bool Decide(const CCustomEvent& event) override;
};

class CTutorial3Step08_0 final : public CCustomStep {
public:
    CTutorial3Step08_0();
};

class CTutorial4Step01_0 final : public CCustomStep {
public:
    CTutorial4Step01_0();
    void OnStart() override;
    bool Save(engine::CSerializableBuffer& buffer) override;
    bool Load(engine::CSerializableBuffer& buffer) override;

    // A construction step of the support was completed during the step.
    bool mPlanningRoomDone = false;
    bool mGardenerRoomDone = false;

protected:
    bool Decide(const CCustomEvent& event) override;
};

class CTutorial4Step02_0 final : public CCustomStep {
public:
    CTutorial4Step02_0();
};

class CTutorial4Step02_1 final : public CCustomStep {
public:
    CTutorial4Step02_1();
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
    CTutorial4Step03_0();
protected:
    bool CanAffordPurchase() const override;
};

class CTutorial4Step04_0 final : public CCustomStep {
public:
    CTutorial4Step04_0();
protected:
    bool Decide(const CCustomEvent& event) override;
    bool CanAffordPurchase() const override;
};

class CTutorial4Step04_1 final : public CCustomStep {
public:
    CTutorial4Step04_1();
};

class CTutorial4Step05_0 final : public CCustomStep {
public:
    CTutorial4Step05_0();
protected:
    bool Decide(const CCustomEvent& event) override;
};

} // namespace tutorials
