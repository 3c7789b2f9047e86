// The panel telling what a site under work needs.
#include "game/ui/level/levelstructurehud.h"

#include "core/graphics/renderer.h"
#include "core/graphics/sprite.h"
#include "core/graphics/texture.h"
#include "core/windows/image.h"
#include "core/windows/text.h"
#include "game/core/description.h"
#include "game/core/material.h"
#include "game/engine/gameengine.h"
#include "game/engine/level.h"
#include "game/engine/structure.h"
#include "game/ui/level/level.h"
#include "game/ui/level/levelflyingtokens.h"
#include "game/ui/level/levelmaterialalert.h"
#include "game/ui/level/levelstructure.h"
#include "game/ui/level/levelstructureminihud.h"
#include "game/ui/level/levelworkeralert.h"
#include "game/ui/panels/costs.h"
#include "game/ui/shell/windowmanager.h"

#include <algorithm>

namespace ui {

namespace {

// Listed in the order of the panel indices: mPanels is filled by position and later read through
// kSmall, kMedium, kLarge and kNext, so the two orders must agree.
constexpr const char* kBackgroundNames[] = {"Hud_Background_Small", "Hud_Background_Medium", "Hud_Background_Large",
                                            "Hud_Background_Next"};
constexpr const char* kObstacleMessage = "IDS_MAPENTITYHUD_TREE_OBSTACLE_MESSAGE";
constexpr const char* kTreeMessage = "IDS_MAPENTITYHUD_TREE_DEMOLISH_MESSAGE";
constexpr const char* kBuildsItselfMessage = "IDS_MAPENTITYHUD_BUILDS_ITSELF_MESSAGE";
// The panel stands this far above the mini display's centre, or this far
// below it when there is no room above.
constexpr int kAbove = 30;
constexpr int kBelow = 20;
// With fewer than three next-step requirements the first two alerts move
// right to stay centred.
constexpr int kNextShift = 25;
constexpr int kGlowMargin = 5;
constexpr int kHitThreshold = 30;
constexpr TColor kGlow(1.0f, 130.0f / 255.0f, 0.0f, 1.0f);

bool IsPlacing()
{
    const CLevel* level = GetWindowManager().GetLevel();
    return level && level->IsPlacing();
}

// Where the map's view ends above the side panel, on the screen; at the
// screen's bottom while no panel takes room.
int SidePanelTop()
{
    const TWindow* panel = GetWindowManager().GetCached(CWindowManager::Slot::PanelSupport);
    return panel && panel->GetHeight() > 0 ? panel->GetScreenRect().mTop : engine::CLevel::kViewHeight;
}

// A null parent gives null, so the message text can be bound even when its bitmap is absent.
TImage* BindImage(TWindow* parent, const char* name)
{
    return parent ? WindowCast<TImage>(parent->FindChild(name, -1), &TImage::Create) : nullptr;
}

TText* BindText(TWindow* parent, const char* name)
{
    return parent ? WindowCast<TText>(parent->FindChild(name, -1), &TText::Create) : nullptr;
}

TPoint Origin(const TWindow* window)
{
    return window ? TPoint{window->GetRect().mLeft, window->GetRect().mTop} : TPoint{0, 0};
}

void SetTextAlpha(TText* text, float alpha)
{
    if (text)
        text->SetAlpha(alpha);
}

} // namespace

CLevelStructureHud::CLevelStructureHud() = default;

CLevelStructureHud::~CLevelStructureHud() = default;

// Binds the four panels, remembers positions that are changed later, and leaves the display hidden
// and faded out until Show is called.
void CLevelStructureHud::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mClock.Start(GameTime());
    mMouseOver = false;
    mPinnedPeer = mHoverPeer = nullptr;
    mStepBitmap = BindImage(this, "Bitmap_Step");
    mStepText = BindText(this, "Text_Step");
    for (int i = 0; i < kPanelCount; ++i) {
        TPanel& panel = mPanels[static_cast<size_t>(i)];
        panel.mBackground = BindImage(this, kBackgroundNames[i]);
        if (!panel.mBackground)
            continue;
        panel.mWorkerAlert = WindowCast<CLevelWorkerAlert>(panel.mBackground->FindChild("WorkerAlert", -1));
        panel.mMaterialAlerts[0] = WindowCast<CLevelMaterialAlert>(panel.mBackground->FindChild("MaterialAlert00", -1));
        if (i != kSmall) {
            panel.mMaterialAlerts[1] =
                WindowCast<CLevelMaterialAlert>(panel.mBackground->FindChild("MaterialAlert01", -1));
        }
        panel.mDescription = BindText(panel.mBackground, "Description");
        if (i == kNext)
            panel.mAllDone = BindText(panel.mBackground, "Text_AllDone");
        // Both displays come from one template: their children need names
        // of their own.
        panel.mBackground->SetName(GetName().Concat("_").Concat(kBackgroundNames[i]));
    }
    const TPanel& next = mPanels[kNext];
    // ShowNextStep shifts these two alerts from their stored homes. Shifting from the current
    // position instead would add up with each frame.
    mNextWorkerHome = Origin(next.mWorkerAlert);
    mNextMaterialHome = Origin(next.mMaterialAlerts[0]);
    mMessageBitmap = BindImage(this, "Hud_Bitmap_Message");
    mMessageText = BindText(mMessageBitmap, "Text_Message");

