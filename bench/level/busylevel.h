#pragma once
// A shipped level at work, headless, frame by frame as the program runs it:
// the program's objects on the assembled assets, a player profile, the level
// open on the level screen with each structure it offers placed and built,
// the last few still under way with their workers walking to them. The
// manual clock moves on to the display's next refresh each frame. The
// player data lives in a folder of its own, never beside the program.
#include <filesystem>
#include <string>

class TApplication;
class TWinPlatform;
class TWindowManager;
namespace engine {
class CLevelMapStructure;
class CStructure;
} // namespace engine

class TBusyLevel {
public:
    struct TOptions {
        int mLevel = 34;
        // Sites built at once: every one but the unfinished ones when
        // negative.
        int mBuilt = -1;
        // Sites left under way after them, their workers on the road; the
        // rest stay as placed.
        int mUnfinished = 3;
        // Rain, the skunk and the plague come at once and last.
        bool mHazards = true;
        // The player data folder ("user:"), kept afterwards, for the game
        // itself to read: written under the shipped settings' key. Empty
        // for a temporary one removed at the end.
        std::filesystem::path mPlayerData;
        // The program folder of the game that reads it: preferences are
        // kept per installation.
        std::string mInstallKey;
    };

    explicit TBusyLevel(const TOptions& options);
    ~TBusyLevel();
    TBusyLevel(const TBusyLevel&) = delete;
    TBusyLevel& operator=(const TBusyLevel&) = delete;

    bool IsReady() const;
    int GetBuilt() const { return mBuilt; }
    int GetSites() const { return mSites; }

    // As the program's idle pass: the windows closed since the last pass
    // deleted, then the window timers and the messages they post, the
    // engine's and the screens' update.
    void Update();
    // Draws the screen and presents it, as the frame step does.
    void Draw();
    void PresentAgain();
    // Frames drawn so far.
    int GetDrawnFrames() const;
    // Stores the level as the pause menu's Quit does, for the profile to
    // continue it, with the game full screen or in a window.
    bool StoreCheckpoint(bool fullScreen);

    // The display's refresh rate the clock follows.
    static constexpr int kRefreshRate = 60;

private:
    void Load();
    void Frames(int count);
    void MakeBusy();
    void ClickOn(const char* name);
    bool Place(engine::CLevelMapStructure* structure);
    void Build(engine::CStructure& structure);

    TOptions mOptions;
    std::filesystem::path mFolder;
    bool mOwnsFolder = false;
    TWinPlatform* mPlatform = nullptr;
    TApplication* mApplication = nullptr;
    TWindowManager* mWindows = nullptr;
    int mBuilt = 0;
    int mSites = 0;
};
