#pragma once
// One row of the metrics file as the game describes it: a name and the
// values to write, each evaluated only when the row is written.
#include "core/platform/string.h"

#include <memory>
#include <vector>

class TMetricsFile;

class TGameStateValue {
public:
    virtual ~TGameStateValue() = default;
    virtual TString GetValue(const TMetricsFile& file) const = 0;
};

// A fixed text.
class TConstValue : public TGameStateValue {
public:
    explicit TConstValue(const TString& text) : mText(text) { }
    TString GetValue(const TMetricsFile& file) const override;

private:
    TString mText;
};

// The state value of a key ("" when never set).
class TStatusValue : public TGameStateValue {
public:
    explicit TStatusValue(const TString& key) : mKey(key) { }
    TString GetValue(const TMetricsFile& file) const override;

private:
    TString mKey;
};

// A timer's whole elapsed seconds.
class TElapsedTimeValue : public TGameStateValue {
public:
    explicit TElapsedTimeValue(const TString& timer) : mTimer(timer) { }
    TString GetValue(const TMetricsFile& file) const override;

private:
    TString mTimer;
};

// Copies share their value objects.
class TStatusBlock {
public:
    virtual ~TStatusBlock() = default;

    void AddValue(std::shared_ptr<TGameStateValue> value);
    // Appends the text of every value, in the order they were added.
    void CollectValues(const TMetricsFile& file, std::vector<TString>& texts) const;

    TString mName;
    std::vector<std::shared_ptr<TGameStateValue>> mValues;
};
