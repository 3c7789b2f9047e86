// The burglar of a theft.
#include "game/ui/panels/panelwarehouseburglar.h"

#include "core/graphics/animatedtexture.h"
#include "core/graphics/renderer.h"
#include "core/graphics/sprite.h"
#include "core/platform/application.h"
#include "core/platform/log.h"
#include "core/windows/image.h"
#include "game/core/corecontainer.h"
#include "game/engine/assetmanager.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/gameevent.h"
#include "game/engine/level.h"
#include "game/engine/levelcommitable.h"
#include "game/engine/material.h"
#include "game/ui/level/leveloverlay.h"
#include "game/ui/panels/costs.h"
#include "game/ui/panels/mainpanelmaterial.h"
#include "game/ui/panels/panelwarehouse.h"
#include "game/ui/widgets/cursor.h"

#include <algorithm>

namespace ui {

namespace {

using Slot = CWindowManager::Slot;

// Plays a theft as a timed scene beside a material's counter and makes the stock change land with
// it. Notify picks taken materials out of the engine's changes, Open stores one and places the
// panel, and Show starts the scene. From then on OnTimer takes one of two paths: UpdateStealing
// walks the timetable and applies the theft partway, or, once OnMouseDown has landed a punch and
// discarded the theft, UpdatePunched advances the animations that PostDraw paints. Open has to
// come before Show. mTheft and mTheftPending tell whether a theft is still owed, so that Hide can
// settle it.
constexpr uint32_t kSoundLooking = core::MakeId("BURL");
constexpr uint32_t kSoundPunch = core::MakeId("BURS");
constexpr uint32_t kSoundTheft = core::MakeId("BURP");
constexpr uint32_t kFontTheft = core::MakeId("FNTN");
constexpr char kHandAnimation[] = "ui/anims/burglar_hand.anm";
constexpr char kKnockedOutAnimation[] = "ui/anims/burglar_knockedout.anm";
constexpr char kPunchedAnimation[] = "ui/anims/burglar_punched.anm";

// The steps: the image (Frame01 .. Frame08) and the seconds of each.
constexpr int kStepImage[CPanelWarehouseBurglar::kStepCount] = {1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 3, 4, 5, 6, 7, 8};
// The steps add up to 4.3 s: step 0 ends at 2.0 s, step 9 at 2.9 s, step 10 at 3.4 s, and step 12,
// where the theft lands, runs from 3.5 to 3.6 s.
constexpr float kStepDuration[CPanelWarehouseBurglar::kStepCount] = {2.0f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f,
                                                                     0.1f, 0.1f, 0.5f, 0.1f, 0.1f, 0.1f, 0.1f, 0.5f};
// These are indices into the two tables above, so adding or removing a step there means shifting
// them too.
constexpr int kStepLookingAround = 2;
// He is fully raised after 150 / 200 = 0.75 s, still in step 0, so a punch can land from about
// 0.75 s to 2.9 s.
constexpr int kLastPunchableStep = 9;
constexpr int kStepRunning = 10;
constexpr int kStepTheft = 12;
constexpr int kStepClimbingDown = 15;
// He climbs 150 pixels at 200 pixels per second and steps 20 pixels aside
// to run.
constexpr float kClimb = 150.0f;
constexpr float kClimbSpeed = 200.0f;
constexpr float kAside = 20.0f;
constexpr float kWiden = 100.0f;
constexpr int kHitThreshold = 31;
constexpr float kHandFrameTime = 0.1f;
constexpr float kHandPause = 0.4f;
constexpr float kPunchedFrameTime = 0.15f;
// Alpha lost per second: starting at 1.0, the knocked-out burglar is gone after 1.25 s.
constexpr float kKnockedOutFade = 0.8f;
// Both points are in the panel's own coordinates.
const TVec2 kPunchedPoint(0.0f, 5.0f);
const TVec2 kHandPoint(10.0f, 15.0f);
// The stolen units float 40 pixels up over 0.6 s.
constexpr int kTheftLayer = 1;
const TVec2 kTheftFrom(25.0f, 10.0f);
constexpr float kTheftRise = 40.0f;
constexpr float kTheftRate = 1.0f / 0.6f;
// The board that tells what the burglar took, or that a press hit or
// missed him, stands this far above his raised place: over the estate,
// clear of the counters' strip and the counters it tells of.
constexpr int kNoteAbove = 128;
constexpr char kTookLabel[] = "IDS_BURGLAR_TOOK";
constexpr char kPunchedLabel[] = "IDS_BURGLAR_PUNCHED";
constexpr char kMissedLabel[] = "IDS_BURGLAR_MISSED";

engine::CGameEngine& Engine()
{
    return engine::GetGameEngine();
}

bool IsShown(Slot slot)
{
    return IsWindowVisible(GetWindowManager().GetCached(slot));
}

void ShowSystemPointer(bool shown)
{
    if (TApplication* application = TApplication::Instance())
        application->ShowMouseCursor(shown);
}

// The frame is set right before each draw because one animation object can be drawn for different
// purposes, as mHand is in PostDraw.
void DrawFrame(const std::shared_ptr<TAnimatedTexture>& animation, int frame, TVec2 at, float alpha = 1.0f)
{
    if (!animation || frame < 0 || frame >= animation->GetFrameCount())
        return;
    animation->SetCurrentFrame(frame);
    animation->Draw(TDrawParams(at, alpha));
}

// The overlay's board over the burglar's raised place.
void ShowNote(const TString& text, const CPanelWarehouseBurglar::TPoint2& raised)
{
    if (CLevelOverlay* overlay = GetWindowManager().GetLevelOverlay())
        overlay->ShowNote(text, TPoint{static_cast<int>(raised.x), static_cast<int>(raised.y) - kNoteAbove});
}

} // namespace

CPanelWarehouseBurglar::CPanelWarehouseBurglar()
{
    // Attached for the panel's whole life, shown or hidden, since Notify is where thefts are
    // noticed. Without the matching Detach the engine would call a destroyed object.
    Engine().Attach(this);
}

CPanelWarehouseBurglar::~CPanelWarehouseBurglar()
{
    Engine().Detach(this);
    if (mPointerHidden)
        ShowSystemPointer(true);
}

void CPanelWarehouseBurglar::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mTheft = nullptr;
    mPunched = false;
    mHitSprite = TSprite::Create(0);
    SetSize(GetWidth() + static_cast<int>(kWiden), GetHeight());

