// The storage under the preferences database.
#include "core/platform/prefsstore.h"

#include "core/platform/encrypter.h"
#include "core/platform/file.h"
#include "core/platform/log.h"
#include "core/platform/privatefile.h"
#include "core/platform/settings.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// Long enough to ride out another instance's commit ("--multiple"), short
// enough not to freeze the game when that instance holds a change open.
constexpr int kBusyTimeoutMs = 3000;

constexpr char kLastKey[] = "lastkey";

constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS metaglobals(key TEXT PRIMARY KEY, value BLOB)",
    "CREATE TABLE IF NOT EXISTS install(id INTEGER PRIMARY KEY, key TEXT UNIQUE NOT NULL)",
    "CREATE TABLE IF NOT EXISTS install_global(install_id INTEGER NOT NULL, key TEXT NOT NULL, value BLOB,"
    " PRIMARY KEY(install_id, key))",
    "CREATE TABLE IF NOT EXISTS install_user(install_id INTEGER NOT NULL, slot INTEGER NOT NULL,"
    " PRIMARY KEY(install_id, slot))",
    "CREATE TABLE IF NOT EXISTS user_value(install_id INTEGER NOT NULL, slot INTEGER NOT NULL,"
    " key TEXT NOT NULL, value BLOB, PRIMARY KEY(install_id, slot, key))",
};

} // namespace

// One prepared statement; every value reaches SQLite as a bound parameter.
class TPrefsStore::TStatement {
public:
    TStatement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &mStatement, nullptr) != SQLITE_OK)
            mStatement = nullptr;
    }
    ~TStatement() { sqlite3_finalize(mStatement); }
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;

    TStatement& Bind(int index, int64_t value)
    {
        if (mStatement)
            sqlite3_bind_int64(mStatement, index, value);
        return *this;
    }
    TStatement& Bind(int index, const TString& text)
    {
        if (mStatement)
            sqlite3_bind_text(
                mStatement, index, text.CStr(), static_cast<int>(text.Length()), SQLITE_TRANSIENT);
        return *this;
    }
    TStatement& Bind(int index, const std::vector<uint8_t>& bytes)
    {
        // An empty value is stored as an empty blob, not as null.
        if (mStatement)
            sqlite3_bind_blob(mStatement, index, bytes.empty() ? "" : static_cast<const void*>(bytes.data()),
                static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }

    // True while a row is available.
    bool StepRow() { return mStatement && sqlite3_step(mStatement) == SQLITE_ROW; }
    // Runs a statement that returns no rows.
    bool Run()
    {
        if (!mStatement)
            return false;
        const int result = sqlite3_step(mStatement);
        return result == SQLITE_DONE || result == SQLITE_ROW;
    }

    int ParameterCount() { return sqlite3_bind_parameter_count(mStatement); }
    int64_t Int(int column) { return sqlite3_column_int64(mStatement, column); }
    const char* Text(int column)
    {
        const unsigned char* text = sqlite3_column_text(mStatement, column);
        return text ? reinterpret_cast<const char*>(text) : "";
    }
    std::vector<uint8_t> Blob(int column)
    {
        const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(mStatement, column));
        const int size = sqlite3_column_bytes(mStatement, column);
        return data ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
    }

private:
    sqlite3_stmt* mStatement = nullptr;
};

TPrefsStore::TPrefsStore(const TString& path, bool autoCommit, TEncrypter& encrypter)
    : mEncrypter(encrypter), mAutoCommit(autoCommit)
{
    bool damaged = false;
    TString failure = Open(path, damaged);
    if (!failure.IsEmpty() && damaged) {
        Close();
        mSetAside = SetAside(path);
        if (!mSetAside.IsEmpty()) {
            WriteLog("ERROR: Preferences database \"%s\" is damaged (%s); it was set aside as \"%s\" and a new"
                     " one is started",
                path.CStr(), failure.CStr(), mSetAside.CStr());
            failure = Open(path, damaged);
        }
    }
    if (!failure.IsEmpty()) {
        WriteLog("ERROR: Preferences database \"%s\" cannot be used (%s); preferences will not be kept",
            path.CStr(), failure.CStr());
        OpenInMemory();
    }

    const TString installKey = ReadInstallKey();
    // Selected first: a file written under another key goes untouched.
    SelectInstall(installKey);
    if (BeginChange()) {
        std::vector<uint8_t> stored(installKey.CStr(), installKey.CStr() + installKey.Length() + 1);
        TStatement(mDb, "INSERT OR REPLACE INTO metaglobals(key, value) VALUES(?1, ?2)")
            .Bind(1, TString(kLastKey))
            .Bind(2, stored)
            .Run();
    }
    if (mAutoCommit)
        Commit();
}

