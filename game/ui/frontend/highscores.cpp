// The high-score table.
#include "game/ui/frontend/highscores.h"

#include "core/windows/text.h"
#include "game/engine/gameengine.h"

#include <algorithm>
#include <vector>

namespace ui {

namespace {

// Ranks the local profiles by career score and writes them into a fixed grid of text windows.
// Refresh leads to Fill, which rebuilds the whole grid. Show sets up the fade and the clock before
// it opens the window, OnTimer then moves the fade along, and Hide only reverses its direction so
// that the table can leave gradually.
constexpr float kSlide = 20.0f;
constexpr float kFadeRate = 2.0f;
constexpr char kEmptyRow[] = "--------------------------------";

} // namespace

void CHighScores::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mBackground = FindChild("Bitmap_Background", -1);
    BindButton("Button_Back");
    mFade.SetSlide(mBackground, kSlide);
    CWindow::Hide();
}

void CHighScores::Refresh()
{
    Fill();
}

bool CHighScores::Fill()
{
    engine::CProfiles& profiles = engine::GetGameEngine().GetProfiles();
    std::vector<engine::CProfile*> ranked;
    for (int i = 0; i < profiles.GetProfileCount(); ++i) {
        // Profile slots without a profile are skipped, so the ranking can be shorter than the
        // profile count.
        if (engine::CProfile* profile = profiles.GetProfile(i))
            ranked.push_back(profile);
    }
    // Stable, so equal scores keep their profile order: scores 500, 900, 500 rank as profiles 1,
    // 0, 2.
    std::stable_sort(ranked.begin(), ranked.end(), [](const engine::CProfile* a, const engine::CProfile* b) {
        return a->GetCareerScore() > b->GetCareerScore();
    });
    // Window names count rows from 00 while the shown position counts from 1: row 0 writes "1."
    // into the window ending in Position00.
    auto set = [this](const char* format, int row, const TString& text) {
        if (auto* label = WindowCast<TText>(FindChild(TString::Format(format, row), -1), &TText::Create))
            label->SetLabel(text);
    };
    for (int row = 0; row < kRowCount; ++row) {
        set("Text_Local_HighScore_Position%.2d", row, TString::Format("%d.", row + 1));
        // With three profiles rows 0 to 2 are filled and rows 3 to 9 get dashes; profiles ranked
        // after the tenth are not shown.
        const bool filled = row < static_cast<int>(ranked.size());
        const engine::CProfile* profile = filled ? ranked[static_cast<size_t>(row)] : nullptr;
        set("Text_Local_HighScore_Name%.2d", row, profile ? EscapeMarkup(profile->GetName()) : TString(kEmptyRow));
        set("Text_Local_HighScore_Points%.2d", row,
            profile ? engine::CGameEngine::FormatNumber(profile->GetCareerScore()) : TString(kEmptyRow));
    }
    return true;
}

void CHighScores::OnFadedOut()
{
    CWindow::Hide();
}

void CHighScores::Show()
{
    TColor from;
    TColor to;
    // The veil starts fully transparent, with alpha 0, and ends at 210 of 255, so the menu still
    // shows through.
    from.SetFromBytes(128, 136, 150, 0);
    to.SetFromBytes(77, 85, 99, 210);
    mFade.StartOpening(kFadeRate, from, to);
    mClock.Start(InterfaceTime());
    Open();
    // Takes a first step at once, so the fade's starting state is in place without waiting for the
    // timer.
    OnTimer();
    GetWindowManager().StartFadeIn(kFadeRate, false);
    StartFrameTimer(*this);
}

void CHighScores::Hide()
{
    if (mFade.IsOpening())
        mFade.mFadeRate = -kFadeRate;
}

void CHighScores::OnAction(TWindow* button)
{
    if (button && button->GetName() == TString("Button_Back")) {
        Hide();
        GetWindowManager().StartFadeOut(-kFadeRate, false);
    }
}

bool CHighScores::OnTimer()
{
    mDelta = mClock.Step(InterfaceTime());
    if (!IsVisible())
        return true;
    mFade.Step(*this, mDelta, mBackground);
    return true;
}

void CHighScores::Draw()
{
    CWindow::Draw();
    DrawScreenCover(mFade.mDim);
}

} // namespace ui
