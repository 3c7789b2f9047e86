#pragma once
// The whole game in-process, started through its entry routine on the
// shipped assets: the test scripts the steps the game's event pump takes,
// one step each time the pump collects input, on the manual time source.
// When the steps run out the game is asked to quit.
#include "core/platform/application.h"
#include "core/platform/enginemain.h"
#include "core/platform/log.h"
#include "core/platform/settings.h"
#include "core/platform/stringtable.h"
#include "core/platform/winplatform.h"
#include "core/script/lua.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowscript.h"
#include "game/engine/gameengine.h"
#include "game/ui/shell/gamemain.h"
#include "game/ui/shell/mainwindow.h"
#include "game/ui/shell/windowmanager.h"
#include "port/system/systemtime.h"
#include "port/window/nativewindow.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A global of the script state as text ("" for nil).
inline std::string GlobalText(lua_State* state, const char* name)
{
    lua_getglobal(state, name);
    const char* text = lua_tostring(state, -1);
    std::string result = text ? text : "";
    lua_pop(state, 1);
    return result;
}

class TGameDriver : public TEventSource {
public:
    using TStep = std::function<void(TNativeWindow&)>;

    void Collect(TNativeWindow& window) override
    {
        // The steps begin once the main screen script has built the main
        // window.
        if (mWaitForMainWindow && !ui::IsMainWindowCreated())
            return;
        // The game takes what the last step gave before the next one runs.
        if (window.HasPostedMessages())
            return;
        if (mSteps.empty()) {
            // A game that does not leave on quit stops the test instead of hanging it.
            if (++mIdle > 100000)
                std::abort();
            if (!mQuitPosted)
                window.PostQuit(0);
            mQuitPosted = true;
            return;
        }
        TStep step = std::move(mSteps.front());
        mSteps.pop_front();
        step(window);
    }
    void Wait(TNativeWindow&, unsigned) override { }

    std::deque<TStep> mSteps;
    bool mWaitForMainWindow = true;
    bool mQuitPosted = false;
    int mIdle = 0;
};

class TGameTest : public ::testing::Test {
public:
    // Milliseconds of manual time per frame step: one tick of the main
    // window's 16 ms timer.
    static constexpr uint32_t kFrame = 17;

