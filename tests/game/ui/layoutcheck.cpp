#include "tests/game/ui/layoutcheck.h"

#include "core/graphics/drawrecorder.h"
#include "core/graphics/textblock.h"
#include "core/graphics/texture.h"
#include "core/windows/button.h"
#include "core/windows/image.h"
#include "core/windows/modalwindow.h"
#include "core/windows/text.h"
#include "core/windows/windowmanager.h"
#include "game/engine/gameengine.h"
#include "game/engine/level.h"
#include "game/ui/widgets/window.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace {

const TRect kScreen{0, 0, 800, 600};

// Below this a text, a picture or a button's look counts as not shown.
constexpr float kShownAlpha = 0.05f;
// From this a picture hides what lies under it.
constexpr float kOpaqueAlpha = 0.5f;
constexpr uint32_t kOpaqueTexel = 160;
// Pictures that hide this much of a text hide it whole; from this many
// pixels they hide part of it.
constexpr int kHiddenPercent = 95;
constexpr int kCoveredPixels = 24;
// An arrow pointing at what stands by the screen's edge may lose less than
// this share of its picture there: the end of its tail, never its head.
constexpr int kArrowTailPercent = 33;
// Places closer than this on either axis only touch.
constexpr int kTouch = 2;

// A panel whose texts lie on the face of its picture, inside its frame and
// clear of the frame at either end of a line: a line that runs up to the
// frame reads as running into it.
struct TFramedPanel
{
    const char* mPanel;
    const char* mPicture;
    int mFrame;
    int mEnds;
};
constexpr TFramedPanel kFramedPanels[] = {
    {"Objectives", "Bitmap_Background", 4, 4},
};

// The pictures a screen is there to show (the reward's chateau): no other
// opaque picture hides this share of them.
constexpr const char* kSubjects[] = {"Chateau_Next_Part"};
constexpr int kSubjectHiddenPercent = 25;

bool IsEmpty(const TRect& rect)
{
    return rect.mLeft >= rect.mRight || rect.mTop >= rect.mBottom;
}

TRect Intersection(const TRect& a, const TRect& b)
{
    TRect result;
    result.SetIntersection(a, b);
    return result;
}

bool Meet(const TRect& a, const TRect& b)
{
    const TRect common = Intersection(a, b);
    return common.mRight - common.mLeft >= kTouch && common.mBottom - common.mTop >= kTouch;
}

bool Inside(const TRect& inner, const TRect& outer)
{
    return inner.mLeft >= outer.mLeft - 1 && inner.mTop >= outer.mTop - 1 && inner.mRight <= outer.mRight + 1
           && inner.mBottom <= outer.mBottom + 1;
}

std::string Describe(const TRect& rect)
{
    return std::to_string(rect.mLeft) + "," + std::to_string(rect.mTop) + ".." + std::to_string(rect.mRight) + ","
           + std::to_string(rect.mBottom);
}

bool IsAncestor(const TWindow* ancestor, const TWindow* window)
{
    for (const TWindow* up = window; up; up = up->GetParent()) {
        if (up == ancestor)
            return true;
    }
    return false;
}

// The window's name after those of the named windows around it, up to the
// screen's top window.
std::string PathOf(const TWindow* window)
{
    std::string path;
    for (const TWindow* up = window; up && up->GetParent(); up = up->GetParent()) {
        const std::string name = up->GetName().CStr();
        if (name.empty())
            continue;
        path = path.empty() ? name : name + "/" + path;
    }
    return path.empty() ? "(unnamed)" : path;
}

// The window or one around it has the name; a name ending in "*" stands
// for every name it starts.
bool Named(const TWindow* window, const std::string& name)
{
    const bool prefix = !name.empty() && name.back() == '*';
    const std::string stem = prefix ? name.substr(0, name.size() - 1) : name;
    for (const TWindow* up = window; up; up = up->GetParent()) {
        const std::string own = up->GetName().CStr();
        if (prefix ? own.compare(0, stem.size(), stem) == 0 : own == stem)
            return true;
    }
    return false;
}

const TLayoutCheck::TAllowed* FindAllowed(TLayoutCheck::TAllow allow, const TWindow* upper, const TWindow* lower)
{
    for (const TLayoutCheck::TAllowed& row : TLayoutCheck::AllowedOverlaps()) {
        if (row.mAllow == allow && Named(upper, row.mUpper) && Named(lower, row.mLower))
            return &row;
    }
    return nullptr;
}

