#pragma once
// The kinds of workers the player can hire, and a level's offer of one.
#include "game/core/asset.h"
#include "game/core/description.h"

namespace core {

class CWorker {
public:
    CWorker();
    virtual ~CWorker() = default;
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    uint32_t mId = 0;
    uint32_t mType = 0;
    CCost mCost;
    CDescription mDescription;
    CImageContainer mImages;
    CAnimationContainer mAnimations;
};

class CWorkerContainer : public CCoreContainer<CWorker, 20> {
public:
    CWorkerContainer() : CCoreContainer("workers", "worker") {}
};

// A worker definition offered by the level.
class CWorkerTypeResume {
public:
    virtual ~CWorkerTypeResume() = default;
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    uint32_t mWorker = 0;
};

class CWorkerTypeResumeContainer : public CCoreContainer<CWorkerTypeResume, 20> {
public:
    CWorkerTypeResumeContainer() : CCoreContainer("workers", "worker") {}
};

} // namespace core
