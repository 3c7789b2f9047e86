#pragma once
// References to picture and sound files: an identifier and the complete
// virtual file name. The files are loaded later by the asset manager and
// the screens, which look references up by identifier.
#include "game/core/corecontainer.h"

namespace core {

class CAsset {
public:
    static constexpr int kMaxName = 128;

    virtual ~CAsset() = default;
    virtual bool Parse(const char* file, TXmlNode* element, CCoreParser& parser) = 0;

    uint32_t mId = 0;
    // The name read plus the extension (and, for audio, the group query).
    char mFileName[kMaxName + 16] = {};

protected:
    // Reads "id" and the name attribute, appends the extension; true when
    // both reads succeeded. A failed name read leaves only the extension.
    bool ReadIdAndName(const char* file, TXmlNode* element, CCoreParser& parser, const char* nameAttribute,
                       const char* extension);
};

// A still picture: "<img>.png", or "<img>.jpg" when no PNG exists.
class CImage : public CAsset {
public:
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser) override;
};

// An animation file "<anim>.anm"; "none" stands for the missing-animation
// placeholder.
class CAnimation : public CAsset {
public:
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser) override;
};

// A glyph font: an animation strip "<name>.anm".
class CFont : public CAsset {
public:
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser) override;
};

class CImageContainer : public CCoreContainer<CImage, 20> {
public:
    CImageContainer() : CCoreContainer("images", "image") {}
};

class CAnimationContainer : public CCoreContainer<CAnimation, 20> {
public:
    CAnimationContainer() : CCoreContainer("anims", "anim") {}
};

class CFontContainer : public CCoreContainer<CFont, 20> {
public:
    CFontContainer() : CCoreContainer("fonts", "font") {}
};

} // namespace core
