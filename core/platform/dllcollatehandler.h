#pragma once
// The optional collation plug-in through which every ordered string
// comparison can follow a language's sort order.
#include <memory>

class TPluginLibrary;

class TDllCollateHandler {
public:
    using CompareFunction = int (*)(const char* a, const char* b);

    // File name of the plug-in in the program folder.
    static constexpr const char* kPluginName = "mqlocale.so";
    // Its one export: a function of two 8-bit texts returning an int.
    static constexpr const char* kExportName = "mqCollate";

    // A handler when the plug-in loads and exports its function, else null.
    static std::unique_ptr<TDllCollateHandler> Create();
    // The same from an explicit folder (the program folder in the program).
    static std::unique_ptr<TDllCollateHandler> CreateFromFolder(const char* folder);

    TDllCollateHandler(std::unique_ptr<TPluginLibrary> module, CompareFunction compare);
    virtual ~TDllCollateHandler();
    TDllCollateHandler(TDllCollateHandler&&) noexcept;
    TDllCollateHandler& operator=(TDllCollateHandler&&) noexcept;

    int Compare(const char* a, const char* b) const { return mCompare(a, b); }

private:
    std::unique_ptr<TPluginLibrary> mModule;
    CompareFunction mCompare;
};
