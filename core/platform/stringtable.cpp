// The label-to-text tables every text the player reads comes from, filled from
// spreadsheet files saved as XML (plain or "ZXML"), owned by the platform
// object.
#include "core/platform/stringtable.h"

#include "core/platform/file.h"
#include "core/platform/log.h"
#include "core/platform/settings.h"
#include "core/platform/xmlnode.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Spreadsheet rows become table entries, the first cell being the label and the second its text.
// Loading passes the file's bytes to LoadText(), which inflates them if needed and scans for row
// and cell markers without building an XML tree. Lookup() has Substitute() expand the percent
// references in an entry, and shows a fixed marker when the label or something it refers to cannot
// be resolved. CollectFlashStrings() picks out entries by the form of their label.
constexpr char kMissingText[] = "#####";

// The text of the cell whose "<Data" is the first at or after from and
// before rowEnd: what lies between the next ">" and the next "<". from moves
// behind the cell's "<Data".
bool NextCell(std::string_view text, size_t& from, size_t rowEnd, TString& cell)
{
    const size_t data = text.find("<Data", from);
    if (data == std::string_view::npos || data >= rowEnd)
        return false;
    from = data + 5;
    const size_t open = text.find('>', from);
    if (open == std::string_view::npos)
        return false;
    size_t close = text.find('<', open + 1);
    if (close == std::string_view::npos)
        close = text.size();
    std::string decoded(text.substr(open + 1, close - open - 1));
    int length = static_cast<int>(decoded.size());
    bool startsWithEntity = false;
    DecodeXmlEntities(decoded.data(), length, startsWithEntity);
    cell = TString(decoded.data(), static_cast<unsigned>(length));
    return true;
}

} // namespace

TStringTable::TStringTable() = default;

TStringTable::~TStringTable() = default;

bool TStringTable::Load(const TString& name)
{
    // LoadFile() itself only adds or replaces entries, so the clearing happens here; if the file
    // then fails to open, the table stays empty.
    mStrings.clear();
    return LoadFile(name);
}

bool TStringTable::LoadFile(const TString& name)
{
    TFile file;
    if (!file.Open(name, kFileReadBinary))
        return false;
    const int length = file.Length();
    std::vector<char> bytes(static_cast<size_t>(length > 0 ? length : 0));
    const int read = length > 0 ? file.Read(bytes.data(), length) : 0;
    LoadText(bytes.data(), static_cast<unsigned>(read > 0 ? read : 0));
    // True means only that the file could be opened; an empty file or one that does not inflate
    // adds no entries.
    return true;
}

void TStringTable::LoadText(const char* data, unsigned size)
{
    // Declared outside the branch because data points into it until the scan ends.
    std::vector<char> plain;
    if (size >= 4 && std::memcmp(data, "ZXML", 4) == 0) {
        if (!InflateZxml(data, size, plain))
            return;
        data = plain.data();
        size = static_cast<unsigned>(plain.size());
    }
    // The text ends at its first zero byte, as a C string would.
    std::string_view text(data, size);
    text = text.substr(0, text.find('\0'));

    size_t row = text.find("<Row");
    while (row != std::string_view::npos) {
        // Starts behind the current marker, which would otherwise be found again without end.
        const size_t next = text.find("<Row", row + 4);
        const size_t rowEnd = next == std::string_view::npos ? text.size() : next;
        size_t from = row;
        TString label;
        if (NextCell(text, from, rowEnd, label)) {
            TString value;
            // The result is not needed: a row with a single cell stores its label with an empty
            // text.
            NextCell(text, from, rowEnd, value);
            // When a label occurs twice, the later row wins.
            mStrings[label] = value;
        }
        row = next;
    }
}

