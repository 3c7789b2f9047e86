// The profile list and the name entry from the shipped scripts: creating,
// renaming and the boxes that refuse a name, deleting, the scrolled list,
// OK applying the row's options, and names shown as plain text.
#include "core/graphics/markup.h"
#include "core/platform/platformevent.h"
#include "core/platform/prefsdb.h"
#include "game/engine/gameevent.h"
#include "game/ui/frontend/name.h"
#include "game/ui/frontend/profile.h"
#include "game/ui/frontend/profiles.h"
#include "game/ui/widgets/edit.h"
#include "game/ui/widgets/messagebox.h"
#include "game/ui/widgets/scrollbar.h"
#include "tests/game/ui/frontendfixture.h"
#include "tests/support/fulldisk.h"

#include <string>
#include <vector>

namespace {

// A message box whose player answered Yes.
class TYesBox : public ui::CWindowClass<TYesBox, ui::CMessagebox> {
public:
    // The name is that of the class it derives from: registering this type under it puts this type
    // in place of the ordinary box, so the list under test asks for its box as usual.
    static constexpr char kClassName[] = "CMessagebox";
    // A fixed result spares the test from pressing a button in the box; whoever asks it for its
    // result reads the same answer.
    int GetResult() const override { return 2; }
};

// Helpers shared by the tests below. Windows are looked up in the manager's cache on each call, so
// a pointer taken earlier must not be used after ClearCache or DeleteChildren.
class ProfilesTest : public TFrontEndTest {
protected:
    // A failed assertion here ends only this helper, not the test that called it. A created
    // profile also becomes the current one, which later checks rely on.
    void AddProfiles(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            ASSERT_TRUE(Profiles().CreateProfile(name)) << name;
    }

    // Six frames of 100 ms give the list 600 ms of manual time, with its timer run once after
    // each. A missing window is only an expectation here, so the caller has to assert the returned
    // pointer before using it.
    ui::CProfiles* OpenList()
    {
        Manager().OpenProfiles(nullptr);
        auto* list = Cached<ui::CProfiles>(Slot::Profiles);
        EXPECT_NE(list, nullptr) << Log();
        if (list)
            Frames(6, 100, {Slot::Profiles});
        return list;
    }

    // A null profile opens the entry for a new player, any other for renaming that one. The text
    // is set as a label rather than typed, so names longer than the typing limit of 20 can reach
    // the accept button.
    ui::CName* OpenName(engine::CProfile* profile, const char* text)
    {
        Manager().OpenNameEntry(profile, 0, nullptr);
        auto* name = Cached<ui::CName>(Slot::Name);
        EXPECT_NE(name, nullptr) << Log();
        if (name)
            Find<ui::CEdit>("Edit_Name")->SetLabel(text);
        return name;
    }

    // Each letter as the platform hands it to the focused window in the
    // game's UTF-8 mode.
    void Type(const std::string& utf8)
    {
        const int length = static_cast<int>(utf8.size());
        // The loop itself steps one byte, so it relies on DecodeUtf8 leaving index on the last
        // byte of a longer letter. In "Zo\xC3\xAB" the third letter starts at 2 and the next pass
        // must begin at 4.
        for (int index = 0; index < length; ++index) {
            TPlatformEvent event;
            event.type = kEventTextCharacter;
            event.value = static_cast<int>(DecodeUtf8(utf8.c_str(), length, index));
            mManager->HandleEvent(event);
        }
    }

