// The social windows built by screen scripts on the headless display,
// against the local fixture server, on the manual time source.
#include "core/graphics/imagefile.h"
#include "core/graphics/texture.h"
#include "core/platform/filesystem.h"
#include "core/services/social/facebookmanager.h"
#include "core/services/social/fbui_friendpicker.h"
#include "core/services/social/fbui_image.h"
#include "core/services/social/fbui_response.h"
#include "core/services/social/fbui_scrollpane.h"
#include "core/services/social/imagefb.h"
#include "core/services/social/texteditfb.h"
#include "core/windows/slider.h"
#include "tests/core/services/social/facebookfixture.h"
#include "tests/support/sdlevents.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace WYFacebook;
using namespace facebookfixture;

namespace {

class FacebookWindowsTest : public TFacebookScreenFixture {
protected:
    void SetUp() override
    {
        TFacebookScreenFixture::SetUp();
        mDialog = PushModal("dialog");
        mDialog->SetSize(800, 600);
        // The screen script's callbacks note what they were told.
        Run("gCalls = ''\n"
            "function OnFBResponseReceived() gCalls = gCalls .. 'received;' end\n"
            "function OnFBProtocolError(code) gCalls = gCalls .. 'protocol ' .. code .. ';' end\n"
            "function OnFBNetworkError() gCalls = gCalls .. 'network;' end\n");
    }

    // Builds a window from a description in the dialog.
    void Build(const std::string& description)
    {
        mWindows->RunLuaString(mDialog, (description + "()").c_str());
    }

    template <class T>
    T* Find(const char* name)
    {
        TWindow* window = mDialog->FindChild(name, -1);
        return window && window->IsKindOf(&T::Create) ? static_cast<T*>(window) : nullptr;
    }

    // Delivers what was pushed onto the input queue to the windows.
    void Deliver()
    {
        for (int i = 0; i < 100; ++i) {
            TPlatformEvent event;
            mApplication->GetNextEvent(event);
            mWindows->HandleEvent(event);
            if (event.type == kEventIdle)
                return;
        }
    }

    TModalWindow* mDialog = nullptr;
};

// The number in a picture's file name.
int PictureNumber(const TTexture& picture)
{
    const std::string label = picture.GetFileLabel().CStr();
    const size_t at = label.find("facebookimage");
    return at == std::string::npos ? -1 : std::atoi(label.c_str() + at + 13);
}

} // namespace

TEST_F(FacebookWindowsTest, ResponseCallsBackOnceByOutcome)
{
    LogIn();
    const struct {
        const char* post;
        const char* expected;
    } kCases[] = {
        {"Facebook_PostNewsStream('fine', {})", "received;"},
        {"Facebook_PostNewsStream('error:190', {})", "protocol 190;"},
        {"-1", "network;"},
    };
    for (const auto& c : kCases) {
        Run(std::string("gCalls = ''; gId = ") + c.post);
        Build("FBUI_Response{name = 'response', requestid = gId}");
        auto* response = Find<TFBUI_Response>("response");
        ASSERT_NE(response, nullptr);
        TickUntil(TFBUI_Response::kPollPeriod, [&] { return Eval("gCalls") != ""; });
        // The timer has stopped: the script is told once.
        for (int i = 0; i < 5; ++i)
            Tick(TFBUI_Response::kPollPeriod);
        EXPECT_EQ(Eval("gCalls"), c.expected) << c.post;
        const int id = std::stoi(Eval("gId"));
        mDialog->RemoveChild(response);
        delete response;
        EXPECT_EQ(mManager->FindRequest(id), nullptr) << c.post;
    }

    // A transfer that fails is a network error; the request may be kept.
    SetConfig("facebookapiurl", "http://127.0.0.1:9");
    Run("gCalls = ''; gId = Facebook_PostNewsStream('lost', {})");
    SetConfig("facebookapiurl", mServer.Base().c_str());
    Build("FBUI_Response{name = 'response', requestid = gId, removerequest = false}");
    auto* response = Find<TFBUI_Response>("response");
    ASSERT_NE(response, nullptr);
    TickUntil(TFBUI_Response::kPollPeriod, [&] { return Eval("gCalls") != ""; });
    EXPECT_EQ(Eval("gCalls"), "network;");
    mDialog->RemoveChild(response);
    delete response;
    EXPECT_NE(mManager->FindRequest(std::stoi(Eval("gId"))), nullptr);
}