    TWindow* frames[8] = {};
    for (int i = 0; i < 8; ++i) {
        const TString name = TString::Format("Bitmap_Burglar_Frame%.2d", i + 1);
        frames[i] = FindChild(name, -1);
        if (!frames[i])
            WriteLog("Burglar: the layout has no \"%s\"; its steps show nothing.\n", name.CStr());
        SetWindowVisible(frames[i], false);
    }
    mTotal = 0.0f;
    for (int step = 0; step < kStepCount; ++step) {
        // Image numbers count from 1 and the array from 0. Steps share windows: 0, 2, 4, 6 and 8
        // all show Frame01.
        mStepImages[step] = frames[kStepImage[step] - 1];
        mStepDurations[step] = kStepDuration[step];
        mTotal += kStepDuration[step];
    }
    SetWindowVisible(mStepImages[0], true);

    // The layout gives the raised place, and he starts 150 pixels below it. A layout top of 400
    // makes mRaised.y 400 and mBase.y 550.
    const TRect& rect = GetRect();
    mRaised = TPoint2{static_cast<float>(rect.mLeft), static_cast<float>(rect.mTop)};
    mBase = mPos = TPoint2{mRaised.x, mRaised.y + kClimb};

    engine::CAssetManager& assets = Engine().GetAssets();
    mHand = assets.GetAnimation(kHandAnimation);
    mKnockedOut = assets.GetAnimation(kKnockedOutAnimation);
    mPunchedAnimation = assets.GetAnimation(kPunchedAnimation);
    const int handFrames = mHand ? mHand->GetFrameCount() : 0;
    mHandTotal = 0.0f;
    for (int i = 0; i < kHandEntries; ++i) {
        mHandTable[i].mFrame = handFrames > 0 ? i % handFrames : 0;
        // With 10 frames, entries 10 and 20 start a repeat and last 0.5 s while the other 28 last
        // 0.1 s, 3.8 s in all. Entry 0 gets no pause.
        mHandTable[i].mDuration = kHandFrameTime + (handFrames > 0 && i != 0 && i % handFrames == 0 ? kHandPause : 0.0f);
        mHandTotal += mHandTable[i].mDuration;
    }
    const int punchedFrames = mPunchedAnimation ? mPunchedAnimation->GetFrameCount() : 0;
    mPunchedTotal = 0.0f;
    // 18 entries of 0.15 s make 2.7 s whatever the frame count: a shorter animation repeats, a
    // longer one is cut off.
    for (int i = 0; i < kPunchedEntries; ++i) {
        mPunchedTable[i].mFrame = punchedFrames > 0 ? i % punchedFrames : 0;
        mPunchedTable[i].mDuration = kPunchedFrameTime;
        mPunchedTotal += kPunchedFrameTime;
    }
    mPunchedTime = 0.0f;
    mPunchedEntry = 0;
    CWindow::Hide();
    StartFrameTimer(*this);
}

