// The game's button and entry field: presses and sounds while enabled and
// disabled, the "not in use" picture, the button text, and the cursor tests
// of both.
#include "core/sound/sound.h"
#include "core/windows/text.h"
#include "game/ui/widgets/button.h"
#include "game/ui/widgets/edit.h"
#include "tests/game/ui/screenfixture.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Notes the presses of the buttons bound to it.
class TActionOwner : public ui::CWindowClass<TActionOwner, ui::CWindow> {
public:
    static constexpr char kClassName[] = "TActionOwner";

    // Presses are kept by name, so one comparison with a list of strings checks both how many
    // presses arrived and which buttons they came from.
    void OnAction(TWindow* button) override { mPressed.push_back(button->GetName().CStr()); }
    using CWindow::BindButton;

    std::vector<std::string> mPressed;
};

// The recorder mBeneath fills the whole screen behind the owner. Mouse input that the button lets
// through would show up in mLog, which is how the tests tell a swallowed press from one that
// passed on.
class ButtonTest : public TScreenTest {
protected:
    void SetUp() override
    {
        TScreenTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before mMain and mManager are used.
        if (HasFatalFailure())
            return;
        // Both types are registered before the script below runs, because the script creates them
        // by these names.
        AddType<ui::CButton>();
        AddType<ui::CEdit>();
        mBeneath = Recorder("beneath", mMain, 0, 0, 800, 600);
        mOwner = Place(new TActionOwner, mBeneath, 100, 100, 400, 400);
        // The script runs with the owner as parent, so its coordinates are relative to the owner
        // at (100, 100): the button's x = 50 becomes 150 on the screen.
        mManager->RunLuaString(mOwner,
            "CButton{ name = 'Button_Play', x = 50, y = 50, w = 50, h = 30,\n"
            "  Text{ name = 'Button_Text', w = 50, h = 30 },\n"
            "  Bitmap{ name = 'Bitmap_NotUse', w = 50, h = 30 },\n"
            "}()\n"
            "CEdit{ name = 'Edit_Name', x = 50, y = 200, w = 100, h = 20 }()");
        mButton = Find<ui::CButton>("Button_Play");
        ASSERT_NE(mButton, nullptr) << Log();
        // Binding is what leads the button's presses to OnAction of the owner. A name that matches
        // no child gives null.
        EXPECT_EQ(mOwner->BindButton("Button_Play"), mButton);
        EXPECT_EQ(mOwner->BindButton("Button_None"), nullptr);
    }

    void Click(int x, int y)
    {
        Mouse(kEventLeftDown, x, y);
        Mouse(kEventLeftUp, x, y);
    }

    TGameRecorder* mBeneath = nullptr;
    TActionOwner* mOwner = nullptr;
    ui::CButton* mButton = nullptr;
};

} // namespace

TEST_F(ButtonTest, ADisabledButtonTakesPressesWithoutActing)
{
    // The button's screen rectangle is (150, 150) to (200, 180).
    Click(160, 160);
    EXPECT_EQ(mOwner->mPressed, std::vector<std::string>{"Button_Play"});
    // The empty log shows that the button kept both the press and the release from the window
    // beneath.
    EXPECT_TRUE(mLog.empty());

    mButton->SetEnabled(false);
    // A disabled button rests in kClicked; there is no separate disabled state to look for here.
    EXPECT_EQ(mButton->GetState(), TButton::kClicked);
    Click(160, 160);
    Mouse(kEventMouseMove, 161, 161);
    // The count is still the one press from before the button was disabled, while the log shows
    // that the click and the move were swallowed all the same.
    EXPECT_EQ(mOwner->mPressed.size(), 1u);
    EXPECT_TRUE(mLog.empty());

    mButton->SetEnabled(true);
    EXPECT_EQ(mButton->GetState(), TButton::kNormal);
    Click(160, 160);
    EXPECT_EQ(mOwner->mPressed.size(), 2u);
}

// A real switch would set kNormal or kClicked, as the test above shows. The states kHover and
// kPressed are therefore set first as marks that a repeated SetEnabled must leave alone.
TEST_F(ButtonTest, EnablingWithTheCurrentValueSwitchesNothing)
{
    mButton->SetState(TButton::kHover);
    mButton->SetEnabled(true);
    EXPECT_EQ(mButton->GetState(), TButton::kHover);
    mButton->SetEnabled(false);
    mButton->SetState(TButton::kPressed);
    mButton->SetEnabled(false);
    EXPECT_EQ(mButton->GetState(), TButton::kPressed);
    EXPECT_FALSE(mButton->IsEnabled());
}

