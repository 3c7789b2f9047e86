#pragma once
// The framework's text string: a copy-on-write handle to a shared record.
// Lengths and indices count bytes. A null handle is the empty string.
#include <cstdarg>
#include <cstdint>

struct TStringRep {
    char* mBuffer;      // NUL-terminated, owned, from the C heap
    int32_t mRefCount;  // handles sharing the record
    int32_t mCapacity;  // buffer size, terminator included
};

class TString {
public:
    // Flag bits of the search and replace operations.
    enum : unsigned {
        kIgnoreCase = 1,
        kReplaceAll = 2,
        kBackward = 4,
    };

    TString() = default;
    TString(const char* text);
    TString(const char* bytes, unsigned length);
    TString(const TString& other);
    TString(TString&& other) noexcept;
    TString& operator=(const TString& other);
    TString& operator=(TString&& other) noexcept;
    ~TString();

    void AssignText(const char* text);

    unsigned Length() const;
    const char* CStr() const;
    bool IsEmpty() const { return Length() == 0; }
    char CharAt(unsigned index) const;
    int ToInt() const;
    float ToFloat() const;

    // Negative, zero or positive; ordering follows CollateStrings.
    int Compare(const TString& other) const;
    bool operator==(const TString& other) const { return Compare(other) == 0; }
    bool operator<(const TString& other) const { return Compare(other) < 0; }
    bool operator>(const TString& other) const { return Compare(other) > 0; }

    int FindChar(char c, unsigned flags = 0, int start = 0) const;
    int Find(const TString& needle, unsigned flags = 0, int start = 0) const;

    TString Concat(const TString& other) const;
    TString ConcatChar(char c) const;
    TString Substring(unsigned pos, int count = -1) const;
    static TString Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static TString FormatV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
    static TString FromCodePoint(unsigned codePoint);

    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Append(const TString& other);
    void AppendBytes(const char* bytes, int count);
    void AppendChar(char c);
    int WriteBytes(int pos, const char* bytes, int count, bool terminate);
    TString& Replace(const TString& search, const TString& replacement, unsigned flags = 0, int start = 0);
    void Erase(unsigned start, int count = -1);
    void ToLower();
    void Reserve(unsigned capacity);

private:
    static TStringRep* NewRep(unsigned capacity);
    static void Release(TStringRep* rep);
    void Unshare();

    TStringRep* mRep = nullptr;
};

// Writes the UTF-8 form of a code point (1 to 4 bytes) and returns the
// byte count, or 0 when the code point is refused.
int EncodeUtf8(unsigned codePoint, char* out);

// The code point that starts at text, or 0 when the bytes there are not a
// well-formed sequence (or at the terminator).
int DecodeUtf8(const char* text);

// Negative, zero or positive as a sorts before, with or after b. Uses the
// collation plug-in when one is installed, else compares unsigned bytes.
int CollateStrings(const char* a, const char* b);
