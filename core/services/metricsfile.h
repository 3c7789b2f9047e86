#pragma once
// The store and writer behind the metrics game-state handlers: the plain
// state values and named timers the game posts, the play time counted over
// all runs in a small timer file ("time.dat", 4 bytes, little-endian), and
// comma-separated rows appended to the metrics file ("metrics.txt" in the
// user folder). At its end it appends the system report rows. The exit
// statistics upload sends the file, so its row format binds both sides.
// Main thread only.
#include "core/platform/string.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class TXmlNode;

class TMetricsFile {
public:
    // Application time is taken as this run's start.
    TMetricsFile();
    // Appends the system report.
    ~TMetricsFile();
    TMetricsFile(const TMetricsFile&) = delete;
    TMetricsFile& operator=(const TMetricsFile&) = delete;

    // The folder the metrics and timer files live in, as given (no
    // separator added); starts the diagnostics capture unless
    // "user:dxdiag.xml" already exists.
    void SetDataFolder(const TString& folder);
    // The metrics file's name relative to the folder; "/" is put in front
    // when missing.
    void SetOutputFile(const TString& name);
    // Reads the play time of earlier runs; a missing or short timer file
    // leaves it as it was.
    void ReadTimeFile();
    // Saves the total play time for the next run.
    void WriteTimeFile();

    // Milliseconds of this run, and of all runs (wrapping after 2^32).
    uint32_t GetSessionTime() const;
    uint32_t GetTotalTime() const;
    uint32_t GetCarriedTime() const { return mCarriedTime; }

    void SetValue(const TString& key, const TString& value);
    // "" for a key never set.
    TString GetStateValue(const TString& key) const;

    // Drives the timer of the key's name by the value: "1" (or any other
    // text) runs it on, "0" stops it, "restart…" runs it from 0. A key
    // "elapsed-time <name>" sets the named timer to the value in
    // milliseconds, stopped.
    void UpdateTimer(const TString& key, const TString& value);
    // Elapsed milliseconds of a timer; 0 for one never set.
    int GetTimerMilliseconds(const TString& name) const;
    // For "elapsed-time <name>": the timer's milliseconds right-aligned in
    // twelve characters (the timer is made when new); other keys give the
    // fallback.
    TString GetTimerText(const TString& key, const TString& fallback);

    // "dd.mm.yyyy,hh:mm:ss,<total seconds>" in local time.
    TString FormatTimeStamp() const;
    // Appends one row: name, time stamp, the values as fields, CR LF. Rows
    // are dropped while no path is known or the file cannot be opened.
    void WriteRow(const TString& name, const std::vector<TString>& values);
    // The adapter's capabilities and the diagnostics capture's fields.
    void WriteSystemReport();

    const TString& GetMetricsPath() const { return mMetricsPath; }

private:
    struct TTimer {
        bool mRunning = false;
        // Running: the application time at which the timer stood at 0.
        // Stopped: the elapsed milliseconds.
        uint32_t mValue = 0;
    };
    TTimer& Timer(const TString& name);

    std::map<TString, TString> mValues;
    std::map<TString, TTimer> mTimers;
    uint32_t mStartTime;
    uint32_t mCarriedTime = 0;
    TString mDataFolder;
    TString mFileName;
    TString mMetricsPath;
    TString mTimerPath;
};

// The play time stored in a timer file's bytes; false when they are too
// few.
bool DecodeTimeFile(const uint8_t* bytes, size_t count, uint32_t& total);

// The fields of a diagnostics capture: the name of every element found and,
// for each of the fields read, its text or "none". A document without
// elements gives no names and no values.
void ReadCaptureFields(const TXmlNode& document, std::vector<TString>& names, std::vector<TString>& values);
