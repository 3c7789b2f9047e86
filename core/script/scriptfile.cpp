// How the interpreter reads the files scripts name (luaL_loadfile, and through
// it loadfile, dofile and require).
#include "core/script/scriptfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

namespace {

// Owns an open stream and closes it on destruction; a copy would close the same stream twice, so
// copying is deleted. The stream must not be null, which OpenNativeFile checks first.
class TNativeScriptFile final : public TScriptFile {
public:
    explicit TNativeScriptFile(std::FILE* file) : mFile(file) {}
    ~TNativeScriptFile() override { std::fclose(mFile); }
    TNativeScriptFile(const TNativeScriptFile&) = delete;
    TNativeScriptFile& operator=(const TNativeScriptFile&) = delete;

    size_t Read(char* buffer, size_t size) override { return std::fread(buffer, 1, size, mFile); }
    bool Failed() override { return std::ferror(mFile) != 0; }

private:
    std::FILE* mFile;
};

std::unique_ptr<TScriptFile> OpenNativeFile(const char* name)
{
    const std::string_view text(name);
    if (!text.starts_with("::")) {
        // No library call has failed here, so errno is set by hand; otherwise the caller would
        // read a stale value.
        errno = ENOENT;
        return nullptr;
    }
    // For example, "::data\a.lua" opens "data/a.lua".
    std::string path(text.substr(2));
    std::replace(path.begin(), path.end(), '\\', '/');
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return nullptr;
    return std::make_unique<TNativeScriptFile>(file);
}

// Never null, since SetScriptFileOpener swaps a null for the native opener, so OpenScriptFile
// calls it unchecked.
TScriptFileOpener gOpener = OpenNativeFile;

} // namespace

void SetScriptFileOpener(TScriptFileOpener opener)
{
    gOpener = opener ? opener : OpenNativeFile;
}

std::unique_ptr<TScriptFile> OpenScriptFile(const char* name)
{
    return gOpener(name);
}
