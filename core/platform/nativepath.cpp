// Native paths, the data folders, the machine identifier and GUIDs.
#include "core/platform/nativepath.h"

#include "core/platform/settings.h"
#include "port/system/datafolders.h"
#include "port/system/machineid.h"

#include <cstring>
#include <filesystem>

TString Utf16ToUtf8(const char16_t* text)
{
    TString out;
    if (!text)
        return out;
    char bytes[4];
    for (const char16_t* p = text; *p; ++p) {
        unsigned codePoint = *p;
        // Looking at p[1] stays inside the text because *p is not the terminator; a terminator
        // there fails the range test. The pair D83D DE00 becomes 0x10000 + 0xF400 + 0x200 =
        // 0x1F600.
        if (codePoint >= 0xD800 && codePoint < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        }
        const int count = EncodeUtf8(codePoint, bytes);
        out.AppendBytes(bytes, count);
    }
    return out;
}

std::u16string Utf8ToUtf16(const TString& text)
{
    std::u16string out;
    const char* p = text.CStr();
    while (*p) {
        const unsigned char lead = static_cast<unsigned char>(*p);
        // The lead byte alone tells the sequence length, for example 3 for 0xE2; it is used only
        // once decoding has succeeded.
        const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        const int codePoint = DecodeUtf8(p);
        if (codePoint <= 0) {
            // A malformed sequence converts to nothing, as a failed
            // conversion does.
            return std::u16string();
        }
        if (codePoint >= 0x10000) {
            // The upper ten bits go into the first unit and the lower ten into the second: 0x1F600
            // leaves 0xF600, giving D83D and DE00.
            const unsigned value = static_cast<unsigned>(codePoint) - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(codePoint));
        }
        p += length;
    }
    return out;
}

TString GetFullPath(const TString& path)
{
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path.CStr(), error);
    // Normalizing works on the text alone: "/a/b/../c" becomes "/a/c" without the disk being
    // asked, so symbolic links are not followed.
    return error ? TString() : TString(full.lexically_normal().c_str());
}

TString GetPublisherDataFolder(bool common, const TString& gameName)
{
    const std::string base = GetDataHomeFolder();
    // Without this test the path built below would start at the root of the file system.
    if (base.empty())
        return TString();
    const TString publisher = GetConfig("publisher", "Moonquill");
    std::string folder = base + "/" + publisher.CStr() + "/" + (common ? "common" : gameName.CStr());
    if (!CreateFolderPath(folder))
        return TString();
    return TString(folder.c_str());
}

TString GetDesktopFolder()
{
    return TString(GetDesktopFolderPath().c_str());
}

TString ComputeComputerIdFrom(const uint8_t source[8])
{
    // Exactly 32 characters, so an index masked with 31 always fits; I, O, 0 and 1 are left out.
    static const char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    uint8_t bytes[8];
    std::memcpy(bytes, source, 8);
    // The last two bytes repeat earlier ones, so only the first six bytes of the source affect the
    // identifier.
    bytes[6] = bytes[3];
    bytes[7] = bytes[4];
    char id[17];
    for (int i = 0; i < 8; ++i) {
        // Each byte is mixed with its neighbour, the last with the first. A mixed value of 0xA7 at
        // i = 2 gives index 7, "H", from its low five bits, and 5 + 10 = 15, "R", from its high
        // three. The step of 5 per position varies the second characters, which have only eight
        // values otherwise.
        const unsigned mixed = bytes[i] ^ bytes[(i + 1) % 8];
        id[2 * i] = kAlphabet[mixed & 31];
        id[2 * i + 1] = kAlphabet[((mixed >> 5) + static_cast<unsigned>(i) * 5) & 31];
    }
    id[16] = '\0';
    return TString(id);
}

TString ComputeComputerId()
{
    uint8_t source[8] = {};
    // The random source is drawn anew in each call that finds no hardware address; nothing is kept
    // here between calls.
    if (!ReadHardwareAddress(source)) {
        uint8_t guid[16];
        NewGuid(guid);
        std::memcpy(source, guid, 8);
    }
    return ComputeComputerIdFrom(source);
}

void NewGuid(uint8_t guid[16])
{
    NewGuidBytes(guid);
}
