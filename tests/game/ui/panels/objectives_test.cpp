// The objective list and the completed-objective notice on the fixture
// level: each kind's text, the check marks, the four-line cap and the
// pending requests, the line layout, the social holder while the client is
// off, and the notices announced one after another.
#include "core/windows/text.h"
#include "game/core/level.h"
#include "game/core/objectives.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/objective.h"
#include "tests/game/ui/headsupfixture.h"
#include "tests/game/ui/shippedlevelfixture.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Four lines of 100 x 30 pixels in a 400-pixel-wide list, each with its
// coin, check marks and description, the title and the social holder; the
// notice.
std::string ObjectivesScript()
{
    // Child names here are the keys by which the tests look windows up, and the sizes feed their
    // expected numbers: the list at (300, 450), 400 wide, and marks 16 pixels wide. Changing a
    // place or size here means reworking the positions expected below.
    std::string text = "CObjectives{ name = 'Objectives', x = 300, y = 450, w = 400, h = 150,\n"
                       "  Text{ name = 'Text_Title', w = 100, h = 20 },\n"
                       "  Window{ name = 'Facebook_Button_Holder', x = 300, w = 50, h = 20,\n"
                       "    Bitmap{ name = 'Bitmap_Social', w = 50, h = 20 } },\n";
    // All four lines are given the same place, (5, 20). The list spreads them out itself, which
    // the row test measures.
    for (int i = 0; i < 4; ++i) {
        text += "  CObjectiveMain{ name = 'MainObjective0" + std::to_string(i)
                + "', x = 5, y = 20, w = 100, h = 30,\n"
                  "    Bitmap{ name = 'Bitmap_Coin', x = 20, w = 16, h = 16 },\n"
                  "    Bitmap{ name = 'Bitmap_Checked', w = 16, h = 16 },\n"
                  "    Bitmap{ name = 'Bitmap_Unchecked', w = 16, h = 16 },\n"
                  "    Text{ name = 'Text_Description', x = 50, w = 300, h = 20 } },\n";
    }
    // The notice is declared in the same script as the list but stands outside it, so its position
    // is in screen terms and not relative to the list. Half its width of 120 is the 60 taken off
    // in the notice test.
    text += "}()\n"
            "CObjectiveCompleted{ name = 'ObjectiveCompleted', w = 120, h = 40,\n"
            "  Bitmap{ name = 'Bitmap_Background', w = 120, h = 40 }, Text{ name = 'Text_Objective', w = 120, h = 40 } }()\n";
    return text;
}

// An objective of the kind with its own definition, outside the level. The
// definition is a bag's, which serves every kind.
struct TTestObjective {
    // Both arguments are string keys, not the words shown. snprintf cuts a key that is too long
    // for its array and still ends it with a zero. The objective is left pointing at this struct's
    // own mDefinition, so the struct must stay where it was built: moving it would leave that
    // pointer on the old place.
    TTestObjective(std::unique_ptr<engine::CObjective> objective, const char* singular, const char* plural)
        : mObjective(std::move(objective))
    {
        std::snprintf(mDefinition.mDescription.mDescription, sizeof mDefinition.mDescription.mDescription, "%s",
                      singular);
        std::snprintf(mDefinition.mDescription.mPlural, sizeof mDefinition.mDescription.mPlural, "%s", plural);
        mObjective->mDefinition = &mDefinition;
    }

    std::unique_ptr<engine::CObjective> mObjective;
    core::CObjectiveStructureBag mDefinition;
};

class ObjectivesTest : public THeadsUpTest {
protected:
    // An ASSERT that fails in the base SetUp returns only from that function, hence the check
    // before going on. The star in a string is where the line puts its number: "Earn *" with a
    // target of 5000 becomes "Earn " and the formatted money. A string without a star is shown as
    // it is.
    void SetUp() override
    {
        THeadsUpTest::SetUp();
        if (HasFatalFailure())
            return;
        LoadStrings({{"OBJ_MONEY", "Earn *"},
                     {"OBJ_DEMOLISH", "Demolish *"},
                     {"OBJ_APPEAL", "Appeal *"},
                     {"OBJ_UPGRADES", "Upgrade the rooms"},
                     {"OBJ_HOUSE", "house"},
                     {"OBJ_HOUSES", "houses"}});
    }

