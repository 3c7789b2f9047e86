#pragma once
// The application built headless as the game builds it, with the screen
// window installed by the display set-up, on the manual time source; input
// is pushed as SDL events and pumped into the window manager. Small window
// classes record what reaches them.
#include "core/graphics/renderer.h"
#include "core/platform/application.h"
#include "core/platform/log.h"
#include "core/platform/winplatform.h"
#include "core/windows/message.h"
#include "core/windows/modalwindow.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "port/system/systemtime.h"
#include "tests/support/sdlevents.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TLog = std::vector<std::string>;

// A window of class Base that writes what it receives into a log. It
// handles input and consumes messages only when told to.
template <class Base>
class TRecording : public Base {
public:
    TRecording(const std::string& name, TLog* log) : mLog(log) { Base::SetName(name.c_str()); }
    ~TRecording() override
    {
        if (mDestroyed)
            *mDestroyed = true;
    }

    bool OnMouseDown(const TPoint& point) override { return Note("down", point); }
    bool OnMouseUp(const TPoint& point) override { return Note("up", point); }
    bool OnMouseMove(const TPoint& point) override { return Note("move", point); }
    bool OnKeyDown(int key, int modifiers) override
    {
        if (Base::OnKeyDown(key, modifiers))
            return true;
        mLog->push_back(Name() + " key " + static_cast<char>(key));
        return mHandlesInput;
    }
    bool OnChar(int character) override
    {
        if (Base::OnChar(character))
            return true;
        mLog->push_back(Name() + " char " + std::to_string(character));
        return mHandlesInput;
    }
    bool OnMouseLeave() override
    {
        mLog->push_back(Name() + " leave");
        if (TWindowManager* manager = GetWindowManager())
            manager->RemoveHoverWindow(this);
        return true;
    }
    bool OnTimer() override
    {
        ++mTicks;
        return true;
    }
    bool HandleMessage(TMessage* message) override
    {
        if (Base::HandleMessage(message))
            return true;
        mLog->push_back(Name() + " message " + std::to_string(message->mType) + " " + message->mName.CStr());
        if (mOnMessage)
            mOnMessage(message);
        return mConsumesMessages;
    }
    void Draw() override { ++mDraws; }

    void MakeFocusable() { Base::AddFixedFlags(kWindowFocusable); }
    std::string Name() const { return Base::GetName().CStr(); }

    TLog* mLog;
    bool mHandlesInput = false;
    bool mConsumesMessages = false;
    bool* mDestroyed = nullptr;
    std::function<void(TMessage*)> mOnMessage;
    std::function<void()> mOnMouseDown;
    int mTicks = 0;
    int mDraws = 0;

private:
    bool Note(const char* what, const TPoint& point)
    {
        mLog->push_back(Name() + " " + what + " " + std::to_string(point.x) + "," + std::to_string(point.y));
        if (mOnMouseDown && std::string(what) == "down")
            mOnMouseDown();
        return mHandlesInput;
    }
};

using TRecorder = TRecording<TWindow>;
using TRecordingModal = TRecording<TModalWindow>;

// Attaches the window to the parent at (left, top) with the size.
template <class T>
T* Place(T* window, TWindow* parent, int left, int top, int width, int height)
{
    window->MoveTo(left, top);
    window->SetSize(width, height);
    parent->AddChild(window, false);
    return window;
}

class TWindowSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetManualTime(1000000);
        SetLogFolder(mFolder.Path().c_str());
        mPlatform = new TWinPlatform("--multiple", 1, true);
        mApplication = new TApplication(mPlatform);
        ASSERT_TRUE(mPlatform->CreateMainWindow());
        TRenderer::Instance();
        mApplication->SetDisplay(800, 600, false);
        mManager = mApplication->GetWindowManager();
        mScreen = mManager->GetTopModal();
        ASSERT_NE(mScreen, nullptr);
        Pump();
        // Clicks right after the window came up would be taken for the
        // activation click and dropped.
        AdvanceManualTime(1000);
        mLog.clear();
    }

    void TearDown() override
    {
        delete mApplication;
        SetLogFolder(nullptr);
        UseRealTime();
    }

    // Hands every pending event to the window manager, up to the first idle
    // event (which runs the frame step too).
    void Pump()
    {
        for (int i = 0; i < 100; ++i) {
            TPlatformEvent event;
            mApplication->GetNextEvent(event);
            mManager->HandleEvent(event);
            if (event.type == kEventIdle)
                return;
        }
        ADD_FAILURE() << "the pump never went idle";
    }

    void Click(int x, int y)
    {
        PushButton(true, SDL_BUTTON_LEFT, x, y);
        PushButton(false, SDL_BUTTON_LEFT, x, y);
        Pump();
    }

    void Idle()
    {
        TPlatformEvent idle;
        idle.type = kEventIdle;
        mManager->HandleEvent(idle);
    }

    std::string Log() { return mFolder.Read("logfile.txt"); }

    TTempFolder mFolder;
    TCurrentFolder mCurrent{std::filesystem::current_path()};
    TWinPlatform* mPlatform = nullptr;
    TApplication* mApplication = nullptr;
    TWindowManager* mManager = nullptr;
    TModalWindow* mScreen = nullptr;
    TLog mLog;
};
