// What the two vignette windows of the story players share.
#include "game/ui/between/storyvignettewindow.h"

#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "game/core/story.h"
#include "game/engine/gameengine.h"
#include "game/ui/between/story.h"
#include "game/ui/widgets/button.h"

namespace ui {

namespace {

// Steps a story element through its vignettes, with two separate fades. mVignetteTimer and
// mVignetteRate bring a single vignette in and out, while mFade covers the window as a whole.
// RequestNext turns the rate negative; OnTimer runs the timer down to 0 and calls ShowNext, which
// ends in StartVignette. Past the last vignette StartVignette closes the window, and OnVignetteEnd
// then tells the player to go on or to fade out. PrepareElement has to come first, as it resets
// this state for the new element.
constexpr float kVignetteRate = 2.0f;
constexpr float kGrey = 25.0f / 255.0f;

// A true modulo: the offset wrapped into 0..size-1; 0 for an empty size.
int Wrap(int offset, int size)
{
    if (size <= 0)
        return 0;
    // The % operator keeps the sign of its left side, so a negative result is lifted by one size:
    // -60 in 256 gives 196.
    const int wrapped = offset % size;
    return wrapped < 0 ? wrapped + size : wrapped;
}

// Draws the part of the texture with its top-left corner at the point.
void DrawPiece(TTexture& texture, const TRect& source, float x, float y)
{
    // An empty part is normal: a scrolling layer at offset 0 has no wrapped-around rest.
    if (source.mRight <= source.mLeft || source.mBottom <= source.mTop)
        return;
    TDrawParams params(TVec2(), 1.0f, 1.0f, TDrawParams::kUsePivot | TDrawParams::kUseSource);
    params.mSource = source;
    params.mPivot = TVec2(-x, -y);
    texture.Draw(params);
}

bool IsLooping(const core::CStoryVignette& record, uint32_t sound)
{
    for (int i = 0; i < record.mSoundCount; ++i) {
        if (record.mSounds[i].mLoop && record.mSounds[i].mSound == sound)
            return true;
    }
    return false;
}

} // namespace

void CStoryVignetteWindow::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mClock.Start(GameTime());
    mSkip = WindowCast<CButton>(BindButton("Button_Skip"));
    mNext = WindowCast<CButton>(BindButton("Button_Next"));
    mCurrent = mPrevious = nullptr;
    mLastElement = false;
    mPressed = nullptr;
    // The base Hide, as this class's own starts a fade instead of hiding the window.
    CWindow::Hide();
}

void CStoryVignetteWindow::PrepareElement(const core::CStoryElement* element, const core::CStoryVignette* previous,
                                          float timer)
{
    // Set before ShowNext(0), because the dialogue window replaces the timer there.
    mVignetteTimer = timer;
    mScrollTime = 0.0f;
    mElement = element;
    // Until a vignette starts, -1 keeps Draw to the plain background.
    mVignetteIndex = -1;
    mPressed = nullptr;
    if (element) {
        int total = 0;
        int step = 0;
        engine::GetGameEngine().GetAssets().LoadStoryElementAssets(*element, total, step);
    }
    // StartVignette reads mPrevious to choose how the audio begins, so it must be in place before
    // ShowNext(0).
    mPrevious = previous;
    mCurrent = nullptr;
    ShowNext(0);
    GetWindowManager().StartFadeIn(mVignetteRate, element && element->mListPosition == 0);
    mLastElement = false;
}

void CStoryVignetteWindow::StartVignette(int index)
{
    if (index >= GetVignetteCount()) {
        Hide();
        // When no element follows, this flag makes the next OnTimer end the window without waiting
        // for its fade; the player's own fade to black takes its place.
        mLastElement = IsLastElement();
        return;
    }
    GetWindowManager().StartFadeIn(-mVignetteRate, false);
    // RequestNext left the rate negative. Unless it turns positive again, the timer would fall
    // below 0 on the next tick and skip this vignette.
    mVignetteRate = kVignetteRate;
    mVignetteIndex = index;
    mCurrent = GetRecord(index);
    // With nothing before it, a vignette starts its whole audio. Otherwise it is compared with the
    // vignette before it, or with the record the previous element ended on.
    if (index == 0 && !mPrevious)
        PlayAudio(mCurrent);
    else
        PlayAudioTransition(mCurrent, index == 0 ? mPrevious : GetRecord(index - 1));
    if (mCurrent)
        ShowText(*mCurrent);
}

void CStoryVignetteWindow::Show()
{
    mFade.OpenFromBlack(*this, mClock);
    GetWindowManager().SetCursorKind(kCursorPressed);
}

