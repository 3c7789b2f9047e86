// The persistent data of the game in "user:prefsdb.dat".
#include "core/platform/prefsdb.h"

#include "core/platform/filesystem.h"
#include "core/platform/log.h"
#include "core/platform/settings.h"

#include <algorithm>
#include <cstring>

// Enciphers preference values on their way into the SQLite-backed store and deciphers them on the
// way out. Text and binary setters end in WritePlain and their getters in ReadPlain, while
// integers travel through the string calls. Both directions share one encrypter, whose last length
// tells how many bytes a call produced, so it must be read before the next cipher call. TChange
// objects share a counter and an undone flag in the database, which hold back Commit until the
// outermost change ends.
TPrefsDB::TPrefsDB(bool commit) : mCommit(commit)
{
    const TString key = GetConfig("encryptionkey");
    mEncrypter.SetKey(key);
    if (key.IsEmpty())
        WriteLog("ERROR: No encryption key set before TPrefsDB construction!");
    // The key must be set by now: the store's constructor already enciphers the install key with
    // this encrypter and keeps a reference to it.
    mStore = std::make_unique<TPrefsStore>(ResolvePath("user:prefsdb.dat", false), commit, mEncrypter);
}

TPrefsDB::~TPrefsDB() = default;

bool TPrefsDB::ReadPlain(const TString& key, int scope, std::vector<uint8_t>& plain)
{
    std::vector<uint8_t> stored;
    if (!mStore->Read(scope, key, stored))
        return false;
    plain.assign(stored.size(), 0);
    mEncrypter.Decrypt(
        stored.data(), static_cast<int>(stored.size()), plain.data(), static_cast<int>(plain.size()), false);
    // Drops the cipher's padding, so a value comes back at the size it was written with. An empty
    // stored value skips the last length, which could belong to an earlier call.
    plain.resize(stored.empty() ? 0 : static_cast<size_t>(mEncrypter.GetLastLength()));
    return true;
}

void TPrefsDB::WritePlain(const TString& key, const void* data, int size, int scope, bool commitNow)
{
    // A negative size is stored as an empty value.
    const int plainSize = std::max(size, 0);
    // Padding adds at most one block, so this is an upper bound that is trimmed after enciphering.
    std::vector<uint8_t> sealed(static_cast<size_t>(plainSize) + TBlowfish::kBlockSize);
    if (mEncrypter.Encrypt(data, plainSize, sealed.data(), static_cast<int>(sealed.size()), false) != 0)
        return;
    sealed.resize(static_cast<size_t>(mEncrypter.GetLastLength()));
    mStore->Write(scope, key, sealed);
    if (commitNow)
        Commit();
}

TString TPrefsDB::GetString(const TString& key, const TString& defaultText, int scope)
{
    std::vector<uint8_t> plain;
    if (!ReadPlain(key, scope, plain))
        return defaultText;
    return TString(reinterpret_cast<const char*>(plain.data()), static_cast<unsigned>(plain.size()));
}

void TPrefsDB::SetString(const TString& key, const TString& text, int scope, bool commitNow)
{
    WritePlain(key, text.CStr(), static_cast<int>(text.Length()), scope, commitNow);
}

int TPrefsDB::GetInt(const TString& key, int defaultValue, int scope)
{
    return GetString(key, TString::Format("%d", defaultValue), scope).ToInt();
}

void TPrefsDB::SetInt(const TString& key, int value, int scope, bool commitNow)
{
    SetString(key, TString::Format("%d", value), scope, commitNow);
}

int TPrefsDB::GetBinary(const TString& key, void* buffer, int capacity, int scope)
{
    std::vector<uint8_t> plain;
    if (!ReadPlain(key, scope, plain))
        return -1;
    const int size = static_cast<int>(plain.size());
    // With a 20-byte value and a capacity of 16 this returns 20 and leaves the buffer untouched,
    // so a caller can ask for the size first.
    if (!buffer || capacity < size)
        return size;
    std::copy(plain.begin(), plain.end(), static_cast<uint8_t*>(buffer));
    return 0;
}

void TPrefsDB::SetBinary(const TString& key, const void* data, int size, int scope, bool commitNow)
{
    WritePlain(key, data, size, scope, commitNow);
}

int TPrefsDB::GetUserCount()
{
    return mStore->GetUserCount();
}

void TPrefsDB::DeleteUser(int n)
{
    mStore->DeleteUser(n);
    // Unlike the setters there is no commit-now choice; inside an open change this call writes
    // nothing yet.
    Commit();
}

bool TPrefsDB::Commit()
{
    // An open change writes its whole event at its own end.
    if (mOpenChanges > 0)
        return true;
    return !mCommit || mStore->Commit();
}

TPrefsDB::TChange::TChange(TPrefsDB* db) : mDb(db)
{
    if (!mDb)
        return;
    // Only the outermost change clears the flag and sets the store's mark; nested ones just raise
    // the count.
    if (mDb->mOpenChanges++ == 0) {
        mDb->mChangeUndone = false;
        mDb->mStore->BeginGroup();
    }
}

TPrefsDB::TChange::~TChange()
{
    End(false);
}

bool TPrefsDB::TChange::Commit()
{
    if (!mDb)
        return false;
    TPrefsDB* db = mDb;
    // Read before End, which lowers the count and clears mDb. That also makes a second Commit
    // return false and the destructor do nothing.
    const bool outermost = db->mOpenChanges == 1;
    End(true);
    // End has brought the count to 0 for the outermost change, so the database's Commit now really
    // goes to the store.
    return outermost ? !db->mChangeUndone && db->Commit() : !db->mChangeUndone;
}

void TPrefsDB::TChange::End(bool keep)
{
    if (!mDb)
        return;
    // Set but never cleared here: a later change that is kept cannot rescue the event.
    if (!keep)
        mDb->mChangeUndone = true;
    if (--mDb->mOpenChanges == 0)
        mDb->mStore->EndGroup(!mDb->mChangeUndone);
    mDb = nullptr;
}
