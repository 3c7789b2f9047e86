#pragma once
// The label-to-text tables every text the player reads comes from, filled
// from spreadsheet files saved as XML (plain or "ZXML"), owned by the
// platform object. The first two cells of a row are label and text. Texts
// are stored raw: "%n%" (n from 1 to 5) takes an argument and "%LABEL%"
// another label's text at lookup time; "%%" is a percent sign.
#include "core/platform/string.h"

#include <map>
#include <utility>
#include <vector>

class TStringTable {
public:
    TStringTable();
    virtual ~TStringTable();
    TStringTable(const TStringTable&) = delete;
    TStringTable& operator=(const TStringTable&) = delete;

    // Empties the table, then loads the file; false when it cannot be opened.
    bool Load(const TString& name);
    // Adds the rows of a further file, replacing the texts of labels it
    // repeats; false only when the file cannot be opened.
    bool LoadFile(const TString& name);
    // Adds the rows of a file's bytes (plain or "ZXML").
    void LoadText(const char* data, unsigned size);

    // The finished text of a label, or "#####" (with a log line) when the
    // label, an argument or a referenced label is missing. With the
    // "stringtest" setting on, every character but spaces reads "x".
    void Lookup(TString& out, const TString& label, const TString& argument1 = TString(),
                const TString& argument2 = TString(), const TString& argument3 = TString(),
                const TString& argument4 = TString(), const TString& argument5 = TString()) const;

    // The entries meant for the movie host: those labelled "FLASH_...", or,
    // when there is none, those labelled "flash<n>_<m>".
    void CollectFlashStrings(std::vector<std::pair<TString, TString>>& out) const;

private:
    bool Substitute(TString& out, const TString& label, const TString* arguments) const;

    std::map<TString, TString> mStrings;
};