    mHitSprite = TSprite::Create(0);
    const TImage* large = mPanels[kLarge].mBackground;
    mBackground = large ? large->GetTexture() : nullptr;
    if (mBackground && mBackground->GetWidth() > 0 && mBackground->GetHeight() > 0) {
        const float width = static_cast<float>(mBackground->GetWidth());
        const float height = static_cast<float>(mBackground->GetHeight());
        // A large panel 200 pixels wide gets (200 + 10) / 200 = 1.05, which is 5 pixels more on
        // each side. The factors are used by both the glow in Draw and the hit test in
        // ContainsPoint.
        mGrowX = (width + 2.0f * kGlowMargin) / width;
        mGrowY = (height + 2.0f * kGlowMargin) / height;
    }
    mAlpha = 0.0f;
    // The negative speed marks the display as fading out, the state that Show reverses.
    mFadeSpeed = -kFadeRate;
    SetSize(engine::CLevel::kViewWidth, engine::CLevel::kViewHeight);
    // The base Hide is called directly because this class's own Hide merely starts a fade when no
    // peer shares the site.
    CWindow::Hide();
    StartFrameTimer(*this);
}

// A display that has a pinned peer yields to it: it turns transparent, passes hover changes on and
// leaves clicks alone while both show one site. Two displays must not name each other as pinned,
// or OnHoverChanged would call itself without end.
void CLevelStructureHud::SetPeers(CLevelStructureHud* pinned, CLevelStructureHud* hover)
{
    mPinnedPeer = pinned;
    mHoverPeer = hover;
}

// Runs the timer step at once, so a visible display has the new site's contents and position
// before the next frame.
void CLevelStructureHud::SetStructure(CLevelStructure* structure)
{
    mStructure = structure;
    OnTimer();
}

// Considers visible peers only, the pinned one first. Show uses the result to take over the fade
// level.
CLevelStructureHud* CLevelStructureHud::TwinOnSameSite()
{
    for (CLevelStructureHud* peer : {mPinnedPeer, mHoverPeer}) {
        if (peer && peer->IsVisible() && peer->mStructure == mStructure)
            return peer;
    }
    return nullptr;
}

// The alpha to paint with, as opposed to mAlpha, which goes on fading underneath. It is 0 while
// the pinned peer shows the same site, so the two panels are not drawn over each other.
float CLevelStructureHud::GetShownAlpha()
{
    if (mPinnedPeer && mPinnedPeer->IsVisible() && mPinnedPeer->mStructure == mStructure)
        return 0.0f;
    return mAlpha;
}

// Reverses a running fade without resetting it: a display caught at 0.4 on its way out rises again
// from 0.4. The twin is looked up by site, so the structure should be set before this call.
void CLevelStructureHud::Show()
{
    if (mFadeSpeed < 0.0f)
        mFadeSpeed = kFadeRate;
    CWindow::Show();
    if (CLevelStructureHud* twin = TwinOnSameSite())
        mAlpha = twin->mAlpha;
}

