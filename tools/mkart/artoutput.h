#pragma once
// The folder the art tool writes into. Names are relative, use "/" and may
// not climb out ("..") or name the folder itself, so nothing a recipe asks
// for lands outside. A file is rewritten only when its bytes change, so the
// build sees untouched files as up to date.
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace mkart {

class ArtOutput {
public:
    explicit ArtOutput(std::filesystem::path root);

    // Empty when the name is acceptable, otherwise why not.
    static std::string CheckName(const std::string& name);

    // Throws std::runtime_error for a refused name, a name written twice in
    // one run, or a file that cannot be written.
    void Write(const std::string& name, const std::vector<uint8_t>& bytes);

    // How many files got new bytes.
    int Changed() const { return mChanged; }

private:
    std::filesystem::path mRoot;
    std::set<std::string> mWritten;
    int mChanged = 0;
};

} // namespace mkart
