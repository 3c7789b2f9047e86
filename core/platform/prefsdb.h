#pragma once
// The persistent data of the game in "user:prefsdb.dat": install-wide values
// (scope -1) and the values of each profile slot (scope n), kept apart per
// installation and enciphered under the "encryptionkey" setting.
#include "core/platform/encrypter.h"
#include "core/platform/prefsstore.h"
#include "core/platform/string.h"

#include <memory>

class TPrefsDB {
public:
    // The changes of one event, stored whole or not at all. While one is
    // open the set operations, DeleteUser and Commit write nothing to the
    // file; the change's own Commit writes them in one transaction, and a
    // change left without it is undone. Changes may nest: the outermost
    // one decides, and an inner one left uncommitted undoes them all.
    class TChange {
    public:
        // A null database makes a change that does nothing.
        explicit TChange(TPrefsDB* db);
        ~TChange();
        TChange(const TChange&) = delete;
        TChange& operator=(const TChange&) = delete;
        // True when the changes reached the file (or, nested, when they
        // may still reach it with the outer change).
        bool Commit();

    private:
        void End(bool keep);

        TPrefsDB* mDb;
    };

    // With commit set, Commit, DeleteUser, the commit-now argument and
    // destruction write changes to the file; without it every change is
    // dropped when the database closes.
    explicit TPrefsDB(bool commit);
    ~TPrefsDB();
    TPrefsDB(const TPrefsDB&) = delete;
    TPrefsDB& operator=(const TPrefsDB&) = delete;

    TString GetString(const TString& key, const TString& defaultText, int scope);
    void SetString(const TString& key, const TString& text, int scope, bool commitNow);
    // Integers are stored as decimal text; a stored text that is not a
    // number reads as 0.
    int GetInt(const TString& key, int defaultValue, int scope);
    void SetInt(const TString& key, int value, int scope, bool commitNow);
    // -1 when the key is absent, 0 once the value is copied into buffer,
    // otherwise the value's size (no buffer, or capacity too small).
    int GetBinary(const TString& key, void* buffer, int capacity, int scope);
    void SetBinary(const TString& key, const void* data, int size, int scope, bool commitNow);

    // False when nothing reaches the file (it could not be used); the game
    // then runs on a store in memory.
    bool IsKept() const { return mStore->IsKept(); }
    // Where a damaged file was set aside at opening; empty when none was.
    const TString& GetSetAsidePath() const { return mStore->GetSetAsidePath(); }
    // The file's profiles were written under another key and are left as
    // they are (see TPrefsStore).
    bool IsUnderAnotherKey() const { return mStore->IsUnderAnotherKey(); }
    // The folders of the other installs beside a new one (see TPrefsStore).
    const std::vector<TString>& GetOtherInstalls() const { return mStore->GetOtherInstalls(); }

    int GetUserCount();
    void DeleteUser(int n);
    // True when the changes reached the file, or when there was nothing to
    // write or the commit flag is off.
    bool Commit();

private:
    bool ReadPlain(const TString& key, int scope, std::vector<uint8_t>& plain);
    void WritePlain(const TString& key, const void* data, int size, int scope, bool commitNow);

    TEncrypter mEncrypter;
    const bool mCommit;
    int mOpenChanges = 0;
    bool mChangeUndone = false;
    std::unique_ptr<TPrefsStore> mStore;
};