    // Null until a box has been opened, and the two text helpers then give an empty string, so a
    // missing box fails a comparison instead of crashing.
    ui::CMessagebox* Box() { return Cached<ui::CMessagebox>(Slot::Messagebox); }
    std::string BoxTitle() { return Box() ? Box()->GetTitle().CStr() : ""; }
    std::string BoxText() { return Box() ? Box()->GetMessage().CStr() : ""; }
    // The profiles behind the first move down as it goes, so index 0 is deleted until none is
    // left. The tests call this themselves to start each case from an empty store.
    void TearDownProfiles()
    {
        while (Profiles().GetProfileCount() > 0)
            Profiles().DeleteProfile(0);
    }
};

TEST_F(ProfilesTest, TheNameEntryCreatesRenamesAndRefusesNames)
{
    // One character over the longest name accepted: 100 is refused here, while the last case
    // stores 99.
    const std::string longName(100, 'x');
    constexpr const char* kInvalid = "IDS_MESSAGEBOX_TITLE_INVALIDNAME";
    constexpr const char* kTaken = "IDS_MESSAGEBOX_TITLE_PROFILE_EXISTS";
    // A null mRename creates a profile, and an empty mBoxTitle means the name is accepted. mNames
    // is the whole store afterwards, in order: the renamed profile keeps its place, and blanks
    // around a name are cut before it is stored, so a name of blanks alone is refused.
    const struct {
        const char* mRename;
        std::string mTyped;
        const char* mBoxTitle;
        const char* mBoxMessage;
        std::vector<std::string> mNames;
    } cases[] = {
        {nullptr, "  Cid\t", "", "", {"Ann", "Bob", "Cid"}},
        {"Bob", " Bea ", "", "", {"Ann", "Bea"}},
        {nullptr, " \t\r\n ", kInvalid, "IDS_MESSAGEBOX_MESSAGE_INVALIDNAME", {"Ann", "Bob"}},
        {nullptr, "Ann", kTaken, "IDS_MESSAGEBOX_MESSAGE_PROFILE_EXISTS", {"Ann", "Bob"}},
        // Renaming a profile to its own name counts as taken.
        {"Bob", "Bob", kTaken, "IDS_MESSAGEBOX_MESSAGE_PROFILE_EXISTS", {"Ann", "Bob"}},
        {nullptr, longName, kInvalid, "IDS_MESSAGEBOX_MESSAGE_NAME_TOO_LONG", {"Ann", "Bob"}},
        {nullptr, std::string(99, 'y'), "", "", {"Ann", "Bob", std::string(99, 'y')}},
    };
    for (const auto& c : cases) {
        TearDownProfiles();
        AddProfiles({"Ann", "Bob"});
        engine::CProfile* rename = c.mRename ? Profiles().FindProfileByName(c.mRename) : nullptr;
        ui::CName* name = OpenName(rename, c.mTyped.c_str());
        ASSERT_NE(name, nullptr);
        Press(name, "Button_Accept");
        Frames(6, 100, {Slot::Name});
        EXPECT_EQ(ProfileNames(), c.mNames) << c.mTyped;
        const bool refused = *c.mBoxTitle != '\0';
        // An accepted name closes the entry within the 600 ms stepped above; a refused one leaves
        // it open for another try.
        EXPECT_EQ(name->IsVisible(), refused) << c.mTyped;
        if (refused) {
            ASSERT_NE(Box(), nullptr) << c.mTyped;
            EXPECT_EQ(BoxTitle(), std::string(name->LookupString(c.mBoxTitle).CStr())) << c.mTyped;
            EXPECT_EQ(Box()->GetKind(), 1);
            // The box says why; a taken name is named. The entry keeps
            // what was typed.
            std::string expected = name->LookupString(c.mBoxMessage).CStr();
            // The star in the message stands for the typed name. A message without one is compared
            // as it is.
            if (const size_t star = expected.find('*'); star != std::string::npos)
                expected.replace(star, 1, c.mTyped);
            EXPECT_EQ(BoxText(), expected);
            EXPECT_EQ(Label(name, "Edit_Name"), c.mTyped);
        }
        // Windows left from this case would otherwise be found by the next, where an old box could
        // pass for a new one.
        Manager().ClearCache();
        mMain->DeleteChildren();
    }
}

TEST_F(ProfilesTest, WithFiftyProfilesANewNameIsLoggedAndTheEntryStaysOpen)
{
    // Fifty fills the store, so the next creation is the one that fails.
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(Profiles().CreateProfile(TString::Format("P%d", i)));
    // A row from the middle is made current so that a failed creation that moved the choice to the
    // first or last profile would show.
    Profiles().SetCurrentProfile(Profiles().GetProfile(3));
    Manager().OpenNameEntry(nullptr, 1, nullptr);
    auto* name = Cached<ui::CName>(Slot::Name);
    ASSERT_NE(name, nullptr);
    Find<ui::CEdit>("Edit_Name")->SetLabel("Zed");
    Press(name, "Button_Accept");
    Frames(6, 100, {Slot::Name});
    EXPECT_TRUE(name->IsVisible());
    EXPECT_EQ(Profiles().GetProfileCount(), 50);
    EXPECT_EQ(Profiles().GetCurrentProfile(), Profiles().GetProfile(3));
    EXPECT_EQ(mEvents.Count(tutorials::kEventProfileChosen), 0);
    EXPECT_NE(Log().find("no profile could be created for \"Zed\""), std::string::npos) << Log();
}

// A new player or a new name the disk cannot take is told, the store keeps
// what it had, and OK stores it once there is room.
TEST_F(ProfilesTest, ANameTheDiskCannotTakeIsToldAndStoredOnceThereIsRoom)
{
    const struct
    {
        const char* mRename;
        std::vector<std::string> mStored;
    } cases[] = {
        {nullptr, {"Ann", "Zed"}},
        {"Ann", {"Zed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mRename ? "rename" : "new player");
        TearDownProfiles();
        AddProfiles({"Ann"});
        engine::CProfile* rename = c.mRename ? Profiles().FindProfileByName(c.mRename) : nullptr;
        ui::CName* name = OpenName(rename, "Zed");
        ASSERT_NE(name, nullptr);
        {
            // The disk is full only within this block, so the second press below meets one with
            // room again.
            TFullDisk full;
            Press(name, "Button_Accept");
            Frames(6, 100, {Slot::Name});
        }
        EXPECT_TRUE(name->IsVisible());
        EXPECT_EQ(ProfileNames(), std::vector<std::string>{"Ann"});
        // A rename that failed must leave the old name in memory too, not only in the stored list.
        ASSERT_NE(Profiles().GetCurrentProfile(), nullptr);
        EXPECT_EQ(Profiles().GetCurrentProfile()->GetName(), TString("Ann"));
        ASSERT_NE(Box(), nullptr);
        EXPECT_TRUE(Box()->IsVisible());
        EXPECT_EQ(BoxTitle(), std::string(name->LookupString("IDS_MESSAGEBOX_TITLE_PROFILE_NOT_STORED").CStr()));
        std::string expected = name->LookupString("IDS_MESSAGEBOX_MESSAGE_PROFILE_NOT_STORED").CStr();
        // The message has to hold a star: without one find gives npos and replace throws.
        expected.replace(expected.find('*'), 1, "Zed");
        EXPECT_EQ(BoxText(), expected);

        // The box is closed first, then the same entry is accepted again without setting its text,
        // which shows that it still holds the name.
        Box()->CloseAndNotify();
        Press(name, "Button_Accept");
        Frames(6, 100, {Slot::Name});
        EXPECT_FALSE(name->IsVisible());
        EXPECT_EQ(ProfileNames(), c.mStored);
        Manager().ClearCache();
        mMain->DeleteChildren();
    }
}

// Letters the game's font draws are kept as they are typed; the others are
// refused as they come, and the entry says which. The field stops at its
// length and says so.
TEST_F(ProfilesTest, TheNameKeepsTheLettersTheGameDrawsAndSaysWhichItRefuses)
{
    ui::CName* name = OpenName(nullptr, "");
    ASSERT_NE(name, nullptr);
    Frames(6, 100, {Slot::Name});
    const std::string typed =
        "Zo\xC3\xAB \xF0\x9F\x98\x80\xF0\x9F\x8F\xB0 \xE5\x90\x8D\xE5\x89\x8D";
    Type(typed);
    Frames(1, 100, {Slot::Name});
    // The four refused letters drop out one by one, but the two spaces typed around them stay.
    // They go only when the name is accepted, as the stored name below shows.
    EXPECT_EQ(Label(name, "Edit_Name"), "Zo\xC3\xAB  ");
    std::string refused = name->LookupString("IDS_NAME_UNDRAWABLE").CStr();
    // The codes are listed in ascending order, which here is also the reverse of the order typed.
    refused.replace(refused.find('*'), 1, "U+524D, U+540D, U+1F3F0, U+1F600");
    EXPECT_EQ(Label(name, "Text_Refused"), refused);
    Press(name, "Button_Accept");
    Frames(6, 100, {Slot::Name});
    EXPECT_EQ(ProfileNames(), std::vector<std::string>{"Zo\xC3\xAB"});

    // Opening the entry again must clear the refusal left by the last name.
    name = OpenName(nullptr, "");
    Frames(6, 100, {Slot::Name});
    EXPECT_EQ(Label(name, "Text_Refused"), "");
    // Of 25 letters the first 20 are kept and the other five are refused, and the message gives
    // that limit.
    Type(std::string(25, 'x'));
    Frames(1, 100, {Slot::Name});
    EXPECT_EQ(Label(name, "Edit_Name"), std::string(20, 'x'));
    std::string full = name->LookupString("IDS_NAME_FULL").CStr();
    full.replace(full.find('*'), 1, "20");
    EXPECT_EQ(Label(name, "Text_Refused"), full);

    // Wide letters, typed or pasted, stop where the next would run out of
    // the field, before the length.
    for (const bool pasted : {false, true}) {
        SCOPED_TRACE(pasted ? "pasted" : "typed");
        Manager().ClearCache();
        mMain->DeleteChildren();
        name = OpenName(nullptr, "");
        Frames(6, 100, {Slot::Name});
        auto* edit = Find<ui::CEdit>("Edit_Name");
        if (pasted)
            edit->PasteText(TString(std::string(20, 'W').c_str()));
        else
            Type(std::string(20, 'W'));
        Frames(1, 100, {Slot::Name});
        const std::string kept = Label(name, "Edit_Name");
        EXPECT_EQ(kept.find_first_not_of('W'), std::string::npos) << kept;
        // How many wide letters fit depends on the font, so only a range is checked: 11 to 19,
        // more than a few but fewer than the limit of 20.
        EXPECT_GT(kept.size(), 10u);
        EXPECT_LT(kept.size(), 20u);
        EXPECT_EQ(edit->GetLineCount(), 1);
        if (!pasted)
            EXPECT_EQ(Label(name, "Text_Refused"), full);
    }
}

TEST_F(ProfilesTest, DeletingMovesTheSelectionAndTheLastProfileLeavesAnEmptyList)
{
    // This must come before the first box is opened, since a box already built would keep its own
    // answer.
    mManager->AddWindowType(TYesBox::kClassName, TYesBox::GetFactory());
    AddProfiles({"Ann", "Bob", "Cid"});
    ui::CProfiles* list = OpenList();
    ASSERT_NE(list, nullptr);
    // The list opens on the current profile, here Cid as the last one created.
    EXPECT_EQ(list->GetSelected(), 2);
    Press(list, "Button_Delete");
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Box()->GetKind(), 2);
    EXPECT_NE(BoxText().find("Cid"), std::string::npos) << BoxText();
    // The test reports the closing itself, and the list then reads the Yes from the box. With row
    // 2 gone the selection falls back to row 1.
    list->OnMessageBoxClosed(Box());
    EXPECT_EQ(ProfileNames(), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(list->GetSelected(), 1);

    TearDownProfiles();
    AddProfiles({"Ann"});
    list = OpenList();
    ASSERT_NE(list, nullptr);
    Press(list, "Button_Delete");
    list->OnMessageBoxClosed(Box());
    Frames(1, 16, {Slot::Profiles});
    EXPECT_EQ(Profiles().GetProfileCount(), 0);
    EXPECT_EQ(Profiles().GetCurrentProfile(), nullptr);
    for (const char* button : {"Button_Delete", "Button_Ok", "Button_Edit"})
        EXPECT_FALSE(Visible(list->FindChild(button, -1))) << button;
    EXPECT_FALSE(Visible(Find("Profile00")));
}

TEST_F(ProfilesTest, WithoutASelectedRowDeleteOkAndEditDoNothing)
{
    AddProfiles({"Ann", "Bob"});
    ui::CProfiles* list = OpenList();
    ASSERT_NE(list, nullptr);
    // -1 stands for no selected row, so each button has to check for it before it looks up a
    // profile.
    list->SetSelected(-1);
    for (const char* button : {"Button_Delete", "Button_Ok", "Button_Edit"})
        Press(list, button);
    EXPECT_EQ(Box(), nullptr);
    EXPECT_EQ(Manager().GetCached(Slot::Name), nullptr);
    EXPECT_TRUE(list->IsVisible());
    EXPECT_EQ(mEvents.Count(tutorials::kEventProfileChosen), 0);
    EXPECT_EQ(ProfileNames(), (std::vector<std::string>{"Ann", "Bob"}));
}

TEST_F(ProfilesTest, EightRowsInAThreeHundredPixelClipperScrollToTheCurrentOne)
{
    AddProfiles({"A", "B", "C", "D", "E", "F", "G", "H"});
    Profiles().SetCurrentProfile(Profiles().GetProfile(7));
    Manager().OpenProfiles(nullptr);
    auto* list = Cached<ui::CProfiles>(Slot::Profiles);
    ASSERT_NE(list, nullptr);
    // The list is hidden and opened again so that it lays out its rows against the smaller clipper
    // set in between.
    list->Hide();
    Frames(6, 100, {Slot::Profiles});
    Find("Window_Clipper")->SetSize(300, 300);
    Manager().OpenProfiles(nullptr);
    ui::CScrollbar* bar = list->GetScrollbar();
    ASSERT_NE(bar, nullptr);
    // The last of eight rows is current, so the list opens at the end of its travel, 12 pixels
    // down, which puts the top of the row window at -12. Asking for 100 gives 12 back: the
    // position is held to that end.
    EXPECT_EQ(bar->GetPosition(), 12);
    EXPECT_EQ(bar->SetPosition(100), 12);
    EXPECT_EQ(Find("Window_Profiles")->GetRect().mTop, -12);
    EXPECT_TRUE(Visible(Find("Bitmap_Scrollbar")));
    EXPECT_TRUE(Visible(Find("Profile07")));
    EXPECT_FALSE(Visible(Find("Profile08")));
    EXPECT_TRUE(Visible(Find<ui::CProfile>("Profile07")->FindChild("Bitmap_Selected", -1)));
    EXPECT_FALSE(Visible(Find<ui::CProfile>("Profile06")->FindChild("Bitmap_Selected", -1)));

    // A press on a row selects it.
    auto* row = Find<ui::CProfile>("Profile02");
    EXPECT_TRUE(static_cast<ui::IWindow*>(row)->OnMouseDown(TPoint{0, 0}));
    EXPECT_EQ(list->GetSelected(), 2);
}

TEST_F(ProfilesTest, OkMakesTheRowCurrentAndAppliesItsOptions)
{
    AddProfiles({"Ann", "Bob"});
    // The two rows differ in each option, so values left over from the first cannot pass for those
    // of the second.
    const struct {
        int mRow;
        int mSound;
        int mMusic;
        int mMute;
    } rows[] = {{0, 300, 900, 1}, {1, 600, 100, 0}};
    for (const auto& r : rows) {
        engine::CProfile* profile = Profiles().GetProfile(r.mRow);
        profile->SetInt("svolume", r.mSound);
        profile->SetInt("mvolume", r.mMusic);
        profile->SetInt("muteall", r.mMute);
        profile->SetInt("fullscreen", 0);
    }
    for (const auto& r : rows) {
        ui::CProfiles* list = OpenList();
        ASSERT_NE(list, nullptr);
        list->SetSelected(r.mRow);
        // The log keeps counting through both rows, so the check is for one event more than before
        // the press.
        const int events = mEvents.Count(tutorials::kEventProfileChosen);
        Press(list, "Button_Ok");
        EXPECT_EQ(mEvents.Count(tutorials::kEventProfileChosen), events + 1);
        EXPECT_EQ(Profiles().GetCurrentProfile(), Profiles().GetProfile(r.mRow));
        EXPECT_EQ(engine::CGameEngine::GetPrefsDB()->GetInt("curuser", -1, -1), r.mRow);
        bool fullScreen = true;
        bool muted = false;
        int sound = 0;
        int music = 0;
        engine::GetGameEngine().GetOptions(fullScreen, muted, sound, music);
        EXPECT_EQ(sound, r.mSound) << r.mRow;
        EXPECT_EQ(music, r.mMusic) << r.mRow;
        // The mute switch goes to the sound manager's master volume, which
        // the options do not read back; the row keeps it for the next start.
        EXPECT_EQ(Profiles().GetCurrentProfile()->GetInt("muteall", -1), r.mMute) << r.mRow;
        Frames(6, 100, {Slot::Profiles});
        EXPECT_FALSE(list->IsVisible());
    }
}

TEST_F(ProfilesTest, ANameHoldingLinkMarkupShowsAsTextAndPressesNothing)
{
    // The link names the delete button, so a name taken as markup would open the delete box when
    // clicked.
    AddProfiles({"<a href=Button_Delete>Eve</a>"});
    ui::CProfiles* list = OpenList();
    ASSERT_NE(list, nullptr);
    auto* text = dynamic_cast<TText*>(Find("Profile00")->FindChild("Text_Name", -1));
    ASSERT_NE(text, nullptr);
    const std::string shown = text->GetLabel().CStr();
    EXPECT_EQ(shown.find('<'), std::string::npos) << shown;
    EXPECT_NE(shown.find("Eve"), std::string::npos) << shown;
    ASSERT_NE(text->GetTextBlock(), nullptr);
    // The whole row: no link anywhere in its text.
    const TRect rect = text->GetScreenRect();
    // Clicks run along the middle of the text every 4 pixels, so a link would be hit wherever it
    // stood. Each point is turned into the text's own coordinates before it is passed on.
    for (int x = rect.mLeft; x < rect.mRight; x += 4) {
        TPoint point{x, (rect.mTop + rect.mBottom) / 2};
        text->ScreenToClient(point);
        text->OnMouseDown(point);
        text->OnMouseUp(point);
    }
    EXPECT_EQ(Box(), nullptr);
    EXPECT_EQ(Profiles().GetProfileCount(), 1);
}

} // namespace