TPrefsStore::~TPrefsStore()
{
    if (mAutoCommit)
        Commit();
    // Uncommitted changes are dropped, as the store has always done.
    if (mInTransaction)
        Execute("ROLLBACK");
    Close();
}

void TPrefsStore::Close()
{
    sqlite3_close_v2(mDb);
    mDb = nullptr;
}

TString TPrefsStore::Open(const TString& path, bool& damaged)
{
    damaged = false;
    if (!CreatePrivateFile(path))
        return std::strerror(errno);
    if (sqlite3_open_v2(path.CStr(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return mDb ? sqlite3_errmsg(mDb) : std::strerror(errno);
    sqlite3_busy_timeout(mDb, kBusyTimeoutMs);

    // Before anything is written: the full check, as the quick one misses a
    // changed byte inside a row, which reads back as a garbled key or value.
    {
        TStatement check(mDb, "PRAGMA integrity_check(1)");
        if (!check.StepRow()) {
            const int code = sqlite3_errcode(mDb) & 0xFF;
            damaged = code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
            return sqlite3_errmsg(mDb);
        }
        if (std::strcmp(check.Text(0), "ok") != 0) {
            damaged = true;
            return check.Text(0);
        }
    }

    // The store makes only tables and their indexes. A view or a trigger
    // in the file would run its own SQL inside every read and write of
    // the game: a view in place of a table can loop forever, a trigger can
    // rewrite or drop what the game stores.
    // The query ends before the journal mode changes, which an open read
    // would block.
    {
        TStatement foreign(mDb, "SELECT COUNT(*) FROM sqlite_master WHERE type NOT IN ('table', 'index')");
        if (!foreign.StepRow())
            return sqlite3_errmsg(mDb);
        if (foreign.Int(0) != 0)
            return "it holds views or triggers";
    }

    // Write-ahead logging with a full sync at each commit: a crash, of the
    // program or of the machine, never loses a committed value.
    TStatement journal(mDb, "PRAGMA journal_mode=WAL");
    if (!journal.StepRow() || sqlite3_stricmp(journal.Text(0), "wal") != 0)
        return sqlite3_errmsg(mDb);
    if (!Execute("PRAGMA synchronous=FULL"))
        return sqlite3_errmsg(mDb);
    for (const char* sql : kSchema) {
        if (!Execute(sql))
            return sqlite3_errmsg(mDb);
    }
    return nullptr;
}

TString TPrefsStore::SetAside(const TString& path)
{
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    char stamp[32] = "";
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
    TString aside = TString::Format("%s.damaged-%s", path.CStr(), stamp);
    // Two damaged files within a second keep apart.
    for (int n = 2; access(aside.CStr(), F_OK) == 0; ++n)
        aside = TString::Format("%s.damaged-%s-%d", path.CStr(), stamp, n);
    if (std::rename(path.CStr(), aside.CStr()) != 0)
        return TString();
    // The journal holds the file's last commits: it goes along. The shared
    // memory index is rebuilt from it, so it is dropped.
    std::rename(path.Concat("-wal").CStr(), aside.Concat("-wal").CStr());
    std::remove(path.Concat("-shm").CStr());
    return aside;
}

void TPrefsStore::OpenInMemory()
{
    Close();
    mKept = false;
    mInTransaction = false;
    sqlite3_open(":memory:", &mDb);
    for (const char* sql : kSchema)
        Execute(sql);
}

bool TPrefsStore::Execute(const char* sql)
{
    return TStatement(mDb, sql).Run();
}

void TPrefsStore::ReportError(const char* what)
{
    WriteLog("ERROR: Preferences database: %s failed (%s)", what, sqlite3_errmsg(mDb));
}

TString TPrefsStore::ReadInstallKey()
{
    TFile file;
    if (file.Open("install.txt", kFileReadBinary)) {
        const int length = file.Length();
        if (length <= 0) {
            const TString last = ReadLastKey();
            return last.IsEmpty() ? TString("unknown") : last;
        }
        std::vector<char> text(static_cast<size_t>(length));
        const int read = file.Read(text.data(), length);
        TString key(text.data(), static_cast<unsigned>(read > 0 ? read : 0));
        key.ToLower();
        return mEncrypter.EncryptString(key);
    }
    TString key = GetConfig("installkey");
    key.ToLower();
    return mEncrypter.EncryptString(key.IsEmpty() ? TString("unknown") : key);
}

TString TPrefsStore::ReadLastKey()
{
    TStatement query(mDb, "SELECT value FROM metaglobals WHERE key = ?1");
    query.Bind(1, TString(kLastKey));
    if (!query.StepRow())
        return TString();
    const std::vector<uint8_t> value = query.Blob(0);
    size_t length = 0;
    while (length < value.size() && value[length] != 0)
        ++length;
    return TString(reinterpret_cast<const char*>(value.data()), static_cast<unsigned>(length));
}

TString TPrefsStore::DecipherInstallKey(const TString& stored)
{
    const TString text = mEncrypter.DecryptString(stored);
    // Enciphered, the key's text held its one zero byte at its end; under
    // another key the bytes come out as noise.
    if (text.IsEmpty() || mEncrypter.GetLastLength() != static_cast<int>(text.Length()) + 1)
        return TString();
    for (unsigned i = 0; i < text.Length(); ++i) {
        if (static_cast<unsigned char>(text.CharAt(i)) < 32)
            return TString();
    }
    return text;
}

void TPrefsStore::SelectInstall(const TString& installKey)
{
    {
        TStatement query(mDb, "SELECT id FROM install WHERE key = ?1");
        query.Bind(1, installKey);
        if (query.StepRow()) {
            mInstallId = query.Int(0);
            return;
        }
    }
    std::vector<int64_t> ids;
    std::vector<TString> folders;
    int installs = 0;
    {
        TStatement others(mDb, "SELECT id, key FROM install ORDER BY id");
        while (others.StepRow()) {
            ++installs;
            const TString folder = DecipherInstallKey(others.Text(1));
            if (!folder.IsEmpty()) {
                ids.push_back(others.Int(0));
                folders.push_back(folder);
            }
        }
    }
    if (installs > 0 && folders.empty()) {
        // A new install here would hide every profile behind an empty one,
        // and be written under the wrong key too.
        WriteLog(
            "ERROR: Preferences database: none of its %d installs reads under the encryption key "
            "in use;"
            " the file is left as it is and preferences will not be kept",
            installs);
        mUnderAnotherKey = true;
        OpenInMemory();
    } else if (folders.size() == 1) {
        // The game's folder moved, or another build of it runs: the
        // profiles stay with their player.
        WriteLog("Preferences database: the install of \"%s\" is used for this folder",
                 folders[0].CStr());
        mInstallId = ids[0];
        return;
    } else if (!folders.empty()) {
        WriteLog("Preferences database: a new install is added beside those of %d other folders",
                 static_cast<int>(folders.size()));
        mOtherInstalls = folders;
    }
    if (BeginChange() && TStatement(mDb, "INSERT INTO install(key) VALUES(?1)").Bind(1, installKey).Run())
        mInstallId = sqlite3_last_insert_rowid(mDb);
    else
        ReportError("adding the install row");
}

bool TPrefsStore::BeginChange()
{
    if (mInTransaction)
        return true;
    // Taking the write lock up front lets the busy timeout wait for another
    // instance instead of failing later on a stale snapshot.
    if (!Execute("BEGIN IMMEDIATE")) {
        ReportError("starting a change");
        return false;
    }
    mInTransaction = true;
    return true;
}

bool TPrefsStore::Commit()
{
    if (!mInTransaction)
        return true;
    const bool committed = Execute("COMMIT");
    if (!committed) {
        ReportError("commit");
        if (!sqlite3_get_autocommit(mDb))
            Execute("ROLLBACK");
    }
    mInTransaction = !sqlite3_get_autocommit(mDb);
    return committed;
}

void TPrefsStore::BeginGroup()
{
    mGrouped = BeginChange() && Execute("SAVEPOINT grouped");
}

void TPrefsStore::EndGroup(bool keep)
{
    if (!mGrouped)
        return;
    mGrouped = false;
    if (!keep)
        Execute("ROLLBACK TO grouped");
    Execute("RELEASE grouped");
}

int TPrefsStore::GetUserCount()
{
    TStatement query(mDb, "SELECT COUNT(*) FROM install_user WHERE install_id = ?1");
    query.Bind(1, mInstallId);
    return query.StepRow() ? static_cast<int>(query.Int(0)) : 0;
}

bool TPrefsStore::EnsureUserSlot(int slot)
{
    const int count = GetUserCount();
    if (slot < count)
        return true;
    if (!BeginChange())
        return false;
    for (int added = count; added <= slot; ++added) {
        if (!TStatement(mDb, "INSERT INTO install_user(install_id, slot) VALUES(?1, ?2)")
                 .Bind(1, mInstallId)
                 .Bind(2, added)
                 .Run()) {
            ReportError("adding a profile slot");
            return false;
        }
    }
    return true;
}

bool TPrefsStore::Read(int scope, const TString& key, std::vector<uint8_t>& value)
{
    if (scope < kInstallScope || (scope >= 0 && !EnsureUserSlot(scope)))
        return false;
    TStatement query(mDb,
        scope == kInstallScope
            ? "SELECT value FROM install_global WHERE install_id = ?1 AND key = ?2"
            : "SELECT value FROM user_value WHERE install_id = ?1 AND key = ?2 AND slot = ?3");
    query.Bind(1, mInstallId).Bind(2, key);
    if (scope != kInstallScope)
        query.Bind(3, scope);
    if (!query.StepRow())
        return false;
    value = query.Blob(0);
    return true;
}

void TPrefsStore::Write(int scope, const TString& key, const std::vector<uint8_t>& value)
{
    if (scope < kInstallScope || (scope >= 0 && !EnsureUserSlot(scope)) || !BeginChange())
        return;
    TStatement statement(mDb,
        scope == kInstallScope
            ? "INSERT OR REPLACE INTO install_global(install_id, key, value) VALUES(?1, ?2, ?3)"
            : "INSERT OR REPLACE INTO user_value(install_id, key, value, slot) VALUES(?1, ?2, ?3, ?4)");
    statement.Bind(1, mInstallId).Bind(2, key).Bind(3, value);
    if (scope != kInstallScope)
        statement.Bind(4, scope);
    if (!statement.Run())
        ReportError("storing a value");
}

void TPrefsStore::DeleteUser(int n)
{
    if (n < 0 || n >= GetUserCount() || !BeginChange())
        return;
    // Slots stay unique at every step: the later ones are first moved to
    // negative numbers, then down by one.
    constexpr const char* kSteps[] = {
        "DELETE FROM user_value WHERE install_id = ?1 AND slot = ?2",
        "DELETE FROM install_user WHERE install_id = ?1 AND slot = ?2",
        "UPDATE user_value SET slot = -slot - 1 WHERE install_id = ?1 AND slot > ?2",
        "UPDATE install_user SET slot = -slot - 1 WHERE install_id = ?1 AND slot > ?2",
        "UPDATE user_value SET slot = -slot - 2 WHERE install_id = ?1 AND slot < 0",
        "UPDATE install_user SET slot = -slot - 2 WHERE install_id = ?1 AND slot < 0",
    };
    // All steps or none, whatever else the open change holds.
    Execute("SAVEPOINT deleteuser");
    for (const char* sql : kSteps) {
        TStatement step(mDb, sql);
        step.Bind(1, mInstallId);
        if (step.ParameterCount() >= 2)
            step.Bind(2, n);
        if (!step.Run()) {
            ReportError("removing a profile slot");
            Execute("ROLLBACK TO deleteuser");
            break;
        }
    }
    Execute("RELEASE deleteuser");
}