void CStoryVignetteWindow::Hide()
{
    // A window already fading out is left alone, since starting again from 1 would make it flash
    // back to full.
    if (!mFade.IsOpening())
        return;
    mFade.mFade = 1.0f;
    mFade.mFadeRate = -1.0f;
    GetWindowManager().StartFadeOut(-1.0f, false);
}

void CStoryVignetteWindow::RequestNext()
{
    // Requests are ignored until both the vignette and the window are fully in, so a vignette
    // can't be turned back halfway.
    if (mVignetteTimer < 1.0f || mFade.mFade < 1.0f)
        return;
    // The rate goes from 2 to -2, so the timer needs half a unit of clock time to reach 0.
    mVignetteRate = -mVignetteRate;
    GetWindowManager().StartFadeOut(mVignetteRate, false);
}

bool CStoryVignetteWindow::OnMouseDown(TPoint)
{
    RequestNext();
    return true;
}

void CStoryVignetteWindow::OnAction(TWindow* button)
{
    if (!button)
        return;
    const TString& name = button->GetName();
    CWindowManager& manager = GetWindowManager();
    if (name == TString("Button_Skip")) {
        // Skip closes the whole story or ending, while Next moves on by one vignette.
        if (manager.GetCached(CWindowManager::Slot::Story))
            manager.CloseStory();
        if (manager.GetCached(CWindowManager::Slot::Ending))
            manager.CloseEnding();
    } else if (name == TString("Button_Next")) {
        RequestNext();
    } else {
        return;
    }
    if (KeepsPressed(button))
        mPressed = WindowCast<CButton>(button);
}

bool CStoryVignetteWindow::IsSequenceVisible()
{
    CStoryPlayer* player = GetStoryPlayer();
    return player && player->IsVisible();
}

bool CStoryVignetteWindow::IsSequenceFadingOut()
{
    CStoryPlayer* player = GetStoryPlayer();
    return player && player->IsFadingOut();
}

bool CStoryVignetteWindow::IsLastElement()
{
    CStoryPlayer* player = GetStoryPlayer();
    // Without a player this is false, so the window then ends by its normal fade.
    return player && !player->PeekNext();
}

void CStoryVignetteWindow::OnVignetteEnd()
{
    // Hidden before the player is told, because PlayNext may show this same window again for the
    // next element and a later Hide would undo that.
    CWindow::Hide();
    CStoryPlayer* player = GetStoryPlayer();
    if (!player)
        return;
    if (player->PeekNext())
        player->PlayNext();
    else
        player->Hide();
}

bool CStoryVignetteWindow::OnTimer()
{
    mDelta = mClock.Elapsed(InterfaceTime());
    if (!IsVisible())
        return true;
    // Cleared after the call, so the button gets one mouse-leave for each click.
    if (mPressed && !mPressed->IsUnderMouse()) {
        mPressed->TButton::OnMouseLeave();
        mPressed = nullptr;
    }
    if (!IsSequenceVisible()) {
        DetachWindowAnim();
        return true;
    }
    CWindowManager& manager = GetWindowManager();
    // The normal cursor appears where a click on the picture isn't what is expected: over a
    // button, with the quit window up or while the player fades out.
    const bool normalCursor = manager.IsShown(CWindowManager::Slot::Quit) || (mSkip && mSkip->IsUnderMouse())
                              || (mNext && mNext->IsUnderMouse()) || !GetStoryPlayer() || IsSequenceFadingOut();
    manager.SetCursorKind(normalCursor ? kCursorNormal : kCursorPressed);

    if (mFade.Advance(mDelta) || mLastElement) {
        mFade.mFade = 0.0f;
        OnVignetteEnd();
        return true;
    }
    // At a rate of 2 a step of 0.1 adds 0.2. A narrated element starts at 2, so its first tick
    // clamps it to 1 and it shows in full.
    mVignetteTimer += mVignetteRate * mDelta;
    if (mVignetteTimer > 1.0f || mLastElement) {
        mVignetteTimer = 1.0f;
    } else if (mVignetteTimer < 0.0f) {
        mVignetteTimer = 0.0f;
        // The timer is set to 0 first, so the next vignette comes in from there.
        ShowNext(mVignetteIndex + 1);
    }
    OnVignetteTimer();
    mFade.Apply(nullptr);
    // ShowNext may have set the flag in this same tick. Clearing the cover keeps the band from
    // being dimmed here as well as by the player's fade.
    if (mLastElement)
        mFade.mDim.mAlpha = 0.0f;
    // PrepareElement resets this, StartVignette doesn't, so layers scroll on smoothly from one
    // vignette to the next.
    mScrollTime += mDelta;
    return true;
}

