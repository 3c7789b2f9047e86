// Music and sound references, and the audio blocks that list them.
#include "game/core/audio.h"

#include <cstring>

namespace core {

namespace {

// Reads music and sound references and the audio block that lists them. Both record types share
// one reader and differ only in the group query it appends.
bool ParseAudioFile(CAsset& asset, const char* file, TXmlNode* element, CCoreParser& parser, const char* query)
{
    bool result = parser.ReadId(file, element, "id", 4, asset.mId);
    result = parser.ReadText(file, element, "name", 0, CAsset::kMaxName, asset.mFileName) && result;
    std::strcat(asset.mFileName, ".ogg");
    result = CCoreParser::IsExistingFile(asset.mFileName) && result;
    // The query goes on after the existence check, since it is no part of the name on disk; 128 +
    // 4 + 8 characters and the terminator fit the 144 bytes.
    std::strcat(asset.mFileName, query);
    return result;
}

} // namespace

bool CMusic::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    return ParseAudioFile(*this, file, element, parser, "?group=2");
}

bool CSound::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    return ParseAudioFile(*this, file, element, parser, "?group=1");
}

CAudio::CAudio()
{
    mMusics.mRequired = false;
    mMusics.mStrict = false;
    mSounds.mRequired = false;
    mSounds.mStrict = false;
}

bool CAudio::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    // Resetting first leaves both lists empty when the element has no audio block.
    Reset();
    TXmlNode* audio = parser.FindFirstChild(element, "audio");
    if (!audio)
        return false;
    const bool musics = mMusics.Parse(file, audio, parser);
    const bool sounds = mSounds.Parse(file, audio, parser);
    return musics && sounds;
}

void CAudio::Reset()
{
    mMusics.Clear();
    mSounds.Clear();
}

} // namespace core
