/*
 * Turns the id of a tutorial text into the names of the windows that the text speaks of. A
 * constant table gives each listed id its fixed window names, plus the worker and material ids it
 * mentions. The lookup takes the fixed names as they stand, then walks the shown windows from the
 * main window down and adds the building panels and material counters bound to one of those ids.
 * The first part of the answer therefore depends on the table alone, the second on what is on
 * screen at the time of the call.
 */
#include "tests/game/ui/tutorialwords.h"

#include "game/core/material.h"
#include "game/core/worker.h"
#include "game/engine/material.h"
#include "game/engine/workertyperesume.h"
#include "game/ui/panels/mainpanelbuilding.h"
#include "game/ui/panels/mainpanelmaterial.h"
#include "game/ui/shell/mainwindow.h"
#include "game/ui/widgets/window.h"

#include <cstdint>
#include <functional>
#include <map>

namespace {

// The table fills this by position, so the order of the fields matters: windows, workers,
// materials. The pointers refer to string literals, so nothing here owns or frees them.
struct TWords
{
    std::vector<const char*> mWindows;
    // The defaults let an entry stop early: {{"Button_Garden"}} names a window and leaves workers
    // and materials empty.
    std::vector<const char*> mWorkers = {};
    std::vector<const char*> mMaterials = {};
};

const std::map<std::string, TWords>& Words()
{
    // Built on the first call and constant from then on, so references and iterators into it stay
    // valid. Empty braces hold a skipped place: TUTORIAL2_STEP11 has two buttons, no workers, then
    // MT01 and MT03.
    static const std::map<std::string, TWords> words = {
        {"IDS_TUTORIAL_TUTORIAL1_STEP1", {{"Button_Build", "Button_Menu"}}},
        {"IDS_TUTORIAL_TUTORIAL1_STEP2", {{"Button_Tab2", "Button_Menu"}}},
        {"IDS_TUTORIAL_TUTORIAL1_STEP3", {{"Button_Garden"}}},
        {"IDS_TUTORIAL_TUTORIAL1_STEP4", {{"structure00"}}},
        {"IDS_TUTORIAL_TUTORIAL1_STEP5", {{"structure00"}, {"GARD"}}},
        {"IDS_TUTORIAL_TUTORIAL1_STEP6", {{}, {"GARD"}}},
        {"IDS_TUTORIAL_TUTORIAL1_STEP7", {{"Button_Build"}}},
        {"IDS_TUTORIAL_TUTORIAL1_STEP8", {{"Button_Garden"}}},
        {"IDS_TUTORIAL_TUTORIAL1_STEP9", {{"Button_Build", "Button_Menu", "Button_Garden"}}},
        {"IDS_TUTORIAL_TUTORIAL1_STEP10", {{"structure00"}, {"GARD"}}},
        {"IDS_TUTORIAL_TUTORIAL1_STEP11", {{"structure00"}, {"GARD"}}},
        {"IDS_TUTORIAL_TUTORIAL2_STEP1", {{"Button_Build"}}},
        {"IDS_TUTORIAL_TUTORIAL2_STEP2", {{"Button_Tab2", "Button_Menu"}}},
        {"IDS_TUTORIAL_TUTORIAL2_STEP3", {{"Button_Fountain"}}},
        {"IDS_TUTORIAL_TUTORIAL2_STEP4", {{"structure124"}}},
        {"IDS_TUTORIAL_TUTORIAL2_STEP5", {{"structure124"}, {"ARCH"}}},
        {"IDS_TUTORIAL_TUTORIAL2_STEP7", {{}, {"BUIL", "GARD"}}},
        {"IDS_TUTORIAL_TUTORIAL2_STEP9", {{"Button_Build", "Button_Menu", "Button_Fountain"}}},
        {"IDS_TUTORIAL_TUTORIAL2_STEP10", {{"structure00"}, {"ARCH"}}},
        {"IDS_TUTORIAL_TUTORIAL2_STEP11", {{"Button_Buy", "Button_BuyMore"}, {}, {"MT01", "MT03"}}},
        {"IDS_TUTORIAL_TUTORIAL2_STEP12", {{}, {"BUIL"}}},
        {"IDS_TUTORIAL_TUTORIAL2_STEP13", {{"Button_Build", "Button_Menu", "Button_Gazebo"}}},
        {"IDS_TUTORIAL_TUTORIAL2_STEP14", {{"Button_Buy", "Button_BuyMore"}, {}, {"MT01", "MT03"}}},
        {"IDS_TUTORIAL_TUTORIAL2_STEP15", {{"Button_LevelContinue"}}},
        {"IDS_TUTORIAL_TUTORIAL3_STEP1", {{"structure110"}, {"BUIL"}}},
        {"IDS_TUTORIAL_TUTORIAL3_STEP2", {{"Button_Build", "Button_Menu", "Button_Tab1", "Button_Chateau"}}},
        {"IDS_TUTORIAL_TUTORIAL3_STEP3", {{"structure08"}, {"ARCH"}}},
        {"IDS_TUTORIAL_TUTORIAL3_STEP4", {{"structure08"}}},
        {"IDS_TUTORIAL_TUTORIAL3_STEP5", {{"Button_Tab4", "Button_Menu"}}},
        {"IDS_TUTORIAL_TUTORIAL3_STEP6", {{"Button_Vase1"}}},
        {"IDS_TUTORIAL_TUTORIAL3_STEP7", {{"Button_Vase1"}}},
        {"IDS_TUTORIAL_TUTORIAL3_STEP8", {{"Button_Continue"}}},
        {"IDS_TUTORIAL_TUTORIAL4_STEP1", {{"Button_Hire00", "Button_Hire01", "Button_Hire02", "Button_Hire03"}}},
        {"IDS_TUTORIAL_TUTORIAL4_STEP2", {{"Objectives", "Button_Build"}}},
        {"IDS_TUTORIAL_TUTORIAL4_STEP4", {{"Button_Workforce"}}},
        {"IDS_TUTORIAL_TUTORIAL4_STEP5", {{"structure08"}, {"BUIL"}}},
    };
    return words;
}

// Every shown window below the window, itself first.
void VisitShown(TWindow* window, const std::function<void(TWindow*)>& visit)
{
    // A hidden window ends its whole branch, so a child is not visited under a hidden parent,
    // whatever its own state.
    if (!ui::IsWindowVisible(window))
        return;
    visit(window);
    for (TWindow* child : window->GetChildren())
        VisitShown(child, visit);
}

} // namespace

