/*
 * Gives tests a running level with a hand-written set of worker panels and the means to drive and
 * read them. SetUp registers the window types and fills the worker kinds, prices and strings; a
 * test then describes its supports through Offer and Stand and calls Open, which starts the level,
 * runs the script and finds the windows. After that, Tick moves time, engine and panels on
 * together, while MoveTo and Press act as the player. The window pointers are null until Open has
 * run, so the helpers that use them must come later.
 */
#pragma once
// The support panel with its row of nine worker panels, the upgrades pop-up
// and the tooltip over the fixture level; the level's lodgings and other
// supports are defined by the test, the four kinds of worker by the fixture.
#include "core/windows/text.h"
#include "game/core/core.h"
#include "game/core/support.h"
#include "game/core/worker.h"
#include "game/engine/levelmapsupport.h"
#include "game/ui/panels/mainpanelbuilding.h"
#include "game/ui/panels/mainpanelbuildings.h"
#include "game/ui/panels/mainpanelminiforceupgrades.h"
#include "game/ui/widgets/button.h"
#include "game/ui/widgets/cursor.h"
#include "game/ui/widgets/tooltip.h"
#include "tests/game/engine/soundrecorder.h"
#include "tests/game/ui/levelfixture.h"
#include "tests/game/ui/refusingtutorial.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace workerpanels {

// The support panel with the row of nine worker panels, the upgrades
// pop-up over them and the tooltip.
inline std::string PanelsScript()
{
    // The names are what ties the script to the code: Open finds the three main windows by them,
    // and the label and button helpers look up the children.
    std::string text = "CPanelSupport{ name = 'PanelSupport', x = 0, y = 400, w = 800, h = 200,\n"
                       "  Bitmap{ name = 'Background', w = 800, h = 200 },\n"
                       "  CButton{ name = 'Button_Build', w = 60, h = 20 }, CButton{ name = 'Button_Menu', x = 100, w = 60, h = 20 },\n"
                       "  Text{ name = 'Text_Level', x = 200, w = 100, h = 20 },\n"
                       "  CMainPanelBuildings{ name = 'MainPanelBuildings', y = 100, w = 800, h = 100,\n";
    // The count has to agree with CMainPanelBuildings::kPanels, the bound to which Tick calls the
    // panels' timers.
    for (int i = 0; i < 9; ++i) {
        // The names run from Building00 to Building08; the fixed leading zero gives two digits
        // only while the index stays below ten.
        const std::string n = "0" + std::to_string(i);
        // Panels stand 88 apart and are 80 wide, which leaves gaps of 8. The last starts at 8 * 88
        // = 704 and ends at 784, within the row's 800.
        text += "    CMainPanelBuilding{ name = 'Building" + n + "', x = " + std::to_string(i * 88) + ", w = 80, h = 100,\n"
                "      Bitmap{ name = 'Bitmap_Umbrellas', w = 10, h = 10 }, Bitmap{ name = 'Bitmap_Plague', w = 10, h = 10 },\n"
                "      Bitmap{ name = 'Bitmap_Workers_Units', x = 20, y = 10, w = 40, h = 30 },\n"
                "      Text{ name = 'Text_Workers_Type', y = 40, w = 80, h = 10 }, Text{ name = 'Text_Workers_Units', y = 50, w = 80, h = 10 },\n"
                "      Bitmap{ name = 'Bitmap_Progressbar_Background', x = 10, y = 60, w = 60, h = 8 },\n"
                "      Bitmap{ name = 'Bitmap_Progressbar', x = 10, y = 60, w = 60, h = 8 },\n"
                "      CButton{ name = 'Button_Hire', y = 75, w = 80, h = 20, Text{ name = 'Button_Text', w = 80, h = 20 } },\n"
                "      CButton{ name = 'Button_Doctor', y = 75, w = 80, h = 20, Text{ name = 'Button_Text', w = 80, h = 20 } } },\n";
    }
    // The first brace closes the row and the second the support panel, whose call then creates the
    // whole tree. The pop-up and the tooltip are separate calls and so not children of the panel.
    text += "  } }()\n"
            "CMainPanelMiniforceUpgrades{ name = 'MiniforceUpgrades', w = 120, h = 100,\n"
            "  Bitmap{ name = 'Bitmap_Background_Ini', w = 120, h = 20 },\n"
            "  Bitmap{ name = 'Bitmap_Background_Mid00', y = 20, w = 120, h = 40,\n"
            "    CButton{ name = 'Button_Workforce', w = 120, h = 40, Text{ name = 'Button_Text', w = 120, h = 40 } } },\n"
            "  Bitmap{ name = 'Bitmap_Background_Mid01', y = 60, w = 120, h = 30,\n"
            "    CButton{ name = 'Button_Umbrellas', w = 120, h = 30, Text{ name = 'Button_Text', w = 120, h = 30 } } } }()\n"
            "CTooltip{ name = 'Tooltip', w = 100, h = 20, Text{ name = 'Text_Message', w = 100, h = 20 } }()\n";
    return text;
}

} // namespace workerpanels

