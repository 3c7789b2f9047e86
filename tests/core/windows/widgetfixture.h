#pragma once
// Widgets built from script descriptions in a dialog layer of the headless
// application, with pictures drawn into the test's folder and every
// message that travels without a target written to the log.
#include "core/graphics/imagefile.h"
#include "core/graphics/platform.h"
#include "core/script/lua.h"
#include "core/windows/windowscript.h"
#include "port/display/pixelformat.h"
#include "port/display/surface.h"
#include "tests/core/windows/windowfixture.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Logs "message <type> <name>" for every message without a target, tells
// the test, and lets the message go on.
class TMessageLog : public TMessageFilter {
public:
    TMessageLog(TLog* log, std::function<void(TMessage*)>* onMessage) : mLog(log), mOnMessage(onMessage) { }
    bool Filter(TMessage* message) override
    {
        mLog->push_back("message " + std::to_string(message->mType) + " " + message->mName.CStr());
        if (*mOnMessage)
            (*mOnMessage)(message);
        return false;
    }

private:
    TLog* mLog;
    std::function<void(TMessage*)>* mOnMessage;
};

class TWidgetTest : public TWindowSystemTest {
protected:
    void SetUp() override
    {
        TWindowSystemTest::SetUp();
        if (HasFatalFailure())
            return;
        mScript = mManager->GetWindowScript();
        ASSERT_NE(mScript, nullptr);
        L = mScript->GetState();
        mManager->AddMessageFilter(new TMessageLog(&mLog, &mOnMessage));
    }

    // A picture of one colour (ARGB), or of the given pixels, as a file
    // name that textures load.
    std::string Picture(const std::string& name, int width, int height, uint32_t argb)
    {
        return Picture(name, width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, argb));
    }
    std::string Picture(const std::string& name, int width, int height, const std::vector<uint32_t>& pixels)
    {
        const std::string path = "::" + (mFolder / (name + ".png"));
        EXPECT_TRUE(SavePng(TString(path.c_str()), pixels.data(), width, height, width * 4));
        return path;
    }

    // A dialog layer covering the screen, the build window of scripts.
    TRecordingModal* PushDialog(const std::string& name = "dialog")
    {
        auto* dialog = new TRecordingModal(name, &mLog);
        mManager->PushModal(dialog);
        dialog->SetSize(800, 600);
        return dialog;
    }

    // Runs description text with the top layer as the build window.
    void Build(const std::string& text) { mManager->RunLuaString(mManager->GetTopModal(), text.c_str()); }

    template <class T>
    T* Find(const char* name)
    {
        return dynamic_cast<T*>(mManager->GetTopModal()->FindChild(name, -1));
    }

    std::string Global(const char* name)
    {
        lua_getglobal(L, name);
        const std::string value = lua_isnil(L, -1) ? "nil" : GetLuaString(L, -1).CStr();
        lua_pop(L, 1);
        return value;
    }

    void Move(int x, int y)
    {
        PushMotion(x, y);
        Pump();
    }
    void Press(int x, int y)
    {
        PushButton(true, SDL_BUTTON_LEFT, x, y);
        Pump();
    }
    void Release(int x, int y)
    {
        PushButton(false, SDL_BUTTON_LEFT, x, y);
        Pump();
    }

    // Draws a frame of the whole tree.
    void DrawFrame()
    {
        AdvanceManualTime(1000);
        mManager->Invalidate();
        Idle();
    }

    // The back buffer's pixel at a screen point, as RGB.
    uint32_t ScreenPixel(int x, int y)
    {
        const TSurface& back = *TPlatform::Instance()->GetData()->mBackBuffer;
        const int bytes = back.Format().BytesPerPixel();
        return back.Format().Unpack(ReadPixel(back.Bits() + y * back.Pitch() + x * bytes, bytes)) & 0xFFFFFF;
    }

    // Log entries that begin with the text.
    TLog Entries(const std::string& prefix) const
    {
        TLog found;
        for (const std::string& entry : mLog) {
            if (entry.rfind(prefix, 0) == 0)
                found.push_back(entry);
        }
        return found;
    }

    TWindowScript* mScript = nullptr;
    lua_State* L = nullptr;
    // Told of every message without a target.
    std::function<void(TMessage*)> mOnMessage;
};
