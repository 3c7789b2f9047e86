// The level's build menu.
#include "game/ui/panels/buildpanel.h"

#include "core/platform/platformevent.h"
#include "core/windows/image.h"
#include "core/windows/text.h"
#include "game/core/core.h"
#include "game/core/processing.h"
#include "game/core/structure.h"
#include "game/core/support.h"
#include "game/core/worker.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameevent.h"
#include "game/engine/level.h"
#include "game/engine/levelmapprocessing.h"
#include "game/engine/levelmapsupport.h"
#include "game/engine/structure.h"
#include "game/ui/level/level.h"
#include "game/ui/panels/costs.h"
#include "game/ui/panels/panelprocessing.h"
#include "game/ui/panels/panelsupport.h"
#include "game/ui/panels/panelwarehouseburglar.h"
#include "game/ui/shell/windowmanager.h"
#include "game/ui/widgets/button.h"
#include "game/ui/widgets/cursor.h"

#include <algorithm>
#include <string>
#include <utility>

namespace ui {

namespace {

// The balloon stands this far above the button's centre.
constexpr int kBalloonRise = 115;

// The structure buttons of each tab with the kind each offers, by the name's
// suffix after "Button_".
struct TButtonKind {
    // The suffix is shared by several layout names. FillTab turns "Chateau" into "Button_Chateau",
    // "Bitmap_Cost_Chateau" and "Text_Cost_Chateau", and OnAction recognises a press by the first,
    // so renaming one here means renaming them all in the layout.
    const char* mSuffix;
    // Compared with the definition's `mType`, so the numbers must agree with the game data.
    int mKind;
};
// The row is the tab's index and must fit the switch in FillTab: living quarters, decoratives,
// entertainments, ornaments. A kind put in another row finds no definition there, and its button
// stays off and dashed.
const std::vector<TButtonKind> kTabButtons[CBuildPanel::kTabs] = {
    {{"Chateau", 1}, {"Stable", 4}, {"GuestHouse", 5}, {"ServantsHouse", 7}, {"Chapel", 13}},
    {{"Fountain", 2}, {"Garden", 6}, {"Gazebo", 3}, {"BotanicGarden", 15}, {"Lake", 16}},
    {{"Auditorium", 11}, {"ArtGallery", 10}, {"Menagerie", 14}, {"Opera", 12}},
    {{"Tree1", 21}, {"Statue1", 20}, {"Vase1", 22}, {"Myth1", 18}, {"Hero1", 17}},
};

// The processing building the build menu offers.
constexpr int kWoodProcessing = 1;

// The support buttons and the support kind each buys.
constexpr TButtonKind kSupportButtons[] = {{"Warehouse", 2},   {"PlanningRoom", 3}, {"SculptorStudio", 4},
                                           {"GardenerRoom", 5}, {"Infirmary", 6},    {"Security", 7}};

// The names the messages give a structure kind: one, and several.
struct TStructureName {
    int mKind;
    const char* mSingular;
    const char* mPlural;
};
// Each kind in `kTabButtons` has its entry here; a kind added there needs one too, or the messages
// name it with an empty text.
constexpr TStructureName kStructureNames[] = {
    {1, "a chateau", "chateaus"},
    {2, "a fountain", "fountains"},
    {3, "a gazebo", "gazebos"},
    {4, "a stable", "stables"},
    {5, "a guest house", "guest houses"},
    {6, "a garden", "gardens"},
    {7, "a servants house", "servants houses"},
    {10, "an art gallery", "art galleries"},
    {11, "an auditorium", "auditoriums"},
    {12, "an opera house", "opera houses"},
    {13, "a chapel", "chapels"},
    {14, "a menagerie", "menageries"},
    {15, "a botanic garden", "botanic gardens"},
    {16, "a lake", "lakes"},
    {17, "an ornament", "an ornament"},
    {18, "an ornament", "an ornament"},
    {20, "an ornament", "an ornament"},
    {21, "an ornament", "an ornament"},
    {22, "an ornament", "an ornament"},
};

// The result is never null, so Tell takes the form of the message box that carries a value.
const char* StructureName(int kind, bool plural)
{
    for (const TStructureName& name : kStructureNames) {
        if (name.mKind == kind)
            return plural ? name.mPlural : name.mSingular;
    }
    return "";
}

const char* SupportName(int kind)
{
    switch (kind) {
    case 1: return "a camp settlement";
    case 2: return "a warehouse";
    case 3: return "a planning room";
    case 4: return "a sculptor studio";
    case 5: return "a gardener room";
    case 6: return "an infirmary";
    case 7: return "a security lodge";
    default: return "";
    }
}

engine::CGameEngine& Engine()
{
    return engine::GetGameEngine();
}

// Without a level the money counts as 0, so OnTimer then marks each offer that costs anything as
// out of reach.
int32_t Money()
{
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    return level ? level->mBudget.mMoney : 0;
}

bool IsShown(CWindowManager::Slot slot)
{
    return IsWindowVisible(GetWindowManager().GetCached(slot));
}

// Tabs count from 0 in the code and from 1 in the layout: tab 0 with "Button_Tab" and "_Cancel"
// gives "Button_Tab1_Cancel".
std::string TabName(const char* prefix, int tab, const char* suffix = "")
{
    return prefix + std::to_string(tab + 1) + suffix;
}

} // namespace

// Binds the layout's windows, fills the four tabs and opens the remembered one. The support and
// processing buttons are only bound here; their offers wait for Show.
void CBuildPanel::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    // Must be off before the remembered tab is pressed below, since OnAction selects no tab while
    // the lock is on.
    mTabsLocked = false;
    for (int tab = 0; tab < kTabs; ++tab) {
        mTabButtons[tab] = BindButton(TabName("Button_Tab", tab).c_str());
        mPages[tab] = FindChild(TabName("Bitmap_Tab", tab).c_str(), -1);
        mHeaders[tab] = FindChild(TabName("Image_HeaderTab", tab).c_str(), -1);
        SetWindowVisible(mHeaders[tab], false);
    }
    // The first tab is put up before any press, so a page is showing even if the press further
    // down is turned away by the event it sends or finds no button.
    SetWindowVisible(mPages[0], true);
    SetWindowVisible(mHeaders[0], true);
    for (int tab = 0; tab < kTabs; ++tab) {
        BindButton(TabName("Button_Tab", tab, "_Cancel").c_str());
        if (tab > 0)
            SetWindowVisible(mPages[tab], false);
    }
    for (const TButtonKind& support : kSupportButtons)
        BindButton((std::string("Button_") + support.mSuffix).c_str());
    BindButton("Button_WoodProcessing");
    for (int tab = 0; tab < kTabs; ++tab)
        FillTab(tab);
    mBalloon = WindowCast<TImage>(FindChild("Bitmap_MonthReward", -1), &TImage::Create);
    mRewardText = WindowCast<TText>(FindChild("Text_MonthReward", -1), &TText::Create);
    mAppealText = WindowCast<TText>(FindChild("Text_NobleAppeal", -1), &TText::Create);
    mStepsText = WindowCast<TText>(FindChild("Text_Steps", -1), &TText::Create);
    FadeBalloon(0.0f);
    // Only 1 to 3 are taken over from the stored state; anything else opens the first tab. A
    // stored 2 presses the third tab's button, a stored 7 the first one's.
    const int remembered = Engine().GetUiState().mBuildTab;
    OnAction(mTabButtons[remembered >= 1 && remembered <= 3 ? remembered : 0]);
    // One pass by hand settles which offers the money covers and hides the balloon, without
    // waiting for the frame timer's first call.
    OnTimer();
    StartFrameTimer(*this);
}

