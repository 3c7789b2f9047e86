#pragma once
// The story told between levels: narrated scenes (a background with
// scrolling layers and a line of text per vignette) and dialogue scenes
// (characters with facial expressions, one of them talking). The story file
// lists each level's scenes; every scene is a file of its own.
#include "game/core/audio.h"

namespace core {

class CStoryBackgroundLayer {
public:
    static constexpr int kMaxName = 128;

    virtual ~CStoryBackgroundLayer() = default;
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    char mImage[kMaxName + 1] = {};
    int32_t mPositionX = 0;
    int32_t mPositionY = 0;
    int32_t mVelocityX = 0;
    int32_t mVelocityY = 0;
};

class CStoryBackgroundLayerContainer : public CCoreContainer<CStoryBackgroundLayer, 5> {
public:
    CStoryBackgroundLayerContainer() : CCoreContainer("background", "layer") {}
};

class CStoryBackground {
public:
    virtual ~CStoryBackground() = default;
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    uint32_t mId = 0;
    CStoryBackgroundLayerContainer mLayers;
};

class CStoryBackgroundContainer : public CCoreContainer<CStoryBackground, 5> {
public:
    CStoryBackgroundContainer() : CCoreContainer("backgrounds", "background") {}
};

class CStoryCharacterExpression {
public:
    static constexpr int kMaxName = 128;

    virtual ~CStoryCharacterExpression() = default;
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    uint32_t mId = 0;
    char mImage[kMaxName + 1] = {};
    int32_t mRegistrationX = 0;
    int32_t mRegistrationY = 0;
};

class CStoryCharacterExpressionContainer : public CCoreContainer<CStoryCharacterExpression, 20> {
public:
    CStoryCharacterExpressionContainer() : CCoreContainer("expressions", "expression") {}
};

class CStoryCharacter {
public:
    virtual ~CStoryCharacter() = default;
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    CStoryCharacterExpressionContainer mExpressions;
};

class CStoryCharacterContainer : public CCoreContainer<CStoryCharacter, 10> {
public:
    CStoryCharacterContainer() : CCoreContainer("characters", "character") {}
};

struct CStoryVignetteSound {
    uint32_t mSound = 0;
    bool mLoop = false;
};

class CStoryVignette {
public:
    static constexpr int kMaxSounds = 40;
    static constexpr int kMaxText = 100;

    virtual ~CStoryVignette() = default;

    uint32_t mMusic = 0;
    CStoryVignetteSound mSounds[kMaxSounds] = {};
    int32_t mSoundCount = 0;

protected:
    // The music and sounds both kinds carry.
    bool ParseAudio(const char* file, TXmlNode* element, CCoreParser& parser);
};

class CStoryNpsVignette : public CStoryVignette {
public:
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    uint32_t mBackground = 0;
    char mText[kMaxText + 1] = {};
};

class CStoryDlgVignette : public CStoryVignette {
public:
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    char mText[kMaxText + 1] = {};
    uint32_t mLeft = 0;
    uint32_t mRight = 0;
    bool mTalkLeft = false;
};

class CStoryNpsVignetteContainer : public CCoreContainer<CStoryNpsVignette, 40> {
public:
    CStoryNpsVignetteContainer() : CCoreContainer("vignettes", "vignette") {}
};

class CStoryDlgVignetteContainer : public CCoreContainer<CStoryDlgVignette, 40> {
public:
    CStoryDlgVignetteContainer() : CCoreContainer("vignettes", "vignette") {}
};

// One scene, narrated or dialogue.
class CStoryElement {
public:
    static constexpr int32_t kNarrated = 1;
    static constexpr int32_t kDialogue = 2;

    CStoryElement();
    virtual ~CStoryElement() = default;
    virtual int32_t GetType() const = 0;

    const CMusic* FindMusic(uint32_t id) const { return mMusics.FindById(id); }
    const CSound* FindSound(uint32_t id) const { return mSounds.FindById(id); }

    // The scene's position in the before or after list that holds it.
    int32_t mListPosition = 0;
    CStoryBackgroundContainer mBackgrounds;
    CMusicContainer mMusics;
    CSoundContainer mSounds;
};

class CStoryNps : public CStoryElement {
public:
    int32_t GetType() const override { return kNarrated; }
    bool Parse(const char* file, TXmlNode* root, CCoreParser& parser);
    const CStoryBackground* FindBackground(uint32_t id) const { return mBackgrounds.FindById(id); }

    CStoryNpsVignetteContainer mVignettes;
};

class CStoryDlg : public CStoryElement {
public:
    int32_t GetType() const override { return kDialogue; }
    bool Parse(const char* file, TXmlNode* root, CCoreParser& parser);
    // The first expression of the code over all characters, with its
    // character; null when none has it.
    const CStoryCharacterExpression* FindExpression(uint32_t id, const CStoryCharacter** character = nullptr) const;

    CStoryCharacterContainer mCharacters;
    CStoryDlgVignetteContainer mVignettes;
};

class CStoryNpsContainer : public CCoreContainer<CStoryNps, 20> {
public:
    CStoryNpsContainer() : CCoreContainer("story", "level") {}
};

class CStoryDlgContainer : public CCoreContainer<CStoryDlg, 20> {
public:
    CStoryDlgContainer() : CCoreContainer("story", "level") {}
};

// The scenes of one level: stores of each kind and the lists of scenes
// played before and after the level.
class CStoryPiece {
public:
    static constexpr int kMaxScenes = 20;

    struct CEntry {
        int32_t mKind = 0;
        int32_t mIndex = 0;
    };

    virtual ~CStoryPiece() = default;
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);
    // No scenes.
    void Reset();

    const CStoryElement* GetFirstBefore() const { return SceneAt(mBefore, mBeforeCount, 0); }
    const CStoryElement* GetFirstAfter() const { return SceneAt(mAfter, mAfterCount, 0); }
    const CStoryElement* GetNextBefore(const CStoryElement* scene) const;
    const CStoryElement* GetNextAfter(const CStoryElement* scene) const;

    CStoryNpsContainer mNarrated;
    CStoryDlgContainer mDialogues;
    CEntry mBefore[kMaxScenes] = {};
    int32_t mBeforeCount = 0;
    CEntry mAfter[kMaxScenes] = {};
    int32_t mAfterCount = 0;

private:
    const CStoryElement* SceneAt(const CEntry* list, int32_t count, int32_t position) const;
};

class CStoryPieceContainer : public CCoreContainer<CStoryPiece, 40> {
public:
    CStoryPieceContainer() : CCoreContainer("story", "level") {}
};

class CStory {
public:
    virtual ~CStory() = default;
    bool Parse(const char* file, TXmlNode* root, CCoreParser& parser);
    // The piece of a level index (0 to 39); past the pieces read, an empty
    // piece.
    const CStoryPiece& GetPiece(int index) const;

    CStoryPieceContainer mPieces;
};

} // namespace core
