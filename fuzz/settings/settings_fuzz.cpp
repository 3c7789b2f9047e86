// Reads any bytes as each of the small files the program reads at start,
// from disk: the settings file ("assets/settings.xml"), the display
// settings ("display.xml" in the shared data folder), an excluded-name
// list and the install key ("install.txt", read as the preferences
// database opens). Each reader must take what it can and leave the rest.
#include "core/graphics/platform.h"
#include "core/platform/application.h"
#include "core/platform/filesystem.h"
#include "core/platform/prefsdb.h"
#include "core/platform/settings.h"
#include "fuzz/support/memorynativefile.h"
#include "fuzz/support/scratchfolder.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TMemoryNativeFile file;
    file.Write(data, size);

    ApplySettingsFile(file.Name());
    ClearSettings();

    UseScratchDataFolders();
    SetFileLocation("common:display.xml", file.Path());
    TPlatformData display;

    SetFileLocation("install.txt", file.Path());
    SetConfig("encryptionkey", "QuorvaneBldr");
    {
        TPrefsDB store(false);
        store.GetUserCount();
    }
    ClearSettings();

    // The list is read whole and taken up to its first zero byte.
    const std::string text(reinterpret_cast<const char*>(data), size);
    ParseExcludeList(text.c_str());
    IsNameAllowed("ui/mainmenu.xml");
    ClearFileIndex();
    return 0;
}
