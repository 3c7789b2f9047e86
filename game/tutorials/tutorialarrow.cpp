// One arrow of a tutorial step or a tip.
#include "game/tutorials/tutorialarrow.h"

#include "game/engine/gameengine.h"
#include "game/ui/shell/windowmanager.h"

namespace ui {

namespace {

// The pictures in the order the arrow keeps them.
constexpr const char* kPictureNames[CTutorialArrow::kPictureCount] = {
    "Bitmap_Arrow_Up",   "Bitmap_Arrow_Right_Up",  "Bitmap_Arrow_Right", "Bitmap_Arrow_Right_Down",
    "Bitmap_Arrow_Down", "Bitmap_Arrow_Left_Down", "Bitmap_Arrow_Left",  "Bitmap_Arrow_Left_Up",
};

// Per direction from left to left-down: the picture shown and how far the
// bob reaches.
constexpr struct {
    int mPicture;
    float mX;
    float mY;
} kDirections[] = {
    {6, 20.0f, 0.0f}, {7, 20.0f, 0.0f}, {0, 0.0f, -20.0f}, {1, -6.0f, 6.0f},
    {2, 20.0f, 0.0f}, {3, -6.0f, -6.0f}, {4, 0.0f, -20.0f}, {5, 6.0f, -6.0f},
};

// Out and back once per second.
constexpr float kPhaseSpeed = 2.0f;

} // namespace

void CTutorialArrow::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    for (int i = 0; i < kPictureCount; ++i) {
        mPictures[i] = FindChild(kPictureNames[i], -1);
        SetWindowVisible(mPictures[i], false);
    }
}

void CTutorialArrow::PointAt(int32_t x, int32_t y, tutorials::EArrowDirection direction, TWindow* parent,
                             TWindow* target)
{
    mDirection = direction;
    mParentWindow = parent;
    mTargetWindow = target;
    // The level screen's panels and build menu are the level view's later
    // siblings, so an arrow under the level view would be drawn behind the
    // controls it points at. It lives in the level view's parent instead,
    // which shares its origin: the level screen makes the arrows there after
    // its panels and before its dialogs, and an arrow already there keeps
    // that place.
    TWindow* home = parent;
    if (parent && parent == GetWindowManager().GetWindow(CWindowManager::Slot::Level) && parent->GetParent())
        home = parent->GetParent();
    if (home && GetParent() != home)
        MoveWindowUnder(home, this);
    mBasePoint = mEndPoint = TVec3(static_cast<float>(x), static_cast<float>(y), 0.0f);
    for (TWindow* picture : mPictures)
        SetWindowVisible(picture, false);
    if (direction < tutorials::kArrowLeft || direction > tutorials::kArrowLeftDown)
        return;
    const auto& way = kDirections[direction - tutorials::kArrowLeft];
    SetWindowVisible(mPictures[way.mPicture], true);
    mEndPoint.x += way.mX;
    mEndPoint.y += way.mY;
}

void CTutorialArrow::Show()
{
    mPhase = 0.0f;
    mPhaseSpeed = kPhaseSpeed;
    CWindow::Show();
}

void CTutorialArrow::Hide()
{
    CWindow::Hide();
}

bool CTutorialArrow::Update(float seconds)
{
    if (engine::GetGameEngine().IsUiPaused())
        return true;
    mPhase += seconds * mPhaseSpeed;
    if (mPhase > 1.0f) {
        mPhase = 1.0f;
        mPhaseSpeed = -kPhaseSpeed;
    } else if (mPhase < 0.0f) {
        mPhase = 0.0f;
        mPhaseSpeed = kPhaseSpeed;
    }
    mPosition.x = mBasePoint.x + (mEndPoint.x - mBasePoint.x) * mPhase;
    mPosition.y = mBasePoint.y + (mEndPoint.y - mBasePoint.y) * mPhase;
    const int x = static_cast<int>(mPosition.x);
    const int y = static_cast<int>(mPosition.y);
    // The window's own show and hide, so the bob carries on. The arrow does
    // not lie inside the level view, so it hides with it here.
    bool shown = !mParentWindow || IsWindowVisible(mParentWindow);
    if (mTargetWindow) {
        const TRect target = mTargetWindow->GetScreenRect();
        MoveTo(target.mLeft + x, target.mTop + y);
        shown = shown && IsWindowVisible(mTargetWindow) && IsWindowVisible(mTargetWindow->GetParent());
    } else {
        MoveTo(x, y);
    }
    if (shown)
        CWindow::Show();
    else
        CWindow::Hide();
    return true;
}

} // namespace ui
