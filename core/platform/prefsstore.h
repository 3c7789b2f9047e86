#pragma once
// The storage under the preferences database: one SQLite file holding, per
// install key, the install-wide values and one row of values per profile
// slot. Values are stored as given; the caller enciphers them.
#include "core/platform/string.h"

#include <cstdint>
#include <vector>

class TEncrypter;
struct sqlite3;
struct sqlite3_stmt;

class TPrefsStore {
public:
    // Scope of the install-wide values; scopes 0 and up are profile slots.
    static constexpr int kInstallScope = -1;

    // Opens or creates the file and selects the install row of this
    // installation, adding it when new. A damaged file (its integrity check
    // fails) is never written: it is set aside under its name and the time,
    // logged, and a new file takes its place. A file that cannot be used
    // otherwise is logged and replaced by a store in memory, so nothing is
    // kept but the game runs on. The encrypter enciphers the install key.
    TPrefsStore(const TString& path, bool autoCommit, TEncrypter& encrypter);
    ~TPrefsStore();
    TPrefsStore(const TPrefsStore&) = delete;
    TPrefsStore& operator=(const TPrefsStore&) = delete;

    // False when the key is absent. Asking for a profile slot that does not
    // exist yet adds the slots up to it.
    bool Read(int scope, const TString& key, std::vector<uint8_t>& value);
    void Write(int scope, const TString& key, const std::vector<uint8_t>& value);

    // False when the store lives in memory and nothing reaches a file.
    bool IsKept() const { return mKept; }
    // Where a damaged file was set aside at opening; empty when none was.
    const TString& GetSetAsidePath() const { return mSetAside; }
    // True when the file holds installs and not one of their keys deciphers
    // under the encrypter's key: their values were written under another
    // one. The file is then left as it is and the store lives in memory.
    bool IsUnderAnotherKey() const { return mUnderAnotherKey; }
    // The folders (install keys) of the file's other installs when this
    // installation was new to a file holding several; a file holding one
    // lends it to a moved installation instead.
    const std::vector<TString>& GetOtherInstalls() const { return mOtherInstalls; }

    int GetUserCount();
    // Removes slot n; later slots move down by one. Out of range is ignored.
    void DeleteUser(int n);

    // Makes every change so far durable; true on success or with nothing to
    // commit. A commit that fails undoes every change since the last one,
    // so none of them reaches the file later with an unrelated commit.
    bool Commit();
    // Marks where the changes of one event begin; ending the group without
    // keeping it undoes every change since the mark.
    void BeginGroup();
    void EndGroup(bool keep);

private:
    class TStatement;

    // Empty when the file is ready for use, else why it cannot be used;
    // damaged tells whether the file's content is broken.
    TString Open(const TString& path, bool& damaged);
    // Moves the damaged file and its journal aside; the new name, or empty
    // when it could not be moved.
    TString SetAside(const TString& path);
    void Close();
    void OpenInMemory();
    bool Execute(const char* sql);
    TString ReadInstallKey();
    TString ReadLastKey();
    void SelectInstall(const TString& installKey);
    // The install key's text, or empty when it was not enciphered under
    // the encrypter's key.
    TString DecipherInstallKey(const TString& stored);
    // Opens the write transaction that the next commit ends.
    bool BeginChange();
    bool EnsureUserSlot(int slot);
    void ReportError(const char* what);

    sqlite3* mDb = nullptr;
    TEncrypter& mEncrypter;
    const bool mAutoCommit;
    bool mInTransaction = false;
    bool mGrouped = false;
    bool mKept = true;
    bool mUnderAnotherKey = false;
    TString mSetAside;
    std::vector<TString> mOtherInstalls;
    int64_t mInstallId = 0;
};
