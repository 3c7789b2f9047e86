// Optional plug-in libraries.
#include "port/system/pluginlibrary.h"

#include "port/system/programpath.h"

#include <dlfcn.h>

// Opens a shared library by its full path and ties the handle to an object that closes it. The
// private constructor is reached only with a handle that dlopen returned, so FindSymbol and the
// destructor need no null check. Addresses from FindSymbol must not be used once the object is
// gone.
std::unique_ptr<TPluginLibrary> TPluginLibrary::LoadFromProgramFolder(const std::string& fileName)
{
    return LoadFromFolder(GetProgramFolder(), fileName);
}

std::unique_ptr<TPluginLibrary> TPluginLibrary::LoadFromFolder(const std::string& folder, const std::string& fileName)
{
    if (fileName.empty() || fileName == "." || fileName == ".." || fileName.find('/') != std::string::npos ||
        fileName.find('\\') != std::string::npos)
        return nullptr;
    std::string path = folder;
    if (path.empty())
        return nullptr;
    if (path.back() != '/')
        path += '/';
    path += fileName;
    // RTLD_NOW makes unresolved symbols fail here, not at a later call.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    return std::unique_ptr<TPluginLibrary>(new TPluginLibrary(handle));
}

TPluginLibrary::TPluginLibrary(void* handle) : mHandle(handle) {}

TPluginLibrary::~TPluginLibrary()
{
    dlclose(mHandle);
}

void* TPluginLibrary::FindSymbol(const char* name) const
{
    return dlsym(mHandle, name);
}
