// The story told between levels.
#include "game/core/story.h"

#include <cstring>

namespace core {

namespace {

// Stores an optional integer attribute; absent or unreadable leaves 0.
void ReadOptionalInt(const char* file, TXmlNode* element, const char* name, CCoreParser& parser, int32_t& value)
{
    // The read goes into a local and value is assigned either way, so neither a number from an
    // earlier parse nor a half-finished read can stay in the field.
    int32_t read = 0;
    value = parser.ReadInt(file, element, name, 1, 100, read) ? read : 0;
}

} // namespace

bool CStoryBackgroundLayer::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    bool result = parser.ReadText(file, element, "img", 0, kMaxName, mImage);
    // The image must exist on disk: a missing file fails the layer, and through it the background
    // that holds it.
    result = CCoreParser::IsExistingFile(mImage) && result;
    ReadOptionalInt(file, element, "posx", parser, mPositionX);
    ReadOptionalInt(file, element, "posy", parser, mPositionY);
    ReadOptionalInt(file, element, "velx", parser, mVelocityX);
    ReadOptionalInt(file, element, "vely", parser, mVelocityY);
    // A layer scrolls along one axis at most.
    return result && !(mVelocityX != 0 && mVelocityY != 0);
}

bool CStoryBackground::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    mLayers.Clear();
    bool result = parser.ReadId(file, element, "id", 1, mId);
    for (TXmlNode* child : ChildrenNamed(element, "layer")) {
        CStoryBackgroundLayer* layer = mLayers.TakeSlot();
        // The store holds five layers. A sixth finds no slot, fails the background and ends the
        // loop, while the first five stay filled.
        if (!layer) {
            result = false;
            break;
        }
        result = layer->Parse(file, child, parser) && result;
    }
    return result;
}

bool CStoryCharacterExpression::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    bool result = parser.ReadId(file, element, "id", 1, mId);
    result = parser.ReadText(file, element, "img", 0, kMaxName, mImage) && result;
    result = CCoreParser::IsExistingFile(mImage) && result;
    ReadOptionalInt(file, element, "regx", parser, mRegistrationX);
    ReadOptionalInt(file, element, "regy", parser, mRegistrationY);
    return result;
}

bool CStoryCharacter::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    // A character reads no id of its own. It is found through the ids of its expressions, as
    // CStoryDlg::FindExpression does.
    return mExpressions.Parse(file, element, parser);
}

bool CStoryVignette::ParseAudio(const char* file, TXmlNode* element, CCoreParser& parser)
{
    uint32_t music = 0;
    // Music is optional: a failed read stores 0 for none and does not fail the vignette.
    mMusic = parser.ReadId(file, element, "music", 1, music) ? music : 0;
    mSoundCount = 0;
    // A vignette without a sounds group is valid and ends here with a count of 0.
    if (!parser.HasGroup(file, element, "sounds", "sound"))
        return true;
    bool result = true;
    for (TXmlNode* child : ChildrenNamed(parser.FindFirstChild(element, "sounds"), "sound")) {
        // A 41st sound fails the vignette at once; the forty before it stay counted.
        if (mSoundCount >= kMaxSounds)
            return false;
        // The count rises before the reads, so a sound whose id or loop flag fails still occupies
        // its slot.
        CStoryVignetteSound& sound = mSounds[mSoundCount++];
        result = parser.ReadId(file, child, "id", 1, sound.mSound) && result;
        result = parser.ReadYesNo(file, child, "loop", sound.mLoop) && result;
    }
    return result;
}

bool CStoryNpsVignette::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    bool result = ParseAudio(file, element, parser);
    result = parser.ReadId(file, element, "background", 1, mBackground) && result;
    result = parser.ReadText(file, element, "text", 1, kMaxText, mText) && result;
    return result;
}

bool CStoryDlgVignette::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    bool result = ParseAudio(file, element, parser);
    uint32_t code = 0;
    // Both sides share one local, but each takes it only after its own read succeeds. A missing
    // right therefore gives 0, not the id just read for the left.
    mLeft = parser.ReadId(file, element, "left", 1, code) ? code : 0;
    mRight = parser.ReadId(file, element, "right", 1, code) ? code : 0;
    // The scratch text is compared only if the read succeeded. A missing talk, or one other than
    // "left", sets false without failing the vignette.
    mTalkLeft = parser.ReadText(file, element, "talk", 1, 100) && std::strcmp(parser.GetScratch(), "left") == 0;
    result = parser.ReadText(file, element, "text", 1, kMaxText, mText) && result;
    return result;
}

// A scene must list its music and sounds, but a piece whose file is missing
// is dropped as in an audio block: missing media never keep a level from
// opening.
CStoryElement::CStoryElement()
{
    mMusics.mStrict = false;
    mSounds.mStrict = false;
}

bool CStoryNps::Parse(const char* file, TXmlNode* root, CCoreParser& parser)
{
    TXmlNode* nps = parser.FindFirstChild(root, "nps");
    if (!nps)
        return false;
    bool result = mBackgrounds.Parse(file, nps, parser);
    result = mMusics.Parse(file, nps, parser) && result;
    result = mSounds.Parse(file, nps, parser) && result;
    result = mVignettes.Parse(file, nps, parser) && result;
    return result;
}

bool CStoryDlg::Parse(const char* file, TXmlNode* root, CCoreParser& parser)
{
    TXmlNode* dlg = parser.FindFirstChild(root, "dlg");
    TXmlNode* background = parser.FindFirstChild(dlg, "background");
    if (!background)
        return false;
    mBackgrounds.Clear();
    // A dialogue has one background, placed directly under dlg rather than in a backgrounds group.
    // The container was cleared just above, which is why the slot is used without a null test;
    // keep the two lines together.
    bool result = mBackgrounds.TakeSlot()->Parse(file, background, parser);
    result = mMusics.Parse(file, dlg, parser) && result;
    result = mSounds.Parse(file, dlg, parser) && result;
    result = mCharacters.Parse(file, dlg, parser) && result;
    result = mVignettes.Parse(file, dlg, parser) && result;
    return result;
}