// Rebuilds one tab's offers in two passes: first one offer for each button in the table, switched
// off, then the level's definitions switch on those they match. What is still off at the end gets
// dashes. It can be called again at any time, since the old offers are dropped first.
void CBuildPanel::FillTab(int tab)
{
    std::vector<TOffer>& offers = mOffers[tab];
    offers.clear();
    for (const TButtonKind& entry : kTabButtons[tab]) {
        TOffer offer;
        offer.mKind = entry.mKind;
        offer.mButton = WindowCast<CButton>(BindButton((std::string("Button_") + entry.mSuffix).c_str()));
        // The cost text and the coin are looked up below the plate, so a layout without the plate
        // leaves both unset, and the later steps test for that.
        if (TWindow* plate = FindChild((std::string("Bitmap_Cost_") + entry.mSuffix).c_str(), -1)) {
            offer.mCostText =
                WindowCast<TText>(plate->FindChild((std::string("Text_Cost_") + entry.mSuffix).c_str(), -1),
                                  &TText::Create);
            offer.mCoin = plate->FindChild("Bitmap_Coin", -1);
        }
        // Off until a definition claims it. On a refill this also takes back a button that was on
        // before but whose structure the level no longer offers.
        if (offer.mButton)
            offer.mButton->SetEnabled(false);
        offers.push_back(offer);
    }
    std::vector<const core::CStructure*> definitions;
    // Without a level the list stays empty, and the whole tab ends up dashed.
    if (const engine::CLevel* level = engine::CGameEngine::GetLevel()) {
        switch (tab) {
        case 0: level->mMap.GetEnabledLivingQuarters(&definitions, true); break;
        case 1: level->mMap.GetEnabledDecoratives(&definitions, true); break;
        case 2: level->mMap.GetEnabledEntertainments(&definitions, true); break;
        default: level->mMap.GetEnabledOrnaments(&definitions, true); break;
        }
    }
    for (const core::CStructure* definition : definitions) {
        for (TOffer& offer : offers) {
            if (!definition || offer.mKind != definition->mType)
                continue;
            if (offer.mButton)
                offer.mButton->SetEnabled(true);
            if (offer.mCostText)
                offer.mCostText->SetLabel(engine::CGameEngine::FormatMoney(definition->mInitialCost));
            offer.mCost = definition->mInitialCost;
            offer.mReward = definition->mMonthReward;
            offer.mAppeal = definition->mAppeal;
            offer.mDefinition = definition;
            // Leaves only the loop over the offers. If the level lists two definitions of one
            // kind, the later one overwrites the cost, reward and appeal of the earlier.
            break;
        }
    }
    for (TOffer& offer : offers) {
        if (!offer.mButton || offer.mButton->IsEnabled())
            continue;
        SetWindowVisible(offer.mCoin, false);
        if (offer.mCostText)
            offer.mCostText->SetLabel("---");
        offer.mButton->SetText("---");
    }
}

