// The exit-statistics upload at shutdown, against the local fixture server.
#include "core/platform/application.h"
#include "core/platform/filesystem.h"
#include "core/platform/log.h"
#include "core/platform/settings.h"
#include "core/platform/winplatform.h"
#include "tests/core/services/fixtureserver.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// Runs one upload against a live local server and checks both ends of it: the metrics file is gone
// from disk, and the server's log holds a single POST built from the settings and the file's text.
TEST(ExitStatistics, MetricsFileIsPostedThenDeleted)
{
    TFixtureServer server;
    ASSERT_NE(server.Port(), 0);
    TTempFolder folder;
    TCurrentFolder current(folder.Path());
    SetLogFolder(folder.Path().c_str());
    auto* platform = new TWinPlatform("--multiple", 1, true);
    auto* application = new TApplication(platform);
    SetDataFolders((folder / "user").c_str(), (folder / "common").c_str(), (folder / "desktop").c_str());
    folder.Write("user/metrics.txt", "row one\r\nrow two & more\r\n");
    SetConfig("site", ("127.0.0.1:" + std::to_string(server.Port())).c_str());
    SetConfig("mqgamehandle", "quorvane");
    SetConfig("computerid", "machine-1");

    application->UploadExitStatistics();
    EXPECT_FALSE(std::filesystem::exists(folder / "user/metrics.txt"));
    // The version is read back from the settings because the test doesn't set it. The ampersand
    // and both line breaks have to arrive unchanged, so game_data ends with the file's own \r\n
    // followed by the report's \n.
    EXPECT_EQ(server.Report("/_log"), "POST /servlet/exitStats\n"
                                      "  game=quorvane\n"
                                      "  game_version=" + std::string(GetConfig("version").CStr()) + "\n"
                                      "  game_variant=windows\n"
                                      "  guid=machine-1\n"
                                      "  game_data=row one\r\nrow two & more\r\n\n");
    delete application;
    // The temporary folder is removed when the test's scope ends, so logging is turned away from
    // it first.
    SetLogFolder(nullptr);
}
