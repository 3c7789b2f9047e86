#pragma once
// The game's screens headless: the application with its screen window and
// the game engine on the manual time source, the game's main window under
// the screen, the game window types registered by name, and screen scripts
// given as memory files. Mouse events reach the screen manager as the main
// window hands them over.
#include "core/graphics/platform.h"
#include "core/platform/filesystem.h"
#include "core/platform/settings.h"
#include "core/platform/stringtable.h"
#include "core/services/social/facebookmanager.h"
#include "core/windows/windowscript.h"
#include "game/engine/customevent.h"
#include "game/engine/gameengine.h"
#include "game/engine/metrics.h"
#include "game/ui/shell/gamemain.h"
#include "game/ui/shell/mainwindow.h"
#include "game/ui/shell/windowmanager.h"
#include "game/ui/widgets/cursor.h"
#include "game/ui/widgets/window.h"
#include "tests/core/windows/windowfixture.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Writes down the code of every game event the engine dispatches, and the
// amount of money the last event of each code carried.
class TEventLog : public engine::CMetrics {
public:
    void OnEvent(const tutorials::CCustomEvent& event) override
    {
        mCodes.push_back(event.mCode);
        mAmounts[event.mCode] = event.mAmount;
    }
    int Count(int code) const
    {
        int count = 0;
        for (int seen : mCodes)
            count += seen == code;
        return count;
    }

    std::vector<int> mCodes;
    std::map<int, int32_t> mAmounts;
};

// A game window that writes the game-side calls it receives into a log.
class TGameRecorder : public ui::CWindowClass<TGameRecorder, ui::CWindow> {
public:
    static constexpr char kClassName[] = "TGameRecorder";

    TGameRecorder() = default;
    TGameRecorder(const std::string& name, TLog* log) : mLog(log) { SetName(name.c_str()); }

    bool OnMouseDown(TPoint point) override { return Note("down", CWindow::OnMouseDown(point)); }
    bool OnMouseUp(TPoint point) override { return Note("up", CWindow::OnMouseUp(point)); }
    bool OnMouseMove(TPoint point) override { return Note("move", CWindow::OnMouseMove(point)); }
    bool OnRightMouseDown(TPoint point) override { return Note("rightdown", CWindow::OnRightMouseDown(point)); }
    bool OnRightMouseUp(TPoint point) override { return Note("rightup", CWindow::OnRightMouseUp(point)); }
    bool OnWheelDown() override { return Note("wheeldown", CWindow::OnWheelDown()); }
    bool OnWheelUp() override { return Note("wheelup", CWindow::OnWheelUp()); }
    bool OnLongPress(TPoint point) override
    {
        Note("longpress", false);
        return CWindow::OnLongPress(point);
    }
    bool OnSelected() override { return Note("selected", false); }
    bool OnDeselected() override { return Note("deselected", false); }
    bool OnDrop(IWindow*, IWindow* target) override { return Note(target ? "drop" : "dropcancelled", false); }
    void OnScrollbarMoved(ui::CScrollbar*) override { Note("scrolled", false); }
    bool OnMouseLeave() override { return Note("leave", false); }
    bool OnPanelShown(ui::CWindow* panel) override
    {
        return Note(panel ? (std::string("shown ") + panel->GetName().CStr()).c_str() : "shown nothing", false);
    }

    void SetSelectable(bool selectable) { mSelectable = selectable; }
    void SetDropTarget(bool target) { mDropTarget = target; }

    TLog* mLog = nullptr;

private:
    bool Note(const char* what, bool result)
    {
        if (mLog)
            mLog->push_back(GetName().CStr() + std::string(" ") + what);
        return result;
    }
};

class TScreenTest : public TWindowSystemTest {
protected:
    void SetUp() override
    {
        TWindowSystemTest::SetUp();
        if (HasFatalFailure())
            return;
        SetDataFolders((mFolder.Path() / "user").c_str(), (mFolder.Path() / "common").c_str(),
                       (mFolder.Path() / "desktop").c_str());
        SetConfig("encryptionkey", "QuorvaneBldr");
        SetConfig("encryptionkeysuffix", "Mq7");
        // Screen scripts are files of the asset folder below the test's own.
        mInFolder = std::make_unique<TCurrentFolder>(mFolder.Path());
        engine::ResetGameEngine();
        engine::GetGameEngine().Init();
        // The main window loads the shipped medals as it is built.
        mFolder.Write("assets/thequorvane.xml", ReadShippedAsset("thequorvane.xml"));
        ScanAssetFolder("assets", TString());
        mMain = Place(new ui::CMainWindow, mScreen, 0, 0, 800, 600);
        mMain->SetName("MainWindow");
        // The screens start faded in, on a clock at 0 and held as the
        // engine's start leaves it.
        EndFade();
        engine::GetGameEngine().GetClock().Reset();
        engine::GetGameEngine().GetClock().Pause();
        ui::GetWindowManager().Update();
        AddType<ui::CWindow>();
        mScript = mManager->GetWindowScript();
    }

    void TearDown() override
    {
        ui::GetWindowManager().ClearCache();
        ui::GetCursor().ResetDrag(true);
        ui::GetWindowManager().SetInputDisabled(false);
        // The game's window manager outlives the test: a test that skipped
        // the tutorials must not skip them for the next one.
        ui::GetWindowManager().SetTutorialsSkipped(false);
        EndFade();
        ui::GetWindowManager().SelectWindow(nullptr);
        engine::GetGameEngine().Shutdown();
        engine::ResetGameEngine();
        WYFacebook::TFacebookManager::Shutdown();
        TWindowSystemTest::TearDown();
        mInFolder.reset();
        ClearFileIndex();
        ClearSettings();
    }