// Collects what the level sells of supports and processing buildings, writes the prices on the
// buttons and keeps the balloon texts in `mBuildingOffers`. The buttons are then switched on or
// off by whether an offer was made for them. Without a level the list is left empty and the
// buttons as they were.
void CBuildPanel::FillBuildingOffers()
{
    mBuildingOffers.clear();
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    if (!level)
        return;
    // Holds strings and not pointers, so that the search at the end compares the letters of the
    // suffixes.
    std::vector<std::string> offered;
    const auto offer = [this, &offered](const char* suffix, const TString& cost, const TString& brings,
                                        const TString& needs) {
        // A button the layout lacks makes no offer at all: no balloon entry and no suffix noted.
        TWindow* button = FindChild((std::string("Button_") + suffix).c_str(), -1);
        if (!button)
            return;
        if (auto* text = WindowCast<TText>(button->FindChild("Text_Cost", -1), &TText::Create))
            text->SetLabel(cost);
        mBuildingOffers.push_back(TBuildingOffer{button, brings, needs});
        offered.push_back(suffix);
    };
    // A support's purchase starts its first level, whose work takes that
    // level's materials; a lodging's brings its first workers.
    std::vector<const core::CSupport*> supports;
    level->mMap.GetEnabledSupports(&supports, true);
    for (const TButtonKind& button : kSupportButtons) {
        for (const core::CSupport* support : supports) {
            // The test for steps must come before `mSteps[0]` is read below. A support without
            // steps makes no offer, so its button is dashed.
            if (!support || support->mType != button.mKind || support->mSteps.GetCount() == 0)
                continue;
            const core::CSupportStep& first = support->mSteps[0];
            const uint32_t trade = engine::CLevelMapSupport::WorkerTypeFor(support->mType);
            const core::CCore* data = engine::CGameEngine::GetCore();
            // May be null, without game data or when no worker fits the trade, and is handed on to
            // BringsText as it is.
            const core::CWorker* worker = data ? data->FindWorker(trade) : nullptr;
            offer(button.mSuffix, PriceText(support->mInitialCost, MaterialsText(*this, {&first.mResources})),
                  BringsText(*this, worker, first.mWorkers), StepText(*this, 0, first));
        }
    }
    // A processing building's purchase starts all its work; then a worker
    // turns its source into its product there. It is sold only where its
    // panel shows it.
    std::vector<const core::CProcessing*> processings;
    level->mMap.GetEnabledProcessings(&processings, true);
    for (const core::CProcessing* processing : processings) {
        if (!processing || processing->mType != kWoodProcessing || !ProcessingShows())
            continue;
        std::vector<const core::CCostContainer*> work;
        // The loop must take the steps by reference: `work` keeps pointers to their resources, and
        // pointers into a copy would dangle after each round.
        for (const core::CStructureStep& step : processing->mSteps)
            work.push_back(&step.mResources);
        offer("WoodProcessing", PriceText(processing->mInitialCost, MaterialsText(*this, work)),
              ProcessingUseText(*this, *processing), StepsText(*this, processing->mSteps));
    }
    // What the level does not sell is off and dashed, as a structure
    // button without its structure is.
    std::vector<const char*> suffixes;
    for (const TButtonKind& button : kSupportButtons)
        suffixes.push_back(button.mSuffix);
    suffixes.push_back("WoodProcessing");
    for (const char* suffix : suffixes) {
        auto* button = WindowCast<CButton>(FindChild((std::string("Button_") + suffix).c_str(), -1));
        const bool sold = std::find(offered.begin(), offered.end(), suffix) != offered.end();
        if (!button)
            continue;
        // Set both ways on each call, so a button dashed at an earlier Show is switched on again
        // once its building is sold.
        button->SetEnabled(sold);
        if (sold)
            continue;
        button->SetText("---");
        if (auto* text = WindowCast<TText>(button->FindChild("Text_Cost", -1), &TText::Create))
            text->SetLabel("---");
    }
}

