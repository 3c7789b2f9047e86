#pragma once
// Music and sound references, and the audio blocks that list them. Each
// file name carries the sound group that sets its volume: music in group 2,
// effects in group 1.
#include "game/core/asset.h"

namespace core {

class CMusic : public CAsset {
public:
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser) override;
};

class CSound : public CAsset {
public:
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser) override;
};

class CMusicContainer : public CCoreContainer<CMusic, 20> {
public:
    CMusicContainer() : CCoreContainer("musics", "music") {}
};

class CSoundContainer : public CCoreContainer<CSound, 90> {
public:
    CSoundContainer() : CCoreContainer("sounds", "sound") {}
};

// The audio block of the game data or of a level: both lists optional and
// lenient.
class CAudio {
public:
    CAudio();
    virtual ~CAudio() = default;
    // Reads the block from the element's child "audio".
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);
    void Reset();

    CMusicContainer mMusics;
    CSoundContainer mSounds;
};

} // namespace core
