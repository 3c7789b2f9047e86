#pragma once
// The metrics handler of the preview-programme build ("foreglance"): each
// block becomes one row of the metrics file.
#include "core/services/metricsgamestatehandler.h"

class TForeglanceHandler : public TMetricsGameStateHandler {
public:
    // A new handler for the game-state store, or null when none can be made.
    static TForeglanceHandler* Create();
    // Writes the elapsed blocks that fell due.
    ~TForeglanceHandler() override;

    // Nothing is evaluated or written while the metrics file has no path.
    void WriteBlock(const TStatusBlock& block, TMetricsFile& file) override;
};