// Gives the balloon and its three texts the same alpha, 0 for gone and 1 for full. Windows the
// layout lacks are skipped. The casts are needed because the list must hold one pointer type.
void CBuildPanel::FadeBalloon(float alpha)
{
    CWindowFader fader(alpha);
    for (TWindow* window : {static_cast<TWindow*>(mBalloon), static_cast<TWindow*>(mRewardText),
                            static_cast<TWindow*>(mAppealText), static_cast<TWindow*>(mStepsText)}) {
        if (window)
            fader.Visit(window);
    }
}

// The argument is not used: all tabs are filled anew whatever it says. The supports and the
// processing building are not touched here but at the next Show.
void CBuildPanel::FillStructureButtons(uint32_t)
{
    for (int tab = 0; tab < kTabs; ++tab)
        FillTab(tab);
}

void CBuildPanel::Show()
{
    // The sawmill's panel shows once the warehouse stands, which the level
    // settles after the menu is made.
    FillBuildingOffers();
    Open();
}

bool CBuildPanel::OnKeyDown(int key, int)
{
    mEventSerial.Store();
    if (key != kKeyCodeEscape)
        return false;
    Hide();
    return true;
}

// A visible burglar window gets the press as well, with the same point. Its answer is dropped: the
// menu reports the press as handled either way, and OnMouseUp does the same for the release.
bool CBuildPanel::OnMouseDown(TPoint point)
{
    CWindow* burglar = WindowCast<CWindow>(GetWindowManager().GetCached(CWindowManager::Slot::Burglar));
    if (burglar && burglar->IsVisible())
        static_cast<IWindow*>(burglar)->OnMouseDown(point);
    return true;
}

bool CBuildPanel::OnMouseUp(TPoint point)
{
    CWindow* burglar = WindowCast<CWindow>(GetWindowManager().GetCached(CWindowManager::Slot::Burglar));
    if (burglar && burglar->IsVisible())
        static_cast<IWindow*>(burglar)->OnMouseUp(point);
    return true;
}

