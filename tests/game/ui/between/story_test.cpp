// The story players and their vignette windows: a sample sequence played
// through with clicks, the music and cue transitions, Escape and Skip, the
// screens that follow and the rules framing the picture band.
#include "core/platform/platformevent.h"
#include "game/core/core.h"
#include "game/core/corecontainer.h"
#include "game/core/story.h"
#include "game/engine/gameevent.h"
#include "game/ui/between/storydlg.h"
#include "game/ui/between/storynps.h"
#include "game/ui/frontend/ending.h"
#include "tests/game/engine/soundrecorder.h"
#include "tests/game/ui/betweenfixture.h"
#include "tests/support/goldenimage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Each test fills a story piece in the core's data, opens a player through the window manager and
// then moves it along by hand. Frames advance the clock and tick the story windows, clicks, keys
// or button presses steer them, and the assertions read visibility, vignette index, fade value,
// event counts and recorded sound requests. The piece has to be in place before the player opens.
// Most waits are frame counts at 50 ms each, so they depend on the lengths of the players' fades.
constexpr uint32_t kMusicA = core::MakeId("INT1");
constexpr uint32_t kMusicB = core::MakeId("LVLM");
constexpr uint32_t kLoop = core::MakeId("RNMD");
constexpr uint32_t kCue = core::MakeId("BACM");

// Short text is padded with zeros to size - 1. The last byte is never written, so text that fills
// the field relies on that byte already being zero.
void Name(char* field, size_t size, const char* text)
{
    std::strncpy(field, text, size - 1);
}

// Lists the two musics and the two sounds in the element's audio lists.
void AddAudio(core::CStoryElement& element)
{
    // Vignettes refer to audio by id alone, so each element needs its own entries for the ids its
    // vignettes use. An id without an entry makes no sound request, as the unknown cue case below
    // shows.
    for (uint32_t id : {kMusicA, kMusicB}) {
        core::CMusic* music = element.mMusics.TakeSlot();
        music->mId = id;
        Name(music->mFileName, sizeof music->mFileName, id == kMusicA ? "audio/musics/music_intro.ogg?group=2"
                                                                       : "audio/musics/lvlm.ogg?group=2");
    }
    for (uint32_t id : {kLoop, kCue}) {
        core::CSound* sound = element.mSounds.TakeSlot();
        sound->mId = id;
        Name(sound->mFileName, sizeof sound->mFileName, id == kLoop ? "audio/sounds/rnmd.ogg?group=1"
                                                                    : "audio/sounds/bacm.ogg?group=1");
    }
}

// Overwrites the music and restarts the cue count at zero, so a record can be filled again. A
// music of 0 stands for none, and the flag in each cue tells a loop (true) from a one-shot
// (false).
void SetAudio(core::CStoryVignette& record, uint32_t music, std::vector<core::CStoryVignetteSound> cues)
{
    record.mMusic = music;
    record.mSoundCount = 0;
    for (const core::CStoryVignetteSound& cue : cues)
        record.mSounds[record.mSoundCount++] = cue;
}

