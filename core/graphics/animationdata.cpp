// The frames of an animation.
#include "core/graphics/animationdata.h"

#include "core/platform/log.h"
#include "core/platform/xmlnode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// A little-endian cursor over ".anm" bytes that fails, and stays failed,
// rather than read past the end.
class TAnmReader {
public:
    // The reader keeps the pointer and makes no copy, so the bytes must outlive it.
    TAnmReader(const uint8_t* bytes, size_t size) : mBytes(bytes), mSize(size) { }

    bool Ok() const { return mOk; }
    // This cannot wrap below zero, because mPosition advances only after Has has confirmed the
    // bytes.
    size_t Left() const { return mSize - mPosition; }

    // Looks without moving or failing, which lets ReadAnm test for an optional chunk.
    bool IsAt(const char* tag) const { return Has(4) && std::memcmp(mBytes + mPosition, tag, 4) == 0; }
    bool Tag(const char* tag)
    {
        if (!IsAt(tag))
            return mOk = false;
        mPosition += 4;
        return true;
    }
    int Int()
    {
        // A failed read gives 0, so a caller can read a run of fields and test Ok once at the end.
        if (!Has(4)) {
            mOk = false;
            return 0;
        }
        const uint8_t* p = mBytes + mPosition;
        mPosition += 4;
        // Each byte is widened to unsigned before its shift, so a high top byte does not reach a
        // sign bit. The bytes 10 00 00 00 (hex) give 16, and FF FF FF FF gives -1.
        return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    }
    float Float()
    {
        const uint32_t bits = static_cast<uint32_t>(Int());
        float value;
        // Copying the bits keeps the value exactly as stored: 00 00 80 3F (hex) is 1.0. After a
        // failure the result is 0.0.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // An int32 length, then that many bytes; a length of 0 or less is the
    // empty string.
    TString String()
    {
        const int length = Int();
        if (length <= 0)
            return TString();
        // The length is positive here, so the cast to size_t cannot turn a negative value into a
        // huge one.
        if (!Has(static_cast<size_t>(length))) {
            mOk = false;
            return TString();
        }
        TString text(reinterpret_cast<const char*>(mBytes + mPosition), static_cast<unsigned>(length));
        mPosition += static_cast<size_t>(length);
        return text;
    }
    // A count read before its records: false (and failed) when the records
    // could not fit in the bytes left, each taking at least leastBytes.
    bool Count(int count, size_t leastBytes)
    {
        // Dividing the bytes left avoids a product that could overflow: with 100 bytes left and 12
        // per record, at most 8 records pass. A zero or negative count passes too, so callers test
        // for count > 0 before using it.
        if (mOk && count > 0 && static_cast<size_t>(count) > Left() / leastBytes)
            mOk = false;
        return mOk;
    }

private:
    // Testing mOk here is what makes a failure permanent, since each read goes through this check.
    bool Has(size_t count) const { return mOk && Left() >= count; }

    const uint8_t* mBytes;
    size_t mSize;
    size_t mPosition = 0;
    bool mOk = true;
};

// The fewest bytes a frame and an anchor take: empty names, no anchors.
constexpr size_t kLeastFrameBytes = 6 * 4 + 6 * 4 + 4 + 4;
// Two coordinates and the length of an empty name make 12 bytes. If the record layout changes, the
// least sizes must follow, or Count would refuse good files.
constexpr size_t kLeastAnchorBytes = 3 * 4;

int IntAttribute(const TXmlNode& node, const char* name)
{
    return node.GetAttribute(name).ToInt();
}

// Up to six numbers of an "xform" text: after each number the reading goes
// on at the next space after its first character.
void ReadTransform(const TString& text, float transform[6])
{
    const char* start = text.CStr();
    const unsigned length = text.Length();
    unsigned position = 0;
    // "1 0 0 1 5 6" fills all six values. A shorter text such as "2 0" sets the first two and
    // leaves the others as they were.
    for (int i = 0; i < 6 && position < length; ++i) {
        transform[i] = static_cast<float>(std::atof(start + position));
        // The search starts one past position because, after the first number, position is itself
        // on a space; atof skips that space when it reads the next number.
        const int space = text.FindChar(' ', 0, static_cast<int>(position) + 1);
        if (space < 0)
            break;
        position = static_cast<unsigned>(space);
    }
}

bool IsNamed(const TString& name, const char* wanted)
{
    return std::strcmp(name.CStr(), wanted) == 0;
}

} // namespace

TMat3 TAnimationFrame::GetTransform() const
{
    // Use this only when HasTransform is true; otherwise the first value is the marker and not a
    // coefficient.
    const float* t = mTransform;
    return TMat3(t[0], t[1], 0.0f, t[2], t[3], 0.0f, t[4], t[5], 1.0f);
}

