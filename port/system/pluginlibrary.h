#pragma once
// Optional plug-in libraries. They are only ever taken from the program's own
// folder, never from the library search path or a folder named by data, so
// nothing placed elsewhere can inject code. They speak a C interface only.
#include <memory>
#include <string>

class TPluginLibrary {
public:
    // Loads the named file from the program folder; null when it is missing
    // or not loadable, or when the name holds a folder part.
    static std::unique_ptr<TPluginLibrary> LoadFromProgramFolder(const std::string& fileName);

    // Loads from an explicit folder; the same name rules apply.
    static std::unique_ptr<TPluginLibrary> LoadFromFolder(const std::string& folder, const std::string& fileName);

    ~TPluginLibrary();
    TPluginLibrary(const TPluginLibrary&) = delete;
    TPluginLibrary& operator=(const TPluginLibrary&) = delete;

    // Address of an exported function, or null.
    void* FindSymbol(const char* name) const;

private:
    explicit TPluginLibrary(void* handle);
    void* mHandle;
};
