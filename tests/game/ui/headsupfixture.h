#pragma once
// The level's heads-up panels on the fixture level (two materials, a
// six-month level): the panels' window types registered, the shipped seal
// animations and a white bar picture, helpers that put a panel's layout in
// place of the fixture's window of that name, and the screen drawn into the
// software back buffer.
#include "core/graphics/renderer.h"
#include "game/ui/budget.h"
#include "game/ui/button.h"
#include "game/ui/objectivecompleted.h"
#include "game/ui/objectivemain.h"
#include "game/ui/objectives.h"
#include "tests/game/engine/soundrecorder.h"
#include "tests/game/ui/structurefixture.h"
#include "tests/support/goldenimage.h"

#include <string>
#include <vector>

class THeadsUpTest : public TStructureTest {
protected:
    void SetUp() override
    {
        TStructureTest::SetUp();
        if (HasFatalFailure())
            return;
        AddType<ui::CButton>();
        AddType<ui::CBudget>();
        AddType<ui::CObjectives>();
        AddType<ui::CObjectiveMain>();
        AddType<ui::CObjectiveCompleted>();
        UseShippedAnimations("royal");
        LoadGameAssets();
        WriteImage("ui/white.png", 200, 8, 0xFFFFFFFFu);
    }

    // The level started and its screen open.
    void OpenLevel()
    {
        StartLevel();
        OpenLevelScreen();
        mEvents.mCodes.clear();
    }

    // Runs the layout after renaming the fixture's window of the name out
    // of the way, then caches the slot's new window.
    template <class T>
    T* Replace(const char* name, ui::CWindowManager::Slot slot, const std::string& script)
    {
        if (TWindow* old = Find(name))
            old->SetName((std::string("Unused") + name).c_str());
        Run(script);
        ui::GetWindowManager().CacheWindow(slot);
        return Find<T>(name);
    }

    // The whole screen as drawn, opaque ARGB.
    std::vector<uint32_t> DrawScreen()
    {
        TRenderer* renderer = TRenderer::Instance();
        renderer->PushViewport(TRect(0, 0, 800, 600));
        EXPECT_TRUE(renderer->BeginDraw());
        renderer->FillRect(TRect(0, 0, 800, 600), TColor(0, 0, 0, 1), nullptr);
        mMain->DrawTree(0);
        std::vector<uint32_t> pixels = ReadBackBuffer(800, 600);
        TPlatform::Instance()->EndDraw(false);
        renderer->EndDraw();
        renderer->PopViewport();
        return pixels;
    }

    static uint32_t Pixel(const std::vector<uint32_t>& screen, int x, int y) { return screen[y * 800 + x]; }

    // The channels lie within the tolerance of (r, g, b).
    static bool Near(uint32_t argb, int r, int g, int b, int tolerance = 3)
    {
        const int got[3] = {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
                            static_cast<int>(argb & 0xFF)};
        const int want[3] = {r, g, b};
        for (int i = 0; i < 3; ++i) {
            if (std::abs(got[i] - want[i]) > tolerance)
                return false;
        }
        return true;
    }

    static std::string Label(TWindow* text) { return static_cast<TText*>(text)->GetLabel().CStr(); }

    TSoundRecorder mSounds;
};