// Normally this only turns the fade around, and OnTimer hides the window when the alpha reaches 0.
// If a peer is bound to the same site, visible or not, the window goes at once, since the peer
// stands for that site.
void CLevelStructureHud::Hide()
{
    if (mFadeSpeed > 0.0f)
        mFadeSpeed = -kFadeRate;
    const bool twin = (mPinnedPeer && mPinnedPeer->mStructure == mStructure) ||
                      (mHoverPeer && mHoverPeer->mStructure == mStructure);
    if (!twin)
        return;
    mAlpha = 0.0f;
    // OnHoverChanged may call Hide again, but it clears mMouseOver first, so the inner call does
    // not come back here.
    if (mMouseOver)
        OnHoverChanged(false);
    CWindow::Hide();
}

// Keeps the pinned peer's hover state in step and decides whether the panel closes when the
// pointer leaves it.
bool CLevelStructureHud::OnHoverChanged(bool over)
{
    mMouseOver = over;
    if (mPinnedPeer && mPinnedPeer->mStructure == mStructure)
        mPinnedPeer->OnHoverChanged(over);
    const CLevel* level = GetWindowManager().GetLevel();
    // True for a display with a pinned peer, and for one without while the level has nothing
    // pinned. Such a panel closes when the pointer leaves, unless the pointer is over the site
    // itself; a pinned one stays.
    const bool follows = mPinnedPeer || (level && !level->IsHudAPinned());
    if (!over && follows && !(mStructure && mStructure->IsHovered()))
        Hide();
    return true;
}

// Hands the click to the site as if it had been hit directly, and reports it as handled whatever
// the site answers. It declines during a placement and when the pinned peer shows this site.
bool CLevelStructureHud::OnMouseDown(TPoint point)
{
    if (IsPlacing() || !mMouseOver || !mStructure)
        return false;
    if (mPinnedPeer && mPinnedPeer->IsVisible() && mPinnedPeer->mStructure == mStructure)
        return false;
    mStructure->OnMouseDown(point);
    return true;
}

bool CLevelStructureHud::OnRightMouseDown(TPoint point)
{
    if (mMouseOver && mStructure)
        mStructure->OnRightMouseDown(point);
    return mMouseOver;
}

// The site receives the drop, so workers can be released on the panel as well as on the site. The
// result depends on the pointer being over the panel, not on the site's answer.
bool CLevelStructureHud::OnDrop(IWindow* source, IWindow* target)
{
    if (mMouseOver && mStructure)
        mStructure->OnDrop(source, target);
    return mMouseOver;
}

// The window covers the whole view, so the precise test narrows it to the background's picture.
// With no background, as during a message, no point passes.
bool CLevelStructureHud::ContainsPoint(TPoint point, bool precise)
{
    if (!precise)
        return CWindow::ContainsPoint(point, precise);
    if (!mBackground || !CWindow::ContainsPoint(point, precise))
        return false;
    const TVec2 view = GetViewOrigin();
    // The sprite is tested relative to its centre: with the view at 0, the anchor at 300 and a
    // background 200 wide, a point at x 400 gives 0.
    const float x = static_cast<float>(point.x) + view.x - static_cast<float>(mAnchor.x) -
                    static_cast<float>(mBackground->GetWidth()) / 2.0f;
    const float y = static_cast<float>(point.y) + view.y - static_cast<float>(mAnchor.y) -
                    static_cast<float>(mBackground->GetHeight()) / 2.0f;
    mHitSprite->SetTexture(mBackground);
    TDrawParams params;
    params.mTransform.m[0][0] = mGrowX;
    params.mTransform.m[1][1] = mGrowY;
    return mHitSprite->HitTest(static_cast<int>(x), static_cast<int>(y), params, kHitThreshold, 0);
}