class TWorkerPanelTest : public TLevelScreenTest {
protected:
    // One level of a support: its duration, its price and the workers it
    // hires.
    struct TSupportLevel {
        float mDuration;
        // The first level's price also becomes the support's initial cost.
        int32_t mCoins;
        int32_t mWorkers;
    };

    void SetUp() override
    {
        TLevelScreenTest::SetUp();
        // A failed ASSERT in the base's SetUp leaves only that function, so the failure has to be
        // asked for here before the engine's data is touched.
        if (HasFatalFailure())
            return;
        // Registration has to come before Open, whose script creates windows of these types by
        // name.
        AddType<ui::CButton>();
        AddType<ui::CMainPanelBuildings>();
        AddType<ui::CMainPanelBuilding>();
        AddType<ui::CMainPanelMiniforceUpgrades>();
        AddType<ui::CTooltip>();
        core::CCore& data = *engine::CGameEngine::GetCore();
        for (const char* id : {"BUIL", "ARCH", "SCUL", "GARD"}) {
            core::CWorker& worker = *data.mWorkers.TakeSlot();
            // Id and type are the same value, so a worker is found by the same four letters
            // whichever of the two is searched.
            worker.mId = worker.mType = core::MakeId(id);
            // For BUIL this writes IDS_WORKER_BUIL, a key of the string table below. The singular
            // and plural share it, so a label reads "Builders" for one worker too.
            std::snprintf(worker.mDescription.mDescription, sizeof worker.mDescription.mDescription, "IDS_WORKER_%s", id);
            std::snprintf(worker.mDescription.mPlural, sizeof worker.mDescription.mPlural, "IDS_WORKER_%s", id);
        }
        // The two prices differ, so a label or a payment shows which one was used.
        data.mDoctorCost = 20;
        data.mUmbrellaCost = 15;
        // CAMP is the one support id with a text here, under the key that Offer forms from it; a
        // test that shows the name of another support has to supply its string.
        LoadStrings({{"IDS_PANELSUPPORT_TEXT_LEVEL", "Level *"},
                     {"IDS_PANELSUPPORT_BUTTON_HIRE", "Hire *"},
                     {"IDS_MAIN_PANEL_MINIFORCE_BUTTON_DOCTOR", "Doctor *"},
                     {"IDS_MAIN_PANEL_MINIFORCE_DOCTOR_TOOLTIP", "cures them"},
                     {"IDS_MAIN_PANEL_MINIFORCE_UPGRADE_BUTTON_WORKFORCE", "Upgrade *"},
                     {"IDS_MAIN_PANEL_MINIFORCE_UPGRADE_BUTTON_UMBRELLAS", "Umbrellas *"},
                     {"IDS_WORKER_BUIL", "Builders"},
                     {"IDS_WORKER_GARD", "Gardeners"},
                     {"IDS_WORKER_ARCH", "Architects"},
                     {"IDS_WORKER_SCUL", "Sculptors"},
                     {"IDS_SUPPORT_CAMP", "Camp settlement"}});
        // The cursor is reached through a global accessor and is no member of the fixture, so
        // building a new fixture does not by itself end a drag.
        Cursor().ResetDrag(true);
    }