void TStringTable::Lookup(TString& out, const TString& label, const TString& argument1,
                          const TString& argument2, const TString& argument3, const TString& argument4,
                          const TString& argument5) const
{
    const TString arguments[5] = {argument1, argument2, argument3, argument4, argument5};
    // Also false when the label exists but one of its references cannot be resolved; the log then
    // names the outer label.
    if (!Substitute(out, label, arguments)) {
        WriteLog(" ##### : Missing string for label '%s'", label.CStr());
        out = kMissingText;
        return;
    }
    if (IsEnabled("stringtest")) {
        std::string masked(out.CStr(), out.Length());
        for (char& c : masked) {
            // Spaces stay so that word lengths remain visible: "Play now" becomes "xxxx xxx". A
            // multi-byte character gives one x per byte.
            if (c != ' ')
                c = 'x';
        }
        out = TString(masked.data(), static_cast<unsigned>(masked.size()));
    }
}

bool TStringTable::Substitute(TString& out, const TString& label, const TString* arguments) const
{
    const auto found = mStrings.find(label);
    if (found == mStrings.end())
        return false;
    const TString& text = found->second;
    const char* raw = text.CStr();
    const unsigned length = text.Length();
    TString result;
    unsigned at = 0;
    while (at < length) {
        if (raw[at] != '%') {
            result.AppendChar(raw[at++]);
            continue;
        }
        const int close = text.FindChar('%', 0, static_cast<int>(at) + 1);
        TString reference;
        unsigned resume = 0;
        if (close < 0) {
            WriteLog("Non-matched percent (%%) escape found in string %s, '%s'", label.CStr(), raw);
            reference = text.Substring(at + 1);
            // Resumes just behind the lone percent. In "100%" the reference is empty, so the sign
            // is kept as it is.
            resume = at + 1;
        } else {
            reference = text.Substring(at + 1, close - static_cast<int>(at) - 1);
            resume = static_cast<unsigned>(close) + 1;
        }
        at = resume;

        // Two percent signs in a row stand for one literal sign.
        if (reference.IsEmpty()) {
            result.AppendChar('%');
            continue;
        }
        const char* name = reference.CStr();
        if (std::strspn(name, "0123456789") == reference.Length()) {
            // Nine digits always fit an int; longer numbers become 0 and are refused with the
            // others outside 1 to 5.
            const int number = reference.Length() <= 9 ? reference.ToInt() : 0;
            if (number < 1 || number > 5)
                return false;
            const TString& argument = arguments[number - 1];
            const unsigned argumentLength = argument.Length();
            // An argument that begins with a percent sign is a reference itself: "%NAME%" inserts
            // the text stored under NAME, "%%" gives one sign, and other forms fail the lookup.
            if (argument.CharAt(0) != '%') {
                result.Append(argument);
            } else if (argument == TString("%%")) {
                result.AppendChar('%');
            } else if (argumentLength > 2 && argument.CharAt(argumentLength - 1) == '%') {
                const auto named = mStrings.find(argument.Substring(1, static_cast<int>(argumentLength) - 2));
                if (named == mStrings.end())
                    return false;
                result.Append(named->second);
            } else {
                return false;
            }
            continue;
        }
        const auto named = mStrings.find(reference);
        if (named == mStrings.end())
            return false;
        // The text goes in as stored, without expanding references inside it, so entries that name
        // each other cannot loop.
        result.Append(named->second);
    }
    // Written only on success; each failing return leaves out as it was.
    out = result;
    return true;
}

void TStringTable::CollectFlashStrings(std::vector<std::pair<TString, TString>>& out) const
{
    // out may already hold entries from the caller, so only growth shows that a "FLASH_" label was
    // found.
    const size_t before = out.size();
    for (const auto& [label, text] : mStrings) {
        if (std::strncmp(label.CStr(), "FLASH_", 6) == 0)
            out.emplace_back(label, text);
    }
    if (out.size() != before)
        return;
    for (const auto& [label, text] : mStrings) {
        int first = 0;
        int second = 0;
        // One number is enough: "flash12" and "flash12_03" both match, "flashy" does not.
        if (std::sscanf(label.CStr(), "flash%2d_%2d", &first, &second) >= 1)
            out.emplace_back(label, text);
    }
}
