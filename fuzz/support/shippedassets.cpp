/*
 * Walks the asset folder recursively and enters each regular file under its path relative to the
 * root.
 */
#include "fuzz/support/shippedassets.h"

#include "core/platform/filesystem.h"

#include <filesystem>

void IndexShippedAssets()
{
    const std::filesystem::path root(MQ_ASSETS_DIR);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        // The generic form uses forward slashes: root/ui/a.xml becomes ui/a.xml.
        const std::string name = entry.path().lexically_relative(root).generic_string();
        SetFileLocation(TString(name.c_str()), TString(entry.path().c_str()));
    }
}