// Advances the fade, then rebuilds the contents from the site's present state. The special cases
// come first and return early; what remains is a step that either waits for something or is under
// way.
bool CLevelStructureHud::OnTimer()
{
    mDelta = mClock.Elapsed(GameTime());
    // A placement fades the panel out but leaves mFadeSpeed untouched, so a panel that was showing
    // comes back when the placement ends.
    mAlpha += (IsPlacing() ? -kFadeRate : mFadeSpeed) * mDelta;
    mAlpha = std::clamp(mAlpha, 0.0f, 1.0f);
    // The speed is tested as well: a panel made transparent by a placement stays a visible window
    // and can fade in again, while one that was told to hide is closed here.
    if (mAlpha <= 0.0f && mFadeSpeed < 0.0f) {
        if (mMouseOver)
            OnHoverChanged(false);
        CWindow::Hide();
    }
    if (!mStructure || !IsVisible())
        return true;
    engine::CStructure* entity = mStructure->GetStructure();
    if (!entity)
        return true;
    // A finished site has nothing to ask for, apart from a tree that can be demolished, which
    // still needs its message below.
    if (entity->IsComplete() && !mStructure->IsDemolishableTree()) {
        Hide();
        return true;
    }
    if (mStructure->IsUntouchedObstacle()) {
        ShowMessage(kObstacleMessage);
        return true;
    }
    if (mStructure->IsDemolishableTree()) {
        ShowMessage(kTreeMessage);
        return true;
    }
    // No step or worker to show: a worker sent there would only come back.
    if (mStructure->BuildsItself()) {
        ShowMessage(kBuildsItselfMessage);
        return true;
    }
    mMessageShown = false;
    mActive = mStructure->IsHovered() || mMouseOver;
    const float shown = GetShownAlpha();
    if (mStepBitmap)
        mStepBitmap->SetAlpha(shown);
    SetTextAlpha(mStepText, shown);
    if (mStepText) {
        TString text = LookupString("IDS_STRUCTUREMINIHUD_STEP");
        text.Replace("*", LookupString(entity->GetPhaseDescription()), TString::kReplaceAll);
        mStepText->SetLabel(text);
    }

    // While the step waits for anything, all it takes: a player who sees
    // only what is missing learns of the rest when the stock drops.
    mMissing.clear();
    // Both lists hold pointers to cost entries and are rebuilt here on each pass, so nothing may
    // keep them across a change of phase.
    MissingNeeds(*entity, mMissing);
    mRequirements.clear();
    if (!mMissing.empty()) {
        if (const core::CCostContainer* phase = entity->GetPhaseResources()) {
            // Worker entries go in ahead of the materials because ShowRequirements gives the first
            // entry to the worker alert.
            for (const core::CCost& entry : *phase) {
                if (entry.mWorker)
                    mRequirements.push_back(&entry);
            }
        }
        entity->GetMaterialsToPay(&mRequirements, false);
    }
    // A step that takes more than the panel holds shows what is missing.
    if (mRequirements.size() > kLarge + 1)
        mRequirements = mMissing;
    // The number of entries selects the panel. An empty list means the step lacks nothing, so the
    // panel looks ahead to the next one.
    switch (mRequirements.size()) {
    case 0:
        ShowNextStep();
        break;
    case 1:
        ShowRequirements(kSmall);
        break;
    case 2:
        ShowRequirements(kMedium);
        break;
    case 3:
        ShowRequirements(kLarge);
        break;
    default:
        break;
    }
    return true;
}

// Leaves one panel visible. It also undoes ShowMessage, which hides the step's sign and name.
void CLevelStructureHud::ShowOnly(int shown)
{
    for (int i = 0; i < kPanelCount; ++i)
        SetWindowVisible(mPanels[static_cast<size_t>(i)].mBackground, i == shown);
    SetWindowVisible(mMessageBitmap, false);
    SetWindowVisible(mStepBitmap, true);
    SetWindowVisible(mStepText, true);
    mShownPanel = shown;
}

// The alerts and texts are faded one by one along with their background; the pointers that a panel
// lacks are skipped.
void CLevelStructureHud::SetPanelAlpha(const TPanel& panel, float alpha)
{
    if (panel.mBackground)
        panel.mBackground->SetAlpha(alpha);
    if (panel.mWorkerAlert)
        panel.mWorkerAlert->SetSubtreeAlpha(alpha);
    for (CLevelMaterialAlert* alert : panel.mMaterialAlerts) {
        if (alert)
            alert->SetSubtreeAlpha(alpha);
    }
    SetTextAlpha(panel.mDescription, alpha);
    SetTextAlpha(panel.mAllDone, alpha);
}