    // A support the level offers, in the order of the calls.
    static core::CSupport& Offer(const char* id, int32_t kind, std::vector<TSupportLevel> levels = {{1.0f, 100, 3}})
    {
        // The definition is written straight into the level data and returned by reference, so a
        // test can go on to change it or hand it to Stand.
        core::CSupport& definition = *LevelData().mSupports.TakeSlot();
        definition.mId = core::MakeId(id);
        definition.mType = kind;
        // The list must hold at least one level, since front() on an empty vector is undefined.
        // The default single level gives an initial cost of 100.
        definition.mInitialCost = levels.front().mCoins;
        std::snprintf(definition.mDescription.mDescription, sizeof definition.mDescription.mDescription,
                      "IDS_SUPPORT_%s", id);
        // The steps are cleared first so that they match the given levels one for one, in order.
        definition.mSteps.Clear();
        for (const TSupportLevel& level : levels) {
            core::CSupportStep& step = *definition.mSteps.TakeSlot();
            step.mDuration = level.mDuration;
            step.mCoins = level.mCoins;
            step.mWorkers = level.mWorkers;
        }
        core::CLevelMap& map = LevelData().mMap;
        const int group = core::CLevelMap::kSupports;
        // The id goes into the next free place of the supports group and the count moves on: the
        // first call fills place 0 and leaves the count at 1. A definition alone, without this
        // entry, would not be on the level's list of enabled supports.
        map.mEnabled[group][map.mEnabledCount[group]++] = definition.mId;
        return definition;
    }
    // A support of the level file standing at its first level.
    static void Stand(const core::CSupport& definition)
    {
        core::CLevelMapSupport& record = *LevelData().mMap.mSupports.TakeSlot();
        // The slot is set to default values first, so the fields not assigned below do not depend
        // on what it held before.
        record = core::CLevelMapSupport();
        // The number follows the count of records, so supports placed one after another get
        // different numbers.
        record.mNumber = 100 + LevelData().mMap.mSupports.GetCount();
        // The record keeps the address and no copy, so the definition has to outlive it; pass the
        // reference that Offer returned, not a local object.
        record.mDefinition = &definition;
        record.mConstructed = true;
        record.mUpgradeLevel = 1;
    }

    void Open()
    {
        StartLevel();
        OpenLevelScreen();
        // The level screen already brings a window of this name. Renaming it before the script
        // runs leaves the name to the new panel, so the lookups below cannot find the old one.
        Find("PanelSupport")->SetName("UnusedPanelSupport");
        Run(workerpanels::PanelsScript());
        using Slot = ui::CWindowManager::Slot;
        // The window manager keeps its windows by slot, so these slots are filled again once the
        // script has created the new windows; before the script there would be nothing new to
        // find.
        for (Slot slot : {Slot::PanelSupport, Slot::MiniforceUpgrades, Slot::Tooltip})
            ui::GetWindowManager().CacheWindow(slot);
        mSupportPanel = Find<ui::CPanelSupport>("PanelSupport");
        mRow = Find<ui::CMainPanelBuildings>("MainPanelBuildings");
        mPopup = Find<ui::CMainPanelMiniforceUpgrades>("MiniforceUpgrades");
        // Panel and Tick use these pointers without a check. A failed ASSERT leaves only Open, so
        // a test that wants to stop there has to ask for the fatal failure itself.
        ASSERT_NE(mRow, nullptr) << Log();
        ASSERT_NE(mPopup, nullptr) << Log();
        // The hand rests away from the panels.
        Cursor().OnMouseMove(700, 20);
        // Events recorded while the level and its windows were opening are dropped, so a test sees
        // only those it causes.
        mEvents.mCodes.clear();
    }