class StoryTest : public TBetweenTest {
protected:
    // The piece of the level: a narrated element of two vignettes (music A
    // with a looping cue) and a dialogue of two lines (music A with the same
    // loop, then music B alone), in its before or after list.
    void WriteSamplePiece(int level, bool after)
    {
        // Levels count from 1 and pieces from 0, so level 3 is written to mPieces[2].
        core::CStoryPiece& piece = engine::CGameEngine::GetCore()->mStory.mPieces[level - 1];
        // Slots are taken one after another, so the piece is emptied first; otherwise the sample
        // would be added behind whatever the piece already held.
        piece.Reset();
        core::CStoryNps& narrated = *piece.mNarrated.TakeSlot();
        narrated.mListPosition = 0;
        AddAudio(narrated);
        core::CStoryBackground& sky = *narrated.mBackgrounds.TakeSlot();
        sky.mId = core::MakeId("BG01");
        core::CStoryBackgroundLayer& layer = *sky.mLayers.TakeSlot();
        Name(layer.mImage, sizeof layer.mImage, "story/bands/sky.png");
        for (int i = 0; i < 2; ++i) {
            core::CStoryNpsVignette& vignette = *narrated.mVignettes.TakeSlot();
            // The vignette finds its picture through the background's id, so this must match an
            // entry in the same element's mBackgrounds.
            vignette.mBackground = sky.mId;
            Name(vignette.mText, sizeof vignette.mText, "IDS_STORY_INTRO_1");
            // Both vignettes carry identical audio, so moving from the first to the second should
            // request nothing.
            SetAudio(vignette, kMusicA, {{kLoop, true}});
        }
        core::CStoryDlg& dialogue = *piece.mDialogues.TakeSlot();
        dialogue.mListPosition = 1;
        AddAudio(dialogue);
        core::CStoryCharacter& steward = *dialogue.mCharacters.TakeSlot();
        core::CStoryCharacterExpression& calm = *steward.mExpressions.TakeSlot();
        calm.mId = core::MakeId("SCAL");
        Name(calm.mImage, sizeof calm.mImage, "story/characters/steward_calm.png");
        for (int i = 0; i < 2; ++i) {
            core::CStoryDlgVignette& line = *dialogue.mVignettes.TakeSlot();
            line.mLeft = calm.mId;
            Name(line.mText, sizeof line.mText, i == 0 ? "IDS_STORY_LEVEL02_1" : "IDS_STORY_LEVEL02_2");
            // The first line repeats the narrated element's audio, which lets the test check that
            // sound carries on across the change of element. The second line swaps the music and
            // drops the loop.
            if (i == 0)
                SetAudio(line, kMusicA, {{kLoop, true}});
            else
                SetAudio(line, kMusicB, {});
        }
        core::CStoryPiece::CEntry* list = after ? piece.mAfter : piece.mBefore;
        // An entry holds the kind and the index within that kind's own list. Both indexes are 0
        // because each element is the first of its kind, while mListPosition (0 and 1) gives the
        // place in the playing order.
        list[0] = {core::CStoryElement::kNarrated, 0};
        list[1] = {core::CStoryElement::kDialogue, 0};
        (after ? piece.mAfterCount : piece.mBeforeCount) = 2;
    }

    // Gives null once the story has closed, which the tests use as the sign that it ended. Fetch
    // it again after stepping frames rather than keeping the pointer.
    ui::CStory* Story() { return Cached<ui::CStory>(Slot::Story); }
    ui::CStoryNps* Narrated() { return ui::WindowCast<ui::CStoryNps>(Find("StoryNps")); }
    ui::CStoryDlg* Dialogue() { return ui::WindowCast<ui::CStoryDlg>(Find("StoryDlg")); }

    // Frames of the clock, the screen manager and the story's windows.
    void StoryFrames(int count, unsigned milliseconds = 50)
    {
        // The windows are looked up anew after every clock step, because a frame may open or close
        // a player. Those that are absent come back null and are skipped.
        for (int i = 0; i < count; ++i) {
            Frame(milliseconds);
            for (TWindow* window : {static_cast<TWindow*>(Narrated()), static_cast<TWindow*>(Dialogue()),
                                    Manager().GetCached(Slot::Story), Manager().GetCached(Slot::Ending)}) {
                if (window)
                    window->OnTimer();
            }
        }
    }

    void Click() { Mouse(5, 400, 300); }

    // The sound requests but the blanket stops of the screen switches.
    static std::vector<std::string> Requests(const TSoundRecorder& sounds)
    {
        // Keeps the order of the remaining requests, so tests can compare whole sequences,
        // including which stop comes before which start.
        std::vector<std::string> requests;
        for (const std::string& entry : sounds.mRequests) {
            if (entry != "stopall")
                requests.push_back(entry);
        }
        return requests;
    }
};

