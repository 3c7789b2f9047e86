#pragma once
// Structure definitions (the buildings and ornaments that raise the
// estate's appeal) and the construction step record that every buildable
// or clearable definition shares.
#include "game/core/audio.h"
#include "game/core/description.h"
#include "game/core/placeabledefinition.h"

namespace core {

// One step of construction, clearing or harvesting work.
class CStructureStep {
public:
    CStructureStep();
    virtual ~CStructureStep() = default;
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    float mDuration = 0.0f;
    CCostContainer mResources;
    CDescription mDescription;
    CAnimation mAnimation;
    CSound mSound;

protected:
    // The step record's parse; a support step also reads its coins and
    // workers right after the duration.
    bool ParseStep(const char* file, TXmlNode* element, CCoreParser& parser, int32_t* coins, int32_t* workers);
};

// A support's step also pays coins and takes workers.
class CSupportStep : public CStructureStep {
public:
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    int32_t mCoins = 0;
    int32_t mWorkers = 0;
};

class CProcessingStep : public CStructureStep {};
class CObstacleStep : public CStructureStep {};
class CFruitTreeStep : public CStructureStep {};

class CStructureStepContainer : public CCoreContainer<CStructureStep, 20> {
public:
    CStructureStepContainer() : CCoreContainer("steps", "step") {}
};

class CSupportStepContainer : public CCoreContainer<CSupportStep, 20> {
public:
    CSupportStepContainer() : CCoreContainer("steps", "step") {}
};

class CProcessingStepContainer : public CCoreContainer<CProcessingStep, 20> {
public:
    CProcessingStepContainer() : CCoreContainer("steps", "step") {}
};

// What repairing damage costs: the resource list is optional.
class CStructureDamage {
public:
    CStructureDamage() { mResources.mRequired = false; }
    virtual ~CStructureDamage() = default;
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    float mDuration = 0.0f;
    CCostContainer mResources;
};

// What demolition costs and returns: the resource list is required.
class CStructureDemolish {
public:
    virtual ~CStructureDemolish() = default;
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    float mDuration = 0.0f;
    CCostContainer mResources;
};

class CStructure : public CPlaceableDefinition {
public:
    virtual ~CStructure() = default;
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    int32_t mGroup = 0;
    CStructureStepContainer mSteps;
    CStructureDamage mDamage;
    CStructureDemolish mDemolish;
    int32_t mMonthReward = 0;
    int32_t mAppeal = 0;
    int32_t mPoints = 0;
    int32_t mCategory = 0;
};

class CStructureContainer : public CCoreContainer<CStructure, 100> {
public:
    CStructureContainer() : CCoreContainer("structures", "structure") {}
};

// Reads the "coins" of the element's child of that name ("month_reward",
// "initial_cost"); false when the child is missing or the read fails.
bool ReadChildCoins(const char* file, TXmlNode* element, const char* child, CCoreParser& parser, int32_t& coins);

} // namespace core