bool CBuildPanel::OnTimer()
{
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    // Once the level is over the menu closes itself, and neither the offers nor the balloon are
    // updated any more.
    if (level && level->IsOver()) {
        Hide();
        return true;
    }
    const int32_t money = Money();
    for (std::vector<TOffer>& offers : mOffers) {
        for (TOffer& offer : offers) {
            if (offer.mButton)
                offer.mButton->SetNotUse(offer.mCost > money);
        }
    }
    // The balloon is taken down on each pass and put up again by UpdateBalloon only if the mouse
    // is still over an offer. This is what removes it when the mouse leaves, so the order of these
    // calls matters.
    SetWindowVisible(mBalloon, false);
    FadeBalloon(0.0f);
    UpdateBalloon();
    return true;
}

// Looks for the offer under the mouse, first among the structures of the visible page and then
// among the other buildings, and shows the balloon for the first hit. If no page is visible or
// another window is in front, it returns and leaves the balloon hidden as OnTimer set it.
void CBuildPanel::UpdateBalloon()
{
    int tab = 0;
    while (tab < kTabs && !IsWindowVisible(mPages[tab]))
        ++tab;
    if (tab == kTabs)
        return;
    // Nor while a message the panel opened waits over it.
    if (IsShown(CWindowManager::Slot::Quit) || IsShown(CWindowManager::Slot::Paused) ||
        IsShown(CWindowManager::Slot::Messagebox))
        return;
    const CCursor& cursor = GetCursor();
    const TPoint mouse{cursor.mX, cursor.mY};
    for (const TOffer& offer : mOffers[tab]) {
        if (!offer.mButton || !offer.mButton->IsEnabled() || !offer.mButton->ContainsPoint(mouse))
            continue;
        // The text holds a "*" where the number goes; the appeal text works the same way.
        TString reward = LookupString("IDS_BUILDPANEL_MONTH_REWARD");
        reward.Replace("*", engine::CGameEngine::FormatMoney(offer.mReward));
        TString appeal = LookupString("IDS_BUILDPANEL_APPEAL");
        appeal.Replace("*", engine::CGameEngine::FormatNumber(offer.mAppeal));
        ShowBalloon(offer.mButton, reward, appeal,
                    offer.mDefinition ? StepsText(*this, offer.mDefinition->mSteps) : TString());
        // Sent again on each pass while the mouse rests on the button, not just once on entering,
        // so a listener must bear repeats.
        Engine().DispatchEvent(tutorials::CCustomEvent(tutorials::kEventStructureButtonRest, offer.mButton));
        return;
    }
    // No test for being enabled is needed here, because the list holds only what the level sells.
    for (const TBuildingOffer& offer : mBuildingOffers) {
        if (IsWindowVisible(offer.mButton) && ScreenRectContains(*offer.mButton, mouse)) {
            ShowBalloon(offer.mButton, offer.mBrings, TString(), offer.mNeeds);
            return;
        }
    }
}

void CBuildPanel::ShowBalloon(TWindow* button, const TString& first, const TString& second, const TString& steps)
{
    if (!mBalloon)
        return;
    // All three labels are written each time, empty ones too; otherwise a support's balloon would
    // keep the appeal of the structure shown before it.
    for (auto [text, label] : {std::pair{mRewardText, &first}, std::pair{mAppealText, &second},
                               std::pair{mStepsText, &steps}}) {
        if (text)
            text->SetLabel(*label);
    }
    SetWindowVisible(mBalloon, true);
    FadeBalloon(1.0f);
    const TRect place = button->GetScreenRect();
    const TRect& balloon = mBalloon->GetRect();
    const TRect& panel = GetRect();
    const int32_t width = balloon.mRight - balloon.mLeft;
    // Centres the balloon on the button. With the panel at 0, a button from 100 to 160 and a
    // balloon 200 wide give 130 - 100 = 30; a button from 20 to 80 gives 50 - 100 = -50, which the
    // clamp below brings to 0.
    const int32_t x = place.mLeft + (place.mRight - place.mLeft) / 2 - width / 2;
    const int32_t y = place.mTop + (place.mBottom - place.mTop) / 2 - (balloon.mBottom - balloon.mTop) / 2;
    // Over a button by the screen's edge the balloon moves in to stay whole.
    const int32_t left = std::clamp(x + panel.mLeft, 0, std::max(engine::CLevel::kViewWidth - width, 0));
    mBalloon->MoveTo(left, y + panel.mTop - kBalloonRise);
}