    // Reads scripts, pictures and texts from the assembled asset folder
    // instead of the test's own.
    void UseShippedAssets()
    {
        ClearFileIndex();
        mInFolder.reset();
        mInFolder = std::make_unique<TCurrentFolder>(std::filesystem::path(MQ_ASSETS_DIR).parent_path());
        ScanAssetFolder("assets", TString());
        ASSERT_TRUE(mApplication->GetStringTable()->LoadFile(TString("::" MQ_ASSETS_DIR "/strings.xml")));
    }

    // The shipped assets, with every window class the game registers.
    void UseShippedScreens()
    {
        UseShippedAssets();
        if (HasFatalFailure())
            return;
        for (const TGameWindowType& type : GetGameWindowTypes())
            mManager->AddWindowType(type.mName, type.mFactory);
    }

    // The shipped game data and the game's assets, loaded in steps as the
    // load screen loads them.
    static void LoadShippedGameData()
    {
        engine::CGameEngine& engine = engine::GetGameEngine();
        engine.LoadGameData("thequorvane.xml", "structures.xml", "story.xml");
        for (int progress = 0, calls = 0; !engine::CGameEngine::GetCore()->IsLoaded() && calls < 20; ++calls)
            ASSERT_TRUE(engine.LoadGameDataStep(progress));
        for (int progress = 0, calls = 0; !engine.GetAssets().AreGameAssetsLoaded() && calls < 1000; ++calls)
            engine.LoadGameAssetsStep(progress);
    }

    // The quit message reached the framework: the application is leaving.
    bool QuitPosted()
    {
        mManager->DeliverMessages();
        for (int i = 0; i < 20; ++i) {
            TPlatformEvent event;
            mApplication->GetNextEvent(event);
            if (event.type == kEventQuit)
                return true;
            if (event.type == kEventIdle)
                return false;
        }
        return false;
    }

    // Ends a running fade with the screen shown.
    void EndFade()
    {
        ui::GetWindowManager().StartFadeIn(1000.0f, false);
        Frame(100);
    }

    static std::string ReadShippedAsset(const std::string& name)
    {
        std::ifstream file(std::string(MQ_ASSETS_DIR) + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // Registers the class's factory under its class name.
    template <class T>
    void AddType()
    {
        mManager->AddWindowType(T::kClassName, T::GetFactory());
    }

    // A screen script, read as "ui/<name>".
    void WriteScript(const std::string& name, const std::string& text)
    {
        mFolder.Write("assets/ui/" + name, text);
        ScanAssetFolder("assets", TString());
    }

    // Adds labels and their texts to the application's string table.
    void LoadStrings(const std::vector<std::pair<std::string, std::string>>& rows)
    {
        std::string sheet = "<?xml version=\"1.0\"?>\n<Workbook><Worksheet><Table>\n";
        for (const auto& [label, text] : rows) {
            sheet += "<Row><Cell><Data ss:Type=\"String\">" + label + "</Data></Cell><Cell><Data ss:Type=\"String\">"
                     + text + "</Data></Cell></Row>\n";
        }
        sheet += "</Table></Worksheet></Workbook>\n";
        mApplication->GetStringTable()->LoadText(sheet.data(), static_cast<unsigned>(sheet.size()));
    }

    // Runs script text with the main window as the current window.
    void Run(const std::string& text) { mManager->RunLuaString(mMain, text.c_str()); }

    template <class T = TWindow>
    T* Find(const char* name)
    {
        return static_cast<T*>(mMain->FindChild(name, -1));
    }

    TGameRecorder* Recorder(const std::string& name, TWindow* parent, int left, int top, int width, int height)
    {
        return Place(new TGameRecorder(name, &mLog), parent, left, top, width, height);
    }

    // A mouse event as the main window hands it to the screen manager.
    void Mouse(int type, int x, int y, int code = 0) { ui::GetWindowManager().DispatchMouse(TPoint{x, y}, type, code); }

    // One frame later: the clock and the screen manager step on.
    void Frame(unsigned milliseconds)
    {
        AdvanceManualTime(milliseconds);
        engine::GetGameEngine().GetClock().Update();
        ui::GetWindowManager().Update();
    }

    // Frames at the display's rate (60 Hz) in the foreground as the program
    // runs them, each as the last one's flip completes: the screens' own
    // timers, the main window's per-frame update, then the frame step.
    // Returns the frames actually drawn.
    int DrawnFrames(int count, const std::function<void()>& timers = {})
    {
        if (!mApplication->IsWindowForeground()) {
            mPlatform->GetMainWindow().InputFocus(true);
            Pump();
        }
        const TPlatformData& display = *TPlatform::Instance()->GetData();
        const int before = display.mWorkingCount;
        for (int i = 0; i < count; ++i) {
            const unsigned flip = TPlatform::Instance()->GetFlipWait();
            AdvanceManualTime(flip > 0 ? flip : 17);
            if (timers)
                timers();
            mMain->OnTimer();
            mManager->FrameStep();
        }
        return display.mWorkingCount - before;
    }

    ui::CMainWindow* mMain = nullptr;
    TWindowScript* mScript = nullptr;
    std::unique_ptr<TCurrentFolder> mInFolder;
};
