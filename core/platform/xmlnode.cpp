// The XML reader and writer.
#include "core/platform/xmlnode.h"

#include "core/platform/file.h"
#include "core/platform/log.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <zlib.h>

namespace {

constexpr char kZxmlMagic[] = "ZXML";
// The container starts with four bytes of magic, then the compressed length and the plain length,
// four bytes each.
constexpr unsigned kZxmlHeaderSize = 12;

bool IsXmlSpace(int c)
{
    // The range check keeps the end marker -1 away from isspace and makes sure that bytes of
    // multi-byte UTF-8 characters never count as space.
    return c >= 0 && c < 0x80 && std::isspace(c);
}

bool IsDelimiter(int c)
{
    return c == '<' || c == '>' || c == '=';
}

uint32_t ReadLittleEndian32(const unsigned char* bytes)
{
    // Built up byte by byte, so neither alignment nor the processor's byte order matters: 10 27 00
    // 00 gives 0x2710, which is 10000.
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// One unit of input: a delimiter, a quoted string or a word. Unquoted and empty means the input
// has ended.
struct TXmlToken {
    std::string mText;
    bool mQuoted = false;
    bool mStartsWithEntity = false;

    // A "<" that was quoted or written as "&lt;" is plain text, which is why both flags are tested
    // along with the character.
    bool Is(char c) const { return !mQuoted && !mStartsWithEntity && mText.size() == 1 && mText[0] == c; }
    TString AsString() const { return TString(mText.data(), static_cast<unsigned>(mText.size())); }
};

// Skips white space and reads one token. Entities are decoded after the token has been cut out, so
// an encoded delimiter or space cannot split it.
void ReadXmlToken(TGetChar& source, TXmlToken& token)
{
    token.mText.clear();
    token.mQuoted = false;
    token.mStartsWithEntity = false;
    int c = source.GetChar();
    while (IsXmlSpace(c))
        c = source.GetChar();
    if (c < 0)
        return;
    if (IsDelimiter(c)) {
        token.mText.push_back(static_cast<char>(c));
        return;
    }
    char buffer[4];
    int count = 0;
    if (c == '"') {
        token.mQuoted = true;
        for (;;) {
            c = source.ReadUtf8Char(buffer, count);
            if (c < 0 || c == '"')
                break;
            token.mText.append(buffer, static_cast<size_t>(count));
        }
    } else {
        // The first byte goes back so that ReadUtf8Char can read the whole character along with
        // its following bytes.
        source.Unget(c);
        for (;;) {
            c = source.ReadUtf8Char(buffer, count);
            if (c < 0)
                break;
            if (IsXmlSpace(c) || IsDelimiter(c)) {
                source.UngetString(buffer, count);
                break;
            }
            token.mText.append(buffer, static_cast<size_t>(count));
        }
        // "name/>" gives "name", "/" and ">", so an empty element is seen.
        if (c == '>' && token.mText.size() >= 2 && token.mText.back() == '/') {
            // The ">" has already been put back, so the "/" now comes before it. A "/" alone is
            // left as it is: cutting it would give an empty token, which the parser takes for the
            // end of input.
            token.mText.pop_back();
            source.Unget('/');
        }
    }
    int length = static_cast<int>(token.mText.size());
    DecodeXmlEntities(token.mText.data(), length, token.mStartsWithEntity);
    token.mText.resize(static_cast<size_t>(length));
}

} // namespace

// Reads one character and returns its first byte, or -1 at the end. The buffer must hold four
// bytes. For E2 82 AC the first byte asks for two more, so the count is 3; if the input stops
// early, the count covers what was there.
int TGetChar::ReadUtf8Char(char* buffer, int& count)
{
    count = 0;
    const int first = GetChar();
    if (first < 0)
        return -1;
    buffer[count++] = static_cast<char>(first);
    const int more = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : 0;
    for (int i = 0; i < more; ++i) {
        const int next = GetChar();
        if (next < 0)
            break;
        buffer[count++] = static_cast<char>(next);
    }
    return first;
}

void TGetChar::UngetString(const char* buffer, int count)
{
    // Goes from last to first, so the bytes are read again in their original order.
    for (int i = count - 1; i >= 0; --i)
        Unget(static_cast<unsigned char>(buffer[i]));
}

TGetCharFile::TGetCharFile(const TString& name) : mFile(std::make_unique<TFile>()), mName(name)
{
    mFile->Open(mName, kFileReadBinary);
}

TGetCharFile::~TGetCharFile() = default;

// Steps back in the file and does not store the byte, so the caller has to pass the one it read
// last. The read count goes down too, so bytes read twice do not use up the length limit.
int TGetCharFile::Unget(int byte)
{
    if (!mFile->IsOpen() || mFile->Tell() <= 0)
        return -1;
    mFile->Seek(-1, kSeekCurrent);
    if (mRead > 0)
        --mRead;
    return byte;
}

int TGetCharFile::GetChar()
{
    if (mRead >= kMaxLength) {
        // The flag keeps the message to one, as the parser may ask again after the end.
        if (!mCutOff)
            WriteLog("ERROR: XML file \"%s\" is longer than %u bytes; the rest is not read", mName.CStr(), kMaxLength);
        mCutOff = true;
        return -1;
    }
    unsigned char byte = 0;
    if (mFile->Read(&byte, 1) != 1)
        return -1;
    ++mRead;
    return byte;
}

void TGetCharFile::Rewind()
{
    mFile->Seek(0, kSeekStart);
    mRead = 0;
}

bool TGetCharFile::Reopen()
{
    mFile->Close();
    mRead = 0;
    return mFile->Open(mName, kFileReadBinary);
}

// Keeps the pointer and makes no copy, so the data must outlive this object.
TGetCharString::TGetCharString(const char* data, unsigned size)
    : mData(reinterpret_cast<const unsigned char*>(data)), mSize(size)
{
}

int TGetCharString::Unget(int byte)
{
    if (mPosition == 0)
        return -1;
    --mPosition;
    return byte;
}

int TGetCharString::GetChar()
{
    return mPosition < mSize ? mData[mPosition++] : -1;
}

void TGetCharString::Rewind()
{
    mPosition = 0;
}

// Shared by all levels of one parse, so reaching the depth limit deep inside stops the outer
// levels as well.
struct TXmlNode::TParseState {
    bool mStopped = false;
};

TXmlNode::TXmlNode() = default;

TXmlNode::TXmlNode(const char* name) : mName(name) {}

TXmlNode::~TXmlNode() = default;

TXmlNode* TXmlNode::OnStartElement(const TString& name)
{
    return AddChild(name);
}

void TXmlNode::OnEndElement(const TString&) {}

void TXmlNode::OnText(const char* text, int length)
{
    // Text comes in word by word with the white space removed. One space goes between the words,
    // so "Hello", a line break and "big world" become "Hello big world". Text on both sides of a
    // child element is joined in the same way.
    if (mTextLength != 0)
        mTextLength = mText.WriteBytes(mTextLength, " ", 1, true);
    mTextLength = mText.WriteBytes(mTextLength, text, length, true);
}

void TXmlNode::OnAttribute(const TString& name, const TString& value, bool quoted)
{
    // Repeated names are all kept; GetAttribute then finds the first.
    mAttributes.push_back(TXmlAttribute{name, value, quoted});
}

// Reads plain or compressed XML, told apart by the first four bytes. The node is not cleared
// first, so loading into a used node adds to what it holds.
void TXmlNode::LoadFile(const TString& name)
{
    TGetCharFile source(name);
    char magic[4];
    int read = 0;
    // The end of input stops the loop before the count goes up, so a file shorter than four bytes
    // never reaches the comparison.
    for (int c; read < 4 && (c = source.GetChar()) >= 0; ++read)
        magic[read] = static_cast<char>(c);
    if (read == 4 && std::memcmp(magic, kZxmlMagic, 4) == 0) {
        source.Reopen();
        TFile* file = source.GetFile();
        const int length = file->Length();
        if (length <= 0)
            return;
        if (static_cast<unsigned>(length) > TGetCharFile::kMaxLength) {
            WriteLog("ERROR: XML file \"%s\" is longer than %u bytes; it is not read", name.CStr(),
                     TGetCharFile::kMaxLength);
            return;
        }
        std::vector<char> bytes(static_cast<size_t>(length));
        const int got = file->Read(bytes.data(), length);
        ParseCompressed(bytes.data(), static_cast<unsigned>(got > 0 ? got : 0));
        return;
    }
    source.Rewind();
    ParseContent(source);
}

void TXmlNode::ParseText(const char* text)
{
    // A null pointer is treated as text of length 0, so its data is never looked at.
    ParseText(text, text ? static_cast<unsigned>(std::strlen(text)) : 0);
}

void TXmlNode::ParseText(const char* data, unsigned size)
{
    if (size >= 4 && std::memcmp(data, kZxmlMagic, 4) == 0) {
        ParseCompressed(data, size);
        return;
    }
    TGetCharString source(data, size);
    ParseContent(source);
}

void TXmlNode::ParseCompressed(const char* data, unsigned size)
{
    std::vector<char> plain;
    // InflateZxml has logged the reason by now, and the node stays as it was.
    if (!InflateZxml(data, size, plain))
        return;
    TGetCharString source(plain.data(), static_cast<unsigned>(plain.size()));
    ParseContent(source);
}

bool InflateZxml(const char* data, unsigned size, std::vector<char>& plain)
{
    // Both lengths are checked against what is there, so a damaged or
    // hostile container can neither read past its bytes nor ask for a huge
    // buffer.
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    const uint32_t compressedLength = size >= kZxmlHeaderSize ? ReadLittleEndian32(bytes + 4) : 0;
    const uint32_t plainLength = size >= kZxmlHeaderSize ? ReadLittleEndian32(bytes + 8) : 0;
    // The order matters: the size test comes first, so the subtraction after it cannot wrap below
    // zero. A container of 112 bytes may claim a stream of at most 100. The product is formed in
    // 64 bits because it could overflow 32.
    if (size < kZxmlHeaderSize || std::memcmp(data, kZxmlMagic, 4) != 0 || compressedLength > size - kZxmlHeaderSize ||
        plainLength > TXmlNode::kMaxPlainLength ||
        plainLength > uint64_t{compressedLength} * TXmlNode::kMaxInflateRatio + kZxmlHeaderSize) {
        WriteLog("ERROR: damaged ZXML container (%u bytes, stream %u, text %u)", size, compressedLength, plainLength);
        return false;
    }
    // At least one byte is allocated, so zlib gets a real buffer even for empty text.
    plain.assign(plainLength ? plainLength : 1, '\0');
    // In and out for zlib: the room available before the call, the bytes written after it. A
    // stream that yields more than the header claims fails, and one that yields less is cut to its
    // real length below.
    uLongf produced = plainLength;
    const int result = uncompress(reinterpret_cast<Bytef*>(plain.data()), &produced, bytes + kZxmlHeaderSize,
                                  compressedLength);
    if (result != Z_OK) {
        WriteLog("ERROR: damaged ZXML container (zlib error %d)", result);
        return false;
    }
    plain.resize(produced);
    return true;
}

void TXmlNode::ParseContent(TGetChar& source)
{
    TParseState state;
    ParseContent(source, state, 0);
}

// Reads the content of this node until its closing tag or the end of input, with one recursive
// call for each element opened. The node a parse starts on is the container: for "<a>hi</a>" it
// gets a child "a", and that child gets the text.
void TXmlNode::ParseContent(TGetChar& source, TParseState& state, int depth)
{
    if (depth >= kMaxDepth) {
        if (!state.mStopped)
            WriteLog("ERROR: XML nested deeper than %d elements; the rest is not read", kMaxDepth);
        state.mStopped = true;
        return;
    }
    TXmlToken token;
    while (!state.mStopped) {
        ReadXmlToken(source, token);
        if (token.mText.empty())
            return;
        if (token.Is('<')) {
            bool closing = false;
            // The child consumes everything up to its own closing tag, so this loop goes on after
            // it. A null child has no content to read, as with an empty element or a declaration.
            if (TXmlNode* child = ParseTag(source, closing))
                child->ParseContent(source, state, depth + 1);
            if (closing) {
                // The name in the closing tag is not compared; it ends the innermost open element.
                // An element cut off by the end of input keeps the flag unset.
                mClosed = true;
                return;
            }
        } else {
            OnText(token.mText.data(), static_cast<int>(token.mText.size()));
        }
    }
}

// Reads the rest of a tag after "<". It returns the new child if content follows, and null for an
// empty element, a declaration or a closing tag; only the last sets the closing flag. In "<b
// x="1"/>" the tokens are b, x, =, 1, / and >.
TXmlNode* TXmlNode::ParseTag(TGetChar& source, bool& closing)
{
    enum class TState { kExpectingName, kAttributes, kExpectingValue };
    TState state = TState::kExpectingName;
    TString lastName;
    TXmlNode* child = nullptr;
    bool declaration = false;
    TXmlToken token;
    for (;;) {
        ReadXmlToken(source, token);
        // The end of input, or an empty quoted token anywhere but as a value,
        // ends the tag with its element left open.
        if (token.mText.empty() && !(state == TState::kExpectingValue && token.mQuoted))
            return child;
        if (token.Is('>')) {
            // A "/" or "?" just before ">" was stored as a name without a value, which is how an
            // empty element is recognised. The child has been added already, so "?xml" stays among
            // the children with its attributes.
            if (lastName.CharAt(0) == '/' || lastName.CharAt(0) == '?' || declaration) {
                OnEndElement(token.AsString());
                return nullptr;
            }
            return child;
        }
        switch (state) {
        case TState::kExpectingName:
            if (!token.mStartsWithEntity && token.mText[0] == '/') {
                closing = true;
                OnEndElement(token.AsString());
            } else {
                const TString name = token.AsString();
                child = OnStartElement(name);
                declaration = name == TString("?xml") || name == TString("!DOCTYPE") ||
                              std::strncmp(name.CStr(), "!--", 3) == 0;
            }
            state = TState::kAttributes;
            break;
        case TState::kAttributes:
            if (token.Is('='))
                state = TState::kExpectingValue;
            else
                lastName = token.AsString();
            break;
        case TState::kExpectingValue:
            if (child) {
                child->OnAttribute(lastName, token.AsString(), token.mQuoted);
                // Emptied so that a used attribute name cannot be taken for the mark that ends an
                // empty element.
                lastName = TString();
                state = TState::kAttributes;
            }
            break;
        }
    }
}

// Destroys the children, so pointers handed out by FindChild, NextChild or AddChild are invalid
// afterwards. The size hint for ToText is kept.
void TXmlNode::Clear()
{
    mChildren.clear();
    mAttributes.clear();
    mText = TString();
    mTextLength = 0;
    mName = TString();
    mChildCursor = 0;
    mClosed = false;
}

TXmlNode* TXmlNode::FindChild(const char* name) const
{
    for (const auto& child : mChildren) {
        if (std::strcmp(child->mName.CStr(), name) == 0)
            return child.get();
    }
    return nullptr;
}

// A missing child and a child without text both give an empty string; use FindChild to tell them
// apart.
TString TXmlNode::GetChildText(const char* name) const
{
    const TXmlNode* child = FindChild(name);
    return child ? child->mText : TString();
}

TString TXmlNode::GetAttribute(const char* name, bool* quoted) const
{
    for (const TXmlAttribute& attribute : mAttributes) {
        if (std::strcmp(attribute.mName.CStr(), name) == 0) {
            // Left untouched when the attribute is missing, so the caller should set a default
            // first.
            if (quoted)
                *quoted = attribute.mQuoted;
            return attribute.mValue;
        }
    }
    return TString();
}

// Walks the children with a cursor stored in the node, so two loops over the same node share it.
// After the last child the cursor stays at the end, and Clear sets it back to 0.
bool TXmlNode::NextChild(TString& name, TXmlNode*& node)
{
    if (mChildCursor >= mChildren.size())
        return false;
    node = mChildren[mChildCursor++].get();
    name = node->mName;
    return true;
}

TXmlNode* TXmlNode::AddChild(const TString& name)
{
    return AddChild(std::make_unique<TXmlNode>(name.CStr()));
}

// The node owns the child, and the returned pointer is just for access. It stays valid as more
// children are added, because each one is allocated separately.
TXmlNode* TXmlNode::AddChild(std::unique_ptr<TXmlNode> child)
{
    mChildren.push_back(std::move(child));
    return mChildren.back().get();
}

void TXmlNode::SetAttribute(const TString& name, const TString& value)
{
    for (TXmlAttribute& attribute : mAttributes) {
        if (std::strcmp(attribute.mName.CStr(), name.CStr()) == 0) {
            // Changes the first attribute of that name in place, so its position in the written
            // text does not move.
            attribute.mValue = value;
            attribute.mQuoted = true;
            return;
        }
    }
    mAttributes.push_back(TXmlAttribute{name, value, true});
}

void TXmlNode::SetText(const TString& text)
{
    mText = text;
    mTextLength = static_cast<int>(text.Length());
}

// Remembers the size of the largest output so far and reserves that much at the start of the next
// call: an output of 500 raises a smaller hint to 501.
TString TXmlNode::ToText()
{
    TString out;
    out.Reserve(static_cast<unsigned>(mSizeHint));
    int pos = 0;
    WriteNode(out, pos, 0);
    if (pos > mSizeHint)
        mSizeHint = pos + 1;
    return out;
}

// Writes this node and then its children, each level four spaces further in. The position is
// shared through the recursion, so each piece is written where the last one ended. The added line
// breaks and spaces are skipped on reading.
void TXmlNode::WriteNode(TString& out, int& pos, int indent) const
{
    auto put = [&](const TString& text) { pos = out.WriteBytes(pos, text.CStr(), static_cast<int>(text.Length()), true); };
    const TString spaces(std::string(static_cast<size_t>(indent), ' ').c_str());
    const TString attributeSpaces(std::string(static_cast<size_t>(indent) + 4, ' ').c_str());
    put(spaces);
    put("<");
    put(mName);
    for (const TXmlAttribute& attribute : mAttributes) {
        put("\n");
        put(attributeSpaces);
        put(EscapeXmlText(attribute.mName));
        put(attribute.mQuoted ? "=\"" : "=");
        put(EscapeXmlText(attribute.mValue));
        if (attribute.mQuoted)
            put("\"");
    }
    put(">\n");
    if (mTextLength != 0) {
        put(spaces);
        put(EscapeXmlText(mText));
        put("\n");
    }
    for (const auto& child : mChildren)
        child->WriteNode(out, pos, indent + 4);
    put(spaces);
    put("</");
    put(EscapeXmlText(mName));
    put(">\n");
}

// Works on bytes, not characters: "é" in UTF-8 becomes "&#195;&#169;", and DecodeXmlEntities turns
// each number back into one byte. Line breaks are written as numbers too, so they survive the
// reader's skipping of white space.
TString EscapeXmlText(const TString& text)
{
    TString out;
    out.Reserve(text.Length() * 2 + 1);
    int pos = 0;
    for (const char* p = text.CStr(); *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        const char* named = nullptr;
        switch (c) {
        case '&':
            named = "&amp;";
            break;
        case '<':
            named = "&lt;";
            break;
        case '>':
            named = "&gt;";
            break;
        case '"':
            named = "&quot;";
            break;
        case '\'':
            named = "&apos;";
            break;
        default:
            break;
        }
        if (named) {
            pos = out.WriteBytes(pos, named, static_cast<int>(std::strlen(named)), true);
        } else if (c >= 0x20 && c <= 0x7F) {
            pos = out.WriteBytes(pos, p, 1, true);
        } else {
            // The longest result, "&#255;", takes six characters and a terminator.
            char numeric[8];
            const int length = std::snprintf(numeric, sizeof(numeric), "&#%u;", c);
            pos = out.WriteBytes(pos, numeric, length, true);
        }
    }
    return out;
}

// Decodes in place, which works because an entity is always longer than the one byte it gives, so
// writing never overtakes reading. Output is not scanned again: "&amp;lt;" gives "&lt;", not "<".
void DecodeXmlEntities(char* text, int& length, bool& startsWithEntity)
{
    static const struct {
        const char* mName;
        char mValue;
    } kNamed[] = {{"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
    startsWithEntity = false;
    int out = 0;
    int in = 0;
    while (in < length) {
        if (text[in] == '&') {
            const char* rest = text + in + 1;
            const int restLength = length - in - 1;
            int consumed = 0;
            char value = 0;
            for (const auto& entity : kNamed) {
                const int nameLength = static_cast<int>(std::strlen(entity.mName));
                // The length is compared first because the text need not end with a zero byte.
                if (restLength >= nameLength && std::memcmp(rest, entity.mName, static_cast<size_t>(nameLength)) == 0) {
                    consumed = 1 + nameLength;
                    value = entity.mValue;
                    break;
                }
            }
            if (!consumed && restLength >= 1 && rest[0] == '#') {
                const void* semicolon = std::memchr(rest, ';', static_cast<size_t>(restLength));
                if (semicolon) {
                    // For "&#233;" the semicolon is 4 behind the "#", which leaves 3 digits. Six
                    // characters are consumed: the digits plus "&", "#" and ";".
                    const int digits = static_cast<int>(static_cast<const char*>(semicolon) - rest) - 1;
                    const std::string number(rest + 1, static_cast<size_t>(digits));
                    value = static_cast<char>(std::atol(number.c_str()) & 0xFF);
                    consumed = 1 + digits + 2;
                }
            }
            if (consumed) {
                // Nothing has been written yet, so the token begins with a decoded character.
                // TXmlToken::Is and ParseTag use this to avoid taking it for markup.
                if (out == 0)
                    startsWithEntity = true;
                text[out++] = value;
                in += consumed;
                continue;
            }
        }
        // Ordinary characters, and an "&" that begins no known entity, are copied as they stand.
        text[out++] = text[in++];
    }
    length = out;
}
