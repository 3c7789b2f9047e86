// The social windows built by screen scripts on the headless display,
// against the local fixture server, on the manual time source.
#include "core/graphics/platform.h"
#include "core/graphics/texture.h"
#include "core/platform/filesystem.h"
#include "core/services/facebookmanager.h"
#include "core/services/fbui_friendpicker.h"
#include "core/services/fbui_image.h"
#include "core/services/fbui_response.h"
#include "port/display/surface.h"
#include "tests/core/services/facebookfixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

    // A pixel of the back buffer as ARGB.
    uint32_t BackPixel(int x, int y)
    {
        TSurface* back = TPlatform::Instance()->GetData()->mBackBuffer;
        return back->Format().Unpack(ReadPixel(back->Bits() + y * back->Pitch() + x * back->Format().BytesPerPixel(),
                                               back->Format().BytesPerPixel()));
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