    // The order matters: the level must exist before its objectives are cleared, and the script
    // that declares the notice runs before the notice's slot is cached and the window is looked up
    // by name. The sounds are cleared last, so that the tests count only what is played after
    // opening.
    void Open()
    {
        OpenLevel();
        // The lines show the test's objectives, not the level's.
        Level().mObjectives.mActive.clear();
        mObjectives = Replace<ui::CObjectives>("Objectives", ui::CWindowManager::Slot::Objectives, ObjectivesScript());
        ASSERT_NE(mObjectives, nullptr) << Log();
        ui::GetWindowManager().CacheWindow(ui::CWindowManager::Slot::ObjectiveCompleted);
        mNotice = Find<ui::CObjectiveCompleted>("ObjectiveCompleted");
        ASSERT_NE(mNotice, nullptr);
        mSounds.Clear();
    }

    // Makes an objective of kind T that the fixture owns. The reference stays good while more are
    // added, because the vector holds pointers and growing it does not move the objects. The
    // objective is not in the level's list until a test puts it there.
    template <class T>
    T& Add(const char* singular = "OBJ_HOUSE", const char* plural = "OBJ_HOUSES")
    {
        mOwned.push_back(std::make_unique<TTestObjective>(std::make_unique<T>(), singular, plural));
        return static_cast<T&>(*mOwned.back()->mObjective);
    }

    // Replaces the level's active objectives and runs the list's timer once, so the lines are
    // already filled when this returns.
    void List(std::initializer_list<engine::CObjective*> objectives)
    {
        Level().mObjectives.mActive.assign(objectives.begin(), objectives.end());
        mObjectives->OnTimer();
    }

    ui::CObjectiveMain* Line(int index) { return mObjectives->GetLine(index); }
    std::string LineText(int index) { return Label(Line(index)->FindChild("Text_Description", -1)); }
    bool LineShows(int index, const char* child) { return ui::IsWindowVisible(Line(index)->FindChild(child, -1)); }

    // One frame of the notice's timer.
    void Tick(unsigned milliseconds = 100)
    {
        // The clock moves first, so that the notice's timer sees the time that has just passed.
        Frame(milliseconds);
        mNotice->OnTimer();
    }

    ui::CObjectives* mObjectives = nullptr;
    ui::CObjectiveCompleted* mNotice = nullptr;
    // The level's active list holds bare pointers to these objectives. They belong to the fixture
    // and not to a test's body, so they outlive the body and are still there during TearDown.
    std::vector<std::unique_ptr<TTestObjective>> mOwned;
};