// Keeps exactly one page and its header visible, which UpdateBalloon relies on to find the current
// tab. The choice is stored outside the panel, so PostCreate can restore it.
void CBuildPanel::SelectTab(int tab)
{
    for (int i = 0; i < kTabs; ++i) {
        SetWindowVisible(mPages[i], i == tab);
        SetWindowVisible(mHeaders[i], i == tab);
    }
    Engine().GetUiState().mBuildTab = tab;
}

// Each press is first offered as an event, and a false answer cancels it. After that the button is
// told by its exact name, so "Button_Tab1" is not mistaken for "Button_Tab1_Cancel".
void CBuildPanel::OnAction(TWindow* button)
{
    if (!button || !Engine().DispatchEvent(tutorials::CCustomEvent(tutorials::kEventButtonPressed, button)))
        return;
    const std::string name = button->GetName().CStr();
    for (int tab = 0; tab < kTabs; ++tab) {
        if (name == TabName("Button_Tab", tab)) {
            // A locked tab swallows the press. The cancel buttons are not bound by the lock, so
            // the menu can still be closed.
            if (!mTabsLocked)
                SelectTab(tab);
            return;
        }
        if (name == TabName("Button_Tab", tab, "_Cancel")) {
            GetWindowManager().HideBuildPanel();
            return;
        }
    }
    for (const std::vector<TButtonKind>& tab : kTabButtons) {
        for (const TButtonKind& entry : tab) {
            if (name == std::string("Button_") + entry.mSuffix) {
                BuildStructure(entry.mKind);
                return;
            }
        }
    }
    for (const TButtonKind& entry : kSupportButtons) {
        if (name == std::string("Button_") + entry.mSuffix) {
            BuildSupport(entry.mKind);
            return;
        }
    }
    if (name == "Button_WoodProcessing")
        BuildProcessing(kWoodProcessing);
}

// Changes the tab from code. The lock is lifted for the one press and set again afterwards, so
// from then on the player's own presses on the tabs do nothing, while further calls of this method
// still work.
void CBuildPanel::PressButton(int tab)
{
    mTabsLocked = false;
    if (tab >= 0 && tab <= 2)
        OnAction(mTabButtons[tab]);
    mTabsLocked = true;
}

void CBuildPanel::Tell(const char* title, const char* text, const char* value)
{
    CWindowManager& manager = GetWindowManager();
    if (value)
        manager.OpenMessageBoxWithValue(1, this, title, text, value, nullptr);
    else
        manager.OpenMessageBox(1, this, title, text, nullptr);
}

// Asks the objectives for a structure of this kind that is still to be built and starts placing it
// in the level's view. The menu closes only when that succeeds; the refusals handled here open a
// message over it.
void CBuildPanel::BuildStructure(int kind)
{
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    if (!level)
        return;
    std::vector<engine::CStructure*> wanted;
    engine::CLevelMapStructure* structure = level->mObjectives.FindStructureToBuild(kind, wanted);
    if (structure) {
        CLevel* view = GetWindowManager().GetLevel();
        // Without a view the result is -1, which falls to the default: nothing is said and the
        // menu stays open.
        switch (view ? view->BeginConstruction(structure) : -1) {
        case engine::CLevel::kDone:
            GetWindowManager().HideBuildPanel();
            break;
        case engine::CLevel::kNotEnoughMoney:
            GetWindowManager().RefusePurchase(this, structure->GetDefinition()->mInitialCost);
            break;
        case engine::CLevel::kBlocked:
            Tell("IDS_MESSAGEBOX_TITLE_OBSTACLE", "IDS_MESSAGEBOX_MESSAGE_OBSTACLE", nullptr);
            break;
        case engine::CLevel::kNotAvailable:
            // Named for the kind asked for.
            Tell("IDS_MESSAGEBOX_TITLE_ALREADY_BUILD_STRUCTURES", "IDS_MESSAGEBOX_MESSAGE_ALREADY_BUILD_STRUCTURES",
                 StructureName(kind, true));
            break;
        default:
            break;
        }
        return;
    }
    // With nothing left to build, the number of wanted structures picks the message: none means
    // the estate needs no such thing, one that it is already built, two or more the same in the
    // plural.
    if (wanted.empty())
        Tell("IDS_MESSAGEBOX_TITLE_DONT_NEED_STRUCTURE", "IDS_MESSAGEBOX_MESSAGE_DONT_NEED_STRUCTURE",
             StructureName(kind, false));
    else if (wanted.size() == 1)
        Tell("IDS_MESSAGEBOX_TITLE_DONT_NEED_STRUCTURE", "IDS_MESSAGEBOX_MESSAGE_ALREADY_BUILD_STRUCTURE",
             StructureName(kind, false));
    else
        Tell("IDS_MESSAGEBOX_TITLE_ALREADY_BUILD_STRUCTURES", "IDS_MESSAGEBOX_MESSAGE_ALREADY_BUILD_STRUCTURES",
             StructureName(kind, true));
}

