#include "fuzz/support/fuzzapplication.h"

#include "core/graphics/renderer.h"
#include "core/platform/application.h"
#include "core/platform/winplatform.h"
#include "fuzz/support/scratchfolder.h"
#include "fuzz/support/shippedassets.h"

#include <cstdlib>
#include <filesystem>

TApplication& FuzzApplication(const char* commandLine, void (*prepare)(TWinPlatform&))
{
    static TApplication* const application = [commandLine, prepare] {
        // A fuzzer never shows a window or plays a sound.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        const std::filesystem::path workingFolder = std::filesystem::current_path();
        // Without "--multiple" the platform takes no instance lock, which
        // would be a file outside the scratch folder.
        auto* platform = new TWinPlatform(commandLine, 1, true);
        if (prepare)
            prepare(*platform);
        auto* made = new TApplication(platform);
        if (!platform->CreateMainWindow())
            std::abort();
        made->InitSound();
        TRenderer::Instance();
        std::filesystem::current_path(workingFolder);
        UseScratchDataFolders();
        IndexShippedAssets();
        // The settings file the application looks for in the program's
        // folder is the shipped one.
        ApplySettingsFile("settings.xml");
        return made;
    }();
    return *application;
}
