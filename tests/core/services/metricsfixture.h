/*
 * Gives a metrics test known surroundings and turns the files it leaves behind into values to
 * compare. SetUp puts the clock, the data folders and the diagnostics double into global state,
 * and TearDown withdraws them again. A file is then read in one of two ways: Raw returns its
 * bytes, while ReadRows sends it through the script that Python() runs and splits the output into
 * fields, on which RowNames builds. The report is written when a metrics file ends its life, so
 * tests read only after that.
 */
#pragma once
// Metrics files in a fresh user folder under the manual clock and a fixed
// local time (9 January 2010, 08:05:03), with a diagnostics double; rows
// are read back with Python's csv module (fixtures/readrows.py).
#include "core/platform/filesystem.h"
#include "core/platform/settings.h"
#include "port/system/systemdiagnostics.h"
#include "port/system/systemtime.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

// Answers with the capabilities it is given and records capture starts.
class TDiagnosticsDouble : public TSystemDiagnostics {
public:
    TCapsQuery QueryAdapterCaps(TAdapterCaps& caps) override
    {
        // The capabilities are filled in whatever the answer is, so the report has to go by the
        // answer and not by the values.
        caps = mCaps;
        return mAnswer;
    }
    void StartCapture(const char* folder, const char* captureName) override
    {
        // Only the request is noted, as "folder|name"; no capture file appears.
        mCaptures.push_back(std::string(folder) + "|" + captureName);
    }

    TCapsQuery mAnswer = TCapsQuery::kNoLibrary;
    TAdapterCaps mCaps;
    std::vector<std::string> mCaptures;
};

class MetricsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starting at 1000 and not at 0 shows that stamps count from the file's creation: they
        // still read 0.
        SetManualTime(1000);
        TLocalTime local;
        local.mDay = 9;
        local.mMonth = 1;
        local.mYear = 2010;
        local.mHour = 8;
        local.mMinute = 5;
        local.mSecond = 3;
        SetManualLocalTime(local);
        std::filesystem::create_directories(mFolder / "user");
        ClearFileIndex();
        SetDataFolders(User().c_str(), (mFolder / "common").c_str(), (mFolder / "desktop").c_str());
        SetSystemDiagnostics(&mDiagnostics);
    }

    void TearDown() override
    {
        // The double is a member of the fixture and dies with it, so the global pointer must not
        // outlast the test.
        SetSystemDiagnostics(nullptr);
        ClearFileIndex();
        ClearSettings();
        UseRealTime();
    }

    std::string User() const { return mFolder / "user"; }
    std::string Raw(const std::string& name = "metrics.txt") const { return mFolder.Read("user/" + name); }

    static std::string Python(const std::string& arguments)
    {
        const std::string command = std::string(MQ_PYTHON) + " " + MQ_SERVICES_FIXTURES + "/readrows.py " + arguments;
        std::string output;
        FILE* reader = popen(command.c_str(), "r");
        // ADD_FAILURE marks the test as failed but lets it run on, so callers get empty text here.
        if (!reader) {
            ADD_FAILURE() << "cannot run " << command;
            return output;
        }
        char buffer[4096];
        size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof(buffer), reader)) > 0)
            output.append(buffer, read);
        // pclose waits for the script and returns its exit status, so a script that fails also
        // fails the test.
        EXPECT_EQ(pclose(reader), 0) << command;
        return output;
    }

    Rows ReadRows(const std::string& name = "metrics.txt") const
    {
        Rows rows;
        // The script ends a row with a newline and parts its fields with the byte 0x1f, so commas
        // and quotes inside a field need no care here.
        const std::string text = Python(mFolder / ("user/" + name));
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            Row row;
            const std::string line = text.substr(start, end - start);
            size_t field = 0;
            for (size_t next; (next = line.find('\x1f', field)) != std::string::npos; field = next + 1)
                row.push_back(line.substr(field, next - field));
            // The piece after the last separator is added even when empty, so each row has at
            // least one field and front() in RowNames is valid.
            row.push_back(line.substr(field));
            rows.push_back(row);
        }
        return rows;
    }

    // Row names in file order.
    std::vector<std::string> RowNames(const std::string& name = "metrics.txt") const
    {
        std::vector<std::string> names;
        for (const Row& row : ReadRows(name))
            names.push_back(row.front());
        return names;
    }

    unsigned TimeFile() const
    {
        // The slash binds tighter than the plus, so the path is built before "--time " is put in
        // front of it.
        return static_cast<unsigned>(std::stoul(Python("--time " + mFolder / "user/time.dat")));
    }

    TTempFolder mFolder;
    TDiagnosticsDouble mDiagnostics;
};