TEST_F(ButtonTest, EnablingWithTheCurrentValuePlaysNothing)
{
    // A playing sound leaves an instance that stopping it finds.
    for (const char* name : {"sound_mouse_button_over.ogg", "sound_mouse_button_down.ogg"}) {
        // One clip serves under both names, since the test asks only whether a sound was started,
        // not which one is heard.
        const std::filesystem::path target = mFolder.Path() / "assets/audio/sounds" / name;
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(MQ_SOURCE_DIR "/tests/core/sound/data/chirp_mono.ogg", target);
    }
    // The scan has to follow the copying, or it would not find the two new files.
    ScanAssetFolder("assets", TString());
    mApplication->InitSound();
    mManager->RunLuaString(mOwner, "CButton{ name = 'Button_Sound', x = 50, y = 100, w = 50, h = 30 }()");
    ui::CButton* button = Find<ui::CButton>("Button_Sound");
    ASSERT_NE(button, nullptr) << Log();
    const std::shared_ptr<TSound> hover = TSound::Get(ui::CButton::kHoverSound, true, 0);
    const std::shared_ptr<TSound> press = TSound::Get(ui::CButton::kPressSound, true, 0);
    ASSERT_NE(hover, nullptr) << Log();
    ASSERT_NE(press, nullptr) << Log();
    const auto played = [&] {
        // Both sounds must be stopped on every call. Joining the two calls directly with || would
        // skip the second when the first returns true, and a press sound left playing would be
        // found by the next check.
        const bool hovered = hover->StopAllInstances();
        return press->StopAllInstances() || hovered;
    };

    button->SetState(TButton::kHover);
    // This proves that a started sound is detected at all; without it the checks for silence below
    // could pass with no working sound. It also stops the hover sound, so the next check starts
    // from silence.
    EXPECT_TRUE(played());
    button->SetEnabled(true);
    EXPECT_FALSE(played());
    // The first call does switch the button, to kClicked, and the second repeats the value.
    // Neither may start a sound.
    button->SetEnabled(false);
    button->SetEnabled(false);
    EXPECT_FALSE(played());
    EXPECT_EQ(button->GetState(), TButton::kClicked);
}

TEST_F(ButtonTest, TheNotInUsePictureFollowsItsFlagAcrossStateChanges)
{
    TWindow* notUse = Find("Bitmap_NotUse");
    ASSERT_NE(notUse, nullptr);
    // The picture is hidden from the start, although the script sets nothing about its visibility.
    EXPECT_FALSE(notUse->GetFlags() & kWindowVisible);
    mButton->SetNotUse(true);
    EXPECT_TRUE(mButton->IsNotUse());
    EXPECT_TRUE(notUse->GetFlags() & kWindowVisible);
    mButton->SetEnabled(false);
    // Disabling and then forcing another state covers both ways the button's look changes; the
    // picture must depend on SetNotUse alone.
    mButton->SetState(TButton::kNormal);
    EXPECT_TRUE(notUse->GetFlags() & kWindowVisible);
    mButton->SetNotUse(false);
    EXPECT_FALSE(notUse->GetFlags() & kWindowVisible);

    mButton->SetText("Play");
    TText* text = Find<TText>("Button_Text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetLabel(), TString("Play"));
}

// The two tests differ at the right and bottom edges: ContainsPoint counts x = 200 and y = 180 as
// inside, while IsUnderMouse ends at 199 and 179.
TEST_F(ButtonTest, ContainsPointTakesEveryEdgeButTheCursorTestNotTheFarOnes)
{
    ui::CEdit* edit = Find<ui::CEdit>("Edit_Name");
    ASSERT_NE(edit, nullptr);
    ui::CCursor& cursor = ui::GetCursor();
    struct Case {
        int x;
        int y;
        bool contains;
        bool under;
    };
    // The button covers (150, 150) to (200, 180); the entry field (150, 300)
    // to (250, 320).
    const Case buttonCases[] = {
        {150, 150, true, true}, {199, 179, true, true}, {200, 180, true, false},
        {200, 160, true, false}, {160, 180, true, false}, {149, 160, false, false},
    };
    for (const Case& c : buttonCases) {
        // IsUnderMouse takes no point and goes by the cursor, so the cursor must be moved before
        // each check.
        cursor.OnMouseMove(c.x, c.y);
        EXPECT_EQ(mButton->ContainsPoint(TPoint{c.x, c.y}), c.contains) << c.x << "," << c.y;
        EXPECT_EQ(mButton->IsUnderMouse(), c.under) << c.x << "," << c.y;
    }
    const Case editCases[] = {{150, 300, true, true}, {249, 319, true, true}, {250, 319, true, false},
                              {249, 320, true, false}};
    for (const Case& c : editCases) {
        cursor.OnMouseMove(c.x, c.y);
        EXPECT_EQ(edit->IsUnderMouse(), c.under) << c.x << "," << c.y;
    }

    // Over another object of the game, the cursor is not over the button.
    cursor.OnMouseMove(160, 160);
    // The position stays inside the button, so only the hovered object decides the next two
    // results.
    cursor.mHovered = mBeneath;
    EXPECT_FALSE(mButton->IsUnderMouse());
    cursor.mHovered = mButton;
    EXPECT_TRUE(mButton->IsUnderMouse());
    // The cursor is reached through a global function, so the pointer to this fixture's button is
    // taken out of it again.
    cursor.mHovered = nullptr;

    // A hidden button holds no point.
    mButton->Hide();
    EXPECT_FALSE(mButton->IsVisible());
    EXPECT_FALSE(mButton->ContainsPoint(TPoint{160, 160}));
}
