// The metrics handler of the preview-programme build ("foreglance").
#include "core/services/foreglancehandler.h"

#include <new>

TForeglanceHandler* TForeglanceHandler::Create()
{
    return new (std::nothrow) TForeglanceHandler;
}

TForeglanceHandler::~TForeglanceHandler()
{
    // Must happen in this destructor: once the base destructor runs, WriteBlock no longer reaches
    // this class and is pure there.
    FlushDueElapsedBlocks();
}

void TForeglanceHandler::WriteBlock(const TStatusBlock& block, TMetricsFile& file)
{
    if (file.GetMetricsPath().IsEmpty())
        return;
    std::vector<TString> values;
    // The values are gathered now, not when the block was described.
    block.CollectValues(file, values);
    file.WriteRow(block.mName, values);
}