// Expects exactly index + 1 entries in mRequirements, as OnTimer's switch ensures. It fills the
// alerts, marks the missing ones and then positions the panel.
void CLevelStructureHud::ShowRequirements(int index)
{
    const TPanel& panel = mPanels[static_cast<size_t>(index)];
    ShowOnly(index);
    engine::CStructure* entity = mStructure->GetStructure();
    const core::CCost* first = mRequirements[0];
    // The large panel has a place for each entry: the first goes to the worker alert and the other
    // two to the material alerts.
    if (index == kLarge) {
        if (panel.mWorkerAlert)
            panel.mWorkerAlert->SetRequirement(mRequirements[0], entity);
        for (size_t i = 0; i < 2; ++i) {
            if (panel.mMaterialAlerts[i])
                panel.mMaterialAlerts[i]->SetRequirement(mRequirements[i + 1], entity);
        }
    } else {
        // In the small and medium panels the worker alert and the first material alert take turns
        // at the first place. A worker plus one material uses the worker alert and the second
        // material alert; two materials use both material alerts.
        SetWindowVisible(panel.mWorkerAlert, first->mWorker != nullptr);
        SetWindowVisible(panel.mMaterialAlerts[0], first->mWorker == nullptr);
        if (first->mWorker && panel.mWorkerAlert)
            panel.mWorkerAlert->SetRequirement(first, entity);
        else if (panel.mMaterialAlerts[0])
            panel.mMaterialAlerts[0]->SetRequirement(first, entity);
        if (index == kMedium && panel.mMaterialAlerts[1])
            panel.mMaterialAlerts[1]->SetRequirement(mRequirements[1], entity);
    }
    // Each entry sits in the alert of its kind in the order above.
    size_t next = 0;
    if (panel.mWorkerAlert && IsWindowVisible(panel.mWorkerAlert))
        panel.mWorkerAlert->SetMissing(IsMissing(mRequirements[next++]));
    for (CLevelMaterialAlert* alert : panel.mMaterialAlerts) {
        if (alert && IsWindowVisible(alert) && next < mRequirements.size())
            alert->SetMissing(IsMissing(mRequirements[next++]));
    }
    SetPanelAlpha(panel, GetShownAlpha());
    // Draw and ContainsPoint use this texture, so the glow and the hit area follow the panel now
    // shown.
    mBackground = panel.mBackground ? panel.mBackground->GetTexture() : nullptr;
    PlaceBackground(panel.mBackground);
}

// Compares addresses, not contents: an entry counts as missing only if both lists point at the
// same cost object.
bool CLevelStructureHud::IsMissing(const core::CCost* entry) const
{
    return std::find(mMissing.begin(), mMissing.end(), entry) != mMissing.end();
}