TEST_F(FacebookWindowsTest, ImagesDownloadOneAtATime)
{
    const std::string base = mServer.Base();
    Build("FBUI_Image{name = 'wide', x = 0, y = 0, w = 100, h = 100, url = '" + base + "/picture?w=200&h=100'}");
    Build("FBUI_Image{name = 'failing', x = 200, y = 0, w = 50, h = 50, url = 'http://127.0.0.1:9/x.jpg'}");
    Build("FBUI_Image{name = 'small', x = 300, y = 0, w = 50, h = 50, url = '" + base + "/picture?w=30&h=20'}");
    Build("FBUI_Image{name = 'none', x = 400, y = 0, w = 50, h = 50}");
    auto* wide = Find<TFBUI_Image>("wide");
    auto* failing = Find<TFBUI_Image>("failing");
    auto* small = Find<TFBUI_Image>("small");
    ASSERT_TRUE(wide && failing && small);

    // One download at a time: the fixture sees each picture asked for only
    // after the one before has arrived.
    Tick(TFBUI_Image::kPollPeriod);
    ASSERT_TRUE(TickUntil(TFBUI_Image::kPollPeriod, [&] { return wide->GetPicture() != nullptr; }));
    EXPECT_EQ(Lines(mServer.Report("/_log")), std::vector<std::string>{"GET /picture?w=200&h=100"});
    ASSERT_TRUE(TickUntil(TFBUI_Image::kPollPeriod, [&] { return small->GetPicture() != nullptr; }));
    EXPECT_EQ(failing->GetPicture(), nullptr);
    EXPECT_EQ(small->GetPicture()->GetWidth(), 30);

    // Consecutive files; the failed download used no number, and the
    // files are gone once loaded.
    EXPECT_EQ(PictureNumber(*small->GetPicture()), PictureNumber(*wide->GetPicture()) + 1);
    EXPECT_FALSE(FileExists(TString::Format("user:facebookimage%d.jpg", PictureNumber(*small->GetPicture()))));

    // A picture of 200 x 100 in 100 x 100 is drawn at scale 1, centred: it
    // covers the window's height and runs past both side edges, which clip it.
    mWindows->Invalidate();
    Tick(20);
    const uint32_t picture = BackPixel(50, 2);
    EXPECT_NEAR(static_cast<int>((picture >> 16) & 0xff), 200, 6);
    EXPECT_NEAR(static_cast<int>((picture >> 8) & 0xff), 60, 6);
    EXPECT_EQ(BackPixel(0, 99), picture);
    EXPECT_EQ(BackPixel(99, 50), picture);
    EXPECT_NE(BackPixel(120, 50), picture);

    // A restore of the display fetches every picture again.
    const int before = PictureNumber(*small->GetPicture());
    mApplication->RunRestoreListeners();
    EXPECT_EQ(small->GetPicture(), nullptr);
    ASSERT_TRUE(TickUntil(TFBUI_Image::kPollPeriod, [&] { return small->GetPicture() != nullptr; }));
    EXPECT_GT(PictureNumber(*small->GetPicture()), before);
}