const CStoryCharacterExpression* CStoryDlg::FindExpression(uint32_t id, const CStoryCharacter** character) const
{
    // Characters are searched in file order, so an id used by two of them finds the earlier one.
    // The character pointer is written only on a hit. Both results point into mCharacters and do
    // not outlive its contents.
    for (const CStoryCharacter& candidate : mCharacters) {
        if (const CStoryCharacterExpression* expression = candidate.mExpressions.FindById(id)) {
            if (character)
                *character = &candidate;
            return expression;
        }
    }
    return nullptr;
}

void CStoryPiece::Reset()
{
    mNarrated.Clear();
    mDialogues.Clear();
    // Setting the counts to zero is enough to empty the lists: old entries stay in the arrays, but
    // SceneAt refuses positions at or past the count.
    mBeforeCount = 0;
    mAfterCount = 0;
}

bool CStoryPiece::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    Reset();
    bool result = true;
    for (TXmlNode* child : ChildrenNamed(element, "storyelement")) {
        char sceneFile[139] = {};
        bool read = parser.ReadText(file, child, "type", 1, 100);
        // The type must be resolved here, because the read of "play" below puts its own text into
        // the same scratch buffer.
        const int32_t type = StoryElementTypeFromName(parser.GetScratch());
        read = parser.ReadText(file, child, "file", 1, 138, sceneFile) && read;
        // The document lives for one pass of the loop and owns the nodes under root, so the scene
        // has to be parsed before the pass ends.
        CDataDocument document;
        read = read && parser.LoadElementFile(sceneFile, document);
        read = parser.ReadText(file, child, "play", 1, 138) && read;
        // An entry that cannot be read, or whose file does not load, abandons the rest of the
        // piece. A scene that loads but parses badly only makes the result false and is still
        // listed.
        if (!read)
            return false;
        // Only the exact word "before" selects the first list; other text puts the scene in the
        // after list.
        const bool before = std::strcmp(parser.GetScratch(), "before") == 0;
        CEntry* list = before ? mBefore : mAfter;
        int32_t& count = before ? mBeforeCount : mAfterCount;

        CStoryElement* scene = nullptr;
        int32_t index = 0;
        TXmlNode* root = parser.FindFirstChild(&document, "root");
        if (type == CStoryElement::kNarrated) {
            // The count before taking a slot is the index the new scene will get: with two
            // narrated scenes stored, the next one has index 2.
            index = mNarrated.GetCount();
            CStoryNps* narrated = mNarrated.TakeSlot();
            result = narrated && narrated->Parse(sceneFile, root, parser) && result;
            scene = narrated;
        } else if (type == CStoryElement::kDialogue) {
            index = mDialogues.GetCount();
            CStoryDlg* dialogue = mDialogues.TakeSlot();
            result = dialogue && dialogue->Parse(sceneFile, root, parser) && result;
            scene = dialogue;
        }
        // Reached with no scene for an unknown type, which is passed over, or for a full store,
        // which has already made the result false.
        if (!scene)
            continue;
        // Each list takes 20 scenes. One more fails the piece and stays in its store without being
        // listed.
        if (count >= kMaxScenes) {
            result = false;
            continue;
        }
        // Positions count within a list, indexes within a store. A narrated and a dialogue scene
        // before the level, then a narrated one after it, give before entries {1, 0} and {2, 0}
        // and the after entry {1, 1}, at positions 0, 1 and 0.
        scene->mListPosition = count;
        list[count++] = CEntry{type, index};
    }
    return result;
}

const CStoryElement* CStoryPiece::SceneAt(const CEntry* list, int32_t count, int32_t position) const
{
    // This test ends every walk: the step past the last scene, or the first step into an empty
    // list, gives null.
    if (position < 0 || position >= count)
        return nullptr;
    const CEntry& entry = list[position];
    if (entry.mKind == CStoryElement::kNarrated)
        return &mNarrated[entry.mIndex];
    return &mDialogues[entry.mIndex];
}

const CStoryElement* CStoryPiece::GetNextBefore(const CStoryElement* scene) const
{
    // The position means something only in the list that holds the scene, so the scene must come
    // from the before list; one from the after list would be answered with an unrelated neighbour.
    return scene ? SceneAt(mBefore, mBeforeCount, scene->mListPosition + 1) : nullptr;
}

const CStoryElement* CStoryPiece::GetNextAfter(const CStoryElement* scene) const
{
    return scene ? SceneAt(mAfter, mAfterCount, scene->mListPosition + 1) : nullptr;
}

bool CStory::Parse(const char* file, TXmlNode* root, CCoreParser& parser)
{
    parser.AcceptElement(file, root);
    const bool result = mPieces.Parse(file, root, parser);
    // Pieces past those read answer as empty ones.
    for (int i = mPieces.GetCount(); i < CStoryPieceContainer::kCapacity; ++i)
        mPieces[i].Reset();
    return result;
}

const CStoryPiece& CStory::GetPiece(int index) const
{
    // The index is checked against the capacity, not the number of pieces read. Unread slots
    // answer as empty only because Parse resets them.
    if (index >= 0 && index < CStoryPieceContainer::kCapacity)
        return mPieces[index];
    // Built on first use, shared by all callers and kept until the program ends, so the returned
    // reference stays valid.
    static const CStoryPiece* const empty = new CStoryPiece;
    return *empty;
}

} // namespace core