void CPanelWarehouseBurglar::Open(CMainPanelMaterial* counter, engine::CLevelCommitable* theft)
{
    // A theft still pending lands before the next one starts.
    if (mTheft && mTheftPending)
        ApplyTheft(false);
    // The earlier theft had to land before mRaised moves below, because its note is placed from
    // mRaised and belongs over the earlier counter.
    mTheft = theft;
    mCounter = counter;
    mTheftPending = true;
    // A counter at screen x 300 puts him at 280. Without a counter he keeps his previous x.
    const float x = counter ? static_cast<float>(counter->GetScreenPosition().x) - kAside : mBase.x;
    mBase.x = mPos.x = mRaised.x = x;
    mPos.y = mBase.y;
}

void CPanelWarehouseBurglar::Show()
{
    mElapsed = 0.0f;
    mStep = mShownStep = 0;
    mPunched = false;
    mPos = mBase;
    mTheftPending = true;
    mClock.Start(GameTime());
    for (TWindow* image : mStepImages)
        SetWindowVisible(image, false);
    ShowStepImage(0, true);
    // Visible first, because OnTimer does nothing for a hidden panel. The call after it moves the
    // window to the low starting place at once.
    SetWindowVisible(this, true);
    OnTimer();
}

void CPanelWarehouseBurglar::Hide()
{
    // A theft is never dropped unapplied.
    if (mTheft && mTheftPending)
        ApplyTheft(false);
    // Cleared even when no theft is held, since Show sets the flag regardless.
    mTheftPending = false;
    mTheft = nullptr;
    ShowStepImage(mStep, false);
    ShowStepImage(mShownStep, false);
    mStep = mShownStep = 0;
    mHandShown = false;
    if (mPointerHidden) {
        ShowSystemPointer(true);
        mPointerHidden = false;
    }
    CWindow::Hide();
}

void CPanelWarehouseBurglar::ShowStepImage(int step, bool shown)
{
    if (step >= 0 && step < kStepCount)
        SetWindowVisible(mStepImages[step], shown);
}

void CPanelWarehouseBurglar::Notify(const engine::CGameEngineChanges& changes)
{
    // ApplyTheft clears mTheft, so the Hide after it cannot apply the same theft twice. New thefts
    // in the same changes are handled only after this.
    if ((changes.mFlags & engine::CGameEngineChanges::kCheckpointSaving) && mTheft) {
        ApplyTheft(false);
        Hide();
    }
    if (!(changes.mFlags & engine::CGameEngineChanges::kTheft))
        return;
    auto* warehouse = WindowCast<CPanelWarehouse>(GetWindowManager().GetCached(Slot::Warehouse));
    for (engine::CLevelCommitable* entry : changes.mNewCommitables) {
        if (!entry || entry->mType != engine::CLevelCommitable::kMaterialTaken)
            continue;
        // A material without a counter, or a missing warehouse panel, gets no burglar from here.
        if (CMainPanelMaterial* counter = warehouse ? warehouse->FindCounter(entry->mMaterial) : nullptr)
            GetWindowManager().OpenBurglarPanel(counter, entry);
    }
}

void CPanelWarehouseBurglar::ApplyTheft(bool announce)
{
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    if (!mTheft || !level) {
        mTheft = nullptr;
        return;
    }
    const engine::CMaterial* material = level->mMaterials.GetMaterial(mTheft->mMaterial);
    // The loss is measured as stock before minus stock after: 50 falling to 42 gives 8. An unknown
    // material gives 0.
    const int32_t before = material ? material->mStock : 0;
    level->ApplyCommitable(mTheft);
    mTheft = nullptr;
    mTheftPending = false;
    mStolen = before - (material ? material->mStock : 0);
    // Whenever the stock drops, the player is told what went, over the
    // counter it went from.
    if (mStolen > 0 && material && material->mDefinition) {
        // The asterisk in the label marks the place of the amount.
        TString took = LookupString(kTookLabel);
        took.Replace("*", AmountText(*this, *material->mDefinition, mStolen));
        ShowNote(took, mRaised);
    }
    // Only the grab in step 12 is announced. A theft settled by Open, Hide or a checkpoint gets
    // the note, but no floating number and no sound.
    if (!announce)
        return;
    if (CLevelOverlay* overlay = GetWindowManager().GetLevelOverlay()) {
        const TVec2 from(mRaised.x + kTheftFrom.x, mRaised.y + kTheftFrom.y);
        overlay->AddText(kTheftLayer, kFontTheft, engine::CGameEngine::FormatNumber(mStolen), from,
                         TVec2(from.x, from.y - kTheftRise), TColor(1.0f, 1.0f, 1.0f, 0.7f),
                         TColor(1.0f, 1.0f, 1.0f, 0.0f), kTheftRate);
    }
    Engine().PlaySound(kSoundTheft, false);
}



