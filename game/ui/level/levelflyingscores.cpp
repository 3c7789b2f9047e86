// When a won level closes, each finished building's points rise from it under
// the score label, wait, and glide on the map to the middle of the view where
// the result panel counts them.
#include "game/ui/level/levelflyingscores.h"

#include "game/core/corecontainer.h"
#include "game/engine/gameengine.h"
#include "game/engine/level.h"
#include "game/engine/structure.h"
#include "game/ui/level/levelstructure.h"
#include "game/ui/panels/budget.h"
#include "game/ui/shell/windowmanager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace ui {

namespace {

using Slot = CWindowManager::Slot;

// Where the result panel gathers the points, relative to the view.
constexpr float kTargetX = 400.0f;
constexpr float kTargetY = 390.0f;
// How far the label stands above the number.
constexpr float kLabelAbove = 30.0f;
// Points waiting side by side keep this far apart.
constexpr int kGap = 12;
// The places tried around a waiting point lie this far apart, up to this
// far from it: points further from their building no longer tell which
// building earned them, and lie on others instead.
constexpr int kStep = 8;
constexpr int kReach = 160;

// The part of the screen the level's panels leave to the view: below the
// top strip with the frames that slide out of it and the completed
// objective's notice, above the side panel.
TRect OpenView()
{
    CWindowManager& manager = GetWindowManager();
    TRect open{0, 0, engine::CLevel::kViewWidth, engine::CLevel::kViewHeight};
    if (const CBudget* budget = GetLevelBudget())
        open.mTop = budget->GetFoot();
    for (Slot slot : {Slot::Objectives, Slot::ObjectiveCompleted}) {
        if (const TWindow* window = manager.GetCached(slot); window && IsWindowVisible(window))
            open.mTop = std::max(open.mTop, window->GetScreenRect().mBottom);
    }
    if (const TWindow* panel = manager.GetCached(Slot::PanelSupport); panel && IsWindowVisible(panel))
        open.mBottom = std::min(open.mBottom, panel->GetScreenRect().mTop);
    return open;
}

bool Meet(const TRect& a, const TRect& b)
{
    return a.mLeft < b.mRight && b.mLeft < a.mRight && a.mTop < b.mBottom && b.mTop < a.mBottom;
}

TPoint ScreenPoint(float x, float y, TVec2 view)
{
    return TPoint{static_cast<int>(std::lround(x - view.x)), static_cast<int>(std::lround(y - view.y))};
}

} // namespace

void CLevelFlyingScores::PostCreate(TWindowStyle& description)
{
    CLevelFlyingTokens::PostCreate(description);
    mSkipped = false;
}

void CLevelFlyingScores::Draw()
{
    mLabel = LookupString("IDS_LEVEL_SCORE");
    CLevelFlyingTokens::Draw();
}

uint32_t CLevelFlyingScores::GetFontId() const
{
    return core::MakeId("FNTS");
}

void CLevelFlyingScores::LaunchScore(CLevelStructure* structure)
{
    const engine::CStructure* building = structure ? structure->GetStructure() : nullptr;
    if (!building)
        return;
    const int32_t points = building->GetPoints();
    mLabel = LookupString("IDS_LEVEL_SCORE");
    if (TToken* token = Launch(structure, points, engine::CGameEngine::FormatNumber(points)))
        KeepApart(*token);
}

TRect CLevelFlyingScores::WaitingBox(const TToken& token, TPoint at)
{
    int labelWidth = 0;
    int numberWidth = 0;
    int height = 0;
    GetDigits().Measure(mLabel, labelWidth, height);
    GetDigits().Measure(token.mText, numberWidth, height);
    // Both are centred as the drawing centres them.
    const int width = std::max(labelWidth, numberWidth);
    const int top = at.y - static_cast<int>(kLabelAbove) - height / 2;
    return TRect{at.x - width / 2 - kGap / 2, top - kGap / 2, at.x - width / 2 + width + kGap / 2,
                 at.y - height / 2 + height + kGap / 2};
}