const TAnimationFrame* TAnimationData::GetFrame(int index) const
{
    // The pointer goes into mFrames, so it is good only until the frames are replaced.
    return index >= 0 && index < GetFrameCount() ? &mFrames[static_cast<size_t>(index)] : nullptr;
}

void TAnimationData::ResetFrames(size_t count)
{
    mFrames.assign(count, TAnimationFrame());
    mMaxWidth = 0;
    mMaxHeight = 0;
}

void TAnimationData::GrowMaxima(const TAnimationFrame& frame)
{
    // The maxima start at 0, so frames with negative sizes do not lower them. Call this once the
    // frame's width and height are set.
    mMaxWidth = std::max(mMaxWidth, frame.mWidth);
    mMaxHeight = std::max(mMaxHeight, frame.mHeight);
}

bool TAnimationData::ReadXml(const TXmlNode& document)
{
    const TXmlNode* sequence = document.FindChild("sequence");
    // Without this node there is nothing to read, so the record is left untouched. The later
    // checks only clear ok and go on, so one pass logs each missing part.
    if (!sequence) {
        WriteLog("Animation %s does not contain a sequence node", mPath.CStr());
        return false;
    }
    bool ok = true;
    mName = sequence->GetAttribute("name");
    mSource = sequence->GetAttribute("source");

    if (const TXmlNode* image = sequence->FindChild("img")) {
        // The presence of regx decides for both coordinates; a regy without it is not read.
        if (!image->GetAttribute("regx").IsEmpty()) {
            mImageRegX = IntAttribute(*image, "regx");
            mImageRegY = IntAttribute(*image, "regy");
        }
        mImageWidth = IntAttribute(*image, "w");
        mImageHeight = IntAttribute(*image, "h");
        mImage = image->GetAttribute("name");
        mMask = image->GetAttribute("mask");
    } else {
        WriteLog("Animation %s does not contain an img node", mPath.CStr());
        ok = false;
    }

    TXmlNode* list = sequence->FindChild("framelist");
    if (!list) {
        WriteLog("Animation %s does not contain a framelist node", mPath.CStr());
        ok = false;
    } else {
        // The nodes are gathered first so that mFrames gets its final size at once. The references
        // and the previous pointer used while filling it then stay valid.
        std::vector<TXmlNode*> frameNodes;
        TString name;
        TXmlNode* child = nullptr;
        // NextChild goes on from a position kept in the node, so the walk has to be rewound first.
        list->RewindChildren();
        while (list->NextChild(name, child)) {
            if (IsNamed(name, "frame"))
                frameNodes.push_back(child);
        }
        if (frameNodes.empty()) {
            WriteLog("Animation %s does not contain any frames!", mPath.CStr());
            ok = false;
        } else {
            ResetFrames(frameNodes.size());
            for (size_t i = 0; i < frameNodes.size(); ++i) {
                TXmlNode& node = *frameNodes[i];
                TAnimationFrame& frame = mFrames[i];
                const TAnimationFrame* previous = i > 0 ? &mFrames[i - 1] : nullptr;
                frame.mX = IntAttribute(node, "x");
                frame.mY = IntAttribute(node, "y");
                frame.mWidth = IntAttribute(node, "w");
                frame.mHeight = IntAttribute(node, "h");
                frame.mName = node.GetAttribute("name");
                const TString alpha = node.GetAttribute("alpha");
                // A missing alpha means 1 and is not taken from the previous frame, unlike the
                // registration point and the transform.
                frame.mAlpha = alpha.IsEmpty() ? 1.0f : alpha.ToFloat();
                // A frame without regx repeats the point of the one before it: (10, 5) on the
                // first frame holds until another frame gives its own. The first frame falls back
                // to (0, 0).
                if (!node.GetAttribute("regx").IsEmpty()) {
                    frame.mRegX = IntAttribute(node, "regx");
                    frame.mRegY = IntAttribute(node, "regy");
                } else if (previous) {
                    frame.mRegX = previous->mRegX;
                    frame.mRegY = previous->mRegY;
                }
                // A missing xform copies all six values, the "no transform" marker included. A
                // short xform is filled up from the defaults, not from the previous frame.
                const TString transform = node.GetAttribute("xform");
                if (!transform.IsEmpty())
                    ReadTransform(transform, frame.mTransform);
                else if (previous)
                    std::copy(std::begin(previous->mTransform), std::end(previous->mTransform), frame.mTransform);
                GrowMaxima(frame);

                node.RewindChildren();
                while (node.NextChild(name, child)) {
                    if (!IsNamed(name, "anchor"))
                        continue;
                    TAnimationAnchor anchor;
                    anchor.mName = child->GetAttribute("name");
                    anchor.mX = IntAttribute(*child, "x");
                    anchor.mY = IntAttribute(*child, "y");
                    frame.mAnchors.push_back(anchor);
                }
            }
        }
    }

    // The luascript attribute wins over the node's text. The default script is built from the
    // frame count, so this step has to follow the frames.
    if (const TXmlNode* script = sequence->FindChild("script")) {
        const TString text = script->GetAttribute("luascript");
        mScript = text.IsEmpty() ? script->GetText() : text;
    } else {
        MakeDefaultScript();
    }
    return ok;
}

