// What a purchase takes, in the panels' words.
#include "game/ui/panels/costs.h"

#include "game/core/core.h"
#include "game/core/description.h"
#include "game/core/material.h"
#include "game/core/processing.h"
#include "game/core/structure.h"
#include "game/core/worker.h"
#include "game/engine/gameengine.h"
#include "game/engine/material.h"
#include "game/engine/materialmanager.h"
#include "game/engine/structure.h"
#include "game/ui/widgets/window.h"

#include <utility>

namespace ui {

namespace {

constexpr char kSeparator[] = ", ";

// Empty items are dropped, so the list gets no leading or doubled separator: "Architect", "" and
// "4 Wood" appended in turn give "Architect, 4 Wood".
void AppendItem(TString& text, const TString& item)
{
    if (item.Length() == 0)
        return;
    if (text.Length() > 0)
        text.Append(kSeparator);
    text.Append(item);
}

} // namespace

TString AmountText(CWindow& window, const core::CMaterial& material, int32_t amount)
{
    TString text = engine::CGameEngine::FormatNumber(amount);
    text.Append(" ");
    // Only an amount of exactly 1 takes the singular; 0 goes to the plural like the larger
    // amounts.
    text.Append(window.LookupString(amount == 1 ? material.mDescription.mDescription
                                                : material.mDescription.mPlural));
    return text;
}

TString MaterialsText(CWindow& window, const std::vector<const core::CCostContainer*>& lists)
{
    std::vector<std::pair<const core::CMaterial*, int32_t>> totals;
    for (const core::CCostContainer* list : lists) {
        for (const core::CCost& cost : *list) {
            // Entries without a material, such as those that name a worker, add nothing to the
            // totals.
            if (!cost.mMaterial)
                continue;
            // The plain search keeps the totals in the order the materials first come. Materials
            // are matched by address, so {4 Wood, 2 Stone} and {3 Wood} give 7 Wood, 2 Stone.
            auto found = totals.begin();
            while (found != totals.end() && found->first != cost.mMaterial)
                ++found;
            if (found == totals.end())
                totals.emplace_back(cost.mMaterial, cost.mAmount);
            else
                found->second += cost.mAmount;
        }
    }
    TString text;
    for (const auto& [material, amount] : totals)
        AppendItem(text, AmountText(window, *material, amount));
    return text;
}

TString BringsText(CWindow& window, const core::CWorker* worker, int32_t count)
{
    if (!worker || count <= 0)
        return TString();
    TString text = window.LookupString("IDS_COSTS_BRINGS");
    // The count is filled in before the name, so the label has to hold its two stars in that
    // order, in a translation too.
    text.Replace("*", engine::CGameEngine::FormatNumber(count), 0);
    text.Replace("*", window.LookupString(count == 1 ? worker->mDescription.mDescription
                                                      : worker->mDescription.mPlural), 0);
    return text;
}

TString PriceText(int32_t price, const TString& materials)
{
    TString text = engine::CGameEngine::FormatMoney(price);
    // With no materials the money stands alone, without a dangling " + ".
    if (materials.Length() > 0) {
        text.Append(" + ");
        text.Append(materials);
    }
    return text;
}

TString NeedsText(CWindow& window, const core::CCostContainer& costs)
{
    TString text;
    for (const core::CCost& cost : costs) {
        if (cost.mWorker)
            AppendItem(text, window.LookupString(cost.mWorker->mDescription.mDescription));
    }
    // The workers are already in the text, one name per entry and without an amount. Going through
    // MaterialsText adds up a material that the list names twice.
    AppendItem(text, MaterialsText(window, {&costs}));
    return text;
}

TString NeedsText(CWindow& window, const std::vector<const core::CCost*>& costs)
{
    TString text;
    for (const core::CCost* cost : costs) {
        if (cost->mWorker)
            AppendItem(text, window.LookupString(cost->mWorker->mDescription.mDescription));
    }
    // A second pass puts the materials after all the workers, whatever the order of the entries.
    // Amounts are not added up here: entries of 2 Wood and 3 Wood read "2 Wood, 3 Wood".
    for (const core::CCost* cost : costs) {
        if (cost->mMaterial)
            AppendItem(text, AmountText(window, *cost->mMaterial, cost->mAmount));
    }
    return text;
}

void MissingNeeds(const engine::CStructure& site, std::vector<const core::CCost*>& out)
{
    // The list is only added to, so a caller that keeps it from one call to the next has to clear
    // it first.
    site.GetMissingWorkers(&out, false);
    for (const core::CCost* entry : site.GetMaterialsToPayList()) {
        if (StockLacks(*entry))
            out.push_back(entry);
    }
}

bool StockLacks(const core::CCost& entry)
{
    // A worker entry does not count as lacking here; MissingNeeds gets the workers from the site
    // itself.
    if (!entry.mMaterial)
        return false;
    engine::CMaterialManager* materials = engine::CGameEngine::GetMaterialManager();
    const engine::CMaterial* stock = materials ? materials->GetMaterial(entry.mMaterial->mId) : nullptr;
    // A material with no stock record counts as lacking, even for an amount of 0. Stock equal to
    // the amount is enough: 4 held for 4 asked lacks nothing.
    return !stock || stock->mStock < entry.mAmount;
}

TString ProcessingUseText(CWindow& window, const core::CProcessing& processing)
{
    const core::CCore* data = engine::CGameEngine::GetCore();
    const core::CMaterial* source = data ? data->FindMaterial(processing.mSourceMaterial) : nullptr;
    TString needs;
    for (const core::CStructureStep& step : processing.mSteps) {
        for (const core::CCost& cost : step.mResources) {
            // The first worker named in the steps stands for the work; once there is a name, the
            // later ones are passed over.
            if (cost.mWorker && needs.Length() == 0)
                needs = window.LookupString(cost.mWorker->mDescription.mDescription);
        }
    }
    if (source)
        AppendItem(needs, AmountText(window, *source, processing.mSourceAmount));
    TString text = window.LookupString("IDS_COSTS_PLANK");
    text.Replace("*", needs, 0);
    return text;
}

TString StepText(CWindow& window, int index, const core::CStructureStep& step)
{
    const TString needs = NeedsText(window, step.mResources);
    // The index counts from 0 and is shown from 1. A step that needs nothing gets a label of its
    // own, and the second Replace then has only an empty text to put in.
    TString text = window.LookupString(needs.Length() > 0 ? "IDS_COSTS_STEP" : "IDS_COSTS_STEP_ITSELF");
    text.Replace("*", engine::CGameEngine::FormatNumber(index + 1), 0);
    text.Replace("*", needs, 0);
    return text;
}

} // namespace ui
