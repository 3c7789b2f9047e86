#pragma once
// The XML reader and writer. A TXmlNode is both a document tree and the
// receiver of the parser's events. The dialect is small and forgiving:
// whitespace between tokens collapses to one space, closing tags are not
// matched by name, and the writer produces one fixed layout. Documents may
// be stored compressed in a "ZXML" container (magic, int32 compressed
// length, int32 plain length, zlib stream).
#include "core/platform/string.h"

#include <memory>
#include <vector>

class TFile;

// A byte source for the parser.
class TGetChar {
public:
    virtual ~TGetChar() = default;
    // Pushes the last byte back; -1 when nothing can be pushed back.
    virtual int Unget(int byte) = 0;
    // The next byte (0 to 255), or -1 at the end.
    virtual int GetChar() = 0;
    virtual void Rewind() = 0;

    // Reads one byte and the continuation bytes its value announces;
    // returns the first byte (or -1) and the number of bytes stored.
    int ReadUtf8Char(char* buffer, int& count);
    void UngetString(const char* buffer, int count);
};

// Reads a file opened by virtual name, up to kMaxLength bytes: a file
// without end (a device, a growing file) is cut off there with a log line.
class TGetCharFile : public TGetChar {
public:
    static constexpr unsigned kMaxLength = 4u * 1024u * 1024u;

    explicit TGetCharFile(const TString& name);
    ~TGetCharFile() override;
    int Unget(int byte) override;
    int GetChar() override;
    void Rewind() override;
    bool Reopen();
    TFile* GetFile() const { return mFile.get(); }

private:
    std::unique_ptr<TFile> mFile;
    TString mName;
    unsigned mRead = 0;
    bool mCutOff = false;
};

// Reads a byte array.
class TGetCharString : public TGetChar {
public:
    TGetCharString(const char* data, unsigned size);
    int Unget(int byte) override;
    int GetChar() override;
    void Rewind() override;

private:
    const unsigned char* mData;
    unsigned mPosition = 0;
    unsigned mSize;
};

struct TXmlAttribute {
    TString mName;
    TString mValue;
    bool mQuoted = false;
};

class TXmlNode {
public:
    // Documents nested deeper are cut off there, with a log line.
    static constexpr int kMaxDepth = 512;
    // The largest plain text a "ZXML" container may announce, absolutely and
    // per compressed byte (deflate cannot do better than about 1032:1).
    static constexpr unsigned kMaxPlainLength = 64u * 1024u * 1024u;
    static constexpr unsigned kMaxInflateRatio = 1032u;

    TXmlNode();
    explicit TXmlNode(const char* name);
    virtual ~TXmlNode();
    TXmlNode(const TXmlNode&) = delete;
    TXmlNode& operator=(const TXmlNode&) = delete;

    // Parser events.
    virtual TXmlNode* OnStartElement(const TString& name);
    virtual void OnEndElement(const TString& token);
    virtual void OnText(const char* text, int length);
    virtual void OnAttribute(const TString& name, const TString& value, bool quoted);

    // Parses a file (plain or "ZXML") into this node's children; a missing
    // file gives no children.
    void LoadFile(const TString& name);
    // Parses a NUL-terminated text, or the given number of bytes.
    void ParseText(const char* text);
    void ParseText(const char* data, unsigned size);
    // Parses content from a source into this node.
    void ParseContent(TGetChar& source);
    void Clear();

    TString GetName() const { return mName; }
    TString GetText() const { return mText; }
    bool HasChildren() const { return !mChildren.empty(); }
    // True when the node's content ended at a closing tag rather than at
    // the end of the input; a document cut short leaves its outer
    // elements unclosed.
    bool IsClosed() const { return mClosed; }
    // Exact, case-sensitive name match; the first such child or null.
    TXmlNode* FindChild(const char* name) const;
    TString GetChildText(const char* name) const;
    TString GetAttribute(const char* name, bool* quoted = nullptr) const;
    const std::vector<TXmlAttribute>& GetAttributes() const { return mAttributes; }
    void RewindChildren() { mChildCursor = 0; }
    bool NextChild(TString& name, TXmlNode*& node);

    TXmlNode* AddChild(const TString& name);
    // Appends a node made elsewhere, such as one of a reader's own kind
    // that hears the parser's events for its content.
    TXmlNode* AddChild(std::unique_ptr<TXmlNode> child);
    void SetAttribute(const TString& name, const TString& value);
    void SetText(const TString& text);
    TString ToText();

private:
    struct TParseState;
    void ParseContent(TGetChar& source, TParseState& state, int depth);
    TXmlNode* ParseTag(TGetChar& source, bool& closing);
    void ParseCompressed(const char* data, unsigned size);
    void WriteNode(TString& out, int& pos, int indent) const;

    TString mText;
    int mTextLength = 0;
    int mSizeHint = 4096;
    TString mName;
    std::vector<std::unique_ptr<TXmlNode>> mChildren;
    size_t mChildCursor = 0;
    std::vector<TXmlAttribute> mAttributes;
    bool mClosed = false;
};

// Unpacks a "ZXML" container (magic, int32 compressed length, int32 plain
// length, zlib stream). Both lengths are checked against the bytes given and
// the plain length against TXmlNode's limits; a damaged container is logged
// and gives false.
bool InflateZxml(const char* data, unsigned size, std::vector<char>& plain);

// The writer's escaping: the five markup characters become named entities,
// every byte outside 0x20..0x7F a decimal one ("&#195;").
TString EscapeXmlText(const TString& text);

// The reader's decoding, in place. startsWithEntity tells whether an
// entity was decoded at the first position.
void DecodeXmlEntities(char* text, int& length, bool& startsWithEntity);
