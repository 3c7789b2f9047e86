/*
 * Checks that TFileFinder lists the entries of one folder without descending into sub-folders, and
 * that a missing folder or an unopened finder yields nothing.
 */
#include "core/platform/filefinder.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

std::set<std::string> List(const std::string& folder, bool withFolders)
{
    // A set, because the tests should not depend on the order of entries.
    std::set<std::string> names;
    TFileFinder finder(folder.c_str());
    TString name;
    bool isFolder = false;
    // Passing null for the flag also leaves folders out, so "sub/" vanishes from the list.
    while (finder.Next(name, withFolders ? &isFolder : nullptr))
        names.insert(std::string(name.CStr()) + (withFolders && isFolder ? "/" : ""));
    return names;
}

} // namespace

TEST(FileFinder, ListsEntriesOfOneFolder)
{
    TTempFolder root;
    root.Write("a.txt", "");
    root.Write("sub/b.txt", "");
    const std::string folder = root.Path().string();
    EXPECT_EQ(List(folder, true), (std::set<std::string>{"a.txt", "sub/"}));
    EXPECT_EQ(List(folder + "/", true), List(folder, true));
    EXPECT_EQ(List(folder, false), (std::set<std::string>{"a.txt"}));
    EXPECT_TRUE(List(folder + "/missing", true).empty());

    TFileFinder closed;
    TString name;
    EXPECT_FALSE(closed.Next(name));
}