// Table names come first, in table order, then the matching panels and counters, parents before
// children. Names are not checked for duplicates, and the table's names are not checked against
// the screen.
std::vector<std::string> TTutorialWords::Named(const std::string& textId)
{
    // An id without an entry gives an empty list, so the caller can't tell it from an entry that
    // matched nothing.
    const auto words = Words().find(textId);
    if (words == Words().end())
        return {};
    std::vector<std::string> named(words->second.mWindows.begin(), words->second.mWindows.end());
    // Compares ids in the form MakeId gives them. An empty list matches nothing, so an entry
    // without workers adds no building panel.
    const auto speaksOf = [](const std::vector<const char*>& ids, uint32_t id) {
        for (const char* named : ids) {
            if (core::MakeId(named) == id)
                return true;
        }
        return false;
    };
    VisitShown(ui::GetMainWindow(), [&](TWindow* window) {
        // The tests run left to right, so a window of another class, or a panel with no resume or
        // definition yet, drops out before its id is read. For TUTORIAL1_STEP5 the result is
        // "structure00", then each shown panel whose definition has the id of "GARD".
        if (auto* panel = ui::WindowCast<ui::CMainPanelBuilding>(window);
            panel && panel->mResume && panel->mResume->mDefinition
            && speaksOf(words->second.mWorkers, panel->mResume->mDefinition->mId))
            named.emplace_back(panel->GetName().CStr());
        if (auto* counter = ui::WindowCast<ui::CMainPanelMaterial>(window);
            counter && counter->GetMaterial() && speaksOf(words->second.mMaterials, counter->GetMaterial()->GetId()))
            named.emplace_back(counter->GetName().CStr());
    });
    return named;
}
