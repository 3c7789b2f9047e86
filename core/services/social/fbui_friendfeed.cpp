// Shows the recent stories of the player's friends and of the game's fan page
// one after another, each with the friend's name, a title, a comment and the
// friend's small picture, faded in and out on the modal parent's clock.
#include "core/services/social/fbui_friendfeed.h"

#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "core/platform/filesystem.h"
#include "core/services/social/facebookmanager.h"
#include "core/services/social/fbr_friendfeed.h"
#include "core/services/simplehttp.h"
#include "core/windows/modalwindow.h"
#include "core/windows/scriptthunk.h"
#include "core/windows/text.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowscript.h"
#include "core/windows/windowstyle.h"

#include <algorithm>

namespace WYFacebook {

namespace {

// Runs a slideshow of feed stories driven by a repeating timer. Each tick calls Update, which
// starts or stops the feed as the login state changes, waits for the request's answer, and then
// counts down the time of the current story. ShowNextItem fills the text children and starts the
// picture's download, which Update polls until the texture can be loaded. The text children and
// PostDraw use the same alpha, so words and picture fade together.
constexpr char kPictureFile[] = "user:friendfeed.jpg";
// ShowNextItem picks these by position: name, caption, message. UpdateFade goes through all of
// them.
const char* const kTextChildren[] = {"friendfeed_friendname", "friendfeed_friendtitle", "friendfeed_friendcomment"};

// The feed the script functions reach: the one created last, until it goes.
TFBUI_FriendFeed* gBoundFeed = nullptr;

void ScriptStartFeed()
{
    if (gBoundFeed)
        gBoundFeed->StartFeed();
}

void ScriptStopFeed()
{
    if (gBoundFeed)
        gBoundFeed->StopFeed();
}

int ScriptNumFriends()
{
    return gBoundFeed ? gBoundFeed->NumFriends() : 0;
}

// Service errors the player is not told about.
bool IsQuietError(int code)
{
    return code == 102 || code == 200 || code == 612;
}

unsigned ReadMilliseconds(TWindowStyle& description, const char* key)
{
    // A negative setting is raised to zero first; cast directly, -1 would become about 4.29
    // billion milliseconds.
    return static_cast<unsigned>(std::max(0, description.GetInt(key, 0)));
}

} // namespace

TWindow* TFBUI_FriendFeed::Create()
{
    return new TFBUI_FriendFeed;
}

TFBUI_FriendFeed::~TFBUI_FriendFeed()
{
    // A newer feed may have taken the binding already, and destroying an older one must not cut
    // the scripts off from it.
    if (gBoundFeed == this)
        gBoundFeed = nullptr;
}

TString TFBUI_FriendFeed::GetClassName() const
{
    return "TFBUI_FriendFeed";
}

bool TFBUI_FriendFeed::IsKindOf(TWindowCreator id) const
{
    return id == &TFBUI_FriendFeed::Create || TWindow::IsKindOf(id);
}

void TFBUI_FriendFeed::PostCreate(TWindowStyle& description)
{
    TWindowManager* windows = GetWindowManager();
    if (TWindowScript* script = windows ? windows->GetWindowScript() : nullptr) {
        RegisterScriptFunction(script->GetState(), "Facebook_FriendFeed_StartFeed", &ScriptStartFeed);
        RegisterScriptFunction(script->GetState(), "Facebook_FriendFeed_StopFeed", &ScriptStopFeed);
        RegisterScriptFunction(script->GetState(), "Facebook_FriendFeed_NumFriends", &ScriptNumFriends);
    }
    // The binding is made before StartFeed or StopFeed runs its window script, so a script
    // function called from there already reaches this feed.
    gBoundFeed = this;
    TWindow::PostCreate(description);
    mPicturePosition = TVec2(static_cast<float>(description.GetNumber("picx", 0.0)),
                             static_cast<float>(description.GetNumber("picy", 0.0)));
    mPictureBox = TVec2(static_cast<float>(description.GetNumber("picwidth", 0.0)),
                        static_cast<float>(description.GetNumber("picheight", 0.0)));
    mNameLines = description.GetInt("nametruncatelines", 0);
    mTitleLines = description.GetInt("titletruncatelines", 0);
    mCommentLines = description.GetInt("commenttruncatelines", 0);
    mMaxStories = description.GetInt("maxfeeds", 0);
    mShowTime = ReadMilliseconds(description, "timer");
    mFadeTime = ReadMilliseconds(description, "fadetime");
    mFanPageId = TFacebookManager::Instance()->GetFanPageId();
    SetTimer(kTimerPeriod, kTimerRepeat, kTimerFromNow, kTimerSkipMissed);
    if (TFacebookManager::Instance()->IsLoggedIn())
        StartFeed();
    else
        StopFeed();
}

void TFBUI_FriendFeed::StartFeed()
{
    // An index of -1 means that no story has been shown yet and Update must still wait for the
    // request.
    mItemIndex = -1;
    // A restarted feed measures its first story from its own first tick,
    // not from where the previous run left the clock.
    mLastClock = 0;
    RunWindowScript("Facebook_FriendFeed_Start();");
    mRunning = true;
    mRequest = std::make_shared<TFBR_FriendFeed>(mFanPageId, mMaxStories);
    TFacebookManager::Instance()->AddRequest(mRequest, false);
}

void TFBUI_FriendFeed::StopFeed()
{
    mPicture.reset();
    mDownload.reset();
    // Dropping the request also drops its stories, so NumFriends answers 0 while the feed is
    // stopped.
    mRequest.reset();
    RunWindowScript("Facebook_FriendFeed_Stop();");
    mRunning = false;
}

int TFBUI_FriendFeed::NumFriends()
{
    return mRequest ? static_cast<int>(mRequest->GetStories().size()) : 0;
}

bool TFBUI_FriendFeed::OnTimer()
{
    if (TWindowManager* windows = GetWindowManager())
        windows->Invalidate();
    Update();
    return true;
}

void TFBUI_FriendFeed::Update()
{
    TFacebookManager* manager = TFacebookManager::Instance();
    // A stopped feed starts by itself on the first tick that finds the player logged in. The
    // checks are ordered so that the request is looked at only while the feed is running, when
    // StartFeed has set it.
    if (!mRunning) {
        if (manager->IsLoggedIn())
            StartFeed();
    } else if (!manager->IsLoggedIn()) {
        StopFeed();
    } else if (mItemIndex == -1) {
        switch (mRequest->GetStatus()) {
        case TFacebookRequest::kDone:
            RunWindowScript("Facebook_FriendFeed_Connecting(false);");
            ShowNextItem();
            break;
        case TFacebookRequest::kPending:
            break;
        case TFacebookRequest::kServiceError:
        case TFacebookRequest::kTransportFailure:
            // The quiet codes only suppress the error script. Like the other failures, they fall
            // through to the logout and stop, and the feed then stays idle until the player logs
            // in again.
            if (!IsQuietError(mRequest->GetErrorCode()))
                RunWindowScript("Facebook_FriendFeed_Error();");
            [[fallthrough]];
        default:
            manager->LogoutCurrentUser();
            StopFeed();
            break;
        }
    } else {
        TModalWindow* modal = GetModalParent();
        // Without a modal parent the reading stays 0, so no time passes and the countdown stands
        // still.
        const unsigned reading = modal ? modal->GetClock().GetElapsed() : 0;
        // Zero stands for "not measured yet": the first tick after a start takes the current
        // reading as its base and gives a delta of 0.
        if (mLastClock == 0)
            mLastClock = reading;
        const unsigned delta = reading - mLastClock;
        mLastClock = reading;
        // The comparison comes before the subtraction because both values are unsigned and would
        // wrap. Time overshot is not carried over: with 30 left and a delta of 50, the next story
        // still gets its full show time.
        if (delta >= mRemaining)
            ShowNextItem();
        else
            mRemaining -= delta;
        UpdateFade();
    }
    // The finished download is released whether it succeeded or not; after a failure the story is
    // simply shown without a picture.
    if (mDownload && mDownload->GetStatus() != TSimpleHttp::kRunning) {
        if (mDownload->GetStatus() == TSimpleHttp::kDone)
            mPicture = TTexture::Get(kPictureFile);
        mDownload.reset();
    }
}

bool TFBUI_FriendFeed::IsFetchingPicture() const
{
    return mDownload && mDownload->GetStatus() == TSimpleHttp::kRunning;
}

void TFBUI_FriendFeed::ShowNextItem()
{
    mPicture.reset();
    mDownload.reset();
    // With three stories the index runs 0, 1, 2 and back to 0. With none it still leaves -1, so
    // Update stops treating the reply as new and does not run the connecting script again.
    ++mItemIndex;
    const int count = NumFriends();
    if (count > 0 && mItemIndex >= count)
        mItemIndex = 0;
    if (count > 0) {
        const TFeedStory& story = mRequest->GetStories()[static_cast<size_t>(mItemIndex)];
        SetItemText(kTextChildren[0], story.mName, mNameLines);
        SetItemText(kTextChildren[1], story.mCaption, mTitleLines);
        SetItemText(kTextChildren[2], story.mMessage, mCommentLines);
        if (!story.mPictureUrl.IsEmpty()) {
            // Every story's picture is written to the same file, so the previous one is removed
            // before the new download starts.
            FileDelete(kPictureFile);
            mDownload = std::make_unique<TSimpleHttp>();
            mDownload->SetRequest(story.mPictureUrl, false, kPictureFile);
            mDownload->Start(0);
        }
    }
    // The countdown starts full, and UpdateFade then sets the alpha for this moment at once, so a
    // new story does not appear for a tick with the old one's alpha.
    mRemaining = mShowTime;
    UpdateFade();
}

void TFBUI_FriendFeed::SetItemText(const char* childName, const TString& text, int lineLimit)
{
    TWindow* child = FindChild(childName, -1);
    // The kind is checked before the cast, so a layout may leave a child out or use another kind
    // of window under that name.
    if (!child || !child->IsKindOf(&TText::Create))
        return;
    auto* textWindow = static_cast<TText*>(child);
    textWindow->SetLabel(text);
    if (lineLimit > 0)
        TruncateToLines(textWindow, lineLimit);
}

void TFBUI_FriendFeed::TruncateToLines(TText* text, int limit)
{
    TString working = text->GetLabel();
    // An empty working text ends the cutting even if "..." alone should
    // still take too many lines.
    while (text->GetLineCount() > limit && !working.IsEmpty()) {
        // The text is cut at its last blank, one word per round: "one two three" becomes "one
        // two...", then "one...". A text without a blank becomes empty and leaves only the dots.
        // The dots are never part of the working text, so they do not pile up.
        const int blank = working.FindChar(' ', TString::kBackward);
        working = blank >= 0 ? working.Substring(0, static_cast<unsigned>(blank)) : TString();
        text->SetLabel(working.Concat("..."));
    }
}

void TFBUI_FriendFeed::UpdateFade()
{
    // mRemaining falls from mShowTime to 0. With 5000 to show and 1000 to fade, 4750 left gives
    // 250/1000 = 0.25 while fading in, and 250 left gives 0.25 while fading out. If the fades
    // overlap, the fade-out wins. A fade time of 0 satisfies neither test, so the alpha stays 1
    // and nothing is divided by zero.
    mAlpha = 1.0f;
    if (mRemaining < mFadeTime)
        mAlpha = static_cast<float>(mRemaining) / static_cast<float>(mFadeTime);
    else if (mRemaining + mFadeTime > mShowTime)
        mAlpha = static_cast<float>(mShowTime - mRemaining) / static_cast<float>(mFadeTime);
    for (const char* name : kTextChildren) {
        TWindow* child = FindChild(name, -1);
        if (child && child->IsKindOf(&TText::Create))
            static_cast<TText*>(child)->SetAlpha(mAlpha);
    }
}

float TFBUI_FriendFeed::GetPictureScale() const
{
    if (!mPicture || mPicture->GetWidth() == 0 || mPicture->GetHeight() == 0)
        return 1.0f;
    const float sx = mPictureBox.x / static_cast<float>(mPicture->GetWidth());
    const float sy = mPictureBox.y / static_cast<float>(mPicture->GetHeight());
    // The picture is only ever shrunk, by one factor for both sides to keep its proportions. A 100
    // by 80 picture in a 50 by 50 box gives 0.5 and 0.625, so 0.5 is used; a smaller picture keeps
    // its own size.
    return sx < 1.0f || sy < 1.0f ? std::min(sx, sy) : 1.0f;
}

void TFBUI_FriendFeed::PostDraw()
{
    if (!mPicture)
        return;
    TRenderer* renderer = TRenderer::Instance();
    // Begin2d is called only if the renderer is not in 2d already, and the scope is told whether
    // this call opened it.
    T2dDrawScope scope(!renderer->IsIn2d() && renderer->Begin2d());
    mPicture->DrawAt(mPicturePosition.x, mPicturePosition.y, mAlpha, GetPictureScale(), 0.0f,
                     TDrawParams::kUsePivot);
}

} // namespace WYFacebook