bool TAnimationData::ReadAnm(const uint8_t* bytes, size_t size, const char*& error)
{
    TAnmReader in(bytes, size);
    // The reason is set ahead of the reads it covers. A file that ends inside the header fails at
    // the next Tag, because the reader stays failed, and is reported with this text.
    error = "missing chunk";
    if (!in.Tag("ANIM"))
        return false;
    // This value is read only to step over it.
    in.Int();
    const int version = in.Int();
    mName = in.String();
    mSource = in.String();
    if (!in.Tag("IMGN"))
        return false;
    mImageRegX = in.Int();
    mImageRegY = in.Int();
    mImageWidth = in.Int();
    mImageHeight = in.Int();
    // Files of version 1 hold four extra floats here. They must be passed over, or the image name
    // would be read from the wrong place.
    if (version == 1) {
        for (int i = 0; i < 4; ++i)
            in.Float();
    }
    mImage = in.String();
    mMask = in.String();
    if (!in.Tag("FRMS"))
        return false;
    mFrames.clear();
    const int count = in.Int();
    error = "truncated, or a count or length beyond its end";
    // Later versions add a 4-byte alpha to each frame, so the least size grows from 56 to 60
    // bytes. Checking the count before ResetFrames keeps a damaged count from asking for a huge
    // allocation.
    const size_t leastFrameBytes = kLeastFrameBytes + (version > 1 ? 4 : 0);
    if (!in.Count(count, leastFrameBytes))
        return false;
    if (count > 0) {
        ResetFrames(static_cast<size_t>(count));
        for (TAnimationFrame& frame : mFrames) {
            // The fields must be read in exactly this order, which is the file's and not that of
            // the structure.
            frame.mRegX = in.Int();
            frame.mRegY = in.Int();
            frame.mX = in.Int();
            frame.mY = in.Int();
            frame.mWidth = in.Int();
            frame.mHeight = in.Int();
            // Frames of older versions keep the default alpha of 1.
            if (version > 1)
                frame.mAlpha = in.Float();
            for (float& value : frame.mTransform)
                value = in.Float();
            frame.mName = in.String();
            const int anchors = in.Int();
            if (!in.Count(anchors, kLeastAnchorBytes))
                return false;
            if (anchors > 0) {
                frame.mAnchors.resize(static_cast<size_t>(anchors));
                for (TAnimationAnchor& anchor : frame.mAnchors) {
                    anchor.mX = in.Int();
                    anchor.mY = in.Int();
                    anchor.mName = in.String();
                }
            }
            // Stopping at the first damaged frame keeps its zeroed sizes out of the maxima and
            // skips the rest of the list.
            if (!in.Ok())
                return false;
            GrowMaxima(frame);
        }
    }
    // The script chunk is optional. The reader is still good at this point, so another tag or the
    // end of the bytes means only that a default script is needed.
    if (!in.IsAt("SCRP")) {
        MakeDefaultScript();
        return true;
    }
    in.Tag("SCRP");
    mScript = in.String();
    // The last check catches a script whose length runs past the end of the bytes.
    return in.Ok();
}

void TAnimationData::MakeDefaultScript()
{
    // For three frames the body is "delay(60);" and "frames{1,2,3};". The text is appended, so
    // anything already in mScript stays in front of it.
    mScript.Append("function DoAnim()\n");
    mScript.Append("    delay(60);\n");
    const int count = GetFrameCount();
    if (count > 0) {
        mScript.Append("    frames{");
        // The first number is written on its own so that each later one can bring its comma.
        // Numbers in the script start at 1, while GetFrame counts from 0. Without frames the whole
        // line is left out.
        mScript.Append(TString::Format("%d", 1));
        for (int i = 2; i <= count; ++i)
            mScript.Append(TString::Format(",%d", i));
        mScript.Append("};\n");
    }
    mScript.Append("end\n");
}
