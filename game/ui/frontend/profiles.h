#pragma once
// The list of player profiles: one row per profile, the current one marked,
// with OK (make the selected one current and apply its options), New, Edit,
// Delete and Back. The rows scroll inside a clipper with a scroll bar and
// the mouse wheel. It slides and fades in over a dimmed screen in half a
// second of real time and leaves the same way.
#include "game/ui/widgets/dialogfade.h"
#include "game/ui/widgets/window.h"

#include <array>
#include <cstdint>

namespace engine {
class CProfile;
}

namespace ui {

class CProfile;

class CProfiles : public CWindowClass<CProfiles, CWindow> {
public:
    static constexpr char kClassName[] = "CProfiles";

    static constexpr int kRowCount = 50;
    static constexpr int kRowHeight = 39;

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    bool OnTimer() override;

    // The user number of the selected row; -1 for none.
    virtual void SetSelected(int32_t row);
    virtual int32_t GetSelected();
    // Fills and shows a row per profile; lays the rows out again when the
    // number of profiles changed.
    virtual void RefreshList();
    virtual void OnFadedOut();

    void Show() override;
    void Hide() override;
    void OnScrollbarMoved(CScrollbar* scrollbar) override;
    void OnAction(TWindow* button) override;
    void OnMessageBoxClosed(CMessagebox* box) override;

    CScrollbar* GetScrollbar() const { return mScrollbarWindow; }
    // The visible part of the list; rows outside it show no hover mark.
    TWindow* GetClipper() const { return mClipper; }

private:
    void Update();
    void ShowProfileButtons(bool shown);
    // The selected row's profile; null while none is selected.
    engine::CProfile* SelectedProfile();

    CFrameClock mClock;
    float mDelta = 0.0f;
    CDialogFade mFade{-2.0f};
    int32_t mSelected = -1;
    int mShownCount = 0;
    std::array<CProfile*, kRowCount> mRows{};
    TWindow* mClipper = nullptr;
    TWindow* mList = nullptr;
    TWindow* mBackground = nullptr;
    TWindow* mScrollbarPicture = nullptr;
    TWindow* mNewButton = nullptr;
    TWindow* mEditButton = nullptr;
    TWindow* mOkButton = nullptr;
    TWindow* mDeleteButton = nullptr;
    TWindow* mBackButton = nullptr;
    CScrollbar* mScrollbarWindow = nullptr;
};

} // namespace ui
