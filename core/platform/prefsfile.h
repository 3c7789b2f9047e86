#pragma once
// A small key/value store kept in memory and written whole, enciphered, to
// "user:prefs.dat". Values are kept per product key; within a product, scope
// 0 holds the global values and scope n + 1 those of user n.
#include "core/platform/encrypter.h"
#include "core/platform/string.h"

#include <cstdint>
#include <map>
#include <vector>

class TPrefsFile {
public:
    // The identity text is written first in the file. Keyed from the
    // "encryptionkey" setting. Nothing is written while save is disabled.
    TPrefsFile(const TString& identity, bool saveEnabled);

    // Makes the product current, adding it when new.
    void SetProduct(const TString& productKey);

    // User -1 is the global scope. Without a current product, or for a scope
    // or key not stored, the default.
    TString GetString(int user, const TString& key, const TString& defaultText) const;
    int GetInt(int user, const TString& key, int defaultValue) const;
    // Adds the scopes up to the user's when needed and replaces any value
    // under the key.
    void SetString(int user, const TString& key, const TString& text, bool saveNow);
    void SetInt(int user, const TString& key, int value, bool saveNow);

    // Writes the whole store to "user:prefs.dat", replacing the file.
    void Save();

private:
    // Key to the text with its terminating zero.
    using TScope = std::map<TString, std::vector<uint8_t>>;

    void AppendChunk(
        std::vector<uint8_t>& file, const char* tag, const void* plain, size_t size, bool encipher);

    TEncrypter mEncrypter;
    std::map<TString, std::vector<TScope>> mProducts;
    std::vector<TScope>* mCurrent = nullptr;
    TString mIdentity;
    bool mSaveEnabled;
};