TEST_F(ObjectivesTest, EachKindHasItsTextCoinAndCheckMark)
{
    Open();
    // The money and appeal targets are read from the level's objectives, not from the single
    // objective, so they are set once here for every line that shows them.
    Level().mObjectives.mFinancial.mTarget = 5000;
    Level().mObjectives.mAppeal.mTarget = 40;
    auto& money = Add<engine::CObjectiveFinancial>("OBJ_MONEY");
    auto& demolish = Add<engine::CObjectiveDemolish>("OBJ_DEMOLISH");
    demolish.mCounted = 1;
    demolish.mTarget = 3;
    // Completed with only 2 of 3 counted: the line is still expected to read 3/3, so a completed
    // demolition shows its target in place of its count.
    auto& demolished = Add<engine::CObjectiveDemolish>("OBJ_DEMOLISH");
    demolished.mCounted = 2;
    demolished.mTarget = 3;
    demolished.mCompleted = true;
    auto& appeal = Add<engine::CObjectiveAppeal>("OBJ_APPEAL");
    // A structure objective given the appeal string fills the star with the level's appeal target
    // too, so its text equals that of the appeal objective.
    auto& structure = Add<engine::CObjectiveStructure>("OBJ_APPEAL");
    auto& upgrades = Add<engine::CObjectiveUpgrades>("OBJ_UPGRADES");
    // A bag shows what is done, the required total less what remains: 3 - 2 gives "1/3 houses".
    // The noun follows what remains, not what is done, so with one left it reads "2/3 house". A
    // completed bag drops the count and shows the plural alone.
    auto& bag = Add<engine::CObjectiveStructureBag>();
    bag.mRequiredTotal = 3;
    bag.mRemainingRequired = 2;
    auto& lastOfBag = Add<engine::CObjectiveStructureBag>();
    lastOfBag.mRequiredTotal = 3;
    lastOfBag.mRemainingRequired = 1;
    auto& fullBag = Add<engine::CObjectiveStructureBag>();
    fullBag.mRequiredTotal = 3;
    fullBag.mCompleted = true;
    // Groups follow the same rule through other fields: 4 - 3 gives "1/4 houses", 4 - 1 gives "3/4
    // house".
    auto& group = Add<engine::CObjectiveTypeGroup>();
    group.mNumber = 4;
    group.mRemaining = 3;
    auto& lastOfGroup = Add<engine::CObjectiveTypeGroup>();
    lastOfGroup.mNumber = 4;
    lastOfGroup.mRemaining = 1;
    auto& fullGroup = Add<engine::CObjectiveTypeGroup>();
    fullGroup.mNumber = 4;
    fullGroup.mCompleted = true;

    struct Case {
        engine::CObjective* objective;
        std::string text;
        bool coin;
        int descriptionX;
    };
    const std::string target = engine::CGameEngine::FormatMoney(5000).CStr();
    const std::string appealTarget = engine::CGameEngine::FormatNumber(40).CStr();
    // Of these kinds only money shows the coin, and its description starts at 36, the coin's right
    // edge in the script (20 + 16). Demolition, appeal and structure lines keep the layout's 50,
    // while upgrades, bags and groups start at 20, the coin's left edge.
    const Case cases[] = {
        {&money, "Earn " + target, true, 36},
        {&demolish, "Demolish 1/3", false, 50},
        {&demolished, "Demolish 3/3", false, 50},
        {&appeal, "Appeal " + appealTarget, false, 50},
        {&structure, "Appeal " + appealTarget, false, 50},
        {&upgrades, "Upgrade the rooms", false, 20},
        {&bag, "1/3 houses", false, 20},
        {&lastOfBag, "2/3 house", false, 20},
        {&fullBag, "houses", false, 20},
        {&group, "1/4 houses", false, 20},
        {&lastOfGroup, "3/4 house", false, 20},
        {&fullGroup, "houses", false, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh line each time: the description's place moves by kind.
        Find("MainObjective00")->FindChild("Text_Description", -1)->MoveTo(50, 0);
        Line(0)->SetObjective(c.objective);
        EXPECT_EQ(LineText(0), c.text);
        EXPECT_EQ(LineShows(0, "Bitmap_Coin"), c.coin);
        EXPECT_EQ(Line(0)->FindChild("Text_Description", -1)->GetRect().mLeft, c.descriptionX);
        // The two marks exclude each other: one of them is visible whatever the state.
        EXPECT_EQ(LineShows(0, "Bitmap_Checked"), c.objective->mCompleted);
        EXPECT_EQ(LineShows(0, "Bitmap_Unchecked"), !c.objective->mCompleted);
        EXPECT_EQ(Line(0)->GetObjective(), c.objective);
    }
}

TEST_F(ObjectivesTest, TheListShowsTheFirstFourObjectivesWhoseRequestsCameDue)
{
    Open();
    std::vector<engine::CObjective*> objectives;
    for (int i = 0; i < 6; ++i)
        objectives.push_back(&Add<engine::CObjectiveUpgrades>("OBJ_UPGRADES"));
    // Of the six, the second is held back by its pending request and the sixth by the cap of four
    // lines.
    objectives[1]->mWaiting = true;
    Level().mObjectives.mActive = objectives;
    mObjectives->OnTimer();
    // The waiting objective takes up no line: those after it move up, so the fifth still gets a
    // place.
    const engine::CObjective* shown[] = {objectives[0], objectives[2], objectives[3], objectives[4]};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Line(i)->GetObjective(), shown[i]) << i;
        EXPECT_TRUE(ui::IsWindowVisible(Line(i))) << i;
    }
    // An objective without a line has no place to point at, and the anchor is then (0, 0).
    for (engine::CObjective* unlisted : {objectives[1], objectives[5]}) {
        const TPoint anchor = mObjectives->GetObjectiveAnchor(unlisted);
        EXPECT_EQ(anchor.x, 0);
        EXPECT_EQ(anchor.y, 0);
    }

    // A line given a pending request hides.
    Line(3)->SetObjective(objectives[1]);
    EXPECT_FALSE(ui::IsWindowVisible(Line(3)));
}

