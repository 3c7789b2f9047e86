#include "core/platform/stringtable.h"

TStringTable::TStringTable() = default;

TStringTable::~TStringTable() = default;

bool TStringTable::Load(const TString&)
{
    return false;
}

bool TStringTable::LoadFile(const TString&)
{
    return false;
}
