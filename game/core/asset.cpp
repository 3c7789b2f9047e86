// References to picture and sound files.
#include "game/core/asset.h"

#include "core/platform/filesystem.h"

#include <cstring>

namespace core {

// Turns XML elements into picture, animation and font references. The shared helper reads the
// identifier and the name attribute and appends the extension; each Parse then fails unless both
// reads succeeded and the file exists.
bool CAsset::ReadIdAndName(const char* file, TXmlNode* element, CCoreParser& parser, const char* nameAttribute,
                           const char* extension)
{
    bool result = parser.ReadId(file, element, "id", 4, mId);
    result = parser.ReadText(file, element, nameAttribute, 0, kMaxName, mFileName) && result;
    // A name of the full 128 characters still leaves 15 for the extension in the 144-byte buffer.
    std::strcat(mFileName, extension);
    return result;
}

bool CImage::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    const bool result = ReadIdAndName(file, element, parser, "img", ".png");
    // Only the picture found under neither name is missing.
    if (FileExists(mFileName))
        return result;
    // Reading again starts the buffer afresh, so "lake" becomes "lake.jpg" and not "lake.png.jpg".
    const bool again = parser.ReadText(file, element, "img", 0, kMaxName, mFileName);
    std::strcat(mFileName, ".jpg");
    return result && again && CCoreParser::IsExistingFile(mFileName);
}

bool CAnimation::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    const bool result = ReadIdAndName(file, element, parser, "anim", ".anm");
    // Compared with the extension already appended.
    if (std::strcmp(mFileName, "none.anm") == 0)
        std::strcpy(mFileName, "debug/missinganm.anm");
    return result && CCoreParser::IsExistingFile(mFileName);
}

bool CFont::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    const bool result = ReadIdAndName(file, element, parser, "name", ".anm");
    return result && CCoreParser::IsExistingFile(mFileName);
}

} // namespace core
