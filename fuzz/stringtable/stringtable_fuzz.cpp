// Reads any bytes as a string-table file (plain or "ZXML") and looks up the
// labels the seeds use; then makes the bytes the text of a label and looks
// that up with arguments that name labels, so the substitution meets
// arbitrary references too.
#include "core/platform/stringtable.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TStringTable table;
    table.LoadText(reinterpret_cast<const char*>(data), static_cast<unsigned>(size));
    TString out;
    for (const char* label : {"IDS_A", "IDS_B", "IDS_C", "FLASH_A", "flash1_2"})
        table.Lookup(out, label, "one", "%IDS_A%", "%%", "%", "%IDS_B");
    std::vector<std::pair<TString, TString>> flash;
    table.CollectFlashStrings(flash);

    std::string text(reinterpret_cast<const char*>(data), size);
    for (char& c : text) {
        if (c == '<' || c == '\0')
            c = '%';
    }
    const std::string sheet = "<Row><Data>IDS_FUZZ</Data><Data>" + text + "</Data></Row>";
    table.LoadText(sheet.data(), static_cast<unsigned>(sheet.size()));
    table.Lookup(out, "IDS_FUZZ", "%IDS_A%", "%IDS_FUZZ%", "2", "%%", "%IDS_MISSING%");
    return 0;
}