    // Valid after Open, for an index from 0 to kPanels - 1.
    ui::CMainPanelBuilding* Panel(int index) { return mRow->GetPanel(index); }
    template <class T = TWindow>
    static T* Child(TWindow* panel, const char* name)
    {
        // The cast is unchecked: T has to be the child's real type, and a name that is not found
        // stays a null pointer.
        return static_cast<T*>(panel->FindChild(name, -1));
    }
    // The child must exist and be a text, because the result is used without a test for null.
    static std::string Label(TWindow* panel, const char* name)
    {
        return Child<TText>(panel, name)->GetLabel().CStr();
    }
    // Each button has its own child called Button_Text, so the search starts at the button;
    // starting at the panel could not tell Hire's text from Doctor's.
    static std::string ButtonLabel(TWindow* panel, const char* button)
    {
        return Label(Child(panel, button), "Button_Text");
    }
    static bool Shown(TWindow* panel, const char* name) { return ui::IsWindowVisible(Child(panel, name)); }
    // Expected amounts go through the engine's own formatter, so tests need not know how money is
    // written.
    static std::string Money(int32_t value) { return engine::CGameEngine::FormatMoney(value).CStr(); }
    // The type must be one the running level knows, since the pointer found is dereferenced at
    // once.
    static engine::CWorkerTypeResume& Summary(uint32_t type) { return *Level().mWorkers.FindTypeResume(type); }
    static ui::CCursorWorkerAttachment& Hand() { return ui::GetCursor().mAttachment; }

    // The level's engine and the windows of the row, one frame later.
    void Tick(unsigned milliseconds = 16)
    {
        // Time moves first, then the engine, then the level screen, and the panels' timers run
        // last, so that the panels show the state the engine has just reached. Calling the timers
        // earlier would leave the labels one tick behind.
        AdvanceManualTime(milliseconds);
        Engine().Update();
        LevelFrame(0);
        for (int i = 0; i < ui::CMainPanelBuildings::kPanels; ++i)
            Panel(i)->OnTimer();
        mPopup->OnTimer();
    }
    void MoveTo(TWindow* window, int dx = 5, int dy = 5)
    {
        // The offsets count from the window's top-left corner on the screen: for a window at (88,
        // 500) the default puts the cursor at (93, 505). A target smaller than the offset needs
        // its own values.
        const TRect rect = window->GetScreenRect();
        ui::GetCursor().OnMouseMove(rect.mLeft + dx, rect.mTop + dy);
    }
    // The action goes straight to the panel with the button as its sender, so neither the cursor's
    // position nor the button's own mouse handling plays a part.
    void Press(ui::CMainPanelBuilding* panel, const char* button) { panel->OnAction(Child(panel, button)); }

    static ui::CCursor& Cursor() { return ui::GetCursor(); }
    // The game's shared pictures, with the shipped animation of workers
    // coming back.
    void LoadComebackAnimation()
    {
        for (const char* file : {"ui/anims/workers_comeback.anm", "ui/anims/workers_comeback.png"}) {
            const std::filesystem::path target = mFolder.Path() / "assets" / file;
            // copy_file does not create folders, so the target's parents have to be there first.
            std::filesystem::create_directories(target.parent_path());
            // Without an overwrite option copy_file throws when the target exists, so this can be
            // called once per test folder.
            std::filesystem::copy_file(std::filesystem::path(MQ_ASSETS_DIR) / file, target);
        }
        // The folder is scanned after the copies are made, so that the scan meets both files.
        ScanAssetFolder("assets", TString());
        engine::CAssetManager& assets = Engine().GetAssets();
        // Loading goes on step by step until the manager reports that it is done; the limit of
        // 1000 calls keeps a load that never completes from hanging the test run.
        for (int step = 0, calls = 0; !assets.AreGameAssetsLoaded() && calls < 1000; ++calls)
            assets.LoadGameAssetsStep(*engine::CGameEngine::GetCore(), step);
    }

    ui::CPanelSupport* mSupportPanel = nullptr;
    ui::CMainPanelBuildings* mRow = nullptr;
    ui::CMainPanelMiniforceUpgrades* mPopup = nullptr;
};
