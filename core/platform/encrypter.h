#pragma once
// The encrypter of the preferences' values and of the cheat code, keyed
// from the "encryptionkey" setting.
#include "core/platform/blowfish.h"
#include "core/platform/string.h"

#include <memory>

// Blowfish with padding, optional Base64 armour and a two-call size
// protocol: call once without an output buffer to learn the size, then again
// with a buffer of that size.
class TEncrypter {
public:
    TEncrypter();
    ~TEncrypter();
    TEncrypter(const TEncrypter&) = delete;
    TEncrypter& operator=(const TEncrypter&) = delete;

    // The key text is cut or filled with "A" to 12 characters, its last three
    // replaced by the suffix setting "encryptionkeysuffix", and the result
    // Base64-decoded into the 9-byte cipher key. Key material is never logged.
    void SetKey(const TString& keyText);

    // Both return 0 after copying the result into out, or the size the
    // result needs when out is null or capacity is too small (nothing is
    // copied then). With armour, Encrypt produces Base64 text followed by a
    // zero byte and Decrypt reads Base64 text. Without a key set they copy
    // nothing and return -1.
    int Encrypt(const void* data, int n, void* out, int capacity, bool armour);
    int Decrypt(const void* data, int n, void* out, int capacity, bool armour);
    // Bytes of the last result copied out.
    int GetLastLength() const { return mLastLength; }

    // Base64 cipher text of the text and its terminating zero; empty on
    // failure.
    TString EncryptString(const TString& text);
    // The plain text up to its first zero byte; empty on failure.
    TString DecryptString(const TString& text);

private:
    std::vector<uint8_t> Enciphered(const void* data, int n, bool armour) const;
    std::vector<uint8_t> Deciphered(const void* data, int n, bool armour) const;
    int Deliver(const std::vector<uint8_t>& result, void* out, int capacity);

    std::unique_ptr<TBlowfish> mCipher;
    int mLastLength = 0;
};