int CPanelWarehouseBurglar::EntryAt(const TEntry* table, int count, float time)
{
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) {
        sum += table[i].mDuration;
        if (sum >= time)
            return i;
    }
    return count - 1;
}

bool CPanelWarehouseBurglar::OnTimer()
{
    if (!IsWindowVisible(this))
        return true;
    mDelta = mClock.Elapsed(GameTime());
    mElapsed += mDelta;

    const CCursor& cursor = GetCursor();
    const bool over = HitsBurglar(TPoint{cursor.mX, cursor.mY}) && !cursor.mAttachment.IsCarrying()
                      && !IsShown(Slot::Paused) && !IsShown(Slot::Quit);
    mHandShown = over && !mPunched;
    const bool hidePointer = over && mPunchedTime < mPunchedTotal;
    // This comes before the updates below because either of them may call Hide, which gives the
    // pointer back. Hiding the pointer after that could leave it hidden, as OnTimer then returns
    // early.
    if (hidePointer != mPointerHidden) {
        ShowSystemPointer(!hidePointer);
        mPointerHidden = hidePointer;
    }
    if (mPunched)
        UpdatePunched();
    else
        UpdateStealing();
    return true;
}

void CPanelWarehouseBurglar::UpdateStealing()
{
    // If a slow frame jumped over the theft's step, this Hide still applies the theft.
    if (mElapsed >= mTotal) {
        Hide();
        return;
    }
    // At 2.05 s the sum 2.0 is already passed and 2.1 is not, so step 1 is current. A long frame
    // can skip steps.
    float sum = 0.0f;
    mStep = kStepCount - 1;
    for (int step = 0; step < kStepCount; ++step) {
        sum += mStepDurations[step];
        if (sum > mElapsed) {
            mStep = step;
            break;
        }
    }
    if (mStep != mShownStep) {
        // Being inside the change check, the sound starts once, at about 2.1 s, and not on each
        // frame of the step.
        if (mStep == kStepLookingAround)
            Engine().PlaySound(kSoundLooking, false);
        ShowStepImage(mShownStep, false);
        ShowStepImage(mStep, true);
        mShownStep = mStep;
    }
    // The clamp makes mPos.y exactly equal to mRaised.y, which the float comparison in OnMouseDown
    // relies on. The way down has no clamp: its 0.5 s covers about 100 of the 150 pixels before
    // the panel hides.
    if (mStep == 0)
        mPos.y = std::max(mPos.y - mDelta * kClimbSpeed, mRaised.y);
    else if (mStep == kStepClimbingDown)
        mPos.y += mDelta * kClimbSpeed;
    // Computed from mBase.x, which stays put, so repeating it each frame moves him no further.
    if (mStep >= kStepRunning)
        mPos.x = mBase.x - kAside;
    TPoint place{static_cast<int>(mPos.x), static_cast<int>(mPos.y)};
    MoveTo(place.x, place.y);
    // Several frames can fall within this step; the flag lets only the first of them apply the
    // theft.
    if (mStep == kStepTheft && mTheftPending)
        ApplyTheft(true);
}

void CPanelWarehouseBurglar::UpdatePunched()
{
    if (mPunchedTime < mPunchedTotal) {
        mHandTime += mDelta;
        mPunchedTime += mDelta;
        // At least 1, so the modulo below cannot divide by zero for a missing or empty animation.
        // Entry 12 of a 10-frame hand is frame 2.
        const int handFrames = mHand ? std::max(mHand->GetFrameCount(), 1) : 1;
        const int punchedFrames = mPunchedAnimation ? std::max(mPunchedAnimation->GetFrameCount(), 1) : 1;
        mHandEntry = EntryAt(mHandTable, kHandEntries, mHandTime) % handFrames;
        mPunchedEntry = EntryAt(mPunchedTable, kPunchedEntries, mPunchedTime) % punchedFrames;
        return;
    }
    mKnockedOutAlpha -= mDelta * kKnockedOutFade;
    if (mKnockedOutAlpha <= 0.0f)
        Hide();
}