TEST_F(StoryTest, ASampleSequencePlaysThroughWithClicksAndKeepsWhatItsVignettesShare)
{
    WriteSamplePiece(3, true);
    // The recorder must exist before the story opens, since the first vignette starts its music
    // and loop on opening.
    TSoundRecorder sounds;
    Manager().OpenStory(3, false, false, false);
    ASSERT_NE(Story(), nullptr);
    EXPECT_EQ(mEvents.Count(tutorials::kEventStoryStarts), 1);
    ui::CStoryNps* narrated = Narrated();
    ui::CStoryDlg* dialogue = Dialogue();
    EXPECT_TRUE(Visible(narrated));
    EXPECT_FALSE(Visible(dialogue));
    EXPECT_EQ(narrated->GetVignetteIndex(), 0);
    EXPECT_EQ(Label(narrated, "Text_Story_Down"), "An old estate waits on the hill.");
    EXPECT_FALSE(Visible(narrated->FindChild("Text_Story_Up", -1)));

    // A click while the band fades in does nothing.
    StoryFrames(4);
    Click();
    StoryFrames(4);
    EXPECT_EQ(narrated->GetVignetteIndex(), 0);
    // Twenty more frames bring the time since opening to 28 x 50 = 1400 ms, by when the fade in is
    // over and a click counts.
    StoryFrames(20);
    Click();
    StoryFrames(12);
    EXPECT_EQ(narrated->GetVignetteIndex(), 1);
    StoryFrames(12);
    Click();
    // The last vignette goes, the element fades to black and the dialogue
    // takes over with its first line.
    StoryFrames(40);
    EXPECT_FALSE(Visible(narrated));
    ASSERT_TRUE(Visible(dialogue));
    EXPECT_EQ(dialogue->GetVignetteIndex(), 0);
    EXPECT_EQ(Label(dialogue, "Text_Chat"), "Steward, the court asks for 2 fountains, 2 gardens and a gazebo.");
    StoryFrames(25);
    Click();
    StoryFrames(12);
    EXPECT_EQ(dialogue->GetVignetteIndex(), 1);
    StoryFrames(12);
    Click();
    // After the last line the window vanishes at once and the story fades
    // to black, then the estate map opens at the level.
    StoryFrames(12);
    EXPECT_FALSE(Visible(dialogue));
    EXPECT_TRUE(Story()->IsFadingOut());
    // At 600 ms the fade was still running; these 25 frames take it to 1850 ms, past its end, so
    // the story is gone from the cache.
    StoryFrames(25);
    EXPECT_EQ(Story(), nullptr);
    EXPECT_NE(Manager().GetCached(Slot::MetaStructure), nullptr);
    EXPECT_EQ(mEvents.Count(tutorials::kEventStoryEnds), 1);

    // Three vignettes in a row share INT1 and RNMD, so each is started once and stays untouched
    // until the second dialogue line. That line gives "stop INT1", "loop LVLM" and "stop RNMD".
    // METS is not among the sample's ids and comes last, with the screen that follows.
    const std::vector<std::string> expected = {"loop INT1", "loop RNMD", "stop INT1", "loop LVLM", "stop RNMD",
                                               "loop METS"};
    EXPECT_EQ(Requests(sounds), expected);
}

// One change of vignette: the audio of the one left, the audio of the one entered, and the exact
// requests expected in order.
struct TTransitionCase {
    const char* mName;
    uint32_t mPreviousMusic;
    std::vector<core::CStoryVignetteSound> mPreviousCues;
    uint32_t mMusic;
    std::vector<core::CStoryVignetteSound> mCues;
    std::vector<std::string> mRequests;
};

TEST_F(StoryTest, AudioTransitionsKeepTheSameMusicAndSharedLoopsAndStopTheRest)
{
    WriteSamplePiece(3, true);
    Manager().OpenStory(3, false, false, false);
    ui::CStoryNps* narrated = Narrated();
    const uint32_t unknown = core::MakeId("NONE");
    // A cue carries on only if both vignettes hold it as a loop. With RNMD as a one-shot on either
    // side it is stopped and started again, as a loop or a single play according to the new
    // record.
    const TTransitionCase cases[] = {
        {"same music", kMusicA, {}, kMusicA, {}, {}},
        {"another music", kMusicA, {}, kMusicB, {}, {"stop INT1", "loop LVLM"}},
        {"music ends", kMusicA, {}, 0, {}, {"stop INT1"}},
        {"shared loop kept", 0, {{kLoop, true}}, 0, {{kLoop, true}}, {}},
        {"a one-shot is not shared", 0, {{kLoop, false}}, 0, {{kLoop, true}}, {"stop RNMD", "loop RNMD"}},
        {"loop not shared by a one-shot", 0, {{kLoop, true}}, 0, {{kLoop, false}}, {"stop RNMD", "play RNMD"}},
        {"previous cue stopped", 0, {{kCue, false}}, 0, {{kLoop, true}}, {"stop BACM", "loop RNMD"}},
        {"unknown cues skipped", 0, {{unknown, true}}, 0, {{unknown, false}, {kCue, false}}, {"play BACM"}},
    };
    for (const TTransitionCase& c : cases) {
        SCOPED_TRACE(c.mName);
        // These records belong to no element; their ids are resolved through the lists of the
        // narrated window's current element, which is why a story is opened first.
        core::CStoryNpsVignette previous;
        core::CStoryNpsVignette record;
        SetAudio(previous, c.mPreviousMusic, c.mPreviousCues);
        SetAudio(record, c.mMusic, c.mCues);
        // A fresh recorder for each case keeps the requests of earlier cases out of the
        // comparison.
        TSoundRecorder sounds;
        // The vignette being entered goes first and the one being left second, the reverse of the
        // order in the case table.
        narrated->PlayAudioTransition(&record, &previous);
        EXPECT_EQ(Requests(sounds), c.mRequests);
    }
}

