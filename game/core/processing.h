/*
 * Extends the common placeable record with work steps, a source and a product amount and a monthly
 * reward, and gathers up to 20 such records from the "processing" elements under "processings";
 * the material pair is a compile-time constant shared by them all.
 */
#pragma once
// Processing buildings turn one material into another: every one converts
// "MT01" into "MT05".
#include "game/core/structure.h"

namespace core {

constexpr uint32_t kProcessingSourceMaterial = MakeId("MT01");
constexpr uint32_t kProcessingProductMaterial = MakeId("MT05");

class CProcessing : public CPlaceableDefinition {
public:
    virtual ~CProcessing() = default;
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    CProcessingStepContainer mSteps;
    uint32_t mSourceMaterial = kProcessingSourceMaterial;
    uint32_t mProductMaterial = kProcessingProductMaterial;
    int32_t mSourceAmount = 0;
    int32_t mProductAmount = 0;
    int32_t mMonthReward = 0;
};

class CProcessingContainer : public CCoreContainer<CProcessing, 20> {
public:
    CProcessingContainer() : CCoreContainer("processings", "processing") {}
};

} // namespace core
