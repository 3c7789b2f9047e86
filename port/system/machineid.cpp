// Facts that identify this machine, and fresh unique identifiers.
#include "port/system/machineid.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <random>
#include <string>
#include <sys/random.h>
#include <vector>

// Reads a machine's network address from sysfs and fills identifiers with random bytes; the two
// functions share no state. The address search lists the interfaces, sorts their names and parses
// each address text until one is usable. The caller's buffer is written only on success, so it
// keeps its contents when false comes back.
bool ReadHardwareAddress(uint8_t address[8])
{
    std::vector<std::string> names;
    if (DIR* dir = opendir("/sys/class/net")) {
        while (const dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.' && std::strcmp(entry->d_name, "lo") != 0)
                names.emplace_back(entry->d_name);
        }
        closedir(dir);
    }
    // readdir gives no fixed order; sorting makes the choice repeatable while the interfaces stay
    // the same.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::ifstream in("/sys/class/net/" + name + "/address");
        std::string text;
        if (!std::getline(in, text))
            continue;
        uint8_t bytes[8] = {};
        int count = 0;
        bool any = false;
        // Each step covers two hex digits and a separator: "00:1a:2b:3c:4d:5e" gives six bytes,
        // and the last two stay zero.
        for (size_t i = 0; i < text.size() && count < 8; i += 3) {
            const std::string pair = text.substr(i, 2);
            if (pair.size() != 2 || !std::isxdigit(static_cast<unsigned char>(pair[0])) ||
                !std::isxdigit(static_cast<unsigned char>(pair[1])))
                break;
            bytes[count] = static_cast<uint8_t>(std::stoul(pair, nullptr, 16));
            any = any || bytes[count] != 0;
            ++count;
        }
        if (count >= 6 && any) {
            std::memcpy(address, bytes, 8);
            return true;
        }
    }
    return false;
}

void NewGuidBytes(uint8_t guid[16])
{
    size_t filled = 0;
    while (filled < 16) {
        const ssize_t got = getrandom(guid + filled, 16 - filled, 0);
        if (got <= 0)
            break;
        filled += static_cast<size_t>(got);
    }
    // If getrandom stops early, only the bytes still missing come from random_device.
    if (filled < 16) {
        std::random_device device;
        for (; filled < 16; ++filled)
            guid[filled] = static_cast<uint8_t>(device());
    }
}