// Shown while the current step lacks nothing: previews the needs of the step after it, or clears
// the box when there is none.
void CLevelStructureHud::ShowNextStep()
{
    const TPanel& panel = mPanels[kNext];
    ShowOnly(kNext);
    SetPanelAlpha(panel, GetShownAlpha());
    engine::CStructure* entity = mStructure->GetStructure();
    const core::CCostContainer* next = entity->GetNextPhaseResources();
    if (next) {
        SetWindowVisible(panel.mDescription, true);
        if (panel.mDescription) {
            TString text = LookupString("IDS_STRUCTURE_HUD_NEXT");
            text.Replace("*", LookupString(entity->GetNextPhaseDescription()), TString::kReplaceAll);
            panel.mDescription->SetLabel(text);
        }
        SetWindowVisible(panel.mAllDone, false);
        CWindow* alerts[] = {panel.mWorkerAlert, panel.mMaterialAlerts[0], panel.mMaterialAlerts[1]};
        // At most three entries have a place; further ones are not shown.
        const int count = std::min(next->GetCount(), 3);
        for (int i = 0; i < 3; ++i) {
            SetWindowVisible(alerts[i], i < count);
            if (i >= count)
                continue;
            // The step to come waits for nothing yet; what the stock
            // lacks for it is marked, as a step under way marks it.
            const core::CCost& entry = (*next)[i];
            // Entry 0 goes to the worker alert, entries 1 and 2 to material alerts 0 and 1, hence
            // the i - 1.
            CLevelMaterialAlert* material = i > 0 ? panel.mMaterialAlerts[static_cast<size_t>(i - 1)] : nullptr;
            if (i == 0 && panel.mWorkerAlert) {
                panel.mWorkerAlert->SetRequirement(&entry, entity);
                panel.mWorkerAlert->SetMissing(StockLacks(entry));
            } else if (material) {
                material->SetRequirement(&entry, entity);
                material->SetMissing(StockLacks(entry));
            }
        }
        const int shift = count == 3 ? 0 : kNextShift;
        if (panel.mWorkerAlert)
            panel.mWorkerAlert->MoveTo(mNextWorkerHome.x + shift, mNextWorkerHome.y);
        if (panel.mMaterialAlerts[0])
            panel.mMaterialAlerts[0]->MoveTo(mNextMaterialHome.x + shift, mNextMaterialHome.y);
        mBackground = panel.mBackground ? panel.mBackground->GetTexture() : nullptr;
    } else {
        SetWindowVisible(panel.mDescription, false);
        SetWindowVisible(panel.mAllDone, true);
        SetWindowVisible(panel.mWorkerAlert, false);
        for (CLevelMaterialAlert* alert : panel.mMaterialAlerts)
            SetWindowVisible(alert, false);
        SetWindowVisible(panel.mBackground, false);
        mShownPanel = -1;
        // With no step to follow there is no box, and a null texture switches off both the glow
        // and the precise hit test. The step's sign stays visible and is still placed below.
        mBackground = nullptr;
    }
    PlaceBackground(panel.mBackground);
}

// Replaces panels, sign and step name with one text above the mini display. OnTimer calls it on
// each pass while the case lasts, so the message keeps up with the fade and the position.
void CLevelStructureHud::ShowMessage(const TString& label)
{
    for (const TPanel& panel : mPanels)
        SetWindowVisible(panel.mBackground, false);
    SetWindowVisible(mMessageBitmap, true);
    // The message stands for the step: its name goes with its sign.
    SetWindowVisible(mStepBitmap, false);
    SetWindowVisible(mStepText, false);
    mShownPanel = -1;
    mMessageShown = true;
    mMessageLabel = label;
    const float shown = GetShownAlpha();
    if (mMessageBitmap)
        mMessageBitmap->SetAlpha(shown);
    SetTextAlpha(mMessageText, shown);
    // A message has no glow and takes no precise hits.
    mBackground = nullptr;
    if (mMessageText)
        mMessageText->SetLabel(LookupString(label));
    const CLevelStructureMiniHud* miniHud = mStructure->GetMiniHud();
    if (!mMessageBitmap || !miniHud)
        return;
    const TPoint anchor = miniHud->GetCentre();
    mMessageBitmap->MoveTo(CentredInsideScreen(anchor.x, mMessageBitmap->GetWidth()),
                           anchor.y - mMessageBitmap->GetHeight() - kAbove);
}

// Returns a left edge in this window's coordinates that centres the width on x but keeps it on the
// screen. With x 50, width 200 and the window at screen x 10, the edge -50 lies at -40 on the
// screen, is clamped to 0, and -10 is returned.
int CLevelStructureHud::CentredInsideScreen(int x, int width)
{
    TPoint left{x - width / 2, 0};
    ClientToScreen(left);
    // The inner max keeps the upper bound from falling below 0 for something wider than the view,
    // since std::clamp needs ordered bounds.
    const int inside = std::clamp(left.x, 0, std::max(engine::CLevel::kViewWidth - width, 0));
    return x - width / 2 + inside - left.x;
}

