#pragma once
// The program's one diagnostic channel: "logfile.txt" in the user data
// folder, written a line at a time from any thread, wrapping inside the file
// so that it stays bounded. Messages carry their own prefixes.
#include "core/platform/string.h"

// Once the write position passes kLogWrapLimit, writing restarts at
// kLogWrapOffset behind a banner.
constexpr unsigned kLogWrapLimit = 102400;
constexpr unsigned kLogWrapOffset = 51200;
extern const char kLogWrapBanner[];

// Sets the folder of the log (created when missing), deletes the previous
// run's file and starts writing at its beginning. Null turns logging off.
// "__MEMORYMAX__=<n>" sets the memory ceiling instead. Appending keeps the
// file of a copy of the game that runs already: every line goes to its end,
// and the file is left to that copy to wrap.
void SetLogFolder(const char* folder, bool append = false);

// Appends the local time, ": " and the message as a line.
void WriteLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The log file's path; empty while logging is off.
TString GetLogPath();

// A line could not be written to the log file since the folder was set;
// such lines go to the standard error stream instead.
bool HasLogFailed();

int GetMemoryInUse();
int GetMemoryPeak();
int GetMemoryCeiling();

// Reports failures with a source position; replaceable through
// gFailureReporter.
class TFailure {
public:
    virtual ~TFailure();
    virtual void ReportAt(const char* message, int line, const char* sourceFile);
    virtual void Report(const char* message);
};

extern TFailure* gFailureReporter;