// Tests in screen coordinates: one reused sprite takes the texture and place of the current step's
// image. The rectangle test comes first and spares the pixel test for points outside the panel.
bool CPanelWarehouseBurglar::HitsBurglar(TPoint point)
{
    if (!ScreenRectContains(*this, point) || mStep < 0 || mStep >= kStepCount)
        return false;
    const auto* image = WindowCast<TImage>(mStepImages[mStep], &TImage::Create);
    if (!image || !image->GetTexture() || !mHitSprite)
        return false;
    const TRect rect = image->GetScreenRect();
    mHitSprite->SetTexture(image->GetTexture());
    mHitSprite->mDrawParams = TDrawParams(TVec2(static_cast<float>(rect.mLeft), static_cast<float>(rect.mTop)), 1.0f,
                                          1.0f, TDrawParams::kUsePivot);
    return mHitSprite->HitTest(point.x, point.y, TDrawParams(), kHitThreshold, 0);
}

bool CPanelWarehouseBurglar::ContainsPoint(TPoint point, bool exact)
{
    return exact ? HitsBurglar(point) : CWindow::ContainsPoint(point, exact);
}

// Returns true only for a punch that lands; a miss shows its note and still returns false. The
// position comes from the cursor, as it does in OnTimer, not from the parameter.
bool CPanelWarehouseBurglar::OnMouseDown(TPoint)
{
    const CCursor& cursor = GetCursor();
    if (IsShown(Slot::Paused) || IsShown(Slot::Quit) || mPunched || !IsWindowVisible(this)
        || !HitsBurglar(TPoint{cursor.mX, cursor.mY}))
        return false;
    // On him, but climbing or already off with the loot.
    if (mPos.y != mRaised.y || mStep > kLastPunchableStep) {
        ShowNote(LookupString(kMissedLabel), mRaised);
        return false;
    }
    mHandTime = 0.0f;
    mHandEntry = 0;
    mPunchedTime = 0.0f;
    mPunchedEntry = 0;
    mKnockedOutAlpha = 1.0f;
    mPunched = true;
    // The step's image gives way to the animations that PostDraw paints.
    ShowStepImage(mStep, false);
    Engine().StopSound(kSoundLooking);
    Engine().PlaySound(kSoundPunch, false);
    // The theft is discarded, not applied, and both members are cleared, so the Hide at the end of
    // the fade finds nothing to settle.
    if (engine::CLevel* level = engine::CGameEngine::GetLevel(); level && mTheft)
        level->DiscardCommitable(mTheft);
    mTheft = nullptr;
    mTheftPending = false;
    ShowNote(LookupString(kPunchedLabel), mRaised);
    Engine().DispatchEvent(tutorials::CCustomEvent(tutorials::kEventBurglarPunched, this));
    return true;
}

void CPanelWarehouseBurglar::PostDraw()
{
    CWindow::PostDraw();
    TRenderer* renderer = TRenderer::Instance();
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    if (mPunched) {
        if (mPunchedTime < mPunchedTotal)
            DrawFrame(mPunchedAnimation, mPunchedEntry, kPunchedPoint);
        else
            DrawFrame(mKnockedOut, 0, kPunchedPoint, std::max(mKnockedOutAlpha, 0.0f));
        if (mHandTime < mHandTotal)
            DrawFrame(mHand, mHandEntry, kHandPoint);
    }
    // The hovering hand follows the pointer: at panel coordinates (60, 40) it is drawn at (50,
    // 25). After a punch the next OnTimer switches it off.
    if (mHandShown && mHand && mHand->GetFrameCount() > 0) {
        TPoint mouse{GetCursor().mX, GetCursor().mY};
        ScreenToClient(mouse);
        mHand->SetCurrentFrame(0);
        mHand->Draw(TDrawParams(TVec2(static_cast<float>(mouse.x) - kHandPoint.x,
                                      static_cast<float>(mouse.y) - kHandPoint.y),
                                1.0f, 1.0f, TDrawParams::kUsePivot));
    }
}

} // namespace ui
