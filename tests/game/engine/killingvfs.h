#pragma once
// A file layer under SQLite for tests that stop a process in the middle of
// a store operation: every file SQLite opens goes through it, and once armed
// it counts the writes and syncs that reach those files and kills its own
// process with SIGKILL just before the chosen one. Meant for a forked child;
// the parent then opens the same files as the next run of the program would.
#include <sqlite3.h>

#include <csignal>
#include <unistd.h>

class TKillingVfs {
public:
    // Makes the layer the default for databases opened from now on.
    static void Install()
    {
        if (sReal)
            return;
        sReal = sqlite3_vfs_find(nullptr);
        sVfs = *sReal;
        sVfs.zName = "killing";
        sVfs.szOsFile = static_cast<int>(sizeof(TFile)) + sReal->szOsFile;
        sVfs.xOpen = Open;
        sqlite3_vfs_register(&sVfs, 1);
    }
    // Starts counting from zero; the process dies before write or sync
    // number killAt (1-based), or never with 0.
    static void Arm(int killAt)
    {
        sSteps = 0;
        sKillAt = killAt;
        sCounting = true;
    }
    // Writes and syncs since Arm.
    static int Steps() { return sSteps; }

private:
    struct TFile {
        sqlite3_file mBase;
        sqlite3_file* mReal;
    };

    static sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<TFile*>(file)->mReal; }

    static void Step()
    {
        if (!sCounting)
            return;
        if (++sSteps == sKillAt)
            kill(getpid(), SIGKILL);
    }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
    {
        TFile* wrapper = reinterpret_cast<TFile*>(file);
        wrapper->mReal = reinterpret_cast<sqlite3_file*>(wrapper + 1);
        const int result = sReal->xOpen(sReal, name, wrapper->mReal, flags, outFlags);
        wrapper->mBase.pMethods = wrapper->mReal->pMethods ? &kMethods : nullptr;
        return result;
    }

    static int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
    static int Read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset)
    {
        return Real(f)->pMethods->xRead(Real(f), data, amount, offset);
    }
    static int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset)
    {
        Step();
        return Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
    static int Sync(sqlite3_file* f, int flags)
    {
        Step();
        return Real(f)->pMethods->xSync(Real(f), flags);
    }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
    static int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
    static int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
    static int CheckReservedLock(sqlite3_file* f, int* out)
    {
        return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
    }
    static int FileControl(sqlite3_file* f, int op, void* arg)
    {
        return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    }
    static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
    static int DeviceCharacteristics(sqlite3_file* f)
    {
        return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
    }
    static int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out)
    {
        return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
    }
    static int ShmLock(sqlite3_file* f, int offset, int count, int flags)
    {
        return Real(f)->pMethods->xShmLock(Real(f), offset, count, flags);
    }
    static void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
    static int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
    static int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
    {
        return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
    }
    static int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page)
    {
        return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
    }

    static constexpr sqlite3_io_methods kMethods = {3, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock,
        CheckReservedLock, FileControl, SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap,
        Fetch, Unfetch};

    static inline sqlite3_vfs* sReal = nullptr;
    static inline sqlite3_vfs sVfs{};
    static inline int sSteps = 0;
    static inline int sKillAt = 0;
    static inline bool sCounting = false;
};
