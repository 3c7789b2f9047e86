/*
 * Gives a test its own folder under the system's temporary directory, and can make a folder the
 * current one for a scope. The folder's name comes from the process ID and the running test, so
 * test processes running side by side do not collide. When both objects are used, declare the
 * folder first: the current folder is then restored before it is deleted.
 */
#pragma once
// A fresh folder for one test, removed again at the end of the test.
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

class TTempFolder {
public:
    TTempFolder()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "mqtest-" + std::to_string(::getpid());
        // No test is running during suite or global set-up; the name is then the process ID alone.
        if (info)
            name += std::string("-") + info->test_suite_name() + "-" + info->name();
        // Parameterized tests have slashes in their names, which would otherwise make nested
        // folders: "Sizes/Load" becomes "Sizes_Load".
        for (char& c : name) {
            if (c == '/')
                c = '_';
        }
        mPath = std::filesystem::temp_directory_path() / name;
        // An ended process may have left a folder of this name, as process IDs are reused.
        std::filesystem::remove_all(mPath);
        std::filesystem::create_directories(mPath);
    }
    ~TTempFolder()
    {
        std::error_code ignored;
        // A test may have taken the folder's write permission away, which would stop the removal.
        // The error codes keep this destructor from throwing.
        std::filesystem::permissions(mPath, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(mPath, ignored);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::filesystem::path& Path() const { return mPath; }
    std::string operator/(const std::string& relative) const { return (mPath / relative).string(); }

    // Writes a file below the folder, creating its folders.
    std::string Write(const std::string& relative, const std::string& bytes) const
    {
        const std::filesystem::path path = mPath / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    std::string Read(const std::string& relative) const
    {
        std::ifstream in(mPath / relative, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path mPath;
};

// Makes a folder the current folder for the life of the object.
class TCurrentFolder {
public:
    explicit TCurrentFolder(const std::filesystem::path& folder) : mPrevious(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~TCurrentFolder() { std::filesystem::current_path(mPrevious); }

private:
    std::filesystem::path mPrevious;
};
