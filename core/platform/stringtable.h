#pragma once
// The label-to-text tables, owned by the platform object.
#include "core/platform/string.h"

class TStringTable {
public:
    TStringTable();
    virtual ~TStringTable();
    TStringTable(const TStringTable&) = delete;
    TStringTable& operator=(const TStringTable&) = delete;

    // Replaces the tables with the file's; false when it does not load.
    bool Load(const TString& name);
    // Adds a further file's labels; false when it does not load.
    bool LoadFile(const TString& name);
};
