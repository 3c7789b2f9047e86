// The optional collation plug-in through which every ordered string comparison
// can follow a language's sort order.
#include "core/platform/dllcollatehandler.h"

#include "port/system/pluginlibrary.h"
#include "port/system/programpath.h"

std::unique_ptr<TDllCollateHandler> TDllCollateHandler::Create()
{
    return CreateFromFolder(GetProgramFolder().c_str());
}

std::unique_ptr<TDllCollateHandler> TDllCollateHandler::CreateFromFolder(const char* folder)
{
    std::unique_ptr<TPluginLibrary> module = TPluginLibrary::LoadFromFolder(folder, kPluginName);
    if (!module)
        return nullptr;
    // The symbol is cast unchecked, so the plug-in's export must have exactly the signature of
    // CompareFunction.
    auto compare = reinterpret_cast<CompareFunction>(module->FindSymbol(kExportName));
    if (!compare)
        return nullptr;
    // The handler takes the library along with the function, because the pointer leads into the
    // library's code and must not outlive it.
    return std::make_unique<TDllCollateHandler>(std::move(module), compare);
}

TDllCollateHandler::TDllCollateHandler(std::unique_ptr<TPluginLibrary> module, CompareFunction compare)
    : mModule(std::move(module)), mCompare(compare)
{
}

// These are defaulted here because destroying the unique_ptr needs the full TPluginLibrary type,
// which the header only declares.
TDllCollateHandler::~TDllCollateHandler() = default;
TDllCollateHandler::TDllCollateHandler(TDllCollateHandler&&) noexcept = default;
TDllCollateHandler& TDllCollateHandler::operator=(TDllCollateHandler&&) noexcept = default;