    TGameTest() : mCurrent(mRoot.Path())
    {
        setenv("XDG_DATA_HOME", (mRoot / "data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (mRoot / "run").c_str(), 1);
        std::filesystem::create_directories(mRoot / "run");
        std::filesystem::create_directories(mRoot / "work");
        std::filesystem::create_directory_symlink(MQ_ASSETS_DIR, mRoot / "work/assets");
        SetManualTime(1000000);
        sTest = this;
    }

    ~TGameTest() override
    {
        sTest = nullptr;
        SetLogFolder(nullptr);
        ClearSettings();
        UseRealTime();
    }

    // Runs the game with the switches (after the working folder) until it
    // returns; the steps run on its event pump meanwhile.
    int RunGame(const std::string& switches = "")
    {
        engine::ResetGameEngine();
        SetStartupSettings();
        const std::string commandLine = "-wd=" + mRoot / "work" + " --multiple " + switches;
        return EngineMain(commandLine.c_str(), 1, &InstallAndRun, false);
    }

    // Adds a step; it runs when the pump next collects input.
    void Then(TGameDriver::TStep step) { mDriver->mSteps.push_back(std::move(step)); }
    void Then(std::function<void()> step)
    {
        Then([step = std::move(step)](TNativeWindow&) { step(); });
    }
    // Lets frames pass: each step moves the clock on by one frame.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Then([](TNativeWindow&) { AdvanceManualTime(kFrame); });
    }
    // Lets the given milliseconds pass, one frame at a time.
    void Wait(uint32_t milliseconds) { Frames(static_cast<int>((milliseconds + kFrame - 1) / kFrame)); }

    // Frames pass until the condition holds; one that never does within the
    // limit fails the test and ends the game. With a click period, the middle
    // of the screen is clicked that often meanwhile.
    void Until(const std::string& what, std::function<bool()> condition, int limit = 2000, int clickPeriod = 0)
    {
        struct TUntil {
            TGameDriver* mDriver;
            std::string mWhat;
            std::function<bool()> mCondition;
            int mLeft;
            int mClickPeriod;

            void operator()(TNativeWindow& window)
            {
                if (mCondition())
                    return;
                if (--mLeft < 0) {
                    ADD_FAILURE() << "never came: " << mWhat;
                    mDriver->mSteps.clear();
                    return;
                }
                AdvanceManualTime(kFrame);
                if (mClickPeriod > 0 && mLeft % mClickPeriod == 0) {
                    window.InputButton(TPointerButton::Left, true, 400, 300);
                    window.InputButton(TPointerButton::Left, false, 400, 300);
                }
                mDriver->mSteps.push_front(*this);
            }
        };
        Then(TUntil{mDriver, what, std::move(condition), limit, clickPeriod});
    }

    // A click as a player's mouse gives it, at a point the step works out
    // when it runs: the pointer comes onto the point from beside it, a frame
    // passes, and press and release come in steps of their own.
    void PlayerClick(std::function<TPoint()> where)
    {
        auto point = std::make_shared<TPoint>();
        Then([=](TNativeWindow& window) {
            *point = where();
            window.InputPointerMoved(point->x - 3, point->y);
        });
        Frames(1);
        Then([=](TNativeWindow& window) { window.InputPointerMoved(point->x, point->y); });
        Frames(1);
        Then([=](TNativeWindow& window) { window.InputButton(TPointerButton::Left, true, point->x, point->y); });
        Then([=](TNativeWindow& window) { window.InputButton(TPointerButton::Left, false, point->x, point->y); });
        Frames(1);
    }

    // Input as the player gives it, in window pixels.
    void Press(TPointerButton button, int x, int y)
    {
        Then([=](TNativeWindow& window) { window.InputButton(button, true, x, y); });
    }
    void Release(TPointerButton button, int x, int y)
    {
        Then([=](TNativeWindow& window) { window.InputButton(button, false, x, y); });
    }
    void Key(int virtualKey, unsigned held = 0)
    {
        Then([=](TNativeWindow& window) {
            window.InputKey(virtualKey, false, true, held);
            window.InputKey(virtualKey, false, false, held);
        });
    }
    // Runs script text with the main window as the current window.
    static void Run(const std::string& text) { Windows()->RunLuaString(ui::GetMainWindow(), text.c_str()); }
    static lua_State* Script() { return Windows()->GetWindowScript()->GetState(); }
    // Adds labels and their texts to the application's string table.
    static void LoadStrings(const std::vector<std::pair<std::string, std::string>>& rows)
    {
        std::string sheet = "<?xml version=\"1.0\"?>\n<Workbook><Worksheet><Table>\n";
        for (const auto& [label, text] : rows) {
            sheet += "<Row><Cell><Data ss:Type=\"String\">" + label
                     + "</Data></Cell><Cell><Data ss:Type=\"String\">" + text + "</Data></Cell></Row>\n";
        }
        sheet += "</Table></Worksheet></Workbook>\n";
        App()->GetStringTable()->LoadText(sheet.data(), static_cast<unsigned>(sheet.size()));
    }

    static TApplication* App() { return TApplication::Instance(); }
    static TWindowManager* Windows() { return App()->GetWindowManager(); }
    std::string Log() const { return mRoot.Read("data/Moonquill/the-quorvane-builder/logfile.txt"); }

    TTempFolder mRoot;
    TCurrentFolder mCurrent;
    // Handed to the game when it starts.
    std::unique_ptr<TGameDriver> mOwnedDriver = std::make_unique<TGameDriver>();
    TGameDriver* mDriver = mOwnedDriver.get();

private:
    static void InstallAndRun(TApplication* application, const TString& commandLine)
    {
        application->GetPlatform()->GetMainWindow().SetEventSource(std::move(sTest->mOwnedDriver));
        GameMain(application, commandLine);
    }

    static inline TGameTest* sTest = nullptr;
};