bool ShowsPicture(TWindow* window)
{
    if (!(window->GetFlags() & kWindowVisible))
        return false;
    if (auto* image = dynamic_cast<TImage*>(window); image && image->GetTexture() && image->GetAlpha() > kShownAlpha)
        return true;
    return std::any_of(window->GetChildren().begin(), window->GetChildren().end(), ShowsPicture);
}

std::string Quote(std::string label)
{
    if (label.size() > 40)
        label = label.substr(0, 37) + "...";
    return "\"" + label + "\"";
}

// A picture's texture and the part of it spread over its place.
struct TTexels
{
    std::shared_ptr<TTexture> mTexture;
    float mU0 = 0.0f, mV0 = 0.0f, mU1 = 0.0f, mV1 = 0.0f;
};

// What of an area of the screen the opaque texels of pictures, and fills,
// drawn over it cover.
class TCoverage {
public:
    explicit TCoverage(const TRect& area)
        : mArea(area), mCovered(static_cast<size_t>(Width(area)) * static_cast<size_t>(Height(area)), false)
    {
    }

    // Marks what the picture at its place, cut to its clip, covers;
    // answers how many of the area's pixels it covers.
    int Add(const TTexels& texels, const TRect& picture, const TRect& clip)
    {
        const TRect common = Intersection(Intersection(picture, clip), mArea);
        if (IsEmpty(common) || IsEmpty(picture))
            return 0;
        uint32_t* pixels = nullptr;
        int pitch = 0;
        // The whole picture's size: an animation's answers its frame's.
        const int width = texels.mTexture->GetData()->mWidth;
        const int height = texels.mTexture->GetData()->mHeight;
        if (!texels.mTexture->LockPixels(pixels, pitch))
            return 0;
        const float across =
            (texels.mU1 - texels.mU0) / static_cast<float>(picture.mRight - picture.mLeft);
        const float down =
            (texels.mV1 - texels.mV0) / static_cast<float>(picture.mBottom - picture.mTop);
        int covered = 0;
        for (int y = common.mTop; y < common.mBottom; ++y) {
            for (int x = common.mLeft; x < common.mRight; ++x) {
                const auto u = static_cast<int>(std::floor(
                    texels.mU0 + (static_cast<float>(x - picture.mLeft) + 0.5f) * across));
                const auto v = static_cast<int>(
                    std::floor(texels.mV0 + (static_cast<float>(y - picture.mTop) + 0.5f) * down));
                if (u < 0 || u >= width || v < 0 || v >= height || (pixels[v * pitch + u] >> 24) < kOpaqueTexel)
                    continue;
                ++covered;
                mCovered[static_cast<size_t>(y - mArea.mTop) * Width(mArea) + (x - mArea.mLeft)] = true;
            }
        }
        texels.mTexture->UnlockPixels();
        return covered;
    }

    // Marks the part of the area a fill of one colour covers.
    void Fill(const TRect& rect)
    {
        const TRect common = Intersection(rect, mArea);
        for (int y = common.mTop; y < common.mBottom; ++y) {
            for (int x = common.mLeft; x < common.mRight; ++x)
                mCovered[static_cast<size_t>(y - mArea.mTop) * Width(mArea) + (x - mArea.mLeft)] = true;
        }
    }

    // How many pixels both cover; the two are of one area.
    int Shared(const TCoverage& other) const
    {
        int shared = 0;
        for (size_t i = 0; i < mCovered.size() && i < other.mCovered.size(); ++i)
            shared += mCovered[i] && other.mCovered[i] ? 1 : 0;
        return shared;
    }

    int Percent() const
    {
        const auto covered = std::count(mCovered.begin(), mCovered.end(), true);
        return mCovered.empty() ? 0 : static_cast<int>(covered * 100 / static_cast<long>(mCovered.size()));
    }

private:
    static int Width(const TRect& rect) { return std::max(0, rect.mRight - rect.mLeft); }
    static int Height(const TRect& rect) { return std::max(0, rect.mBottom - rect.mTop); }

    TRect mArea;
    std::vector<bool> mCovered;
};

struct TShown {
    // A fill is one colour a window lays itself (a veil, a cover, a bar);
    // it is read only for what it hides.
    enum class TKind { kText, kButton, kPicture, kFill };

    TWindow* mWindow;
    TKind mKind;
    // On the screen: the text's lines, the button's or picture's window,
    // or where a window drew a text or a picture itself.
    TRect mRect;
    // What the windows around it and the screen let show of it.
    TRect mClip;
    // The window the text belongs to for overlaps: itself, or the button
    // it labels; null for a text a window draws itself outside a button,
    // which may lie on nothing else that window shows.
    TWindow* mOwner;
    std::string mLabel;
    TTexels mTexels;
    // A picture a window draws itself outside the level's view and the
    // layers over its map, which the player reads as a text (a counter's
    // material); the map's sprites stand among each other.
    bool mIcon = false;
};