TEST_F(ObjectivesTest, LinesFollowEachOtherOnARowUntilTheWidthIsFull)
{
    // Lines of the layout's width (100) at post-creation: three fit in 400
    // pixels, the fourth starts a new row.
    Open();
    // Each line starts 10 pixels after the one before: 5 + 100 + 10 = 115, then 225. A fourth at
    // 335 would end at 435, past the width of 400, so it goes to a new row that starts at 25 and
    // lies 25 pixels lower.
    EXPECT_EQ(Line(0)->GetRect().mLeft, 5);
    EXPECT_EQ(Line(1)->GetRect().mLeft, 115);
    EXPECT_EQ(Line(2)->GetRect().mLeft, 225);
    EXPECT_EQ(Line(2)->GetRect().mTop, 20);
    EXPECT_EQ(Line(3)->GetRect().mLeft, 25);
    EXPECT_EQ(Line(3)->GetRect().mTop, 45);
}

TEST_F(ObjectivesTest, TheSocialHolderStaysHiddenWhileTheClientIsOff)
{
    Open();
    // Three seconds of frames, so that a fade-in would have had time to show in the alpha.
    for (int i = 0; i < 30; ++i) {
        Frame(100);
        mObjectives->OnTimer();
    }
    EXPECT_FALSE(ui::IsWindowVisible(Find("Facebook_Button_Holder")));
    EXPECT_EQ(mObjectives->GetSocialAlpha(), 0.0f);
}

TEST_F(ObjectivesTest, TwoCompletionsInOneFrameGiveTwoNoticesInOrder)
{
    Open();
    auto& first = Add<engine::CObjectiveUpgrades>("OBJ_UPGRADES");
    auto& second = Add<engine::CObjectiveAppeal>("OBJ_APPEAL");
    first.mCompleted = second.mCompleted = true;
    List({&first, &second});

    engine::CGameEngineChanges changes;
    // The flag decides whether the completed objectives are read. The second call carries the same
    // two objectives under another flag, and the queue stays at two.
    changes.mFlags = engine::CGameEngineChanges::kObjectiveCompleted;
    changes.mCompletedObjectives = {&first, &second};
    mNotice->Notify(changes);
    // Other flags add nothing.
    changes.mFlags = engine::CGameEngineChanges::kMonthBegan;
    mNotice->Notify(changes);
    EXPECT_EQ(mNotice->GetQueued(), 2u);

    Tick();
    EXPECT_EQ(mNotice->GetShown(), &first);
    EXPECT_TRUE(ui::IsWindowVisible(mNotice));
    EXPECT_EQ(mSounds.Count("play OBJO"), 1);
    // Centred on the first line's check mark: (5 + 8, 20 + 16) in a list at
    // (300, 450).
    EXPECT_EQ(mNotice->GetRect().mLeft, 313 - 60);
    // The first line's mark puts the notice at 450 + 20 + 16 = 486. Only the left edge is shifted
    // by half the notice's size; the top edge stays on the point.
    EXPECT_EQ(mNotice->GetRect().mTop, 486);

    // A second Show while it is showing changes nothing.
    Tick(500);
    mNotice->Show();
    // The tick that raised the notice adds nothing to the fade, so 500 ms of the one-second fade
    // give 0.5. Had Show started over, the alpha would be back at the beginning and the sound
    // would have played twice.
    EXPECT_NEAR(mNotice->GetAlpha(), 0.5f, 0.01f);
    EXPECT_EQ(mSounds.Count("play OBJO"), 1);

    // 1 s in, 3 s held, 1 s out.
    for (int i = 0; i < 5 + 28; ++i)
        Tick();
    // 0.5 s and 33 ticks of 0.1 s make 3.8 s, just short of the 4 s at which the fade-out begins.
    // Five more ticks reach 4.3 s, inside the fade-out, where the alpha lies between its two ends.
    EXPECT_EQ(mNotice->GetAlpha(), 1.0f);
    EXPECT_TRUE(ui::IsWindowVisible(mNotice));
    for (int i = 0; i < 5; ++i)
        Tick();
    EXPECT_GT(mNotice->GetAlpha(), 0.0f);
    EXPECT_LT(mNotice->GetAlpha(), 1.0f);
    EXPECT_EQ(mNotice->GetShown(), &first);
    // The loop stops on the very tick that hides the notice. One tick more would already raise the
    // second one and spoil the checks that follow.
    for (int i = 0; i < 12 && ui::IsWindowVisible(mNotice); ++i)
        Tick();
    EXPECT_FALSE(ui::IsWindowVisible(mNotice));
    // The tick that hides a notice does not start the next: the finished objective is still the
    // one reported, and the queue is taken up on the following tick.
    EXPECT_EQ(mNotice->GetShown(), &first);

    Tick();
    EXPECT_EQ(mNotice->GetShown(), &second);
    EXPECT_EQ(mNotice->GetQueued(), 0u);
    EXPECT_EQ(mSounds.Count("play OBJO"), 2);
}