// Puts the box above the mini display and the step's sign below it, or the other way round near
// the top of the screen. Both cases end by storing the anchor.
void CLevelStructureHud::PlaceBackground(TWindow* background)
{
    const CLevelStructureMiniHud* miniHud = mStructure->GetMiniHud();
    if (!background || !miniHud)
        return;
    const TPoint anchor = miniHud->GetCentre();
    const int width = background->GetWidth();
    const int height = background->GetHeight();
    // The y the box would have above the mini display, converted to the screen before the test.
    // With the centre at 100 and a box 120 high it is 100 - 120 - 30 = -50 before conversion, too
    // high to fit.
    TPoint trial{0, anchor.y - height - kAbove};
    if (CLevel* level = GetWindowManager().GetLevel()) {
        if (TWindow* map = level->FindChild("LevelMap", -1))
            map->ClientToScreen(trial);
    }
    const int x = CentredInsideScreen(anchor.x, width);
    const int stepWidth = mStepBitmap ? mStepBitmap->GetWidth() : 0;
    const int stepHeight = mStepBitmap ? mStepBitmap->GetHeight() : 0;
    if (trial.y < kTopMargin) {
        background->MoveTo(x, anchor.y + kBelow);
        PlaceStep(TPoint{anchor.x - stepWidth / 2 + 5, anchor.y - stepHeight - 10});
    } else {
        // The step's sign under the mini display of a site low on the view
        // would go under the side panel, its name with it: the box rises
        // with it until the sign stands whole above the panel.
        TPoint stepBottom{0, anchor.y + 10 + stepHeight};
        ClientToScreen(stepBottom);
        // If the sign would end at 610 and the side panel begins at 580, the lift is 30 and both
        // box and sign rise by it; a sign that already clears the panel gives 0.
        const int lift = std::max(stepBottom.y - SidePanelTop(), 0);
        background->MoveTo(x, anchor.y - height - kAbove - lift);
        PlaceStep(TPoint{anchor.x - stepWidth / 2, anchor.y + 10 - lift});
    }
    // Read after the move, because Draw and ContainsPoint take the box's top left corner from
    // here.
    mAnchor = Origin(background);
}

void CLevelStructureHud::PlaceStep(TPoint at)
{
    if (!mStepBitmap)
        return;
    mStepBitmap->MoveTo(at.x, at.y);
    if (!mStepText)
        return;
    // The step's name reads beside its sign wherever the sign goes, rather
    // than staying behind over whatever site lies there: after the sign, or
    // before it where the name would run off the screen's right edge.
    TRect ink;
    mStepText->MeasureText(ink);
    int x = at.x + mStepBitmap->GetWidth();
    // In a view 1024 wide, a sign at 980 that is 30 wide with a name of 60 would end at 1070, so
    // the name goes to 980 - 60 = 920 instead.
    TPoint end{x + ink.mRight, 0};
    ClientToScreen(end);
    if (end.x > engine::CLevel::kViewWidth)
        x = at.x - ink.mRight;
    mStepText->MoveTo(x, at.y + (mStepBitmap->GetHeight() - mStepText->GetHeight()) / 2);
}

// Paints only the glow, an enlarged additive copy of the background, while the pointer is over the
// panel or its site. The panel itself consists of child windows.
void CLevelStructureHud::Draw()
{
    const float shown = GetShownAlpha();
    if (!mBackground || shown <= 0.0f || !(mMouseOver || (mStructure && mStructure->IsHovered())))
        return;
    TRenderer* renderer = TRenderer::Instance();
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    const float width = static_cast<float>(mBackground->GetWidth());
    const float height = static_cast<float>(mBackground->GetHeight());
    // Centred on the background and grown by the margin on every side.
    TDrawParams params(TVec2(), shown);
    params.mTransform.m[0][0] = mGrowX;
    params.mTransform.m[1][1] = mGrowY;
    // This works out as the centre of the background: with width 200, growth 1.05 and the anchor
    // at 300 it is -105 + 300 + 200 + 5 = 400, which is 100 past the left edge.
    params.mTransform.m[2][0] = -width / 2.0f * mGrowX + static_cast<float>(mAnchor.x) + width + kGlowMargin;
    params.mTransform.m[2][1] = -height / 2.0f * mGrowY + static_cast<float>(mAnchor.y) + height + kGlowMargin;
    params.mColor = kGlow;
    params.mBlendMode = TRenderer::kBlendAdditive;
    mBackground->Draw(params);
}

} // namespace ui