TEST_F(FacebookWindowsTest, FriendPickerOverTheFriendList)
{
    LogIn("25");
    Run("gId = Facebook_FriendList({'name', 'uid'})");
    const int id = std::stoi(Eval("gId"));
    auto request = mManager->FindRequest(id);
    ASSERT_NE(request, nullptr);
    ASSERT_EQ(Finish(*request), TFacebookRequest::kDone);

    // The script builds one choice per friend in the container.
    Run("function MakeFriendChoices()\n"
        "  gCount = Facebook_FriendPicker_NumFriends()\n"
        "  for i = 0, gCount - 1 do\n"
        "    Window{name = 'choice' .. i, x = 0, y = i * 20, w = 120, h = 20}()\n"
        "  end\n"
        "end");
    Build("FBUI_FriendPicker{name = 'picker', requestid = gId, container = 'choices', w = 400, h = 300,"
          " Window{name = 'choices', x = 0, y = 0, w = 10, h = 10}}");
    auto* picker = Find<TFBUI_FriendPicker>("picker");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(Eval("gCount"), "25");
    TWindow* choices = picker->FindChild("choices", -1);
    ASSERT_NE(choices, nullptr);
    EXPECT_EQ(choices->GetChildren().size(), 25u);
    EXPECT_EQ(choices->GetHeight(), 500);
    EXPECT_EQ(choices->GetWidth(), 120);

    const struct {
        const char* call;
        const char* expected;
    } kFields[] = {
        {"Facebook_FriendPicker_GetField(0, 'name')", "Friend 01"},
        {"Facebook_FriendPicker_GetField(24, 'uid')", "1025"},
        {"Facebook_FriendPicker_GetField(0, 'pic_small')", ""},
        {"Facebook_FriendPicker_GetField(25, 'name')", ""},
        {"Facebook_FriendPicker_GetField(-1, 'name')", ""},
    };
    for (const auto& c : kFields)
        EXPECT_EQ(Eval(c.call), c.expected) << c.call;

    // The picker takes its request with it.
    mDialog->RemoveChild(picker);
    delete picker;
    EXPECT_EQ(mManager->FindRequest(id), nullptr);
    EXPECT_EQ(Eval("Facebook_FriendPicker_NumFriends()"), "0");

    // Another kind of request gives a picker without friends.
    Run("gId = Facebook_PostNewsStream('hello', {})");
    Build("FBUI_FriendPicker{name = 'other', requestid = gId}");
    EXPECT_EQ(Eval("Facebook_FriendPicker_NumFriends()"), "0");
    EXPECT_EQ(Eval("Facebook_FriendPicker_GetField(0, 'name')"), "");
}

// Quitting shuts the client down before the windows go: a picker or a
// response window destroyed afterwards leaves no new client behind.
TEST_F(FacebookWindowsTest, WindowsDestroyedAfterShutdownMakeNoNewClient)
{
    LogIn("25");
    Run("gList = Facebook_FriendList({'name', 'uid'})");
    Run("gPost = Facebook_PostNewsStream('fine', {})");
    Build("FBUI_FriendPicker{name = 'picker', requestid = gList}");
    Build("FBUI_Response{name = 'response', requestid = gPost}");
    ASSERT_NE(Find<TFBUI_FriendPicker>("picker"), nullptr);
    ASSERT_NE(Find<TFBUI_Response>("response"), nullptr);
    TFacebookManager::Shutdown();
    mManager = nullptr;
    for (const char* name : {"picker", "response"}) {
        TWindow* window = mDialog->FindChild(name, -1);
        window->GetParent()->RemoveChild(window);
        delete window;
        EXPECT_EQ(TFacebookManager::Existing(), nullptr) << name;
    }
}