// The fifth level as its players played it: two gazebos and a garden
// bring the appeal and the decoratives that the list asks for, and with
// every line it shows ticked the level is won.
using ShippedObjectivesTest = TPlayingLevelTest<5>;

TEST_F(ShippedObjectivesTest, TheLevelIsWonOnceEveryObjectiveTheListShowsIsTicked)
{
    Level().mBudget.AddMoney(1000);
    for (const char* button : {"Gazebo", "Gazebo", "Garden"}) {
        SCOPED_TRACE(button);
        engine::CLevelMapStructure* structure = PlaceFromTheMenu("Tab2", button);
        ASSERT_NE(structure, nullptr);
        Build(*structure);
    }
    // Gives the level and the list some frames to take in the finished buildings before the marks
    // are read.
    Frames(20);

    TWindow* list = Cached(Slot::Objectives);
    int shown = 0;
    for (int i = 0; i < 4; ++i) {
        TWindow* line = list->FindChild(("MainObjective0" + std::to_string(i)).c_str(), -1);
        if (!IsOnScreen(line))
            continue;
        ++shown;
        EXPECT_TRUE(IsOnScreen(line->FindChild("Bitmap_Checked", -1))) << i;
    }
    // Without this the test could pass with no line on screen, since the loop skips hidden lines.
    EXPECT_GT(shown, 0);
    TWindow* next = Cached(Slot::LevelContinue)->FindChild("Button_LevelContinue", -1);
    // The button may take a while to appear, so the wait ends as soon as it is on screen and gives
    // up after 400 frames.
    for (int frame = 0; frame < 400 && !IsOnScreen(next); ++frame)
        Frames(1);
    EXPECT_TRUE(IsOnScreen(next));
}

// The eighth level lists three objectives, the most any level lists; the
// seal's appeal takes the row under them, whole and inside the panel, and
// names the seal beside the level's own appeal objective.
using ShippedSealLineTest = TPlayingLevelTest<8>;

TEST_F(ShippedSealLineTest, TheSealsAppealStandsUnderTheObjectivesInsideThePanel)
{
    Frames(5);
    TWindow* list = Cached(Slot::Objectives);
    auto* seal = static_cast<TText*>(list->FindChild("Text_Seal", -1));
    ASSERT_TRUE(IsOnScreen(seal));
    // The threshold is read from the level's data, so the expected label follows a change to the
    // level.
    const int32_t threshold = engine::CGameEngine::GetLevelData()->mRoyalSealOfQuality;
    EXPECT_EQ(seal->GetLabel(), TString::Format("Royal seal: %d appeal when the level ends", threshold));

    const TRect box = seal->GetScreenRect();
    int lines = 0;
    for (int i = 0; i < 4; ++i) {
        TWindow* line = list->FindChild(("MainObjective0" + std::to_string(i)).c_str(), -1);
        if (!IsOnScreen(line))
            continue;
        ++lines;
        const TRect text = line->FindChild("Text_Description", -1)->GetScreenRect();
        // The seal's box must start at least 10 pixels below the top of each visible description,
        // which keeps it under the lowest row however the lines are spread.
        EXPECT_GE(box.mTop, text.mTop + 10) << "line " << i;
    }
    EXPECT_EQ(lines, 3);
    const TRect panel = list->GetScreenRect();
    EXPECT_LE(box.mBottom, panel.mBottom);
    TRect extent{};
    // The measured text must fit the width of its own window, and that window must end inside the
    // panel. Together these show that the sentence is not cut off at the right.
    seal->MeasureText(extent);
    EXPECT_LE(extent.mRight - extent.mLeft, box.mRight - box.mLeft);
    EXPECT_LE(box.mRight, panel.mRight);
}

} // namespace
