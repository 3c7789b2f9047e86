#pragma once
// Small records that many definitions share: a text with its plural, and a
// cost in one resource.
#include "game/core/corecontainer.h"

namespace core {

class CMaterial;
class CWorker;

class CDescription {
public:
    static constexpr int kMaxText = 60;

    virtual ~CDescription() = default;
    // "description" decides the result; "plural" is optional.
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    char mDescription[kMaxText + 1] = {};
    char mPlural[kMaxText + 1] = {};
};

// A cost in coins ("COIN": neither pointer set), a material or a worker.
class CCost {
public:
    virtual ~CCost() = default;
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    int32_t mAmount = 0;
    const CMaterial* mMaterial = nullptr;
    const CWorker* mWorker = nullptr;
};

class CCostContainer : public CCoreContainer<CCost, 20> {
public:
    CCostContainer() : CCoreContainer("resources", "resource") {}
};

} // namespace core