TEST_F(StoryTest, EscapeEndsTheElementAndSkipTheSequence)
{
    WriteSamplePiece(3, true);
    Manager().OpenStory(3, false, false, false);
    StoryFrames(25);
    // Escape: the narrated element fades out and the dialogue follows.
    EXPECT_TRUE(Story()->OnKeyDown(kKeyCodeEscape, 0));
    StoryFrames(25);
    EXPECT_FALSE(Visible(Narrated()));
    EXPECT_TRUE(Visible(Dialogue()));
    EXPECT_FALSE(Story()->IsFadingOut());
    // Any other key is swallowed and changes nothing.
    EXPECT_TRUE(Story()->OnKeyDown('A', 0));
    // Waiting 1250 ms gives a wrongly accepted key time to show as a change of vignette.
    StoryFrames(25);
    EXPECT_EQ(Dialogue()->GetVignetteIndex(), 0);

    Press(Dialogue(), "Button_Skip");
    EXPECT_TRUE(Story()->IsFadingOut());
    StoryFrames(10);
    // Skip again restarts the fade from full.
    Press(Dialogue(), "Button_Skip");
    EXPECT_EQ(Story()->GetFadeValue(), 1.0f);
    // Nineteen frames are 950 ms after the second press, and the story is still open; three more
    // make 1100 ms and it has closed. Without the restart it would have been 1450 ms into the fade
    // here and already gone.
    StoryFrames(19);
    ASSERT_NE(Story(), nullptr);
    StoryFrames(3);
    EXPECT_EQ(Story(), nullptr);
    EXPECT_NE(Manager().GetCached(Slot::MetaStructure), nullptr);
}

struct TFollowCase {
    const char* mName;
    int mLevel;
    bool mRewardDue;
    bool mNewlyEarned;
    ui::CWindowManager::Slot mNext;
};

TEST_F(StoryTest, TheScreenAfterAStoryFollowsTheLevelAndTheRewardFlags)
{
    // Gives the player a finished level 4 with its seal, and raises "reached" to 4 if it was
    // lower.
    Finish(4, 500, true);
    const TFollowCase cases[] = {
        {"another level, no reward", 5, false, false, Slot::MetaStructure},
        {"another level, reward due", 5, true, true, Slot::MetaReward},
        {"the last level, whatever the flag", 35, false, false, Slot::MetaReward},
    };
    for (const TFollowCase& c : cases) {
        SCOPED_TRACE(c.mName);
        // Going back to the main menu gives each case the same starting screen, so the window
        // found visible afterwards was opened by this case's story.
        Manager().OpenMainMenu();
        // The event counts add up over the whole loop, so each case compares with the values taken
        // just before it.
        const int shown = mEvents.Count(tutorials::kEventStoryStarts);
        const int finished = mEvents.Count(tutorials::kEventStoryEnds);
        // Without elements the story ends at once, without a fade.
        engine::CGameEngine::GetCore()->mStory.mPieces[c.mLevel - 1].Reset();
        // Both reward flags are false for level 35, yet the reward screen is expected: the last
        // level leads there by its number alone.
        Manager().OpenStory(c.mLevel, c.mRewardDue, false, c.mNewlyEarned);
        EXPECT_FALSE(Visible(Story()));
        EXPECT_TRUE(Visible(Manager().GetCached(c.mNext)));
        EXPECT_EQ(mEvents.Count(tutorials::kEventStoryStarts), shown + 1);
        EXPECT_EQ(mEvents.Count(tutorials::kEventStoryEnds), finished + 1);
    }
}

