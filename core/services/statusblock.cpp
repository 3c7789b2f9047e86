// One row of the metrics file as the game describes it.
#include "core/services/statusblock.h"

#include "core/services/metricsfile.h"

// Turns a row's value objects into text by asking each in turn, with the metrics file supplying
// key states and timer readings at that moment.
TString TConstValue::GetValue(const TMetricsFile&) const
{
    return mText;
}

TString TStatusValue::GetValue(const TMetricsFile& file) const
{
    return file.GetStateValue(mKey);
}

TString TElapsedTimeValue::GetValue(const TMetricsFile& file) const
{
    // Integer division drops the fraction: 2999 milliseconds gives "2".
    return TString::Format("%d", file.GetTimerMilliseconds(mTimer) / 1000);
}

void TStatusBlock::AddValue(std::shared_ptr<TGameStateValue> value)
{
    mValues.push_back(std::move(value));
}

void TStatusBlock::CollectValues(const TMetricsFile& file, std::vector<TString>& texts) const
{
    for (const auto& value : mValues)
        texts.push_back(value->GetValue(file));
}