void CLevelFlyingScores::KeepApart(TToken& token)
{
    const TVec2 view = GetViewOrigin();
    const TPoint rise = ScreenPoint(token.mRiseX, token.mRiseY, view);
    const TRect box = WaitingBox(token, rise);
    // Points rising off the screen show only as they glide in.
    if (!Meet(box, TRect{0, 0, engine::CLevel::kViewWidth, engine::CLevel::kViewHeight}))
        return;
    const TRect open = OpenView();
    // The waiting points that keep the box inside the open view.
    const TRect room{open.mLeft + rise.x - box.mLeft, open.mTop + rise.y - box.mTop,
                     open.mRight - (box.mRight - rise.x), open.mBottom - (box.mBottom - rise.y)};
    if (room.mLeft > room.mRight || room.mTop > room.mBottom)
        return;
    std::vector<TRect> taken;
    for (const TToken* other : GetActive()) {
        if (other != &token)
            taken.push_back(WaitingBox(*other, ScreenPoint(other->mRiseX, other->mRiseY, view)));
    }
    const TPoint inside{std::clamp(rise.x, room.mLeft, room.mRight), std::clamp(rise.y, room.mTop, room.mBottom)};
    const auto isFree = [&](TPoint at) {
        const TRect moved{box.mLeft + at.x - rise.x, box.mTop + at.y - rise.y, box.mRight + at.x - rise.x,
                          box.mBottom + at.y - rise.y};
        return std::none_of(taken.begin(), taken.end(), [&moved](const TRect& other) { return Meet(moved, other); });
    };
    // Ring after ring around the point, the nearest places of each first.
    TPoint chosen = inside;
    bool found = isFree(inside);
    for (int ring = 1; !found && ring * kStep <= kReach; ++ring) {
        std::vector<TPoint> places;
        for (int dy = -ring; dy <= ring; ++dy) {
            for (int dx = -ring; dx <= ring; ++dx) {
                const TPoint at{inside.x + dx * kStep, inside.y + dy * kStep};
                if (std::max(std::abs(dx), std::abs(dy)) == ring && at.x >= room.mLeft && at.x <= room.mRight
                    && at.y >= room.mTop && at.y <= room.mBottom)
                    places.push_back(at);
            }
        }
        const auto distance = [&inside](TPoint at) {
            return (at.x - inside.x) * (at.x - inside.x) + (at.y - inside.y) * (at.y - inside.y);
        };
        std::stable_sort(places.begin(), places.end(),
                         [&distance](TPoint a, TPoint b) { return distance(a) < distance(b); });
        const auto free = std::find_if(places.begin(), places.end(), isFree);
        if (free != places.end()) {
            chosen = *free;
            found = true;
        }
    }
    token.mRiseX = static_cast<float>(chosen.x) + view.x;
    token.mRiseY = static_cast<float>(chosen.y) + view.y;
}

void CLevelFlyingScores::Skip()
{
    mSkipped = true;
}

void CLevelFlyingScores::Aim(TToken& token)
{
    // The target is taken on the map where the view stands at launch.
    const TVec2 view = GetViewOrigin();
    token.mTargetX = view.x + kTargetX;
    token.mTargetY = view.y + kTargetY;
}

void CLevelFlyingScores::OnRisen(TToken& token)
{
    token.mX = token.mRiseX;
    token.mY = token.mRiseY;
}

bool CLevelFlyingScores::Fly(TToken& token)
{
    token.mT += GetDelta();
    if (token.mT > 1.0f)
        return false;
    token.mX = token.mRiseX + (token.mTargetX - token.mRiseX) * token.mT;
    token.mY = token.mRiseY + (token.mTargetY - token.mRiseY) * token.mT;
    return true;
}

void CLevelFlyingScores::DrawToken(const TToken& token, TPoint own, TVec2 view)
{
    const float x = token.mX - view.x - static_cast<float>(own.x);
    const float y = token.mY - view.y - static_cast<float>(own.y);
    const float alpha = token.mPhase == kRising ? token.mT : token.mPhase == kWaiting ? 1.0f : 1.0f - token.mT;
    GetDigits().Draw(x, y - kLabelAbove, mLabel, alpha, 1.0f, true);
    GetDigits().Draw(x, y, token.mText, alpha, 1.0f, true);
}

} // namespace ui
