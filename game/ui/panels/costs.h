#pragma once
// What a purchase takes and what a building's steps will need, in the
// words the panels show before the click that pays: "4 Wood, 2 Stone",
// "200 + 4 Wood", "Step 1: Architect, 4 Wood".
#include "core/platform/string.h"

#include <cstdint>
#include <vector>

namespace core {
class CCost;
class CCostContainer;
class CMaterial;
class CProcessing;
class CStructureStep;
class CWorker;
} // namespace core

namespace engine {
class CStructure;
}

namespace ui {

class CWindow;

// "4 Wood": the amount and the material's name.
TString AmountText(CWindow& window, const core::CMaterial& material, int32_t amount);
// Every material the lists name, each once with its amounts added up, in
// the order they first come; empty when they name none.
TString MaterialsText(CWindow& window, const std::vector<const core::CCostContainer*>& lists);
// "Brings 2 Builders": the workers a purchase hires once its work is done;
// empty for none.
TString BringsText(CWindow& window, const core::CWorker* worker, int32_t count);
// The price, and after it the materials when there are any.
TString PriceText(int32_t price, const TString& materials);
// The workers the list names, then its materials.
TString NeedsText(CWindow& window, const core::CCostContainer& costs);
// The same for entries picked from such lists, in their order.
TString NeedsText(CWindow& window, const std::vector<const core::CCost*>& costs);
// What keeps the site's current step from going on, appended to the list:
// the workers it still waits for, then the materials it has yet to take
// that the stock lacks.
void MissingNeeds(const engine::CStructure& site, std::vector<const core::CCost*>& out);
// The entry is a material the stock holds less of than the entry takes.
bool StockLacks(const core::CCost& entry);
// What each piece a finished processing building makes takes: the worker
// of its work and the source material.
TString ProcessingUseText(CWindow& window, const core::CProcessing& processing);
// One line: the step's number (from 1) and what it needs.
TString StepText(CWindow& window, int index, const core::CStructureStep& step);

// One line a step, in order.
template <class Steps>
TString StepsText(CWindow& window, const Steps& steps)
{
    TString text;
    int index = 0;
    for (const core::CStructureStep& step : steps) {
        if (index > 0)
            text.Append("\n");
        text.Append(StepText(window, index++, step));
    }
    return text;
}

} // namespace ui
