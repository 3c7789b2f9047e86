#pragma once
// The level's heads-up panels on the fixture level (two materials, a
// six-month level): the panels' window types registered, the shipped seal
// animations and a white bar picture, helpers that put a panel's layout in
// place of the fixture's window of that name, and the screen drawn into the
// software back buffer.
#include "core/graphics/renderer.h"
#include "core/windows/text.h"
#include "game/core/material.h"
#include "game/engine/material.h"
#include "game/engine/materialmanager.h"
#include "game/ui/panels/budget.h"
#include "game/ui/panels/mainpanelmaterial.h"
#include "game/ui/panels/mainpanelmaterials.h"
#include "game/ui/panels/mainpanelminishop.h"
#include "game/ui/panels/objectivecompleted.h"
#include "game/ui/panels/objectivemain.h"
#include "game/ui/panels/objectives.h"
#include "game/ui/panels/panelwarehouse.h"
#include "game/ui/panels/panelwarehouseburglar.h"
#include "game/ui/widgets/button.h"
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
        AddType<ui::CMainPanelMaterial>();
        AddType<ui::CMainPanelMaterials>();
        AddType<ui::CMainPanelMinishop>();
        AddType<ui::CPanelWarehouse>();
        AddType<ui::CPanelWarehouseBurglar>();
        // Both materials sell one unit or packs of five.
        for (core::CMaterial& material : engine::CGameEngine::GetCore()->mMaterials) {
            material.mUnitsToBuy = 1;
            material.mMoreUnitsToBuy = 5;
            std::snprintf(material.mDescription.mDescription, sizeof material.mDescription.mDescription, "NAME_%s",
                          material.mId == kMt01 ? "WOOD" : "STONE");
        }
        UseShippedAnimations("royal");
        UseShippedAnimations("burglar");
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

    // The level's materials in use at ten coins a unit.
    static void UseMaterials()
    {
        engine::CMaterialManager& materials = *engine::CGameEngine::GetMaterialManager();
        materials.SetEnabled(true);
        for (int i = 0; i < materials.mCount; ++i)
            materials.mMaterials[i].mUnitPrice = 10;
    }

    // The warehouse panel at (500, 0) with its row of five 50 x 60 counters
    // at (0, 40) in it, the shop and the burglar (hidden).
    void OpenStorePanels()
    {
        std::string text = "CPanelWarehouse{ name = 'Warehouse', x = 500, y = 0, w = 300, h = 100,\n"
                           "  Bitmap{ name = 'Background', w = 300, h = 100 },\n"
                           "  CMainPanelMaterials{ name = 'MainPanelMaterials', y = 40, w = 300, h = 60,\n";
        for (int i = 0; i < 5; ++i) {
            text += "    CMainPanelMaterial{ name = 'Material0" + std::to_string(i) + "', x = " + std::to_string(i * 50)
                    + ", w = 50, h = 60, Text{ name = 'Text_Material_Units', y = 40, w = 50, h = 20 } },\n";
        }
        text += "  } }()\n"
                "CMainPanelMinishop{ name = 'Minishop', w = 160, h = 130,\n"
                "  Bitmap{ name = 'Bitmap_Background', w = 160, h = 130 },\n"
                "  Text{ name = 'Text_Title', w = 160, h = 20 },\n";
        for (const char* button : {"Button_Buy", "Button_BuyMore"}) {
            text += std::string("  CButton{ name = '") + button + "', x = " + (button[10] ? "90" : "10")
                    + ", y = 40, w = 60, h = 60,\n"
                      "    Text{ name = 'Button_Text', w = 60, h = 20 }, Text{ name = 'Text_Cost', y = 20, w = 60, h = 20 },\n"
                      "    Bitmap{ name = 'Bitmap_NotUse', w = 60, h = 60 } },\n";
        }
        text += "}()\n"
                "CPanelWarehouseBurglar{ name = 'Burglar', x = 0, y = 100, w = 40, h = 60,\n";
        for (int i = 1; i <= 8; ++i)
            text += "  Bitmap{ name = 'Bitmap_Burglar_Frame0" + std::to_string(i) + "', image = 'ui/burglar.png' },\n";
        text += "}()\n";
        Run(text);
        using Slot = ui::CWindowManager::Slot;
        for (Slot slot : {Slot::Warehouse, Slot::Minishop, Slot::Burglar})
            ui::GetWindowManager().CacheWindow(slot);
        mWarehouse = Find<ui::CPanelWarehouse>("Warehouse");
        mShop = Find<ui::CMainPanelMinishop>("Minishop");
        mBurglar = Find<ui::CPanelWarehouseBurglar>("Burglar");
        ASSERT_NE(mWarehouse, nullptr) << Log();
        ASSERT_NE(mShop, nullptr) << Log();
        ASSERT_NE(mBurglar, nullptr) << Log();
        mShop->Hide();
    }

    ui::CMainPanelMaterial* Counter(int index)
    {
        return Find<ui::CMainPanelMaterial>(("Material0" + std::to_string(index)).c_str());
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
    ui::CPanelWarehouse* mWarehouse = nullptr;
    ui::CMainPanelMinishop* mShop = nullptr;
    ui::CPanelWarehouseBurglar* mBurglar = nullptr;
};
