// Number, money and time texts. The formats come from the string tables,
// which a player's own files under "user:" may replace, so a format is
// trusted with nothing but integer conversions of the values it is given.
#include "core/platform/application.h"
#include "core/platform/stringtable.h"
#include "game/engine/gameengine.h"

#include <cstdio>
#include <cstring>

namespace engine {

namespace {

// Widths and precisions beyond this print literally.
constexpr int kMaxFieldWidth = 64;

// Reads a run of digits as a number up to the limit; false when it passes it.
bool ReadField(const char*& at, int& value)
{
    value = 0;
    while (*at >= '0' && *at <= '9') {
        value = value * 10 + (*at++ - '0');
        if (value > kMaxFieldWidth)
            return false;
    }
    return true;
}

// Prints the values through the format's integer conversions ("%d", "%i",
// "%u", "%x", "%X", "%o" with flags, width and precision) and "%%"; any
// other directive, and a conversion beyond the last value, prints as it
// stands.
TString FormatIntegers(const char* format, const int32_t* values, int count)
{
    TString out;
    int used = 0;
    const char* at = format;
    while (*at) {
        if (*at != '%') {
            out.AppendChar(*at++);
            continue;
        }
        const char* start = at++;
        if (*at == '%') {
            out.AppendChar('%');
            ++at;
            continue;
        }
        at += std::strspn(at, "-+ #0");
        int width = 0;
        int precision = 0;
        bool valid = ReadField(at, width);
        if (valid && *at == '.') {
            ++at;
            valid = ReadField(at, precision);
        }
        const bool conversion = *at != '\0' && std::strchr("diuxXo", *at) != nullptr;
        if (!valid || !conversion || used >= count) {
            // The directive's own characters, up to where it went wrong.
            out.AppendBytes(start, static_cast<int>(at - start));
            continue;
        }
        ++at;
        const TString directive(start, static_cast<unsigned>(at - start));
        char text[2 * kMaxFieldWidth + 16];
        const int32_t value = values[used++];
        const char type = directive.CharAt(directive.Length() - 1);
        if (type == 'd' || type == 'i')
            std::snprintf(text, sizeof text, directive.CStr(), static_cast<int>(value));
        else
            std::snprintf(text, sizeof text, directive.CStr(), static_cast<unsigned>(value));
        out.Append(text);
    }
    return out;
}

TString FormatWithLabel(const char* label, const int32_t* values, int count)
{
    TString format;
    if (const TApplication* application = TApplication::Instance())
        application->GetStringTable()->Lookup(format, label);
    return FormatIntegers(format.CStr(), values, count);
}

TString FormatGrouped(int32_t value, const char* tens, const char* thousands, const char* millions)
{
    if (value < 1000) {
        const int32_t values[] = {value};
        return FormatWithLabel(tens, values, 1);
    }
    if (value < 1000000) {
        const int32_t values[] = {value / 1000, value % 1000};
        return FormatWithLabel(thousands, values, 2);
    }
    const int32_t values[] = {value / 1000000, value % 1000000 / 1000, value % 1000};
    return FormatWithLabel(millions, values, 3);
}

} // namespace

TString CGameEngine::FormatNumber(int32_t value)
{
    return FormatGrouped(value, "IDS_NUMBER_LOCALITATION_FORMAT_TENS", "IDS_NUMBER_LOCALITATION_FORMAT_THOUSANDS",
                         "IDS_NUMBER_LOCALITATION_FORMAT_MILLINOS");
}

TString CGameEngine::FormatMoney(int32_t value)
{
    return FormatGrouped(value, "IDS_MONEY_LOCALITATION_FORMAT_TENS", "IDS_MONEY_LOCALITATION_FORMAT_THOUSANDS",
                         "IDS_MONEY_LOCALITATION_FORMAT_MILLINOS");
}

TString CGameEngine::FormatTime(int32_t seconds)
{
    return TString::Format("%.2d:%.2d", seconds / 60, seconds % 60);
}

} // namespace engine
