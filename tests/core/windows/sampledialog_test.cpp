// The shipped sample dialog, built by a screen script from the assembled
// asset folder and driven through the event pump: it draws as the golden
// image, takes typing, and closes with the OK button's name by a click, by
// Enter and by its hot key.
#include "core/platform/filesystem.h"
#include "core/platform/stringtable.h"
#include "core/windows/button.h"
#include "core/windows/slider.h"
#include "core/windows/textedit.h"
#include "tests/core/windows/goldenimage.h"
#include "tests/core/windows/widgetfixture.h"

#include <filesystem>
#include <memory>

namespace {

class SampleDialogTest : public TWidgetTest {
protected:
    void SetUp() override
    {
        TWidgetTest::SetUp();
        if (HasFatalFailure())
            return;
        // The program starts in its own folder, which holds the assembled
        // assets; here they are indexed from where the build put them.
        mInAssets = std::make_unique<TCurrentFolder>(std::filesystem::path(MQ_ASSETS_DIR).parent_path());
        ScanAssetFolder("assets", TString());
        ASSERT_TRUE(mApplication->GetStringTable()->LoadFile(TString("::" MQ_ASSETS_DIR "/strings.xml")));
        mManager->SetScriptFlag(true);
    }

    // Opens the dialog from a screen coroutine that keeps what DoModal
    // returned.
    void Open()
    {
        mManager->RunLuaString(mScreen, "gResult = nil\n"
                                        "return function() gResult = DoModal('ui/sampledialog.lua') end");
        ASSERT_NE(mManager->GetTopModal(), mScreen);
    }

    void TearDown() override
    {
        TWidgetTest::TearDown();
        ClearFileIndex();
        mInAssets.reset();
    }

    std::unique_ptr<TCurrentFolder> mInAssets;
};

} // namespace

TEST_F(SampleDialogTest, DrawsAsTheGoldenImageAndTakesTyping)
{
    Open();
    auto* field = Find<TTextEdit>("name");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(mManager->GetFocusWindow(), field);
    ASSERT_NE(Find<TSlider>("volume"), nullptr);
    EXPECT_TRUE(Find<TButton>("easy")->GetToggleState());
    EXPECT_TRUE(Find<TButton>("music")->GetToggleState());
    EXPECT_EQ(Find<TButton>("ok")->GetLabel(), TString("<u>O</u>K"));
    DrawFrame();
    ExpectGoldenImage("sampledialog", 190, 150, 420, 300);

    PushText("Ann");
    Pump();
    mScript->DoLuaString("gTyped = GetLabel('name')");
    EXPECT_EQ(Global("gTyped"), "Ann");
    Click(260 + 190, 144 + 150 + 10);
    EXPECT_TRUE(Find<TButton>("normal")->GetToggleState());
    EXPECT_FALSE(Find<TButton>("easy")->GetToggleState());
}

TEST_F(SampleDialogTest, OkClosesItByClickEnterAndHotKey)
{
    const struct {
        const char* how;
        std::function<void()> close;
    } cases[] = {
        {"click", [this] { Click(190 + 162 + 48, 150 + 240 + 16); }},
        {"enter",
         [] {
             PushKey(true, SDLK_RETURN, SDL_SCANCODE_RETURN);
             PushKey(false, SDLK_RETURN, SDL_SCANCODE_RETURN);
         }},
        {"hot key",
         [] {
             PushKey(true, SDLK_o, SDL_SCANCODE_O, KMOD_LALT);
             PushKey(false, SDLK_o, SDL_SCANCODE_O, KMOD_LALT);
         }},
    };
    for (const auto& c : cases) {
        Open();
        c.close();
        Pump();
        Pump();
        EXPECT_EQ(Global("gResult"), "ok") << c.how;
        EXPECT_EQ(mManager->GetTopModal(), mScreen) << c.how;
    }
}