void CBuildPanel::TellNotForSale(const engine::CStructure* placed, const char* name)
{
    const char* message = "IDS_MESSAGEBOX_MESSAGE_DONT_NEED_STRUCTURE";
    // Completeness is asked first, so a finished building is never reported as still being built.
    // One that is missing, or neither complete nor active, gets the message that it is not needed.
    if (placed && placed->IsComplete())
        message = "IDS_MESSAGEBOX_MESSAGE_ALREADY_BUILD_STRUCTURE";
    else if (placed && placed->IsActive())
        message = "IDS_MESSAGEBOX_MESSAGE_BUILDING_STRUCTURE";
    Tell("IDS_MESSAGEBOX_TITLE_DONT_NEED_STRUCTURE", message, name);
}

void CBuildPanel::BuildSupport(int kind)
{
    // The buttons that buy from outside the menu, a worker panel's hire
    // among them, are off once the level is over; a press in the frame the
    // level ends buys nothing either.
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    if (!level || level->IsOver())
        return;
    // Filled by the search but not read here; the message is chosen from the building on the map
    // instead.
    std::vector<engine::CStructure*> wanted;
    engine::CLevelMapSupport* support = level->mObjectives.FindSupportToBuild(kind, wanted);
    if (!support) {
        TellNotForSale(level->mMap.FindSupportByType(kind), SupportName(kind));
        return;
    }
    auto* panel = WindowCast<CPanelSupport>(GetWindowManager().GetCached(CWindowManager::Slot::PanelSupport));
    // The purchase itself runs through the support panel. Without that panel the result is -1, and
    // the menu stays open without a message.
    const int result = panel ? panel->BuildSupport(support) : -1;
    if (result == engine::CLevel::kDone)
        GetWindowManager().HideBuildPanel();
    else if (result == engine::CLevel::kNotEnoughMoney)
        GetWindowManager().RefusePurchase(this, support->GetDefinition()->mInitialCost);
}

// False also when the panel does not exist. FillBuildingOffers and BuildProcessing both ask this,
// so the button and the purchase follow the same rule.
bool CBuildPanel::ProcessingShows()
{
    const auto* panel =
        WindowCast<CPanelProcessing>(GetWindowManager().GetCached(CWindowManager::Slot::PanelProcessing));
    return panel && panel->ShowsBuildings();
}

void CBuildPanel::BuildProcessing(int kind)
{
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    if (!level || level->IsOver())
        return;
    const char* name = kind == kWoodProcessing ? "a wood processing center" : "";
    // Where its panel would not show it, the building would stand nowhere
    // the player could see or use: the estate has no need for it.
    if (!ProcessingShows()) {
        // Null stands for no building placed, which selects the message that it is not needed.
        TellNotForSale(nullptr, name);
        return;
    }
    std::vector<engine::CStructure*> wanted;
    engine::CLevelMapProcessing* processing = level->mObjectives.FindProcessingToBuild(kind, wanted);
    if (!processing) {
        TellNotForSale(level->mMap.FindProcessingByType(kind), name);
        return;
    }
    auto* panel = WindowCast<CPanelProcessing>(GetWindowManager().GetCached(CWindowManager::Slot::PanelProcessing));
    const int result = panel ? panel->BuildProcessing(processing) : -1;
    if (result == engine::CLevel::kDone)
        GetWindowManager().HideBuildPanel();
    else if (result == engine::CLevel::kNotEnoughMoney)
        GetWindowManager().RefusePurchase(this, processing->GetDefinition()->mInitialCost);
}

} // namespace ui
