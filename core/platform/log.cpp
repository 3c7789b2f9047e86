// The program's one diagnostic channel.
#include "core/platform/log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

const char kLogWrapBanner[] = "\n\n\n\n ****************** LOG WRAP AROUND ******************\n\n\n\n";

namespace {

constexpr char kMemoryMaxPrefix[] = "__MEMORYMAX__";

// One lock from reading the path to closing the file, so lines from the main,
// sound and network threads never interleave.
std::mutex gLogLock;
TString gLogPath;
unsigned gWritePosition = 0;
bool gAppend = false;
bool gLogFailed = false;
int gMemoryCeiling = 0;

TFailure gDefaultFailure;

TString LocalTimeText()
{
    const time_t now = time(nullptr);
    char text[64] = "";
    ctime_r(&now, text);
    const size_t length = std::strlen(text);
    if (length && text[length - 1] == '\n')
        text[length - 1] = '\0';
    return TString(text);
}

} // namespace

TFailure* gFailureReporter = &gDefaultFailure;

void SetLogFolder(const char* folder, bool append)
{
    const size_t prefixLength = sizeof(kMemoryMaxPrefix) - 1;
    if (folder && std::strncmp(folder, kMemoryMaxPrefix, prefixLength) == 0) {
        // The number follows the separator behind the prefix.
        const std::lock_guard<std::mutex> lock(gLogLock);
        gMemoryCeiling = std::strlen(folder) > prefixLength ? std::atoi(folder + prefixLength + 1) : 0;
        return;
    }
    const std::lock_guard<std::mutex> lock(gLogLock);
    if (!folder) {
        gLogPath = TString();
        return;
    }
    // A folder that cannot be made loses the lines silently, as any log
    // that cannot be opened does.
    mkdir(folder, 0755);
    TString path(folder);
    if (path.Length() && path.CharAt(path.Length() - 1) != '/')
        path.AppendChar('/');
    path.Append("logfile.txt");
    if (!append)
        unlink(path.CStr());
    gLogPath = path;
    gWritePosition = 0;
    gAppend = append;
    gLogFailed = false;
}

namespace {

// A log that cannot be written (no folder, a full disk) loses no line: the
// first one says where the lines go instead. The caller holds gLogLock.
void WriteToStandardError(const TString& line)
{
    if (!gLogFailed)
        std::fprintf(stderr, "The log file %s cannot be written; its lines follow here.\n", gLogPath.CStr());
    gLogFailed = true;
    std::fputs(line.CStr(), stderr);
}

// The log may hold what a player typed and where the game keeps its files:
// like the store, it is made readable by its owner only. The caller holds
// gLogLock.
FILE* OpenLogFile()
{
    const int flags = gAppend ? O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC : O_RDWR | O_CREAT | O_CLOEXEC;
    const int descriptor = open(gLogPath.CStr(), flags, 0600);
    if (descriptor < 0)
        return nullptr;
    FILE* file = fdopen(descriptor, gAppend ? "ab" : "r+b");
    if (!file)
        close(descriptor);
    return file;
}

// Writes one line behind the time stamp; the caller holds gLogLock.
void WriteLine(const TString& message)
{
    FILE* file = OpenLogFile();

    TString line = LocalTimeText();
    line.Append(": ");
    line.Append(message);
    line.AppendChar('\n');

    if (!file) {
        WriteToStandardError(line);
        return;
    }
    if (gAppend) {
        std::fwrite(line.CStr(), 1, line.Length(), file);
        if (std::fclose(file) != 0)
            WriteToStandardError(line);
        return;
    }
    if (gWritePosition > kLogWrapLimit) {
        std::fseek(file, kLogWrapOffset, SEEK_SET);
        gWritePosition = kLogWrapOffset;
        std::fwrite(kLogWrapBanner, 1, sizeof(kLogWrapBanner) - 1, file);
    } else {
        std::fseek(file, static_cast<long>(gWritePosition), SEEK_SET);
    }
    std::fwrite(line.CStr(), 1, line.Length(), file);
    const long end = std::ftell(file);
    if (end >= 0)
        gWritePosition = static_cast<unsigned>(end);
    const bool written = std::fflush(file) == 0 && !std::ferror(file);
    if (std::fclose(file) != 0 || !written)
        WriteToStandardError(line);
}

} // namespace

void WriteLog(const char* format, ...)
{
    const std::lock_guard<std::mutex> lock(gLogLock);
    if (gLogPath.IsEmpty())
        return;

    va_list args;
    va_start(args, format);
    const TString message = TString::FormatV(format, args);
    va_end(args);
    WriteLine(message);
}

TString GetLogPath()
{
    const std::lock_guard<std::mutex> lock(gLogLock);
    // A fresh record: reference counts are not shared across threads.
    return TString(gLogPath.CStr());
}

bool HasLogFailed()
{
    const std::lock_guard<std::mutex> lock(gLogLock);
    return gLogFailed;
}

int GetMemoryInUse()
{
    return 0;
}

int GetMemoryPeak()
{
    return 0;
}

int GetMemoryCeiling()
{
    const std::lock_guard<std::mutex> lock(gLogLock);
    return gMemoryCeiling;
}

TFailure::~TFailure() = default;

void TFailure::ReportAt(const char* message, int line, const char* sourceFile)
{
    WriteLog("%s(%d): %s", sourceFile, line, message);
}

void TFailure::Report(const char* message)
{
    WriteLog("%s", message);
}
