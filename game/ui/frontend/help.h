#pragma once
// The help screen: a book of 18 pages of instructions, each a picture with
// its text from the string table, turned with previous and next; done on
// the last page and back on every page close it. It rises out of black and
// sinks back into it on real time; leaving reopens the main menu when the
// help was opened from it.
#include "game/ui/widgets/dialogfade.h"
#include "game/ui/widgets/window.h"

#include <array>
#include <cstdint>

namespace ui {

class CButton;

class CHelp : public CWindowClass<CHelp, CWindow> {
public:
    static constexpr char kClassName[] = "CHelp";

    static constexpr int kPageCount = 18;

    void PostCreate(TWindowStyle& description) override;
    void PostDraw() override;
    bool OnTimer() override;

    // Turns to the page (0 to 17; others are clamped).
    virtual void SetPage(int32_t page);
    // Reopens the main menu when it is there, then hides the help.
    virtual void Leave();

    // Every showing starts at the first page.
    void Show() override;
    void Hide() override;
    void OnAction(TWindow* button) override;

    int32_t GetPage() const { return mPage; }

private:
    CFrameClock mClock;
    float mDelta = 0.0f;
    CDialogFade mFade{-1.0f};
    TWindow* mPageText = nullptr;
    TWindow* mHelpText = nullptr;
    std::array<TWindow*, kPageCount> mPages{};
    TWindow* mPrevious = nullptr;
    TWindow* mNext = nullptr;
    TWindow* mDone = nullptr;
    // The Done or Back button just pressed; it loses its hover look on the
    // next tick.
    CButton* mRelease = nullptr;
    int32_t mPage = 0;
};

} // namespace ui
