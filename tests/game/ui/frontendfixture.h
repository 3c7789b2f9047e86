#pragma once
// The front-end screens headless with the shipped screen scripts, pictures
// and string table, every game window type registered, preferences in the
// test's user folder and the game events written down. Frames step the
// manual clock, the screen manager and the timers of the windows given.
#include "core/platform/filesystem.h"
#include "core/windows/button.h"
#include "core/windows/text.h"
#include "game/ui/shell/gamemain.h"
#include "tests/game/ui/screenfixture.h"

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class TFrontEndTest : public TScreenTest {
protected:
    using Slot = ui::CWindowManager::Slot;

    void SetUp() override
    {
        TScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        UseShippedScreens();
        if (HasFatalFailure())
            return;
        engine::GetGameEngine().SetEventListener(&mEvents);
    }

    void TearDown() override
    {
        engine::GetGameEngine().SetEventListener(nullptr);
        TScreenTest::TearDown();
    }

    ui::CWindowManager& Manager() { return ui::GetWindowManager(); }
    engine::CProfiles& Profiles() { return engine::GetGameEngine().GetProfiles(); }

    template <class T>
    T* Cached(Slot slot)
    {
        return ui::WindowCast<T>(Manager().GetCached(slot));
    }

    // Frames of the length: the clock, the screen manager, then the timer
    // of each window that still exists.
    void Frames(int count, unsigned milliseconds, std::initializer_list<Slot> slots)
    {
        for (int i = 0; i < count; ++i) {
            Frame(milliseconds);
            for (Slot slot : slots) {
                if (TWindow* window = Manager().GetCached(slot))
                    window->OnTimer();
            }
        }
    }

    // Presses the named button below the window as a click would.
    void Press(TWindow* parent, const char* name)
    {
        auto* button = dynamic_cast<TButton*>(parent ? parent->FindChild(name, -1) : nullptr);
        ASSERT_NE(button, nullptr) << name;
        button->Click();
    }

    std::string Label(TWindow* parent, const char* name)
    {
        auto* text = dynamic_cast<TText*>(parent ? parent->FindChild(name, -1) : nullptr);
        return text ? text->GetLabel().CStr() : "(none)";
    }

    static bool Visible(TWindow* window) { return window && (window->GetFlags() & kWindowVisible); }

    std::vector<std::string> ProfileNames()
    {
        std::vector<std::string> names;
        for (int i = 0; i < Profiles().GetProfileCount(); ++i)
            names.push_back(Profiles().GetProfile(i)->GetName().CStr());
        return names;
    }

    TEventLog mEvents;
};
