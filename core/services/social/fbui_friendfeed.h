#pragma once
// Shows the recent stories of the player's friends and of the game's fan
// page one after another, each with the friend's name, a title, a comment
// and the friend's small picture, faded in and out on the modal parent's
// clock. The feed starts when a user is logged in, stops when none is, and
// tells the screen script when it starts, stops, connects or fails.
#include "core/platform/vec.h"
#include "core/windows/window.h"

#include <memory>

class TSimpleHttp;
class TText;
class TTexture;

namespace WYFacebook {

class TFBR_FriendFeed;

class TFBUI_FriendFeed : public TWindow {
public:
    static TWindow* Create();
    ~TFBUI_FriendFeed() override;

    TString GetClassName() const override;
    bool IsKindOf(TWindowCreator id) const override;
    // "picx", "picy", "picwidth", "picheight": the picture's box;
    // "nametruncatelines", "titletruncatelines", "commenttruncatelines":
    // line limits (0 none); "maxfeeds": stories asked for; "timer",
    // "fadetime": milliseconds each story shows and fades.
    void PostCreate(TWindowStyle& description) override;
    void PostDraw() override;
    bool OnTimer() override;

    void StartFeed();
    void StopFeed();
    // Stories in the reply; 0 without a request.
    int NumFriends();
    void ShowNextItem();

    // Cuts the text by whole words, marking the cut with "...", until it
    // takes no more than the limit's lines.
    static void TruncateToLines(TText* text, int limit);

    bool IsRunning() const { return mRunning; }
    int GetItemIndex() const { return mItemIndex; }
    float GetAlpha() const { return mAlpha; }
    const std::shared_ptr<TTexture>& GetPicture() const { return mPicture; }
    // The story's picture is still on its way; it is taken up at the next
    // tick once the download ends.
    bool IsFetchingPicture() const;
    // Pictures are shrunk to fit their box, never enlarged.
    float GetPictureScale() const;

    static constexpr int kTimerPeriod = 50;

private:
    void Update();
    void UpdateFade();
    void SetItemText(const char* childName, const TString& text, int lineLimit);

    std::shared_ptr<TFBR_FriendFeed> mRequest;
    bool mRunning = false;
    int mItemIndex = -1;
    std::shared_ptr<TTexture> mPicture;
    TVec2 mPicturePosition;
    TVec2 mPictureBox;
    std::unique_ptr<TSimpleHttp> mDownload;
    TString mFanPageId;
    int mMaxStories = 0;
    int mNameLines = 0;
    int mTitleLines = 0;
    int mCommentLines = 0;
    unsigned mLastClock = 0;
    unsigned mRemaining = 0;
    unsigned mShowTime = 0;
    unsigned mFadeTime = 0;
    float mAlpha = 1.0f;
};

} // namespace WYFacebook