TEST_F(FacebookWindowsTest, ScrollPaneFollowsItsSliderAndPages)
{
    // Content 300 high in a view of 100, paging by 40.
    Build("FBUI_ScrollPane{name = 'pane', x = 0, y = 0, w = 300, h = 100, pagebuttonamount = 40,"
          " Slider{name = 'scrollbar', x = 250, y = 0, w = 16, h = 100},"
          " Window{name = 'window', x = 0, y = 0, w = 200, h = 100,"
          "  Window{name = 'scroller', x = 0, y = 0, w = 200, h = 300}}}");
    auto* pane = Find<TFBUI_ScrollPane>("pane");
    auto* bar = Find<TSlider>("scrollbar");
    TWindow* scroller = mDialog->FindChild("scroller", -1);
    ASSERT_TRUE(pane && bar && scroller);
    EXPECT_TRUE(bar->GetFlags() & kWindowVisible);
    EXPECT_EQ(pane->GetPageAmount(), 40);

    bar->SetValue(0.5f, false);
    EXPECT_EQ(scroller->GetRect().mTop, -100);

    // Clicks on the track above and below the thumb page the content, and
    // the slider follows silently.
    const struct {
        int from;
        int clickY;
        int top;
        float value;
    } kPages[] = {
        {-100, 1, -60, 0.3f},
        {-180, 99, -200, 1.0f},
        {-20, 1, 0, 0.0f},
    };
    for (const auto& page : kPages) {
        scroller->MoveTo(0, page.from);
        pane->SyncSlider();
        bar->OnMouseDown(TPoint{8, page.clickY});
        EXPECT_EQ(scroller->GetRect().mTop, page.top) << page.from;
        EXPECT_FLOAT_EQ(bar->GetValue(), page.value) << page.from;
        EXPECT_EQ(scroller->GetRect().mLeft, 0);
    }

    // A content no taller than its view hides the scroll bar, and a value
    // set anyway keeps the content at the top.
    scroller->MoveTo(0, 0);
    scroller->SetSize(200, 80);
    pane->UpdateScrollbar();
    EXPECT_FALSE(bar->GetFlags() & kWindowVisible);
    bar->SetValue(0.7f, false);
    EXPECT_EQ(scroller->GetRect().mTop, 0);
    // Messages of another slider's value are not the pane's.
    scroller->SetSize(200, 300);
    pane->UpdateScrollbar();
    EXPECT_TRUE(bar->GetFlags() & kWindowVisible);
    EXPECT_EQ(bar->GetValue(), 0.0f);
    Build("Slider{name = 'volume', x = 0, y = 200, w = 100, h = 16}");
    Find<TSlider>("volume")->SetValue(0.5f, false);
    EXPECT_EQ(scroller->GetRect().mTop, 0);
}

