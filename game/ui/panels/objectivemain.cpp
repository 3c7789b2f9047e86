// One line of the objective list.
#include "game/ui/panels/objectivemain.h"

#include "core/windows/text.h"
#include "game/core/objectives.h"
#include "game/engine/gameengine.h"
#include "game/engine/level.h"
#include "game/engine/objective.h"

namespace ui {

namespace {

// The space after the description's text.
constexpr int kTextMargin = 5;

// Null while no level is loaded; DescribeObjective then prints a target of 0.
const engine::CObjectives* LevelObjectives()
{
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    return level ? &level->mObjectives : nullptr;
}

// "done/total " before a count's text.
TString Count(int32_t done, int32_t total, const char* format)
{
    return TString::Format(format, done, total);
}

} // namespace

void CObjectiveMain::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    // The line holds no objective until SetObjective is called.
    mObjective = nullptr;
    mDescription = WindowCast<TText>(FindChild("Text_Description", -1), &TText::Create);
    mChecked = FindChild("Bitmap_Checked", -1);
    mUnchecked = FindChild("Bitmap_Unchecked", -1);
    mCoin = FindChild("Bitmap_Coin", -1);
}

void CObjectiveMain::MoveDescription(int x)
{
    if (mDescription)
        mDescription->MoveTo(x, mDescription->GetRect().mTop);
}

// Besides building the text, this shows or hides the coin and, for several kinds, moves the
// description, so it must run before the line's width is measured. An objective without a
// definition yields empty strings in place of its texts.
TString CObjectiveMain::DescribeObjective(const engine::CObjective& objective)
{
    const core::CObjective* definition = objective.mDefinition;
    const TString first = definition ? LookupString(definition->mDescription.mDescription) : TString();
    const TString second = definition ? LookupString(definition->mDescription.mPlural) : TString();
    const engine::CObjectives* objectives = LevelObjectives();
    const int coinLeft = mCoin ? mCoin->GetRect().mLeft : 0;
    SetWindowVisible(mCoin, objective.mKind == engine::CObjective::kFinancial);
    switch (objective.mKind) {
    case engine::CObjective::kFinancial: {
        TString text = first;
        // The "*" in the localized text is the placeholder for the amount.
        text.Replace("*", engine::CGameEngine::FormatMoney(objectives ? objectives->mFinancial.mTarget : 0));
        if (mCoin)
            MoveDescription(mCoin->GetRect().mRight);
        return text;
    }
    case engine::CObjective::kDemolish: {
        const auto& demolish = static_cast<const engine::CObjectiveDemolish&>(objective);
        // A completed objective shows the full target whatever the counter says, so a target of 5
        // reads "5/5".
        const int32_t done = objective.mCompleted ? demolish.mTarget : demolish.mCounted;
        TString text = first;
        text.Replace("*", Count(done, demolish.mTarget, "%d/%d"));
        return text;
    }
    case engine::CObjective::kUpgrades:
        // Without a coin the text starts at the coin's left edge and fills its place.
        MoveDescription(coinLeft);
        return first;
    case engine::CObjective::kStructureBag: {
        MoveDescription(coinLeft);
        const auto& bag = static_cast<const engine::CObjectiveStructureBag&>(objective);
        if (objective.mCompleted)
            return second;
        // Done is the total less what remains: 6 required with 2 remaining gives "4/6 " before the
        // bag's text.
        return Count(bag.mRequiredTotal - bag.mRemainingRequired, bag.mRequiredTotal, "%d/%d ")
            .Concat(LookupString(bag.GetText()));
    }
    case engine::CObjective::kTypeGroup: {
        MoveDescription(coinLeft);
        const auto& group = static_cast<const engine::CObjectiveTypeGroup&>(objective);
        if (objective.mCompleted)
            return second;
        // Picks between the two texts by number. Of 5 with 1 remaining it is "4/5 " and the first
        // text; with 2 remaining, "3/5 " and the second. A group of one takes the first text even
        // before any progress.
        const bool one = group.mRemaining == 1 || group.mNumber == 1;
        return Count(group.mNumber - group.mRemaining, group.mNumber, "%d/%d ").Concat(one ? first : second);
    }
    // Every kind without a case above is described with the appeal target.
    default: {
        TString text = first;
        text.Replace("*", engine::CGameEngine::FormatNumber(objectives ? objectives->mAppeal.mTarget : 0));
        return text;
    }
    }
}

void CObjectiveMain::SetObjective(engine::CObjective* objective)
{
    // Stored before the waiting check, so GetObjective returns the objective even when the line is
    // hidden.
    mObjective = objective;
    if (!objective || objective->IsWaiting()) {
        CWindow::Hide();
        return;
    }
    SetWindowVisible(this, true);
    const TString text = DescribeObjective(*objective);
    // The two marks share one state, so exactly one of them is asked to show.
    SetWindowVisible(mChecked, objective->mCompleted);
    SetWindowVisible(mUnchecked, !objective->mCompleted);
    if (!mDescription)
        return;
    mDescription->SetLabel(text);
    TRect extent{};
    mDescription->MeasureText(extent);
    SetSize(mDescription->GetRect().mLeft + (extent.mRight - extent.mLeft) + kTextMargin, GetHeight());
}

TPoint CObjectiveMain::GetCheckAnchor()
{
    // A layout without the check mark answers (0, 0), the same value CObjectives gives when no
    // line matches.
    if (!mChecked)
        return TPoint{};
    const TRect rect = mChecked->GetScreenRect();
    return TPoint{(rect.mLeft + rect.mRight) / 2, rect.mBottom};
}

engine::CObjective* CObjectiveMain::GetObjective()
{
    return mObjective;
}

} // namespace ui