TEST_F(StoryTest, TheRulesAroundThePictureBandFollowThePlayersFade)
{
    WriteSamplePiece(3, true);
    Manager().OpenStory(3, false, false, false);
    // The story has just opened in the first pass, so its fade is exactly 0. The second pass steps
    // 1250 ms first, enough to reach exactly 1.
    for (float fade : {0.0f, 1.0f}) {
        SCOPED_TRACE(fade);
        if (fade == 1.0f)
            StoryFrames(25);
        EXPECT_EQ(Story()->GetFadeValue(), fade);
        // Forces a full redraw, so the pixels read back belong to the current fade value.
        mManager->Invalidate();
        Idle();
        // The rules are drawn at 80% white scaled by the fade: 0 at the start and 0.8 x 255 = 204
        // when fully faded in. The tolerance of 1 below allows for rounding.
        const uint8_t grey = static_cast<uint8_t>(0.8f * 255.0f * fade);
        for (int row : {123, 426}) {
            // Reads one full row of 800 pixels and samples its middle, x = 400.
            const uint32_t pixel = ReadBackBuffer(0, row, 800, 1)[400];
            EXPECT_NEAR(static_cast<int>(pixel & 0xFF), grey, 1) << row;
            EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), grey, 1) << row;
        }
    }
}

TEST_F(StoryTest, TheClosingStoryCoversTheLevelViewAndHandsBack)
{
    // The closing piece is addressed by its own index, not by a level. The sample is therefore
    // written as level 3's before list and copied through this reference into the closing slot,
    // which must happen before the ending opens.
    core::CStoryPiece& closing = engine::CGameEngine::GetCore()->mStory.mPieces[ui::CEnding::kClosingPiece];
    WriteSamplePiece(3, false);
    closing = engine::CGameEngine::GetCore()->mStory.mPieces[2];
    Manager().OpenEnding();
    auto* ending = Cached<ui::CEnding>(Slot::Ending);
    ASSERT_NE(ending, nullptr);
    // The opaque flag is what marks the window as covering the level view beneath it.
    EXPECT_TRUE(ending->GetFlags() & kWindowOpaque);
    EXPECT_TRUE(Visible(Narrated()));
    StoryFrames(25);
    Press(Narrated(), "Button_Skip");
    // The 22 frames, 1100 ms, match the time in which a skipped story fades out in the Escape and
    // Skip test.
    StoryFrames(22);
    EXPECT_FALSE(Visible(ending));
    EXPECT_EQ(mEvents.Count(tutorials::kEventStoryEnds), 1);
}

TEST_F(StoryTest, TheMainWindowHandsKeysToTheClosingStory)
{
    // Same setup as the test above, but the keys go to the main window, so this also covers their
    // passing on to the ending.
    core::CStoryPiece& closing = engine::CGameEngine::GetCore()->mStory.mPieces[ui::CEnding::kClosingPiece];
    WriteSamplePiece(3, false);
    closing = engine::CGameEngine::GetCore()->mStory.mPieces[2];
    Manager().OpenEnding();
    auto* ending = Cached<ui::CEnding>(Slot::Ending);
    ASSERT_NE(ending, nullptr);
    StoryFrames(25);
    // Escape ends the narrated element and the dialogue follows; the
    // closing story goes on.
    mMain->OnKeyDown(kKeyCodeEscape, 0);
    StoryFrames(25);
    EXPECT_FALSE(Visible(Narrated()));
    EXPECT_TRUE(Visible(Dialogue()));
    EXPECT_TRUE(Visible(ending));
    EXPECT_FALSE(ending->IsFadingOut());
    // Escape on the last element lets the closing story fade out.
    mMain->OnKeyDown(kKeyCodeEscape, 0);
    // The wait is twice as long, 2500 ms, because the dialogue has to finish before the ending's
    // own fade can run.
    StoryFrames(50);
    EXPECT_FALSE(Visible(ending));
    EXPECT_EQ(mEvents.Count(tutorials::kEventStoryEnds), 1);
}

} // namespace