// What each window drew itself in the frame the recorder last saw, in the
// order it drew it; the walk lays it among the windows.
class TFrameRecord final : public TDrawRecorder
{
public:
    struct TItem
    {
        TShown::TKind mKind;
        TRect mRect;
        TRect mClip;
        std::string mLabel;
        // Held weakly: the record outlives the screens it saw.
        std::weak_ptr<TTexture> mTexture;
        float mU0, mV0, mU1, mV1;
        float mAlpha;
        // Drawn after the window's children (its PostDraw).
        bool mOverChildren;
    };

    static TFrameRecord& Instance()
    {
        static TFrameRecord record;
        return record;
    }

    const std::vector<TItem>* ItemsOf(const TWindow* window) const
    {
        const auto found = mItems.find(window);
        return found == mItems.end() ? nullptr : &found->second;
    }

    bool mSeenFrame = false;

private:
    struct TEntered
    {
        TWindow* mWindow;
        bool mChildrenBegan = false;
    };

    void BeginFrame() override
    {
        mItems.clear();
        mEntered.clear();
        mText.reset();
        mTextDepth = 0;
        mSeenFrame = true;
    }

    void EnterWindow(TWindow& window) override
    {
        if (!mEntered.empty())
            mEntered.back().mChildrenBegan = true;
        mEntered.push_back({&window});
    }

    void LeaveWindow() override
    {
        if (!mEntered.empty())
            mEntered.pop_back();
    }