TEST_F(FacebookWindowsTest, FriendPickerFitsItsScrollPane)
{
    LogIn("25");
    Run("gId = Facebook_FriendList({'name', 'uid'})");
    auto request = mManager->FindRequest(std::stoi(Eval("gId")));
    ASSERT_NE(request, nullptr);
    ASSERT_EQ(Finish(*request), TFacebookRequest::kDone);
    Run("function MakeFriendChoices()\n"
        "  for i = 0, Facebook_FriendPicker_NumFriends() - 1 do\n"
        "    Window{name = 'choice' .. i, x = 0, y = i * 20, w = 120, h = 20}()\n"
        "  end\n"
        "end");
    // The pane was built around an empty container, which hid its bar; the
    // choices make the content taller than the view.
    Build("FBUI_FriendPicker{name = 'picker', requestid = gId, container = 'scroller', scrollpane = 'pane',"
          " w = 400, h = 300,"
          " FBUI_ScrollPane{name = 'pane', x = 0, y = 0, w = 300, h = 200,"
          "  Slider{name = 'scrollbar', x = 250, y = 0, w = 16, h = 200, value = 0.5},"
          "  Window{name = 'window', x = 0, y = 0, w = 200, h = 200,"
          "   Window{name = 'scroller', x = 0, y = 0, w = 10, h = 10}}}}");
    auto* bar = Find<TSlider>("scrollbar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(mDialog->FindChild("scroller", -1)->GetHeight(), 500);
    EXPECT_TRUE(bar->GetFlags() & kWindowVisible);
    EXPECT_EQ(bar->GetValue(), 0.0f);
}

TEST_F(FacebookWindowsTest, StretchedBitmapFillsItsDescribedSize)
{
    const std::string picture = "::" + (mFolder / "red.png");
    const std::vector<uint32_t> pixels(30u * 20u, 0xFFC83C28);
    ASSERT_TRUE(SavePng(TString(picture.c_str()), pixels.data(), 30, 20, 30 * 4));
    Build("FBBitmap{name = 'stretched', x = 500, y = 300, w = 100, h = 40, image = '" + picture + "'}");
    auto* bitmap = Find<TImageFB>("stretched");
    ASSERT_NE(bitmap, nullptr);
    EXPECT_TRUE(bitmap->IsKindOf(&TImage::Create));
    EXPECT_EQ(bitmap->GetWidth(), 100);
    EXPECT_EQ(bitmap->GetHeight(), 40);

    DrawFrame();
    // The picture covers the window to its edges (the last row and column
    // take the filtering's blend) and nothing beyond.
    const uint32_t red = BackPixel(500, 300);
    EXPECT_NEAR(static_cast<int>((red >> 16) & 0xff), 200, 6);
    EXPECT_EQ(BackPixel(597, 337), red);
    EXPECT_EQ(BackPixel(600, 320), 0xFF000000u);
    EXPECT_EQ(BackPixel(550, 340), 0xFF000000u);

    // Drawn with the image's alpha over the black screen (moved, as the
    // screen keeps what was drawn before).
    bitmap->SetAlpha(0.5f);
    bitmap->MoveTo(500, 400);
    DrawFrame();
    EXPECT_NEAR(static_cast<int>((BackPixel(550, 420) >> 16) & 0xff), 100, 6);
}

TEST_F(FacebookWindowsTest, TextEntryPromptAndEnableWindow)
{
    Build("FBTextEdit{name = 'entry', x = 10, y = 400, w = 300, h = 20, length = 40, utf8 = true,"
          " label = 'Say something', clearinitial = true, enablewindow = 'post'}");
    Build("Window{name = 'post', x = 10, y = 430, w = 60, h = 20}");
    auto* entry = Find<TTextEditFB>("entry");
    TWindow* post = mDialog->FindChild("post", -1);
    ASSERT_TRUE(entry && post);
    EXPECT_TRUE(entry->IsKindOf(&TTextEdit::Create));
    EXPECT_TRUE(entry->IsKindOf(&TText::Create));
    EXPECT_EQ(mWindows->GetFocusWindow(), entry);
    EXPECT_EQ(entry->GetLabel(), TString("Say something"));
    post->SetFlags(post->GetFlags() & ~kWindowVisible);

    // The first typed letter replaces the prompt and shows the window; the
    // backspace that empties the text hides it again.
    const struct {
        const char* typed;
        const char* text;
        bool shown;
    } kSteps[] = {
        {"h", "h", true},
        {"i", "hi", true},
        {"\b", "h", true},
        {"\b", "", false},
        // A backspace takes a character of several bytes at once.
        {"\xc3\xa9", "\xc3\xa9", true},
        {"\b", "", false},
    };
    for (const auto& step : kSteps) {
        // The platform layer hands one-byte text over as typed characters.
        if (step.typed[1] == '\0') {
            PushText(step.typed);
            Deliver();
        } else {
            entry->OnText(TString(step.typed));
        }
        EXPECT_EQ(entry->GetLabel(), TString(step.text)) << step.typed;
        EXPECT_EQ((post->GetFlags() & kWindowVisible) != 0, step.shown) << step.typed;
    }

    // Without "clearinitial" the text is a real one: a click keeps it.
    Build("FBTextEdit{name = 'kept', x = 10, y = 460, w = 300, h = 20, length = 40, label = 'Keep me'}");
    auto* kept = Find<TTextEditFB>("kept");
    ASSERT_NE(kept, nullptr);
    kept->OnMouseUp(TPoint{5, 5});
    EXPECT_EQ(kept->GetLabel(), TString("Keep me"));
    // With it, the first click clears the prompt.
    Build("FBTextEdit{name = 'prompt', x = 10, y = 490, w = 300, h = 20, label = 'Tell us', clearinitial = true}");
    auto* prompt = Find<TTextEditFB>("prompt");
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->OnMouseUp(TPoint{5, 5}));
    EXPECT_EQ(prompt->GetLabel(), TString());
}
