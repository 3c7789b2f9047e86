#pragma once
// The application object: the one way every subsystem reaches the platform
// (timer, tasks, managers, game name and version), and the owner of start-up
// settings. Its destructor is the program's shutdown.
#include "core/platform/platformevent.h"
#include "core/platform/string.h"
#include "core/platform/tasklist.h"

#include <cstdint>
#include <functional>
#include <memory>

class TAssetManager;
class TSoundManager;
class TStringTable;
class TTexture;
class TTextureData;
class TWindowManager;
class TWinPlatform;

class TApplication {
public:
    // Builds the settings, the asset index and the string tables; becomes
    // the global instance.
    explicit TApplication(TWinPlatform* platform);
    // Tears everything down, the platform object included.
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // The global object; null before its constructor starts and once its
    // shutdown has begun to take the managers down.
    static TApplication* Instance();

    TWinPlatform* GetPlatform() const { return mPlatform; }
    unsigned GetTimer() const;
    void Sleep(unsigned milliseconds);

    // The event pump: the next engine event.
    void GetNextEvent(TPlatformEvent& event);
    // Posts the quit message with the exit code.
    void Quit(int exitCode);
    void SetWindowTitle(const TString& text);
    bool IsWindowForeground() const;
    bool SetFullScreen(bool fullScreen);
    bool IsFullScreen() const;
    void GetDisplayMode(int& width, int& height, bool& fullScreen) const;
    // Sets the display mode; the first call installs the screen window.
    void SetDisplay(int width, int height, bool fullScreen);
    // True when the display's last flip or blit has finished.
    bool IsFlipComplete() const;
    // Switches the display to its low-memory behaviour.
    void ReportOutOfVideoMemory();
    bool OpenUrl(const TString& address);
    bool StringToClipboard(const TString& text);
    TString GetClipboardString();
    void SetMousePosition(int x, int y);
    void SetMouseMode(int mode);
    int GetMouseMode() const;
    void ShowMouseCursor(bool shown);
    void SetMouseCursor(std::shared_ptr<TTexture> texture, int hotX, int hotY, bool secondary);

    void AddTask(TTask* task);
    bool RemoveTask(TTask* task);
    TTaskList* GetTaskList() const;
    void AddRestoreListener(TTask* task);
    bool RemoveRestoreListener(TTask* task);
    // Runs every restore listener once (after the display came back).
    void RunRestoreListeners();

    TStringTable* GetStringTable() const;
    TAssetManager* GetAssetManager() const;
    TWindowManager* GetWindowManager() const;
    TSoundManager* GetSoundManager() const;
    // Creates and starts the sound manager once.
    void InitSound();

    TString GetGameName() const;
    TString GetVersion() const;
    uint32_t Random();
    static void NewGuid(uint8_t guid[16]);

    // Adds the metrics handler that "foreglance" or "postmetrics" asks for,
    // once: construction asks after the settings file, start-up again after
    // the command line's "options=".
    void CreateMetricsHandler();

    // Sends "user:metrics.txt" to the statistics server and deletes it once
    // the server has it; gives up after kExitStatisticsLimit milliseconds.
    void UploadExitStatistics();

    static constexpr unsigned kExitStatisticsLimit = 10000;
    static constexpr unsigned kExitStatisticsPoll = 50;

private:
    TWinPlatform* mPlatform = nullptr;
    TTaskList mRestoreListeners;
    bool mMetricsHandlerCreated = false;
};

// True when the display has a working device and is not marked broken.
bool IsDisplayAvailable();

// A new texture-data object from the display layer.
std::unique_ptr<TTextureData> CreateTextureData();

// Serves the built-in cursor image as "__systemcursor__.png" unless the
// assets hold a file of that name.
void RegisterSystemCursorImage();

// Applies "<settings>" children of an XML settings file as settings, in
// document order. A file that is missing adds nothing; one that is damaged
// (no closed "settings" element) is logged and adds nothing.
void ApplySettingsFile(const TString& name);

// Polls a status until it is no longer 0, sleeping between polls, for at
// most limit milliseconds; returns the last status.
int WaitForStatus(const std::function<int()>& status, unsigned limit, unsigned poll);