    void BeginText(const TString& text) override
    {
        // A text drawn inside another's drawing is part of it.
        if (mTextDepth++ == 0)
            mText = TItem{
                TShown::TKind::kText, {}, {}, text.CStr(), {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, false};
    }

    void EndText() override
    {
        if (--mTextDepth > 0 || !mText)
            return;
        if (mText->mAlpha > 0.0f)
            Add(*mText);
        mText.reset();
    }

    void Drawn(const TDrawn& drawn) override
    {
        if (mText) {
            if (drawn.mAlpha <= 0.0f)
                return;
            TItem& text = *mText;
            if (text.mAlpha <= 0.0f) {
                text.mRect = drawn.mRect;
                text.mClip = drawn.mClip;
            } else {
                text.mRect.SetUnion(text.mRect, drawn.mRect);
            }
            text.mAlpha = std::max(text.mAlpha, drawn.mAlpha);
            return;
        }
        if (!drawn.mTexture) {
            Add(TItem{TShown::TKind::kFill, drawn.mRect, drawn.mClip, {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, drawn.mAlpha,
                      false});
            return;
        }
        Add(TItem{TShown::TKind::kPicture,
                  drawn.mRect,
                  drawn.mClip,
                  {},
                  drawn.mTexture,
                  drawn.mU0,
                  drawn.mV0,
                  drawn.mU1,
                  drawn.mV1,
                  drawn.mAlpha,
                  false});
    }

    void Add(TItem item)
    {
        if (mEntered.empty())
            return;
        item.mOverChildren = mEntered.back().mChildrenBegan;
        mItems[mEntered.back().mWindow].push_back(std::move(item));
    }

    std::map<const TWindow*, std::vector<TItem>> mItems;
    std::vector<TEntered> mEntered;
    std::optional<TItem> mText;
    int mTextDepth = 0;
};

// The windows as the frame draws them: a window, then its children from the
// back to the front, modal layers apart; a window outside the part of the
// screen its parents leave draws nothing, nor do its children.
class TWalk {
public:
    void Layer(TWindow* layer)
    {
        Visit(layer, kScreen, nullptr);
        mShown.erase(mShown.begin(), mShown.begin() + static_cast<std::ptrdiff_t>(mCovered));
    }

    std::vector<TShown> mShown;

private:
    void Visit(TWindow* window, const TRect& clip, TWindow* button)
    {
        if (!(window->GetFlags() & kWindowVisible))
            return;
        const TRect screen = window->GetScreenRect();
        const TRect inside = Intersection(clip, screen);
        if (IsEmpty(inside))
            return;
        auto* game = ui::WindowCast<ui::CWindow>(window);
        const bool takesScreen = game && game->IsOpen() && Inside(kScreen, screen);
        const size_t under = mShown.size();
        if (auto* text = dynamic_cast<TText*>(window))
            AddText(*text, screen, clip, button);
        else if (auto* pushButton = dynamic_cast<TButton*>(window); pushButton && ShowsPicture(window))
            mShown.push_back({window, TShown::TKind::kButton, screen, clip, window, {}, {}});
        else if (auto* image = dynamic_cast<TImage*>(window);
                 image && !button && image->GetTexture() && image->GetAlpha() >= kOpaqueAlpha)
            mShown.push_back({window,
                              TShown::TKind::kPicture,
                              screen,
                              clip,
                              window,
                              {},
                              PictureTexels(*image, screen)});
        AddDrawn(window, button, false);
        if (!button && dynamic_cast<TButton*>(window))
            button = window;
        const std::vector<TWindow*> backToFront(window->GetChildren().rbegin(), window->GetChildren().rend());
        for (TWindow* child : backToFront) {
            if (!(child->GetFlags() & kWindowModal))
                Visit(child, inside, button);
        }
        AddDrawn(window, button, true);
        // A screen or dialog that takes every click on the screen stands
        // over what was drawn before it once its veil, cover or pictures
        // hide the screen: that is not there to be read now. While it is
        // still clear (a result screen as the points rise to it) what lies
        // under it is read with it.
        if (takesScreen && HidesScreen(*window, under))
            mCovered = std::max(mCovered, under);
    }

    // The window's own fills and the pictures shown from `from` on, its
    // own and its children's, hide the screen.
    bool HidesScreen(const TWindow& window, size_t from) const
    {
        TCoverage screen(kScreen);
        if (const std::vector<TFrameRecord::TItem>* items = TFrameRecord::Instance().ItemsOf(&window)) {
            for (const TFrameRecord::TItem& item : *items) {
                if (item.mKind == TShown::TKind::kFill && item.mAlpha >= kOpaqueAlpha)
                    screen.Fill(Intersection(item.mRect, item.mClip));
            }
        }
        if (screen.Percent() >= kHiddenPercent)
            return true;
        for (size_t i = from; i < mShown.size(); ++i) {
            if (mShown[i].mKind == TShown::TKind::kPicture)
                screen.Add(mShown[i].mTexels, mShown[i].mRect, mShown[i].mClip);
        }
        return screen.Percent() >= kHiddenPercent;
    }

    static TTexels PictureTexels(TImage& image, const TRect& screen)
    {
        const float scale = image.GetScale() > 0.0f ? image.GetScale() : 1.0f;
        return {image.GetTexture(), 0.0f, 0.0f,
                static_cast<float>(screen.mRight - screen.mLeft) / scale,
                static_cast<float>(screen.mBottom - screen.mTop) / scale};
    }

    // What the window drew itself, before or over its children. Texts and
    // pictures of their own are read from their windows.
    void AddDrawn(TWindow* window, TWindow* button, bool overChildren)
    {
        const std::vector<TFrameRecord::TItem>* items = TFrameRecord::Instance().ItemsOf(window);
        if (!items || dynamic_cast<TText*>(window) || dynamic_cast<TImage*>(window))
            return;
        for (const TFrameRecord::TItem& item : *items) {
            if (item.mOverChildren != overChildren || IsEmpty(Intersection(item.mRect, item.mClip)))
                continue;
            if (item.mKind == TShown::TKind::kText) {
                if (item.mLabel.find_first_not_of(" \t\r\n") != std::string::npos &&
                    item.mAlpha > kShownAlpha)
                    mShown.push_back(
                        {window, item.mKind, item.mRect, item.mClip, button, item.mLabel, {}});
            } else if (std::shared_ptr<TTexture> texture = item.mTexture.lock();
                       texture && !button && item.mAlpha >= kOpaqueAlpha) {
                mShown.push_back({window,
                                  item.mKind,
                                  item.mRect,
                                  item.mClip,
                                  window,
                                  {},
                                  {texture, item.mU0, item.mV0, item.mU1, item.mV1},
                                  !Named(window, "Level*")});
            }
        }
    }

    void AddText(TText& text, const TRect& screen, const TRect& clip, TWindow* button)
    {
        const std::string label = text.GetLabel().CStr();
        if (label.find_first_not_of(" \t\r\n") == std::string::npos
            || text.GetAlpha() <= kShownAlpha || !text.GetTextBlock()
            || text.GetTextBlock()->mColour.mAlpha <= kShownAlpha)
            return;
        TRect ink;
        text.MeasureText(ink);
        if (IsEmpty(ink))
            return;
        const TRect onScreen{screen.mLeft + ink.mLeft, screen.mTop + ink.mTop, screen.mLeft + ink.mRight,
                             screen.mTop + ink.mBottom};
        mShown.push_back(
            {&text, TShown::TKind::kText, onScreen, clip, button ? button : &text, label, {}});
    }

    // What was shown before this index lies under a screen that hides it.
    size_t mCovered = 0;
};

// How many opaque texels of the picture lie in the area.
int OpaquePixels(const TShown& picture, const TRect& area)
{
    return IsEmpty(area) ? 0 : TCoverage(area).Add(picture.mTexels, picture.mRect, area);
}

// A tutorial arrow's picture whose tip lies on the screen; the picture is
// named by the way it points, its tip touching the middle of its side or
// its corner that way.
bool IsArrowTipShown(const TShown& picture)
{
    if (!Named(picture.mWindow, "TutorialArrow*"))
        return false;
    const std::string way = picture.mWindow->GetName().CStr();
    const TRect& at = picture.mRect;
    const int x = way.find("Left") != std::string::npos    ? at.mLeft
                  : way.find("Right") != std::string::npos ? at.mRight - 1
                                                           : (at.mLeft + at.mRight) / 2;
    const int y = way.find("Up") != std::string::npos     ? at.mTop
                  : way.find("Down") != std::string::npos ? at.mBottom - 1
                                                          : (at.mTop + at.mBottom) / 2;
    return x >= kScreen.mLeft && x < kScreen.mRight && y >= kScreen.mTop && y < kScreen.mBottom;
}

// The panel of a tutorial step, with its figure, and its arrows.
bool IsTutorialGuide(const TWindow* window)
{
    return Named(window, "Tutorial") || Named(window, "TutorialArrow*") ||
           Named(window, "Bitmap_Character0*");
}

// Two shown things that are one: a button and its label, or a text a
// window draws twice at almost one place (a shadow under its letters).
bool SameThing(const TShown& a, const TShown& b)
{
    if (a.mOwner && b.mOwner)
        return a.mOwner == b.mOwner || IsAncestor(a.mOwner, b.mOwner) ||
               IsAncestor(b.mOwner, a.mOwner);
    return a.mWindow == b.mWindow && a.mLabel == b.mLabel && std::abs(a.mRect.mLeft - b.mRect.mLeft) <= kTouch &&
           std::abs(a.mRect.mTop - b.mRect.mTop) <= kTouch;
}

// The mini-game the window is part of, or null.
// The win's fireworks burst over the whole view and past its edges, on
// the overlay's top layer; before the win that layer holds only what
// stands at a site or by the pointer.
bool IsWinFireworks(const TShown& picture)
{
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    return Named(picture.mWindow, "LevelOverlayLayer04") && level && level->AreObjectivesDone();
}

const TWindow* MiniGameAround(const TWindow* window)
{
    for (const TWindow* up = window; up; up = up->GetParent()) {
        const std::string own = up->GetName().CStr();
        if (own == "WoodProcessingMiniGame" || own == "FruitMiniGame")
            return up;
    }
    return nullptr;
}

// The nearest window around the text (or the text's own) that cuts its
// lines, or null when only the screen does.
TWindow* CuttingWindow(TWindow* text, const TRect& lines)
{
    for (TWindow* up = text; up && up->GetParent(); up = up->GetParent()) {
        if (!Inside(lines, up->GetScreenRect()))
            return up;
    }
    return nullptr;
}

} // namespace

TLayoutCheck::TRecording::TRecording()
{
    TFrameRecord::Instance().mSeenFrame = false;
    TDrawRecorder::Install(&TFrameRecord::Instance());
}

TLayoutCheck::TRecording::~TRecording()
{
    TDrawRecorder::Install(nullptr);
}

std::vector<std::string> TLayoutCheck::FindFaults(const std::vector<std::string>& named)
{
    std::vector<std::string> faults;
    TWindowManager* manager = GetWindowManager();
    if (!manager)
        return faults;
    if (TDrawRecorder::Get() != &TFrameRecord::Instance() || !TFrameRecord::Instance().mSeenFrame) {
        faults.emplace_back("the screen was not drawn while a recording lived");
        return faults;
    }
    // Each layer of the modal stack is a child of the one beneath it; the
    // frame draws them from the bottom up.
    std::vector<TWindow*> layers;
    for (TWindow* layer = manager->GetTopModal(); layer; layer = layer->GetParent()) {
        if (layer == manager->GetScreen() || (layer->GetFlags() & kWindowModal))
            layers.insert(layers.begin(), layer);
    }
    for (TWindow* layer : layers) {
        std::vector<std::string> more = FindFaults(layer, named);
        faults.insert(faults.end(), more.begin(), more.end());
    }
    return faults;
}

std::vector<std::string> TLayoutCheck::FindFaults(TWindow* root,
                                                  const std::vector<std::string>& named)
{
    TWalk walk;
    walk.Layer(root);
    std::vector<TShown>& shown = walk.mShown;
    std::vector<std::string> faults;

    // Texts under opaque pictures drawn after them, a window's own drawing
    // over its children's texts among them. A text they hide whole waits
    // out of sight (a frame behind a board) and is left out of the other
    // checks; one they hide in part cannot be read.
    std::vector<bool> hidden(shown.size(), false);
    for (size_t lower = 0; lower < shown.size(); ++lower) {
        const TShown& text = shown[lower];
        const TRect lines = Intersection(text.mRect, text.mClip);
        if (text.mKind != TShown::TKind::kText || IsEmpty(lines))
            continue;
        TCoverage coverage(lines);
        std::vector<std::pair<const TShown*, int>> covering;
        for (size_t upper = lower + 1; upper < shown.size(); ++upper) {
            const TShown& picture = shown[upper];
            if (picture.mKind != TShown::TKind::kPicture)
                continue;
            if (const int pixels = coverage.Add(picture.mTexels, picture.mRect, picture.mClip))
                covering.emplace_back(&picture, pixels);
        }
        hidden[lower] = coverage.Percent() >= kHiddenPercent;
        if (hidden[lower])
            continue;
        for (const auto& [picture, pixels] : covering) {
            if (pixels < kCoveredPixels || FindAllowed(TAllow::kOverlap, picture->mWindow, text.mWindow))
                continue;
            faults.push_back("text " + Quote(text.mLabel) + " of " + PathOf(text.mWindow) + " at " +
                             Describe(text.mRect) + " lies under " + PathOf(picture->mWindow) +
                             " at " + Describe(picture->mRect));
        }
    }

    // Icons under opaque pictures of other windows drawn after them.
    for (size_t lower = 0; lower < shown.size(); ++lower) {
        const TShown& icon = shown[lower];
        const TRect place = Intersection(icon.mRect, icon.mClip);
        if (!icon.mIcon || IsEmpty(place))
            continue;
        for (size_t upper = lower + 1; upper < shown.size(); ++upper) {
            const TShown& picture = shown[upper];
            if (picture.mKind != TShown::TKind::kPicture || IsAncestor(picture.mWindow, icon.mWindow) ||
                IsAncestor(icon.mWindow, picture.mWindow) ||
                FindAllowed(TAllow::kOverlap, picture.mWindow, icon.mWindow) ||
                TCoverage(place).Add(picture.mTexels, picture.mRect, picture.mClip) < kCoveredPixels)
                continue;
            faults.push_back("picture of " + PathOf(picture.mWindow) + " at " + Describe(picture.mRect) +
                             " lies on the icon of " + PathOf(icon.mWindow) + " at " + Describe(icon.mRect));
        }
    }

    for (size_t i = 0; i < shown.size(); ++i) {
        const TShown& item = shown[i];
        if (item.mKind != TShown::TKind::kText || hidden[i])
            continue;
        // A text window leaves out a line it has no room for, however
        // little the lines pass its edges.
        const auto* text = dynamic_cast<const TText*>(item.mWindow);
        const TRect own = item.mWindow->GetScreenRect();
        const bool lineLeftOut = text && text->GetLineCount() > 1
                                 && item.mRect.mBottom - item.mRect.mTop > own.mBottom - own.mTop;
        if (!lineLeftOut && Inside(item.mRect, Intersection(item.mClip, own)))
            continue;
        TWindow* cutter = lineLeftOut ? item.mWindow : CuttingWindow(item.mWindow, item.mRect);
        if (cutter && FindAllowed(TAllow::kClip, item.mWindow, cutter))
            continue;
        faults.push_back(
            "text " + Quote(item.mLabel) + " of " + PathOf(item.mWindow) + " at " +
            Describe(item.mRect) + " is cut by " +
            (cutter ? (cutter == item.mWindow ? std::string("its own window") : PathOf(cutter)) +
                          " at " + Describe(cutter->GetScreenRect())
                    : std::string("the screen")));
    }

    for (const TFramedPanel& framed : kFramedPanels) {
        TWindow* panel = root->FindChild(framed.mPanel, -1);
        TWindow* picture = panel ? panel->FindChild(framed.mPicture, -1) : nullptr;
        if (!picture || !(picture->GetFlags() & kWindowVisible))
            continue;
        TRect face = picture->GetScreenRect();
        face.mLeft += framed.mFrame + framed.mEnds;
        face.mTop += framed.mFrame;
        face.mRight -= framed.mFrame + framed.mEnds;
        face.mBottom -= framed.mFrame;
        for (size_t i = 0; i < shown.size(); ++i) {
            const TShown& text = shown[i];
            if (text.mKind != TShown::TKind::kText || hidden[i] || !IsAncestor(panel, text.mWindow))
                continue;
            if (text.mRect.mLeft < face.mLeft || text.mRect.mTop < face.mTop || text.mRect.mRight > face.mRight ||
                text.mRect.mBottom > face.mBottom)
                faults.push_back("text " + Quote(text.mLabel) + " of " + PathOf(text.mWindow) + " at " +
                                 Describe(text.mRect) + " runs into the frame of " + PathOf(picture) +
                                 ", whose texts keep to " + Describe(face));
        }
    }

    // What a screen is there to show lies in sight.
    for (size_t lower = 0; lower < shown.size(); ++lower) {
        const TShown& subject = shown[lower];
        const bool named = std::any_of(std::begin(kSubjects), std::end(kSubjects),
                                       [&subject](const char* name) { return Named(subject.mWindow, name); });
        const TRect place = Intersection(subject.mRect, subject.mClip);
        if (subject.mKind != TShown::TKind::kPicture || !named || IsEmpty(place))
            continue;
        TCoverage own(place);
        const int opaque = own.Add(subject.mTexels, subject.mRect, subject.mClip);
        TCoverage over(place);
        for (size_t upper = lower + 1; upper < shown.size(); ++upper) {
            if (shown[upper].mKind == TShown::TKind::kPicture)
                over.Add(shown[upper].mTexels, shown[upper].mRect, shown[upper].mClip);
        }
        if (opaque > 0 && own.Shared(over) * 100 / opaque >= kSubjectHiddenPercent)
            faults.push_back("picture of " + PathOf(subject.mWindow) + " at " + Describe(subject.mRect) +
                             " is hidden under other pictures");
    }

    // A picture off the map that the screen cuts shows as a stump at its
    // edge: a box, a seal, a letter half read. An arrow pointing at what
    // stands by the edge may lose the end of its tail there, no more.
    for (const TShown& item : shown) {
        if (item.mKind != TShown::TKind::kPicture || Named(item.mWindow, "LevelMap") || MiniGameAround(item.mWindow)
            || Inside(item.mRect, kScreen))
            continue;
        const int whole = OpaquePixels(item, item.mRect);
        const int outside = whole - OpaquePixels(item, Intersection(item.mRect, kScreen));
        if (outside < kCoveredPixels || FindAllowed(TAllow::kClip, item.mWindow, root) || IsWinFireworks(item) ||
            (IsArrowTipShown(item) && outside * 100 < whole * kArrowTailPercent))
            continue;
        faults.push_back("picture of " + PathOf(item.mWindow) + " at " + Describe(item.mRect) +
                         " is cut by the screen");
    }

    // A mini-game's pictures move about inside its window; one the window
    // cuts shows as a stump at its edge.
    for (const TShown& item : shown) {
        const TWindow* game = MiniGameAround(item.mWindow);
        if (item.mKind != TShown::TKind::kPicture || !game || Inside(item.mRect, game->GetScreenRect()) ||
            FindAllowed(TAllow::kClip, item.mWindow, game))
            continue;
        faults.push_back("picture of " + PathOf(item.mWindow) + " at " + Describe(item.mRect) + " is cut by " +
                         PathOf(game) + " at " + Describe(game->GetScreenRect()));
    }

    // Texts and buttons on each other: the later one drawn is the upper.
    for (size_t lower = 0; lower < shown.size(); ++lower) {
        const TShown& a = shown[lower];
        if (a.mKind == TShown::TKind::kPicture || hidden[lower])
            continue;
        for (size_t upper = lower + 1; upper < shown.size(); ++upper) {
            const TShown& b = shown[upper];
            if (b.mKind == TShown::TKind::kPicture || hidden[upper] || SameThing(a, b))
                continue;
            if (!Meet(Intersection(a.mRect, a.mClip), Intersection(b.mRect, b.mClip))
                || FindAllowed(TAllow::kOverlap, b.mWindow, a.mWindow))
                continue;
            faults.push_back(PathOf(b.mWindow) + " at " + Describe(b.mRect) + " lies on " + PathOf(a.mWindow) + " at "
                             + Describe(a.mRect));
        }
    }

    // A step's panel stays off what its words name; its arrows point at
    // that and may touch it, but hide none of its texts. A picture of
    // theirs lies on a thing by its opaque part, a text or button by its
    // place.
    const auto isNamed = [&named](const TWindow* window) {
        return std::any_of(named.begin(), named.end(),
                           [window](const std::string& name) { return Named(window, name); });
    };
    for (size_t step = 0; step < shown.size(); ++step) {
        const TShown& guide = shown[step];
        if (hidden[step] || !IsTutorialGuide(guide.mWindow))
            continue;
        const bool arrow = Named(guide.mWindow, "TutorialArrow*");
        for (size_t other = 0; other < shown.size(); ++other) {
            const TShown& thing = shown[other];
            if (hidden[other] || IsTutorialGuide(thing.mWindow) || !isNamed(thing.mWindow) ||
                (arrow && thing.mKind != TShown::TKind::kText))
                continue;
            const TRect place = Intersection(thing.mRect, thing.mClip);
            const bool on =
                guide.mKind == TShown::TKind::kPicture
                    ? !IsEmpty(place) && TCoverage(place).Add(guide.mTexels, guide.mRect,
                                                              guide.mClip) >= kCoveredPixels
                    : Meet(Intersection(guide.mRect, guide.mClip), place);
            if (on)
                faults.push_back(PathOf(guide.mWindow) + " at " + Describe(guide.mRect) +
                                 " lies on " + PathOf(thing.mWindow) + " at " +
                                 Describe(thing.mRect) + ", which its step names");
        }
    }
    return faults;
}

const std::vector<TLayoutCheck::TAllowed>& TLayoutCheck::AllowedOverlaps()
{
    static const std::vector<TAllowed> table = {
        {TAllow::kOverlap, "Tooltip", "*", "names what lies under the pointer and goes as soon as the pointer moves on"},
        {TAllow::kOverlap, "Bitmap_MonthReward", "*",
         "the build menu's balloon tells what the building under the pointer earns and takes, above its "
         "button, and goes as soon as the pointer leaves the button"},
        {TAllow::kOverlap, "TutorialArrow*", "*",
         "points at what a tutorial step or a tip asks for, bobbing beside it; no text its step "
         "names lies under it (checked apart)"},
        {TAllow::kOverlap, "Tutorial", "*",
         "a step's panel stands where the step places it, in front of what the step does not "
         "name; what its words name stays clear of it (checked apart)"},
        {TAllow::kOverlap, "Bitmap_Character0*", "*", "the figure beside a tutorial step's or a tip's words"},
        {TAllow::kOverlap, "TutorialTip", "*", "a tip speaks in front of the level until it is clicked away"},
        {TAllow::kOverlap, "BuildPanel", "LevelMap",
         "the build menu the player opened lies over the map, the words a site's firework writes "
         "on it too, until a structure is chosen or the menu is closed"},
        {TAllow::kOverlap, "BuildPanel", "LevelFlyingAppeals",
         "the build menu the player opened lies over the appeal rising from a finished site to its "
         "counter, as over the site itself"},
        {TAllow::kOverlap, "BuildPanel", "ObjectiveCompleted",
         "the build menu the player opened lies over the notice of an objective just done, which "
         "fades after five seconds"},
        {TAllow::kOverlap, "MetaStructureLevelInfo", "MetaStructure",
         "the popup of the part under the pointer, gone when the pointer leaves it"},
        {TAllow::kOverlap, "MedalInfo", "Medals", "the box of the medal under the pointer, gone when it leaves"},
        {TAllow::kOverlap, "MetaReward", "Text_Credits",
         "the sparkles over the part of the chateau just earned play for four seconds, over the finale's credits too"},
        {TAllow::kOverlap, "MedalAchieved", "MetaStructure",
         "the medal just earned, over the estate map for a few seconds; the level popup keeps quiet under it"},
        {TAllow::kOverlap, "LevelFlyingAppeals", "Text_Appeal",
         "an appeal token pops on the appeal counter's number as it lands, and the counter catches up"},
        {TAllow::kOverlap, "LevelFlyingPaydays", "Text_Coins",
         "a pay day's coins pop on the coins counter's number as they land, and the counter catches up"},
        {TAllow::kClip, "Text_Credits", "Window_Credits", "the credits scroll up through their window"},
        {TAllow::kClip, "LevelRain", "*", "rain falls across the whole view, from above the screen to below it"},
        {TAllow::kClip, "StructureHudA", "*",
         "the glow around the box of the site under the pointer spreads past the screen's edge; the box stays on it"},
        {TAllow::kClip, "LevelOverlayLayer03", "*",
         "a site's dust, smoke and sparkles play where the site stands, the view's edge cutting those of a site by it"},
        {TAllow::kClip, "Bitmap_Background_Clouds*", "FruitMiniGame",
         "two bands of clouds, each as wide as the sky, drift across it one after the other"},
    };
    return table;
}