void CStoryVignetteWindow::Draw()
{
    FillScreenRect(0.0f, 0.0f, static_cast<float>(GetWidth()), static_cast<float>(GetRect().mBottom - GetRect().mTop),
                   TColor(kGrey, kGrey, kGrey, 1.0f));
    // The DrawVignette overrides use the element without testing it and rely on this check.
    if (mVignetteIndex < 0 || !mElement)
        return;
    DrawVignette();
}

void CStoryVignetteWindow::PostDraw()
{
    CWindow::PostDraw();
    FillScreenRect(0.0f, static_cast<float>(kBandTop), 800.0f, static_cast<float>(kBandBottom), mFade.mDim);
}

void CStoryVignetteWindow::DrawBackground(const core::CStoryBackground* background)
{
    if (!background)
        return;
    TRenderer* renderer = TRenderer::Instance();
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    engine::CAssetManager& assets = engine::GetGameEngine().GetAssets();
    for (const core::CStoryBackgroundLayer& layer : background->mLayers) {
        const std::shared_ptr<TTexture> texture = assets.GetTexture(layer.mImage);
        if (!texture)
            continue;
        const int w = texture->GetWidth();
        const int h = texture->GetHeight();
        // With velocity 20, scroll time 3 and width 256 the offset is Wrap(-60, 256) = 196.
        // Columns 196 to 255 are drawn at x and columns 0 to 195 at x + 60, so a positive velocity
        // moves the picture to the right.
        const int ox = layer.mVelocityX != 0 ? Wrap(static_cast<int>(-mScrollTime * static_cast<float>(layer.mVelocityX)), w) : 0;
        const int oy = layer.mVelocityY != 0 ? Wrap(static_cast<int>(-mScrollTime * static_cast<float>(layer.mVelocityY)), h) : 0;
        const float x = static_cast<float>(layer.mPositionX);
        const float y = static_cast<float>(kBandTop + layer.mPositionY);
        DrawPiece(*texture, TRect(ox, oy, w, h), x, y);
        // The wrapped-around rest; a layer standing still is drawn twice.
        const TRect rest(layer.mVelocityX != 0 ? 0 : ox, layer.mVelocityY != 0 ? 0 : oy,
                         layer.mVelocityX != 0 ? ox : w, layer.mVelocityY != 0 ? oy : h);
        DrawPiece(*texture, rest, x + static_cast<float>(layer.mVelocityX != 0 ? w - ox : 0),
                  y + static_cast<float>(layer.mVelocityY != 0 ? h - oy : 0));
    }
}

void CStoryVignetteWindow::PlayAudio(const core::CStoryVignette* record)
{
    if (!record || !mElement)
        return;
    engine::CGameEngine& engine = engine::GetGameEngine();
    if (const core::CMusic* music = mElement->FindMusic(record->mMusic))
        engine.PlayMusic(music->mId, true);
    for (int i = 0; i < record->mSoundCount; ++i) {
        if (const core::CSound* sound = mElement->FindSound(record->mSounds[i].mSound))
            engine.PlaySound(sound->mId, record->mSounds[i].mLoop);
    }
}

void CStoryVignetteWindow::PlayAudioTransition(const core::CStoryVignette* record,
                                               const core::CStoryVignette* previous)
{
    if (!record || !mElement)
        return;
    if (!previous) {
        PlayAudio(record);
        return;
    }
    engine::CGameEngine& engine = engine::GetGameEngine();
    const core::CMusic* music = mElement->FindMusic(record->mMusic);
    const core::CMusic* previousMusic = mElement->FindMusic(previous->mMusic);
    // Music shared by both records plays on without a restart.
    if (music != previousMusic) {
        if (previousMusic)
            engine.StopMusic(previousMusic->mId);
        if (music)
            engine.PlayMusic(music->mId, true);
    }
    for (int i = 0; i < previous->mSoundCount; ++i) {
        const core::CStoryVignetteSound& cue = previous->mSounds[i];
        const core::CSound* sound = mElement->FindSound(cue.mSound);
        // A sound that loops in both records is left running. Anything else from the old record is
        // stopped, even if the new one plays it too.
        if (sound && !(cue.mLoop && IsLooping(*record, cue.mSound)))
            engine.StopSound(sound->mId);
    }
    for (int i = 0; i < record->mSoundCount; ++i) {
        const core::CStoryVignetteSound& cue = record->mSounds[i];
        const core::CSound* sound = mElement->FindSound(cue.mSound);
        // This mirrors the test above, so a running loop isn't started twice. The stops must come
        // first, or a one-shot sound in both records would be cut off right after it started.
        if (sound && !(cue.mLoop && IsLooping(*previous, cue.mSound)))
            engine.PlaySound(sound->mId, cue.mLoop);
    }
}

} // namespace ui
