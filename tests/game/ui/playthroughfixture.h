#pragma once
// The whole game played as a player plays it: the real program through its
// entry routine on the shipped assets, a fresh user folder, and clicks,
// drags and keys on the windows shown on screen, found by name. The steps
// are scripted ahead and decide, when they run, what the next ones are.
#include "core/windows/button.h"
#include "core/windows/image.h"
#include "core/windows/text.h"
#include "core/graphics/texture.h"
#include "game/engine/level.h"
#include "game/engine/profiles.h"
#include "game/ui/level/levelconstructionpreview.h"
#include "game/ui/level/levelflow.h"
#include "game/ui/level/levelfruittree.h"
#include "game/ui/level/levelskunk.h"
#include "game/ui/level/levelstructure.h"
#include "game/ui/level/levelstructurehud.h"
#include "game/ui/panels/mainpanelmaterial.h"
#include "game/ui/shell/windowmanager.h"
#include "tests/game/ui/gamefixture.h"
#include "tests/support/goldenimage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

class TPlayThroughTest : public TGameTest {
public:
    // The last of the shipped levels.
    static constexpr int kLastLevel = 35;

protected:
    // Waiting moves the clock on in long frames: the screens' fades and
    // timers take them as well as short ones, and the run stays short. Much
    // longer frames leave the game's clock standing.
    static constexpr uint32_t kStep = 100;
    // The side panel's top edge on screen.
    static constexpr int kPanelTop = 480;

    // Lets the milliseconds pass in long frames.
    void Pass(uint32_t milliseconds, uint32_t frame = kStep)
    {
        for (uint32_t passed = 0; passed < milliseconds; passed += frame)
            Then([frame](TNativeWindow&) { AdvanceManualTime(frame); });
    }

    // The first window of the name that is shown on screen.
    static TWindow* Shown(const std::string& name)
    {
        TWindow* main = ui::GetMainWindow();
        return main ? FindShown(main, name) : nullptr;
    }

    static TWindow* FindShown(TWindow* window, const std::string& name)
    {
        if ((window->GetFlags() & kWindowVisible) == 0)
            return nullptr;
        if (name == window->GetName().CStr())
            return window;
        for (TWindow* child : window->GetChildren()) {
            if (TWindow* found = FindShown(child, name))
                return found;
        }
        return nullptr;
    }

    // The text a shown window reads; empty when it is not shown.
    static std::string TextOf(TWindow* window)
    {
        const TText* text = window ? ui::WindowCast<TText>(window, &TText::Create) : nullptr;
        return text ? text->GetLabel().CStr() : "";
    }
    static std::string ShownText(const std::string& name) { return TextOf(Shown(name)); }
    // The text of the shown child of the shown window.
    static std::string ShownText(const std::string& parent, const std::string& child)
    {
        TWindow* window = Shown(parent);
        return window ? TextOf(FindShown(window, child)) : "";
    }

    // The windows shown on screen, one a line, indented by depth.
    static std::string ShownTree()
    {
        std::ostringstream out;
        std::function<void(TWindow*, int)> walk = [&](TWindow* window, int depth) {
            if ((window->GetFlags() & kWindowVisible) == 0)
                return;
            const TRect rect = window->GetScreenRect();
            out << std::string(depth * 2, ' ') << window->GetName().CStr() << " (" << window->GetClassName().CStr()
                << ") " << rect.mLeft << "," << rect.mTop << " " << rect.mRight - rect.mLeft << "x"
                << rect.mBottom - rect.mTop;
            const std::string text = TextOf(window);
            if (!text.empty())
                out << " \"" << text << "\"";
            out << "\n";
            for (TWindow* child : window->GetChildren())
                walk(child, depth + 1);
        };
        if (TWindow* main = ui::GetMainWindow())
            walk(main, 0);
        return out.str();
    }

    // Runs the steps the script adds next, before those already queued.
    void Now(const std::function<void()>& script)
    {
        std::deque<TGameDriver::TStep> rest;
        rest.swap(mDriver->mSteps);
        script();
        for (TGameDriver::TStep& step : rest)
            mDriver->mSteps.push_back(std::move(step));
    }

    // Ends the script: what follows would act on a screen that is not there.
    void Stop(const std::string& why)
    {
        std::string journal;
        for (const std::string& line : mJournal)
            journal += line + "\n";
        ADD_FAILURE() << why << "\nThe player's last decisions:\n" << journal << "The screen:\n" << ShownTree();
        mDriver->mSteps.clear();
    }
    // What the player decided, the latest last, for the report of a failure.
    void Note(const std::string& line)
    {
        mJournal.push_back(line);
        if (mJournal.size() > kJournalLines)
            mJournal.pop_front();
    }
    static constexpr size_t kJournalLines = 400;
    std::deque<std::string> mJournal;

    // Lets frames pass until the condition holds, at most the milliseconds.
    void Until(std::string what, std::function<bool()> condition, uint32_t limit = 20000, uint32_t frame = kStep)
    {
        struct TWait {
            TPlayThroughTest* test;
            std::string what;
            std::function<bool()> condition;
            uint32_t left;
            uint32_t frame;
            void operator()(TNativeWindow&)
            {
                if (condition())
                    return;
                if (left == 0) {
                    test->Stop("waited in vain for " + what);
                    return;
                }
                AdvanceManualTime(frame);
                TWait next = *this;
                next.left = left > frame ? left - frame : 0;
                test->Now([&] { test->Then(next); });
            }
        };
        Then(TWait{this, std::move(what), std::move(condition), limit, frame});
    }
    void UntilShown(const std::string& name, uint32_t limit = 20000)
    {
        Until(name + " shown", [name] { return Shown(name) != nullptr; }, limit);
    }
    // The screen shown has finished fading in: it takes input.
    static bool Settled() { return !ui::GetWindowManager().IsFading(); }

    // The middle of the shown window, in window pixels.
    static TPoint Middle(TWindow* window)
    {
        const TRect rect = window->GetScreenRect();
        return TPoint{(rect.mLeft + rect.mRight) / 2, (rect.mTop + rect.mBottom) / 2};
    }
    // The box of a tip, of the tutorial's panel or of the money notice lies
    // at the point: the player sees nothing beneath it, and a click on a
    // tip's or the notice's is theirs.
    static bool UnderALayer(TPoint at)
    {
        for (TWindow* box : {ShownChild(Shown("Tutorial"), "Bitmap_Background"),
                             ShownChild(Shown("TutorialTip"), "Bitmap_Background"), Shown("TipMoney")}) {
            const TRect rect = box ? box->GetScreenRect() : TRect{};
            if (box && rect.mLeft <= at.x && at.x <= rect.mRight && rect.mTop <= at.y && at.y <= rect.mBottom)
                return true;
        }
        return false;
    }
    // A box lies over the whole window: the player does not see it.
    static bool Hidden(TWindow* window) { return UnderALayer(Reachable(window)); }
    // Where the player points at a window he sees: its middle, or when a
    // box lies over that, the point of the window nearest to it that none
    // covers.
    static TPoint Reachable(TWindow* window)
    {
        const TPoint middle = Middle(window);
        if (!UnderALayer(middle))
            return middle;
        const TRect rect = window->GetScreenRect();
        TPoint nearest = middle;
        int distance = std::numeric_limits<int>::max();
        for (int y = rect.mTop; y < rect.mBottom; y += 2) {
            for (int x = rect.mLeft; x < rect.mRight; x += 2) {
                const int d = std::abs(x - middle.x) + std::abs(y - middle.y);
                if (d < distance && !UnderALayer(TPoint{x, y})) {
                    nearest = TPoint{x, y};
                    distance = d;
                }
            }
        }
        return nearest;
    }

    // A left click at a point the step works out when it runs.
    void ClickAt(std::function<bool(TPoint&)> where, std::string what)
    {
        Then([=, this](TNativeWindow&) {
            TPoint at;
            if (!where(at)) {
                Stop("nothing to click: " + what);
                return;
            }
            Now([&] { ClickPoint(at); });
        });
    }
    void ClickPoint(TPoint at)
    {
        MoveTo(at);
        Then([=](TNativeWindow& window) { window.InputButton(TPointerButton::Left, true, at.x, at.y); });
        Then([=](TNativeWindow& window) { window.InputButton(TPointerButton::Left, false, at.x, at.y); });
        Frames(1);
        Pass(mActionPause);
    }
    // The first move lets go of what the pointer was over before, the
    // second reaches what it is over now.
    void MoveTo(TPoint at)
    {
        Then([=](TNativeWindow& window) { window.InputPointerMoved(at.x - 1, at.y); });
        Frames(1);
        Then([=](TNativeWindow& window) { window.InputPointerMoved(at.x, at.y); });
        Frames(1);
    }
    // Waits for the window to be shown and the screen's fade to end (input
    // waits for it), then clicks the window's middle.
    void Click(const std::string& name, uint32_t limit = 20000)
    {
        Until(name + " shown", [name] { return Shown(name) && Settled(); }, limit);
        ClickAt(
            [name](TPoint& at) {
                TWindow* window = Shown(name);
                if (window)
                    at = Reachable(window);
                return window != nullptr;
            },
            name);
    }
    void Type(const std::string& text)
    {
        Then([text](TNativeWindow& window) {
            for (char c : text)
                window.InputCharacter(static_cast<unsigned char>(c));
        });
    }

    // The pointer rests on the window long enough for what opens under a
    // resting pointer.
    void RestOn(const std::string& name)
    {
        Then([this, name] {
            TWindow* window = Shown(name);
            if (!window)
                return Stop("no " + name + " to point at");
            Now([&] { MoveTo(Reachable(window)); });
        });
        Pass(1000);
    }

    static engine::CGameEngine& Engine() { return engine::GetGameEngine(); }

    // The main menu's Play and the name of the first player.
    void NewPlayer(const std::string& name)
    {
        Click("Button_Play");
        UntilShown("Edit_Name");
        Pass(1000);
        Type(name);
        Click("Button_Accept");
        Then([name] {
            const engine::CProfile* profile = Engine().GetProfiles().GetCurrentProfile();
            ASSERT_NE(profile, nullptr);
            EXPECT_EQ(std::string(profile->GetName().CStr()), name);
        });
    }

    // The estate map's part starts its level: the level loads, its story
    // plays before it and its briefing is accepted.
    void StartLevel(const std::string& part)
    {
        Click(part);
        Until("the story", [] { return Shown("Story") != nullptr; }, 120000);
        Click("Button_Skip");
        UntilShown("Level");
        AcceptBriefing();
    }
    // The briefing over the level is accepted and the level runs.
    void AcceptBriefing()
    {
        Click("Button_Accept");
        Until("the briefing gone", [] { return Shown("Button_Accept") == nullptr && Shown("LevelFlow") == nullptr; });
    }

    // A player whose earlier levels are done, made at the main menu.
    void ExperiencedPlayer(int reached)
    {
        Until("the main menu", [] { return Shown("Button_Play") && Settled(); }, 60000);
        Then([reached] {
            engine::CProfiles& profiles = Engine().GetProfiles();
            ASSERT_TRUE(profiles.CreateProfile("Ann"));
            engine::CProfile& player = *profiles.GetCurrentProfile();
            for (int level = 1; level <= reached; ++level)
                player.SaveLevelRecord(level, 1000, 300, false);
            player.SetInt("reached", reached);
        });
        Click("Button_Play");
        Until("the estate map", OnEstateMap, 60000);
    }

    // Nothing in hand and nothing open over the level: the pause menu is
    // what the Menu button opens.
    static bool Quiet()
    {
        return Settled() && !InHand() && Carried() == 0 && !LevelWon() && !LevelLost() && !Shown("LevelFlow") &&
               !Shown("BuildPanel") && !Shown("Messagebox") && !Shown("LevelEvent") && !Shown("LevelRequest") &&
               !Shown("TutorialTip") && !Shown("Burglar") && !Shown("MiniforceUpgrades") && !Shown("Minishop") &&
               !Shown("Demolish");
    }
    // The running level left through the pause menu for the estate map, and
    // its part chosen again: the estate map asks whether to resume the level
    // where it was left, and Yes takes it up there. The player remembers his
    // sites by their places on the estate; the resumed level's windows are
    // new.
    void LeaveAndResume(int level)
    {
        Then([this] {
            Note("leave for the estate map, coins " + std::to_string(Money()) + ", " + ObjectivesText());
            for (const auto& [window, site] : mPlan.mSites)
                mPlan.mLeftSites[PlaceOnEstate(window)] = site;
            mPlan.mSites.clear();
            mPlan.mChosen.clear();
        });
        Click("Button_Menu");
        Click("Button_ProgressMap");
        Click("Button_Message_Yes");
        Until("the estate map", OnEstateMap, 60000);
        Click(TString::Format("ChateauShadow%.2d", level).CStr());
        Until("the question to resume", [] { return ShownText("Messagebox", "Text_Title") == "Resume level"; });
        Click("Button_Message_Yes");
        Until("the level resumed", [] { return (Shown("Level") || Shown("Story")) && Settled(); }, 120000);
        Then([this] {
            if (Shown("Story"))
                Now([&] { Click("Button_Skip"); });
        });
        UntilShown("Level");
        AcceptBriefing();
        Then([this] {
            Note("resumed, coins " + std::to_string(Money()) + ", " + ObjectivesText());
        });
    }

    // The won level's fireworks' Continue, then the results counted up.
    void CountResults()
    {
        Click("Button_LevelContinue");
        Until("the results counted", [] {
            auto* flow = ui::WindowCast<ui::CLevelFlow>(Shown("LevelFlow"));
            return flow && flow->GetState() == ui::CLevelFlow::kFinal;
        }, 60000);
    }

    static bool OnEstateMap() { return Shown("MetaStructure") && Settled(); }

    // The results' Continue and the story between the levels lead to the
    // estate map; a royal seal earned for the first time shows the part of
    // the chateau it brings on the way.
    void ContinueToEstateMap()
    {
        Click("Button_Continue");
        Until("the estate map", [] { return Shown("MetaStructure") || Shown("Story") || Shown("MetaReward"); }, 60000);
        Then([this] {
            if (Shown("Story"))
                Now([&] { Click("Button_Skip"); });
        });
        Until("the estate map", [] { return Shown("MetaStructure") || Shown("MetaReward"); }, 60000);
        Then([this] {
            if (Shown("MetaReward"))
                Now([&] { Click("Button_MetaStructure"); });
        });
        Until("the estate map", OnEstateMap, 60000);
    }

    // After the results: the estate map, or after the last level the
    // closing screens.
    void ContinueAfterLevel(int level)
    {
        if (level < kLastLevel)
            return ContinueToEstateMap();
        Click("Button_Continue");
        Until("the closing story", [] { return Shown("Story") || Shown("MetaReward") || Shown("Ending"); }, 60000);
    }

    // The level just won: its part stands on the estate map, which offers
    // the next, and the player has reached it.
    static void ExpectPartBuilt(int level)
    {
        EXPECT_NE(Shown(TString::Format("Chateau%.2d", level).CStr()), nullptr);
        EXPECT_EQ(Shown(TString::Format("ChateauShadow%.2d", level).CStr()), nullptr);
        EXPECT_NE(Shown(TString::Format("ChateauShadow%.2d", level + 1).CStr()), nullptr);
        EXPECT_EQ(Engine().GetProfiles().GetCurrentProfile()->GetInt("reached", 0), level);
    }

    // A level's win as the table of wins shows it: the month it was won in,
    // of how many, the seal, the coins left and what the level showed of
    // its features.
    struct TWin {
        bool mWon = false;
        int mMonth = 0;
        int mLastMonth = 0;
        bool mSeal = false;
        int mCoins = 0;
        std::string mMet;
    };
    TWin NoteWin() const
    {
        TWin win;
        const engine::CLevel* level = engine::CGameEngine::GetLevel();
        win.mWon = LevelWon() && level && level->AreObjectivesDone();
        if (level) {
            win.mMonth = static_cast<int>(level->mBudget.mElapsedMonths) + 1;
            win.mLastMonth = static_cast<int>(level->mBudget.mLastMonth);
            win.mCoins = level->mBudget.mMoney;
        }
        for (const std::string& met : mPlan.mMet)
            win.mMet += (win.mMet.empty() ? "" : ", ") + met;
        return win;
    }
    static std::string TableRow(int level, const TWin& win)
    {
        char row[256];
        std::snprintf(row, sizeof row, "| %5d | %2d of %2d | %-4s | %6d | %s |", level, win.mMonth, win.mLastMonth,
                      win.mSeal ? "yes" : "no", win.mCoins, win.mMet.c_str());
        return row;
    }

    // A frame drawn now, also while the player's rounds leave the drawing
    // off: the pictures read from the back buffer are those of this moment.
    void DrawFrame()
    {
        Then([] {
            Windows()->mDrawDisabled = false;
            Windows()->Invalidate();
            AdvanceManualTime(kFrame);
        });
        Then([this] { Windows()->mDrawDisabled = mDrawingOff; });
    }
    // Nothing in a round but the time bar is read from the back buffer, and
    // drawing every frame is most of a level's time under the sanitizers.
    void DrawOnlyWhenRead(bool on)
    {
        Then([this, on] {
            mDrawingOff = on;
            Windows()->mDrawDisabled = on;
            Windows()->Invalidate();
        });
    }
    bool mDrawingOff = false;

    // The whole screen as the next frame draws it, against the golden image
    // "tests/game/ui/images/playthrough_<name>.png".
    void ExpectScreen(const std::string& name)
    {
        DrawFrame();
        Then([name] {
            ExpectGoldenImage("tests/game/ui/images/playthrough_" + name + ".png", ReadBackBuffer(800, 600), 800, 600,
                              3, MQ_BUILD_DIR);
        });
    }

    // The log of the run names no missing asset, no script error and no
    // other error.
    void ExpectCleanLog() const
    {
        std::istringstream log(Log());
        int lines = 0;
        for (std::string line; std::getline(log, line); ++lines) {
            for (const char* fault : {"Missing picture", "Missing animation", "asset not found", "Lua error",
                                      "ERROR", "not found", "cannot be read"})
                EXPECT_EQ(line.find(fault), std::string::npos) << line;
        }
        EXPECT_GT(lines, 0);
    }

    // A person's pace: the time taken to read a tutorial's panel, and the
    // time from one click to the next. Zero plays at the machine's pace.
    uint32_t mReading = 0;
    uint32_t mActionPause = 0;

    // ------------------------------------------------------------------
    // Reading the level screen. Everything below is read from the windows
    // shown: their names, texts, pictures and places.

    // The number a text shows, thousands separators skipped; the first one
    // when it shows several. Zero without one.
    static int Number(const std::string& text, size_t from = 0)
    {
        int value = 0;
        bool negative = false;
        bool found = false;
        for (size_t i = from; i < text.size(); ++i) {
            const char c = text[i];
            if (std::isdigit(static_cast<unsigned char>(c))) {
                value = value * 10 + (c - '0');
                found = true;
            } else if (found && c == ',') {
                continue;
            } else if (found) {
                break;
            } else {
                negative = c == '-';
            }
        }
        return negative ? -value : value;
    }
    // The numbers on both sides of the first "/" of a text ("3/5").
    static bool Fraction(const std::string& text, int& have, int& want)
    {
        const size_t slash = text.find('/');
        if (slash == std::string::npos || slash == 0 || !std::isdigit(static_cast<unsigned char>(text[slash - 1])))
            return false;
        size_t start = slash;
        while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1])))
            --start;
        have = Number(text, start);
        want = Number(text, slash + 1);
        return true;
    }
    static std::string Lower(std::string text)
    {
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }
    static bool Contains(const std::string& text, const std::string& part)
    {
        return Lower(text).find(Lower(part)) != std::string::npos;
    }

    // The child of the window that is shown, at any depth.
    static TWindow* ShownChild(TWindow* window, const std::string& name)
    {
        if (!window || (window->GetFlags() & kWindowVisible) == 0)
            return nullptr;
        for (TWindow* child : window->GetChildren()) {
            if (TWindow* found = FindShown(child, name))
                return found;
        }
        return nullptr;
    }

    // The budget's board: the coins, and the appeal against the appeal the
    // royal seal asks for.
    static int Money() { return Number(ShownText("Budget", "Text_Coins")); }
    static int Appeal()
    {
        int appeal = 0;
        int seal = 0;
        Fraction(ShownText("Budget", "Text_Appeal"), appeal, seal);
        return appeal;
    }
    static int SealAppeal()
    {
        int appeal = 0;
        int seal = 0;
        Fraction(ShownText("Budget", "Text_Appeal"), appeal, seal);
        return seal;
    }

    // One line of the objectives: its text, its tick and the count it shows
    // ("2/3 Build ..."), -1 without one.
    struct TObjective {
        std::string mText;
        bool mDone = false;
        int mHave = -1;
        int mWant = -1;
    };
    static std::vector<TObjective> Objectives()
    {
        std::vector<TObjective> lines;
        for (int i = 0; i < 4; ++i) {
            TWindow* line = Shown(TString::Format("MainObjective%.2d", i).CStr());
            if (!line)
                continue;
            TObjective objective;
            objective.mText = TextOf(ShownChild(line, "Text_Description"));
            objective.mDone = ShownChild(line, "Bitmap_Checked") != nullptr;
            Fraction(objective.mText, objective.mHave, objective.mWant);
            lines.push_back(objective);
        }
        return lines;
    }
    static std::string ObjectivesText()
    {
        std::string text;
        for (const TObjective& objective : Objectives())
            text += (objective.mDone ? "[x] " : "[ ] ") + objective.mText + "; ";
        return text;
    }

    // What a picture on screen shows: the game's pictures of the four kinds
    // of workers and of the materials, as the player knows them.
    struct TPicture {
        const char* mWhat;
        const char* mFile;
    };
    static constexpr TPicture kWorkerPictures[] = {{"B", "gfx/workers/buil_alert"},
                                                   {"A", "gfx/workers/arch_alert"},
                                                   {"G", "gfx/workers/gard_alert"},
                                                   {"S", "gfx/workers/scul_alert"}};
    static constexpr TPicture kMaterialAlerts[] = {{"wood", "gfx/materials/mt01_alert"},
                                                   {"stone", "gfx/materials/mt02_alert"},
                                                   {"plants", "gfx/materials/mt03_alert"},
                                                   {"marble", "gfx/materials/mt04_alert"},
                                                   {"planks", "gfx/materials/mt05_alert"}};
    static constexpr TPicture kMaterialIcons[] = {{"wood", "gfx/materials/mt01_icon"},
                                                  {"stone", "gfx/materials/mt02_icon"},
                                                  {"plants", "gfx/materials/mt03_icon"},
                                                  {"marble", "gfx/materials/mt04_icon"},
                                                  {"planks", "gfx/materials/mt05_icon"}};
    // The picture is known by the file it was drawn from.
    template <size_t N>
    static std::string Recognise(const std::shared_ptr<TTexture>& picture, const TPicture (&pictures)[N])
    {
        const std::string file = picture ? picture->GetFileLabel().CStr() : "";
        for (const TPicture& known : pictures) {
            if (file.find(known.mFile) != std::string::npos)
                return known.mWhat;
        }
        return "";
    }
    static std::string PictureIn(TWindow* window, const std::string& name,
                                 std::string (*recognise)(const std::shared_ptr<TTexture>&))
    {
        auto* image = ui::WindowCast<TImage>(ShownChild(window, name), &TImage::Create);
        return image ? recognise(image->GetTexture()) : "";
    }
    static std::string WorkerPicture(const std::shared_ptr<TTexture>& picture)
    {
        return Recognise(picture, kWorkerPictures);
    }
    static std::string MaterialPicture(const std::shared_ptr<TTexture>& picture)
    {
        return Recognise(picture, kMaterialAlerts);
    }

    // The material counters along the warehouse: each one's material (by
    // its icon) and stock.
    static TWindow* Counter(const std::string& material)
    {
        for (int i = 0; i < 5; ++i) {
            auto* counter =
                ui::WindowCast<ui::CMainPanelMaterial>(Shown(TString::Format("Material%.2d", i).CStr()));
            if (counter && Recognise(counter->GetIcon(), kMaterialIcons) == material)
                return counter;
        }
        return nullptr;
    }
    static int Stock(const std::string& material)
    {
        if (material == "planks")
            return Number(ShownText("Processing00", "Text_Workers_Units"));
        TWindow* counter = Counter(material);
        return counter ? Number(TextOf(ShownChild(counter, "Text_Material_Units"))) : 0;
    }

    // A worker panel of the support panel: its free and total workers.
    static TWindow* WorkerPanel(const std::string& kind) { return Shown("Support_" + kind); }
    static int FreeWorkers(const std::string& kind)
    {
        int free = 0;
        int total = 0;
        Fraction(TextOf(ShownChild(WorkerPanel(kind), "Text_Workers_Units")), free, total);
        return free;
    }
    // The workers the hand carries: the overlay shows their picture and
    // count at the pointer.
    static int Carried()
    {
        TWindow* overlay = Shown("LevelOverlay");
        return ShownChild(overlay, "Bitmap_Units") ? Number(TextOf(ShownChild(overlay, "Text_Units"))) : 0;
    }

    // The ghost of a building follows the pointer: a building is in hand.
    static ui::CLevelConstructionPreview* Preview()
    {
        return ui::WindowCast<ui::CLevelConstructionPreview>(Shown("LevelConstructionPreview"));
    }
    static bool InHand()
    {
        ui::CLevelConstructionPreview* preview = Preview();
        return preview && (preview->ShowsGhost() || preview->IsChateau());
    }

    // The things drawn on the estate whose windows' names begin so.
    static std::vector<TWindow*> MapWindows(const std::string& prefix)
    {
        std::vector<TWindow*> windows;
        TWindow* map = Shown("LevelMap");
        if (!map)
            return windows;
        for (TWindow* child : map->GetChildren()) {
            const std::string name = child->GetName().CStr();
            if (name.rfind(prefix, 0) == 0 && (child->GetFlags() & kWindowVisible) != 0)
                windows.push_back(child);
        }
        return windows;
    }
    // The structures drawn on the estate: the windows named "structure" and
    // a number, each with the small display of its works.
    static std::vector<TWindow*> StructureWindows() { return MapWindows("structure"); }
    // The small display of the works stands on a structure under work.
    static bool MiniHudOn(TWindow* structure)
    {
        const TRect rect = structure->GetScreenRect();
        TWindow* map = Shown("LevelMap");
        if (!map)
            return false;
        for (TWindow* child : map->GetChildren()) {
            if ((child->GetFlags() & kWindowVisible) == 0 || child->GetName().Find("ninihud") != 0)
                continue;
            const TPoint centre = Middle(child);
            if (centre.x >= rect.mLeft && centre.x < rect.mRight && centre.y >= rect.mTop && centre.y < rect.mBottom)
                return true;
        }
        return false;
    }
    // What the hand takes at the point of the map, of the windows it
    // touches there (a site only where its picture is drawn): the structure
    // in front, else a heads-up display, else a fruit tree.
    static TWindow* HandTarget(TPoint at)
    {
        if (UnderALayer(at))
            return nullptr;
        const std::vector<ui::CWindow*>& hits = ui::GetWindowManager().CollectWindowsAt(at, true);
        for (TWindowCreator kind : {ui::CLevelStructure::GetFactory(), ui::CLevelStructureHud::GetFactory(),
                                    ui::CLevelFruitTree::GetFactory()}) {
            for (ui::CWindow* hit : hits) {
                if (hit->IsKindOf(kind))
                    return hit;
            }
        }
        return nullptr;
    }
    // A point where the pointer touches the structure or tree: inside the
    // screen, above the panels, where no other window stands in front of it.
    static bool TouchPoint(TWindow* target, TPoint& at)
    {
        const TRect rect = target->GetScreenRect();
        for (int y = std::max(rect.mTop, kHudBottom); y < std::min(rect.mBottom, kPanelTop - 10); y += 3) {
            for (int x = std::max(rect.mLeft, 0); x < std::min(rect.mRight, 800); x += 3) {
                if (HandTarget(TPoint{x, y}) == target) {
                    at = TPoint{x, y};
                    return true;
                }
            }
        }
        return false;
    }

    // ------------------------------------------------------------------
    // What the player has learned and planned on the running level.

    // A structure the build menu offers: its button, the name its button
    // reads, its tab, its cost and the appeal its balloon promises.
    struct TOffer {
        std::string mButton;
        std::string mName;
        int mTab = 0;
        int mCost = 0;
        int mAppeal = 0;
    };
    // A structure on the estate as the player knows it: whether he built
    // it and with which button, and what its heads-up display asked for
    // when the pointer was last over it. A structure under work shows the
    // display; a finished one shows none.
    struct TSite {
        std::string mOffer;
        bool mMine = false;
        bool mObstacle = false;
        bool mFinished = false;
        // A ruin: it stood when the level began and its display asks for
        // its demolition.
        bool mOld = false;
        // Begun for its appeal alone.
        bool mExtra = false;
        // A builder was sent to pull it down.
        bool mDemolishing = false;
        std::vector<std::string> mWorkers;
        std::vector<std::pair<std::string, int>> mMaterials;
        // What the display says the step after the one under way needs.
        std::vector<std::pair<std::string, int>> mNextMaterials;
        bool mRead = false;
    };
    // The structures on screen in the order the player first saw them, so
    // that he goes over them in the same order on every run.
    class TSites {
    public:
        using TEntry = std::pair<TWindow*, TSite>;
        TSite& operator[](TWindow* window)
        {
            const auto found = Find(window);
            if (found != mEntries.end())
                return found->second;
            return mEntries.emplace_back(window, TSite{}).second;
        }
        const TSite& at(TWindow* window) const
        {
            const auto found = std::find_if(mEntries.begin(), mEntries.end(),
                                            [window](const TEntry& entry) { return entry.first == window; });
            return found->second;
        }
        size_t count(TWindow* window) const
        {
            return static_cast<size_t>(std::count_if(mEntries.begin(), mEntries.end(),
                                                     [window](const TEntry& entry) { return entry.first == window; }));
        }
        size_t size() const { return mEntries.size(); }
        void clear() { mEntries.clear(); }
        std::vector<TEntry>::iterator begin() { return mEntries.begin(); }
        std::vector<TEntry>::iterator end() { return mEntries.end(); }
        std::vector<TEntry>::const_iterator begin() const { return mEntries.begin(); }
        std::vector<TEntry>::const_iterator end() const { return mEntries.end(); }

    private:
        std::vector<TEntry>::iterator Find(TWindow* window)
        {
            return std::find_if(mEntries.begin(), mEntries.end(),
                                [window](const TEntry& entry) { return entry.first == window; });
        }
        std::vector<TEntry> mEntries;
    };
    struct TPlan {
        bool mCatalogued = false;
        int mTabsSeen = 0;
        std::vector<TOffer> mOffers;
        // The structures on screen: the player tells them apart by their
        // place on the estate, as their windows do.
        TSites mSites;
        // The offer chosen and not yet placed, and whether for its appeal
        // alone.
        std::string mChosen;
        bool mChosenExtra = false;
        // The next place to try for a building, in the scan of the view.
        int mSpot = 0;
        int mRounds = 0;
        // What the level showed of its features, for the table.
        std::set<std::string> mMet;
        int mPaydays = 0;
        bool mPaydayShown = false;
        // The coins the last round read, and the most they fell from one
        // round to the next while a pay day's frame was on its way down or
        // down: the workers' wages go at once, while the month's income
        // still flies to the counter.
        int mCoinsRead = 0;
        int mMonthCost = 0;
        // The frame's top while it rests behind the budget's board.
        int mPaydayFrameHome = 1 << 30;
        // The obstacles are in the way: builders go to clear them.
        bool mClearing = false;
        // The text of the tutorial panel the player read last.
        std::string mTutorialText;
        // A rain tip was read and umbrellas are still to be bought.
        bool mRaining = false;
        // The rounds at which the player next upgrades a support and next
        // moves the view, and the way the view moves.
        int mNextUpgrade = 0;
        int mNextLook = 0;
        bool mLookLeft = false;
        int mLastViewLeft = 1;
        // A builder was sent to build the sawmill.
        bool mSawmillManned = false;
        // The round from which the player tries each fruit tree again, by
        // its place on the estate; a tree picked once is left.
        std::map<std::pair<int, int>, int> mNextPick;
        // The sites of a level left for the estate map, by their places on
        // the estate, until the resumed level's windows show them again.
        std::map<std::pair<int, int>, TSite> mLeftSites;
        // The workers each site took from the hand, by kind and the button
        // of its building ("B Button_Chateau").
        std::map<std::string, int> mTaken;
    };
    TPlan mPlan;

    static constexpr int kHudBottom = 150;
    // Where the pointer rests between actions: the budget's board.
    static constexpr TPoint kRest{300, 30};

    const TOffer* FindOffer(const std::string& button) const
    {
        for (const TOffer& offer : mPlan.mOffers) {
            if (offer.mButton == button)
                return &offer;
        }
        return nullptr;
    }
    // The offer whose name the text names, the longest name first ("hero
    // statue" before "statue").
    const TOffer* OfferNamed(const std::string& text) const
    {
        const TOffer* best = nullptr;
        for (const TOffer& offer : mPlan.mOffers) {
            if (Contains(text, offer.mName) && (!best || offer.mName.size() > best->mName.size()))
                best = &offer;
        }
        return best;
    }
    static constexpr const char* kTabWords[] = {"Houses tab", "Gardens tab", "Leisure tab", "Ornaments tab"};
    // The tab a group objective names ("one more from the Gardens tab").
    static int TabNamed(const std::string& text)
    {
        for (int tab = 0; tab < 4; ++tab) {
            if (Contains(text, kTabWords[tab]))
                return tab + 1;
        }
        return 0;
    }
    // The structures of the offer the player has placed, and those of them
    // not finished yet.
    int Placed(const std::string& button) const
    {
        int count = 0;
        for (const auto& [window, site] : mPlan.mSites)
            count += site.mMine && site.mOffer == button ? 1 : 0;
        return count;
    }
    int Unfinished(int tab) const
    {
        int count = 0;
        for (const auto& [window, site] : mPlan.mSites) {
            const TOffer* offer = FindOffer(site.mOffer);
            count += site.mMine && !site.mFinished && offer && offer->mTab == tab ? 1 : 0;
        }
        return count;
    }
    // The appeal once the works under way are finished.
    int AppealToCome() const
    {
        int appeal = Appeal();
        for (const auto& [window, site] : mPlan.mSites) {
            const TOffer* offer = FindOffer(site.mOffer);
            if (site.mMine && !site.mFinished && offer)
                appeal += offer->mAppeal;
        }
        return appeal;
    }

    // ------------------------------------------------------------------
    // Acting on the level screen: clicks and moves on the windows shown.

    void Rest() { MoveTo(kRest); }
    // A click on the window when it is shown, else nothing.
    void ClickIfShown(const std::string& name)
    {
        Then([this, name] {
            if (TWindow* window = Shown(name))
                Now([&] { ClickPoint(Reachable(window)); });
        });
    }
    void ClickChild(const std::string& parent, const std::string& child)
    {
        Then([this, parent, child] {
            if (TWindow* window = ShownChild(Shown(parent), child))
                Now([&] { ClickPoint(Reachable(window)); });
        });
    }

    // The build menu on the tab: Build opens it, the tab's button shows the
    // page.
    void OpenTab(int tab)
    {
        Then([this, tab] {
            Now([&] {
                if (!Shown("BuildPanel"))
                    ClickPoint(Reachable(Shown("Button_Build")));
                ClickIfShown("Button_Tab" + std::to_string(tab));
            });
        });
    }
    void CloseBuildPanel()
    {
        Then([this] {
            for (int tab = 1; tab <= 4; ++tab) {
                if (TWindow* cancel = Shown("Button_Tab" + std::to_string(tab) + "_Cancel"))
                    return Now([&] { ClickPoint(Reachable(cancel)); });
            }
        });
    }

    // The player looks through the build menu once: every tab, and on each
    // the buttons that offer a structure, with the cost under them and the
    // appeal their balloon shows while the pointer rests on them.
    void Catalogue()
    {
        for (int tab = 1; tab <= 4; ++tab) {
            OpenTab(tab);
            Then([this, tab] {
                TWindow* page = Shown("Bitmap_Tab" + std::to_string(tab));
                if (!page)
                    return;
                ++mPlan.mTabsSeen;
                for (TWindow* child : page->GetChildren()) {
                    const std::string name = child->GetName().CStr();
                    if (name.rfind("Button_", 0) != 0 || name.find("_Cancel") != std::string::npos)
                        continue;
                    const std::string label = TextOf(ShownChild(child, "Button_Text"));
                    const std::string suffix = name.substr(std::string("Button_").size());
                    const std::string cost = ShownText("Text_Cost_" + suffix);
                    if (label.empty() || label == "---" || cost == "---")
                        continue;
                    TOffer offer{name, label, tab, Number(cost), 0};
                    mPlan.mOffers.push_back(offer);
                    Now([&] {
                        MoveTo(Reachable(child));
                        Then([this, name] {
                            for (TOffer& known : mPlan.mOffers) {
                                if (known.mButton == name)
                                    known.mAppeal = Number(ShownText("Bitmap_MonthReward", "Text_NobleAppeal"));
                            }
                        });
                    });
                }
            });
        }
        CloseBuildPanel();
        // A tutorial's step may keep a tab shut: the player looks again later.
        Then([this] {
            mPlan.mCatalogued = mPlan.mTabsSeen == 4;
            mPlan.mTabsSeen = 0;
            if (!mPlan.mCatalogued)
                mPlan.mOffers.clear();
        });
    }

    // The build menu's button of the offer: the building is in hand after
    // it, unless a message says why not.
    void Choose(const TOffer& offer, bool extra = false)
    {
        Note("build " + offer.mName + " for " + std::to_string(offer.mCost) + ", coins " + std::to_string(Money()) +
             (extra ? ", for its appeal" : "") + ", extras under way " + std::to_string(ExtrasUnderWay()) + " of " +
             std::to_string(mPlan.mSites.size()));
        mPlan.mChosen = offer.mButton;
        mPlan.mChosenExtra = extra;
        OpenTab(offer.mTab);
        ClickIfShown(offer.mButton);
        Frames(2);
    }

    // The building in hand goes to the first free place of the view, clear
    // of the heads-up displays and the panels: the pointer tries the places
    // in turn and clicks where the ghost shows no cross.
    static constexpr int kSpotColumns = 9;
    static constexpr int kSpotRows = 5;
    static TPoint Spot(int index)
    {
        const int column = index % kSpotColumns;
        const int row = (index / kSpotColumns) % kSpotRows;
        return TPoint{70 + column * 80, 210 + row * 50};
    }
    void PlaceInHand(int tries = 0)
    {
        Then([this, tries] {
            if (!InHand())
                return;
            ui::CLevelConstructionPreview* preview = Preview();
            // The chateau has its own place; any click puts it there.
            if (preview->IsChateau())
                return Now([&] { ClickPoint(TPoint{400, 300}); });
            if (tries >= kSpotColumns * kSpotRows)
                return Stop("no free place for the building in hand");
            const TPoint at = Spot(mPlan.mSpot);
            Now([&] {
                MoveTo(at);
                Frames(1);
                Then([this, at, tries] {
                    ui::CLevelConstructionPreview* shown = Preview();
                    if (shown && !shown->IsBlocked() && !shown->IsSuppressed())
                        return Now([&] { ClickPoint(at); });
                    ++mPlan.mSpot;
                    Now([&] { PlaceInHand(tries + 1); });
                });
            });
        });
        Then([this] { NoteNewStructures(); });
    }
    // A structure window seen for the first time is the building the
    // player chose and placed, when he has one chosen; else it stood on the
    // estate already.
    void NoteNewStructures()
    {
        for (TWindow* window : StructureWindows()) {
            if (mPlan.mSites.count(window) != 0)
                continue;
            TSite& site = mPlan.mSites[window];
            if (const auto left = mPlan.mLeftSites.find(PlaceOnEstate(window)); left != mPlan.mLeftSites.end()) {
                site = left->second;
                mPlan.mLeftSites.erase(left);
                continue;
            }
            if (mPlan.mChosen.empty())
                continue;
            site.mMine = true;
            site.mOffer = mPlan.mChosen;
            site.mExtra = mPlan.mChosenExtra;
            Note("placed " + site.mOffer + (site.mExtra ? " for its appeal" : ""));
            mPlan.mChosen.clear();
        }
    }

    // Where a structure stands on the estate, whichever part the view shows.
    static std::pair<int, int> PlaceOnEstate(TWindow* structure)
    {
        const TRect map = Shown("LevelMap")->GetScreenRect();
        const TRect rect = structure->GetScreenRect();
        return {rect.mLeft - map.mLeft, rect.mTop - map.mTop};
    }

    // The pointer goes over each structure not known to be finished; its
    // heads-up display tells what the works there miss.
    void Survey()
    {
        Then([this] {
            NoteNewStructures();
            std::vector<TWindow*> windows;
            for (TWindow* window : StructureWindows()) {
                TSite& site = mPlan.mSites[window];
                site.mRead = false;
                if (!site.mFinished)
                    windows.push_back(window);
            }
            Now([&] {
                for (TWindow* window : windows)
                    ReadSite(window);
                Rest();
            });
        });
    }
    void ReadSite(TWindow* window)
    {
        Then([this, window] {
            TPoint at;
            if (!TouchPoint(window, at))
                return Note("  site " + mPlan.mSites[window].mOffer + " out of reach");
            Now([&] {
                MoveTo(at);
                Pass(300);
                Then([this, window] {
                    TSite& site = mPlan.mSites[window];
                    site.mWorkers.clear();
                    site.mMaterials.clear();
                    site.mNextMaterials.clear();
                    TWindow* hud = HudOf(window);
                    site.mRead = true;
                    const bool finished = !MiniHudOn(window) && !(hud && ShownChild(hud, "Hud_Bitmap_Message"));
                    if (finished) {
                        site.mFinished = true;
                        return Note("  site " + site.mOffer + " finished");
                    }
                    site.mFinished = false;
                    if (!hud)
                        return Note("  site " + site.mOffer + " shows nothing");
                    if (TWindow* message = ShownChild(hud, "Hud_Bitmap_Message")) {
                        const std::string words = TextOf(ShownChild(message, "Text_Message"));
                        // A site that builds itself wants no one.
                        if (Contains(words, "builds itself"))
                            return Note("  site " + site.mOffer + " builds itself");
                        // What stood before the level began and asks to be
                        // demolished is a ruin; the rest stands in the way.
                        if (!site.mMine && Contains(words, "demolish")) {
                            site.mOld = true;
                            return Note("  site " + site.mOffer + " asks to be demolished");
                        }
                        site.mObstacle = true;
                        site.mWorkers.push_back("B");
                        return;
                    }
                    if (ShownChild(hud, "Text_AllDone"))
                        return;
                    for (TWindow* background : hud->GetChildren()) {
                        if ((background->GetFlags() & kWindowVisible) == 0)
                            continue;
                        const std::string part = background->GetName().CStr();
                        const bool next = part.find("Hud_Background_Next") != std::string::npos;
                        TWindow* alert = ShownChild(background, "WorkerAlert");
                        if (alert && !next) {
                            const std::string kind = PictureIn(alert, "Bitmap_Worker", &WorkerPicture);
                            if (!kind.empty())
                                site.mWorkers.push_back(kind);
                        }
                        for (const char* slot : {"MaterialAlert00", "MaterialAlert01"}) {
                            if (TWindow* alert = ShownChild(background, slot)) {
                                const std::string material = PictureIn(alert, "Bitmap_Material", &MaterialPicture);
                                if (!material.empty())
                                    (next ? site.mNextMaterials : site.mMaterials)
                                        .emplace_back(material, Number(TextOf(ShownChild(alert, "Text_Units"))));
                            }
                        }
                    }
                    std::string needs;
                    for (const std::string& kind : site.mWorkers)
                        needs += " worker " + kind;
                    for (const auto& [material, amount] : site.mMaterials)
                        needs += " " + std::to_string(amount) + " " + material;
                    Note("  site " + site.mOffer + " needs" + needs);
                });
            });
        });
    }

    // The heads-up display shown for the structure: the hover display, or
    // the pinned one, whichever stands on it (its step sign, or its message,
    // is centred over the structure's middle).
    static TWindow* HudOf(TWindow* structure)
    {
        const TRect rect = structure->GetScreenRect();
        for (const char* name : {"StructureHudB", "StructureHudA"}) {
            TWindow* hud = Shown(name);
            TWindow* sign = ShownChild(hud, "Bitmap_Step");
            if (!sign)
                sign = ShownChild(hud, "Hud_Bitmap_Message");
            if (!sign)
                continue;
            const int x = Middle(sign).x;
            if (x >= rect.mLeft && x < rect.mRight)
                return hud;
        }
        return nullptr;
    }

    // One worker of the kind from its panel to the structure: a click on
    // the panel picks the worker up, a click on the structure puts it down.
    void SendWorker(const std::string& kind, TWindow* structure, bool drag = false)
    {
        if (drag)
            return DragWorker(kind, structure);
        Note("send worker " + kind + " to " + mPlan.mSites[structure].mOffer);
        Then([this, kind, structure] {
            TWindow* panel = WorkerPanel(kind);
            if (!panel)
                return;
            Now([&] {
                ClickPoint(Reachable(panel));
                Then([this, kind, structure] {
                    TPoint at;
                    if (Carried() > 0 && TouchPoint(structure, at)) {
                        Now([&] {
                            ClickPoint(at);
                            Then([this, kind, structure] {
                                if (Carried() == 0)
                                    ++mPlan.mTaken[kind + " " + mPlan.mSites[structure].mOffer];
                            });
                        });
                    }
                });
                CancelCarry();
            });
        });
    }
    // The same by a drag: the button held down on the panel picks the
    // worker up, and let go over the structure it puts him down.
    void DragWorker(const std::string& kind, TWindow* structure)
    {
        Note("drag worker " + kind + " to " + mPlan.mSites[structure].mOffer);
        Then([this, kind, structure] {
            TWindow* panel = WorkerPanel(kind);
            TPoint at;
            if (!panel || !TouchPoint(structure, at))
                return;
            const TPoint from = Reachable(panel);
            Now([&] {
                Drag(from, at);
                Pass(mActionPause);
                Then([this, kind, structure] {
                    if (Carried() == 0)
                        ++mPlan.mTaken[kind + " " + mPlan.mSites[structure].mOffer + " by drag"];
                });
                CancelCarry();
            });
        });
    }
    // The button held down at one point, the pointer carried to the other
    // in four moves and the button let go there.
    void Drag(TPoint from, TPoint at)
    {
        MoveTo(from);
        Then([from](TNativeWindow& window) { window.InputButton(TPointerButton::Left, true, from.x, from.y); });
        Frames(1);
        for (int step = 1; step <= 4; ++step)
            MoveTo(TPoint{from.x + (at.x - from.x) * step / 4, from.y + (at.y - from.y) * step / 4});
        Then([at](TNativeWindow& window) { window.InputButton(TPointerButton::Left, false, at.x, at.y); });
        Frames(1);
    }
    // Workers still in hand go back with a right click.
    void CancelCarry()
    {
        Then([this] {
            if (Carried() > 0) {
                Now([&] {
                    Then([](TNativeWindow& window) {
                        window.InputButton(TPointerButton::Right, true, kRest.x, kRest.y);
                        window.InputButton(TPointerButton::Right, false, kRest.x, kRest.y);
                    });
                    Frames(1);
                });
            }
        });
    }

    // Units of the material from the shop over its counter: the large pack
    // when the need is large and the coins allow it, else one at a time.
    void Buy(const std::string& material, int units)
    {
        Note("buy " + std::to_string(units) + " " + material + ", coins " + std::to_string(Money()));
        Then([this, material, units] {
            TWindow* counter = Counter(material);
            if (!counter)
                return;
            Now([&] {
                MoveTo(Reachable(counter));
                Frames(2);
                Then([this, units] {
                    TWindow* shop = Shown("Minishop");
                    if (!shop)
                        return;
                    TWindow* more = ShownChild(shop, "Button_BuyMore");
                    const int pack = more ? Number(TextOf(ShownChild(more, "Button_Text"))) : 0;
                    const int packCost = more ? Number(TextOf(ShownChild(more, "Text_Cost"))) : 0;
                    const bool large = pack > 1 && units >= pack && packCost <= Money() / 2;
                    TWindow* button = large ? more : ShownChild(shop, "Button_Buy");
                    const int presses = large ? 1 : std::min(units, 10);
                    if (!button)
                        return;
                    Now([&] {
                        for (int i = 0; i < presses; ++i)
                            ClickPoint(Reachable(button));
                    });
                });
                Rest();
            });
        });
    }

    // ------------------------------------------------------------------
    // The player's decisions.

    // What stands between the player and the map: a message, the noble's
    // request, a letter, a tip, the burglar. Answers whether it acted.
    bool AnswerPopups()
    {
        if (TWindow* box = Shown("Messagebox")) {
            mLastMessage = TextOf(ShownChild(box, "Text_Message"));
            if (Contains(mLastMessage, "clear the ground"))
                mPlan.mClearing = true;
            for (const char* button : {"Button_Message_Accept", "Button_Message_No", "Button_Message_Yes"}) {
                if (ShownChild(box, button)) {
                    ClickChild("Messagebox", button);
                    return true;
                }
            }
        }
        if (Shown("LevelRequest")) {
            mPlan.mMet.insert("requests");
            Click("Button_Continue");
            return true;
        }
        if (TWindow* letter = Shown("LevelEvent")) {
            mPlan.mMet.insert("letters");
            if (ShownChild(letter, "Button_Accept"))
                ClickChild("LevelEvent", "Button_Accept");
            else
                ClickPoint(TPoint{740, 68});
            Pass(1500);
            return true;
        }
        if (Shown("Burglar")) {
            PunchBurglar();
            return true;
        }
        if (TWindow* tip = Shown("TutorialTip")) {
            const std::string text = TextOf(ShownChild(tip, "Text_Message"));
            if (Contains(text, "rain")) {
                mPlan.mMet.insert("rain");
                mPlan.mRaining = true;
            }
            if (mTipDetour && mTipDetour())
                return true;
            // A tip closes on the first click two seconds after it opened.
            Pass(2000);
            Then([](TNativeWindow& window) {
                window.InputButton(TPointerButton::Left, true, kRest.x, kRest.y);
                window.InputButton(TPointerButton::Left, false, kRest.x, kRest.y);
            });
            Frames(2);
            return true;
        }
        return false;
    }

    // The burglar climbs up beside a counter; once he stands there looking
    // around, a click on him knocks him out before he takes anything.
    void PunchBurglar()
    {
        mPlan.mMet.insert("burglar");
        Pass(800);
        Then([this] {
            TWindow* burglar = Shown("Burglar");
            for (TWindow* frame : burglar ? burglar->GetChildren() : std::list<TWindow*>{}) {
                if ((frame->GetFlags() & kWindowVisible) != 0) {
                    Note("punch the burglar");
                    return Now([&] { ClickPoint(Reachable(frame)); });
                }
            }
        });
    }

    // The skunk walks on the estate, drawn by its window; the pointer over
    // it turns into a broom, and clicks sweep it away.
    static ui::CLevelSkunk* Skunk()
    {
        auto* skunk = ui::WindowCast<ui::CLevelSkunk>(Shown("LevelSkunk"));
        return skunk && skunk->GetAlpha() > 0.5f && skunk->GetState() == ui::CLevelSkunk::kWalking ? skunk : nullptr;
    }
    bool ChaseSkunk()
    {
        ui::CLevelSkunk* skunk = Skunk();
        if (!skunk)
            return false;
        TPoint at;
        skunk->GetScreenPoint(at);
        at.x += kSkunkMiddle.x;
        at.y += kSkunkMiddle.y;
        // Wherever the pointer reaches it, also in the strip of the estate
        // under the budget's board, but not through the board.
        if (at.x < 0 || at.x >= 800 || at.y < 0 || at.y >= kPanelTop)
            return false;
        const std::vector<ui::CWindow*>& hits = ui::GetWindowManager().CollectWindowsAt(at, false);
        const auto touched = [&hits](TWindow* window) {
            return std::find(hits.begin(), hits.end(), window) != hits.end();
        };
        if (!touched(skunk) || touched(Shown("Budget")))
            return false;
        mPlan.mMet.insert("skunk");
        Note("sweep the skunk at " + std::to_string(at.x) + "," + std::to_string(at.y));
        ClickPoint(at);
        Pass(600);
        return true;
    }
    // The middle of the skunk's picture from the point its window names.
    static constexpr TPoint kSkunkMiddle{25, 20};

    // ------------------------------------------------------------------
    // The tutorials' panels say what to do; the player does it. While a
    // tutorial's panel is hidden, the player goes on as the level asks.

    // The building of the button in hand is placed; else the build menu
    // leads to the button.
    void ChooseOrPlace(const std::string& button, int tab = 2)
    {
        if (InHand())
            return PlaceInHand();
        mPlan.mChosen = button;
        mPlan.mChosenExtra = false;
        Then([this, button, tab] {
            Now([&] {
                if (!Shown(button))
                    OpenTab(tab);
                ClickIfShown(button);
                Frames(2);
            });
        });
    }
    // The building of the button chosen and placed, before what comes
    // next.
    void ChooseAndPlace(const std::string& button, int tab = 2)
    {
        ChooseOrPlace(button, tab);
        Then([this, button, tab] { Now([&] { ChooseOrPlace(button, tab); }); });
    }
    // The pointer on the site of the button's building.
    TWindow* SiteOf(const std::string& button, bool obstacle = false)
    {
        for (auto& [window, site] : mPlan.mSites) {
            if (!site.mFinished && (obstacle ? site.mObstacle : site.mOffer == button))
                return window;
        }
        return nullptr;
    }
    void PointAtSite()
    {
        for (TWindow* window : StructureWindows()) {
            TPoint at;
            if (TouchPoint(window, at))
                return MoveTo(at);
        }
    }
    // One worker of the kind to the site of the button's building once the
    // sites have been looked at.
    void SendTo(const std::string& kind, const std::string& button, bool obstacle = false, bool drag = false)
    {
        Survey();
        Then([this, kind, button, obstacle, drag] {
            if (TWindow* site = SiteOf(button, obstacle); site && FreeWorkers(kind) > 0)
                Now([&] { SendWorker(kind, site, drag); });
            else
                Now([&] { Pass(1000); });
        });
    }
    // Workers of the kinds where the sites miss them.
    void TendOnly(std::set<std::string> kinds)
    {
        Survey();
        Then([this, kinds] {
            for (auto& [window, site] : mPlan.mSites) {
                for (const std::string& kind : site.mWorkers) {
                    if (!site.mFinished && kinds.count(kind) && FreeWorkers(kind) > 0)
                        return Now([&] { SendWorker(kind, window); });
                }
            }
            Now([&] { Pass(1000); });
        });
    }
    // The loads of materials the words name, in their order: "2 loads of
    // wood and a load of plants".
    static std::vector<std::pair<std::string, int>> LoadsNamed(const std::string& words)
    {
        std::vector<std::pair<std::string, int>> loads;
        static const std::regex load("(a|[0-9]+) loads? of ([a-z]+)");
        for (auto match = std::sregex_iterator(words.begin(), words.end(), load); match != std::sregex_iterator();
             ++match)
            loads.emplace_back((*match)[2], (*match)[1] == "a" ? 1 : Number((*match)[1]));
        return loads;
    }
    // The first of the loads the words name is bought.
    void BuyLoadsNamed(const std::string& words)
    {
        const std::vector<std::pair<std::string, int>> loads = LoadsNamed(words);
        if (loads.empty())
            return Pass(1000);
        Buy(loads.front().first, loads.front().second);
    }

    struct TTutorialRule {
        const char* mWords;
        std::function<void(TPlayThroughTest&)> mAct;
    };
    // What each tutorial panel asks, by the words of its text.
    static const std::vector<TTutorialRule>& TutorialRules()
    {
        using T = TPlayThroughTest;
        static const std::vector<TTutorialRule> rules = {
            {"click the Build button",
             [](T& t) {
                 if (!Shown("BuildPanel"))
                     t.Click("Button_Build");
                 else
                     t.Pass(1000);
             }},
            {"Open the second tab", [](T& t) { t.OpenTab(2); }},
            {"Open the last tab", [](T& t) { t.OpenTab(4); }},
            {"Point at it to see",
             [](T& t) {
                 if (InHand())
                     t.PlaceInHand();
                 else
                     t.PointAtSite();
             }},
            {"Choose the garden", [](T& t) { t.ChooseOrPlace("Button_Garden"); }},
            {"choose the garden", [](T& t) { t.ChooseOrPlace("Button_Garden"); }},
            {"Place two gardens", [](T& t) { t.ChooseOrPlace("Button_Garden"); }},
            {"Choose the fountain", [](T& t) { t.ChooseOrPlace("Button_Fountain"); }},
            {"Build another fountain", [](T& t) { t.ChooseOrPlace("Button_Fountain"); }},
            {"choose the gazebo", [](T& t) { t.ChooseOrPlace("Button_Gazebo"); }},
            {"chateau on the first tab", [](T& t) { t.ChooseOrPlace("Button_Chateau", 1); }},
            {"Choose the vase", [](T& t) { t.ChooseOrPlace("Button_Vase1", 4); }},
            {"Point at the vase", [](T& t) { t.RestOn("Button_Vase1"); }},
            {"Point at the fountain", [](T& t) { t.PointAtSite(); }},
            {"then click the garden", [](T& t) { t.SendTo("G", "Button_Garden"); }},
            {"then the fountain", [](T& t) { t.SendTo("A", "Button_Fountain"); }},
            {"architects to the new fountain", [](T& t) { t.SendTo("A", "Button_Fountain"); }},
            {"chateau needs architects", [](T& t) { t.SendTo("A", "Button_Chateau"); }},
            // By click and by drag in turn.
            {"builders to the chateau",
             [](T& t) {
                 std::map<std::string, int>& taken = t.mPlan.mTaken;
                 t.SendTo("B", "Button_Chateau", false, taken["B Button_Chateau"] > taken["B Button_Chateau by drag"]);
             }},
            {"builders to clear it", [](T& t) { t.SendTo("B", "", true); }},
            {"builders to the work", [](T& t) { t.TendOnly({"B"}); }},
            {"builders and gardeners", [](T& t) { t.TendOnly({"B", "G"}); }},
            {"Wait until they finish", [](T& t) { t.Pass(1000); }},
            {"in the shop", [](T& t) { t.BuyLoadsNamed(ShownText("Tutorial", "Text_Message")); }},
            {"hire buttons",
             [](T& t) {
                 for (const char* hire : {"Button_Hire00", "Button_Hire01"}) {
                     if (Shown(hire))
                         return t.Click(hire);
                 }
                 t.Pass(1000);
             }},
            {"camp settlement's panel", [](T& t) { t.RestOn("Support_B"); }},
            {"Click More workers",
             [](T& t) {
                 if (!Shown("MiniforceUpgrades"))
                     t.RestOn("Support_B");
                 t.ClickChild("MiniforceUpgrades", "Button_Workforce");
             }},
            {"Click Continue", [](T& t) { t.Pass(1000); }},
        };
        return rules;
    }
    // Answers whether the tutorial's panel asked for what the player did.
    bool FollowTutorial()
    {
        TWindow* panel = Shown("Tutorial");
        if (!panel)
            return false;
        const std::string text = TextOf(ShownChild(panel, "Text_Message"));
        if (text != mPlan.mTutorialText) {
            mPlan.mTutorialText = text;
            Note("tutorial: " + text);
            Pass(mReading);
        }
        for (const TTutorialRule& rule : TutorialRules()) {
            if (Contains(text, rule.mWords)) {
                rule.mAct(*this);
                return true;
            }
        }
        return false;
    }

    // A worker panel whose workers are sick offers a doctor.
    bool CallDoctors()
    {
        for (const char* kind : {"B", "A", "G", "S"}) {
            TWindow* panel = WorkerPanel(kind);
            TWindow* doctor = ShownChild(panel, "Button_Doctor");
            if (doctor && !ShownChild(doctor, "Bitmap_NotUse")) {
                mPlan.mMet.insert("sickness");
                ClickPoint(Reachable(doctor));
                return true;
            }
        }
        return false;
    }

    // The share of the level's time left, as the budget's time bar shows
    // it: the bar's lit part along its dark back.
    // The bar's place and full length are those of its window, which the
    // budget draws in part and keeps hidden itself.
    static float TimeLeft()
    {
        TWindow* budget = Shown("Budget");
        TWindow* bar = budget ? budget->FindChild("Bitmap_Timebar", -1) : nullptr;
        if (!bar)
            return 1.0f;
        const TRect rect = bar->GetScreenRect();
        const int width = rect.mRight - rect.mLeft;
        if (width <= 0)
            return 1.0f;
        const std::vector<uint32_t> row = ReadBackBuffer(rect.mLeft, (rect.mTop + rect.mBottom) / 2, width, 1);
        int lit = 0;
        for (uint32_t pixel : row) {
            const uint32_t red = (pixel >> 16) & 0xFF;
            const uint32_t green = (pixel >> 8) & 0xFF;
            lit += std::max(red, green) > 100 ? 1 : 0;
        }
        return static_cast<float>(lit) / static_cast<float>(width);
    }

    // Whether a building of the offer counts for the objective: one of a
    // group's tab, or the building an objective names.
    bool CountsFor(const TObjective& objective, const TOffer& offer) const
    {
        if (const int tab = TabNamed(objective.mText))
            return offer.mTab == tab;
        const TOffer* named = OfferNamed(objective.mText);
        return named && named->mButton == offer.mButton;
    }
    static bool IsAppealGoal(const TObjective& objective) { return Contains(objective.mText, "appeal"); }
    // The objectives not ticked yet, but the appeal's.
    static std::vector<TObjective> OpenGoals()
    {
        std::vector<TObjective> open;
        for (const TObjective& objective : Objectives()) {
            if (!objective.mDone && !IsAppealGoal(objective))
                open.push_back(objective);
        }
        return open;
    }

    // The buildings an objective still asks for, one entry per building
    // missing.
    std::vector<const TOffer*> WantedFor(const TObjective& objective) const
    {
        std::vector<const TOffer*> wanted;
        if (const int tab = TabNamed(objective.mText)) {
            // A group: the cheapest of its tab, for each one missing that
            // no work under way brings.
            const TOffer* cheapest = nullptr;
            for (const TOffer& offer : mPlan.mOffers) {
                if (offer.mTab == tab && (!cheapest || offer.mCost < cheapest->mCost))
                    cheapest = &offer;
            }
            const int missing = (objective.mWant > 0 ? objective.mWant - objective.mHave : 1) - Unfinished(tab);
            for (int i = 0; cheapest && i < missing; ++i)
                wanted.push_back(cheapest);
        } else if (const TOffer* offer = OfferNamed(objective.mText)) {
            const int want = objective.mWant > 0 ? objective.mWant : 1;
            for (int i = Placed(offer->mButton); i < want; ++i)
                wanted.push_back(offer);
        }
        return wanted;
    }
    std::vector<const TOffer*> Wanted(const TObjective* held = nullptr) const
    {
        std::vector<const TOffer*> wanted;
        for (const TObjective& objective : OpenGoals()) {
            if (held && objective.mText == held->mText)
                continue;
            for (const TOffer* offer : WantedFor(objective))
                wanted.push_back(offer);
        }
        return wanted;
    }
    // The money the player keeps for the buildings the objectives still
    // ask for: their cost and as much again for their materials.
    static int Reserve(const std::vector<const TOffer*>& wanted)
    {
        int reserve = kMargin;
        for (const TOffer* offer : wanted)
            reserve += offer->mCost * 2;
        return reserve;
    }
    static constexpr int kMargin = 150;
    // The coins the pay days still to come may take, at the most a pay day
    // took so far: the months passed against the share of the time bar
    // they used give the months left, of which the player expects to play
    // a few more at most before the seal is his. The seal is chased only
    // with what they leave over.
    int CostsToCome() const
    {
        const float left = TimeLeft();
        if (mPlan.mPaydays == 0 || left >= 1.0f)
            return 0;
        const float months = static_cast<float>(mPlan.mPaydays) * left / (1.0f - left);
        return static_cast<int>(static_cast<float>(mPlan.mMonthCost) * std::min(months, kMonthsAhead));
    }
    static constexpr float kMonthsAhead = 2.0f;

    // The appeal the objective asks for.
    static int AppealObjective()
    {
        for (const TObjective& objective : Objectives()) {
            if (IsAppealGoal(objective) && !objective.mDone)
                return Number(objective.mText);
        }
        return 0;
    }
    // The player's way to the royal seal. The level is won the moment its
    // objectives are met, so the building that meets the last of them waits
    // (no workers, no materials) while the appeal of the works under way,
    // with that building's own, falls short of the seal's; meanwhile
    // buildings that meet no open objective bring the appeal, and while the
    // appeal's objective is the last open one they keep the appeal under
    // it. No hold when the seal is out of reach of the coins or the time.
    struct THold {
        // The objective kept open, none when it is the appeal's.
        std::optional<TObjective> mGoal;
        // The site kept waiting, when there is one.
        TWindow* mSite = nullptr;
        // The appeal the works before the last may bring: under the
        // appeal's objective, else no limit.
        int mCeiling = 1 << 30;
        // The finished works bring the seal: the waiting site may go on.
        bool mReady = false;
    };
    // The offer that brings the most appeal for its coins, of those that
    // meet no objective kept open and keep under the hold's ceiling.
    const TOffer* BestForAppeal(int money, const std::optional<THold>& hold) const
    {
        const TOffer* best = nullptr;
        const int before = hold ? AppealWithout(hold->mSite) : 0;
        for (const TOffer& offer : mPlan.mOffers) {
            if (offer.mAppeal <= 0 || offer.mCost * 2 > money)
                continue;
            if (hold && ((hold->mGoal && CountsFor(*hold->mGoal, offer)) || before + offer.mAppeal > hold->mCeiling))
                continue;
            if (!best || offer.mAppeal * best->mCost > best->mAppeal * offer.mCost)
                best = &offer;
        }
        return best;
    }

    // The appeal of the works under way and finished but the site's.
    int AppealWithout(TWindow* held) const
    {
        int appeal = AppealToCome();
        if (held && mPlan.mSites.count(held)) {
            const TSite& site = mPlan.mSites.at(held);
            const TOffer* offer = FindOffer(site.mOffer);
            if (offer && !site.mFinished)
                appeal -= offer->mAppeal;
        }
        return appeal;
    }
    int SiteAppeal(TWindow* window) const
    {
        const TOffer* offer = FindOffer(mPlan.mSites.at(window).mOffer);
        return offer ? offer->mAppeal : 0;
    }
    std::optional<THold> Hold() const
    {
        const int seal = SealAppeal();
        if (Appeal() >= seal || TimeLeft() < kLastTime)
            return std::nullopt;
        THold hold;
        int last = 0;
        const std::vector<TObjective> open = OpenGoals();
        if (open.size() == 1) {
            // The last building the objective wants, placed or to place.
            hold.mGoal = open.front();
            for (const auto& [window, site] : mPlan.mSites) {
                const TOffer* offer = FindOffer(site.mOffer);
                if (site.mMine && !site.mFinished && offer && CountsFor(open.front(), *offer) &&
                    offer->mAppeal >= last) {
                    hold.mSite = window;
                    last = offer->mAppeal;
                }
            }
            const std::vector<const TOffer*> wanted = WantedFor(open.front());
            if (!hold.mSite && !wanted.empty())
                last = wanted.front()->mAppeal;
        } else if (open.empty() && AppealObjective() > 0) {
            // The appeal's objective is the last: the work that brings the
            // most appeal goes last, the rest stays under the objective.
            for (const auto& [window, site] : mPlan.mSites) {
                if (site.mMine && !site.mFinished && SiteAppeal(window) > last) {
                    hold.mSite = window;
                    last = SiteAppeal(window);
                }
            }
            hold.mCeiling = AppealObjective() - 1;
            if (!hold.mSite || hold.mCeiling + last < seal)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
        const int before = AppealWithout(hold.mSite);
        const int gap = seal - last - before;
        // The waiting site goes on once the finished works bring the seal
        // with its own appeal: done before the works under way, it would
        // end the level short of the seal.
        hold.mReady = Appeal() + last >= seal;
        if (hold.mReady || gap <= 0)
            return hold;
        // Extras for the gap, within the coins left over.
        const int spare = Money() - Reserve(Wanted()) - HeldMaterials(hold) - CostsToCome();
        const TOffer* best = BestForAppeal(spare, hold);
        if (!best || before + gap > hold.mCeiling)
            return std::nullopt;
        const int count = (gap + best->mAppeal - 1) / best->mAppeal;
        if (count * best->mCost * 2 > spare)
            return std::nullopt;
        return hold;
    }
    // The coins kept for the materials of the site that waits: as much
    // again as the building cost.
    int HeldMaterials(const std::optional<THold>& hold) const
    {
        const TOffer* offer = hold && hold->mSite ? FindOffer(mPlan.mSites.at(hold->mSite).mOffer) : nullptr;
        return offer ? offer->mCost : 0;
    }
    // The share of the level's time the player keeps for the last works.
    static constexpr float kLastTime = 0.3f;

    // The works of the sites: workers sent where a site misses them and
    // free ones wait, materials bought where a site misses them.
    bool TendSites(const std::optional<THold>& hold)
    {
        for (auto& [window, site] : mPlan.mSites) {
            if (!site.mRead || site.mFinished || (site.mObstacle && !mPlan.mClearing))
                continue;
            if (hold && !hold->mReady && window == hold->mSite)
                continue;
            for (const auto& [material, amount] : site.mMaterials) {
                const int missing = amount - Stock(material);
                if (missing > 0 && material == "planks" && MakePlanks(missing)) {
                    site.mRead = false;
                    return true;
                }
                if (missing > 0 && material != "planks" && Counter(material)) {
                    Buy(material, missing);
                    site.mRead = false;
                    return true;
                }
            }
            for (const std::string& kind : site.mWorkers) {
                if (FreeWorkers(kind) > 0) {
                    SendWorker(kind, window);
                    site.mRead = false;
                    return true;
                }
            }
        }
        return false;
    }

    // Planks come from the sawmill beside the warehouse's counters: bought
    // from its panel and built by a builder, it opens its wood game while
    // the pointer is over it, where two loads of wood make one plank.
    bool MakePlanks(int missing)
    {
        TWindow* sawmill = Shown("Processing00");
        if (!sawmill)
            return false;
        mPlan.mMet.insert("sawmill");
        if (TWindow* buy = ShownChild(sawmill, "Button_Build")) {
            if (ShownChild(buy, "Bitmap_NotUse"))
                return false;
            Note("buy the sawmill");
            ClickPoint(Reachable(buy));
            Rest();
            return true;
        }
        if (ShownChild(sawmill, "Bitmap_Progressbar")) {
            // Under construction: its builder and the wood of its step.
            if (Stock("wood") < kSawmillWood) {
                Buy("wood", kSawmillWood - Stock("wood"));
                return true;
            }
            if (mPlan.mSawmillManned || FreeWorkers("B") <= 0)
                return false;
            mPlan.mSawmillManned = true;
            Note("send worker B to the sawmill");
            ClickPoint(Reachable(WorkerPanel("B")));
            ClickPoint(Reachable(sawmill));
            CancelCarry();
            Rest();
            return true;
        }
        if (Stock("wood") < kWoodPerPlank) {
            Buy("wood", missing * kWoodPerPlank);
            return true;
        }
        SawPlank();
        return true;
    }
    static constexpr int kSawmillWood = 4;
    static constexpr int kWoodPerPlank = 2;
    // The wood game: the button pressed on "Click" starts the saw, and let
    // go while "Release" shows it makes the plank.
    void SawPlank()
    {
        mPlan.mMet.insert("wood game");
        Note("saw a plank, planks " + std::to_string(Stock("planks")));
        MoveTo(Reachable(Shown("Processing00")));
        Pass(300);
        Then([this] {
            TWindow* click = ShownChild(Shown("WoodProcessingMiniGame"), "Bitmap_Click");
            if (!click)
                return;
            const TPoint at = Reachable(click);
            Now([&] {
                MoveTo(at);
                Then([at](TNativeWindow& window) { window.InputButton(TPointerButton::Left, true, at.x, at.y); });
                Until("the saw through the log",
                      [] { return ShownChild(Shown("WoodProcessingMiniGame"), "Bitmap_Release") != nullptr; }, 3000);
                Then([at](TNativeWindow& window) { window.InputButton(TPointerButton::Left, false, at.x, at.y); });
                Pass(1500);
            });
        });
        Rest();
    }

    // The fruit trees on the estate: a gardener carried to a tree in fruit
    // opens the question whether to pick it, and Yes starts the fruit game,
    // whose fruit makes the workers faster for a while. A tree without
    // fruit sends the gardener back; the player tries it again later. No
    // tree takes gardeners while the boost of the last harvest lasts.
    bool PickFruit()
    {
        if (Shown("FruitBoost") || FreeWorkers("G") <= 0)
            return false;
        for (TWindow* tree : MapWindows("fruittree")) {
            const std::pair<int, int> place = PlaceOnEstate(tree);
            TPoint at;
            if (mPlan.mRounds < mPlan.mNextPick[place] || !TouchPoint(tree, at))
                continue;
            mPlan.mNextPick[place] = mPlan.mRounds + kPickAgain;
            Note("carry a gardener to the fruit tree at " + std::to_string(at.x) + "," + std::to_string(at.y));
            ClickPoint(Reachable(WorkerPanel("G")));
            ClickPoint(at);
            // The question fades in before it takes the answer.
            Pass(500);
            Then([this, place] {
                TWindow* yes = ShownChild(Shown("Gathering"), "Button_Accept");
                if (!yes)
                    return Note("  the tree bears no fruit");
                mPlan.mMet.insert("fruit trees");
                mPlan.mNextPick[place] = std::numeric_limits<int>::max();
                Now([&] {
                    ClickPoint(Reachable(yes));
                    PlayFruitGame();
                });
            });
            CancelCarry();
            Rest();
            return true;
        }
        return false;
    }
    static constexpr int kPickAgain = 30;
    // The fruit game: the basket follows the pointer along the bottom of
    // the game, and the player sweeps it to and fro under the tree until
    // the time is up.
    void PlayFruitGame()
    {
        struct TSweep {
            TPlayThroughTest* test;
            int step;
            void operator()(TNativeWindow& window)
            {
                TWindow* game = Shown("FruitMiniGame");
                if (!game)
                    return;
                if (step == kFruitGameFrames)
                    return test->Stop("the fruit game does not end: " + ShownText("FruitMiniGame", "Text_Time"));
                const TRect rect = game->GetScreenRect();
                const int swing = (step * kBasketStep) % (2 * kBasketSwing);
                const int x = rect.mLeft + kBasketLeft + (swing < kBasketSwing ? swing : 2 * kBasketSwing - swing);
                window.InputPointerMoved(x, (rect.mTop + rect.mBottom) / 2);
                // The game moves on in a frame of its own, after the move.
                TSweep next{test, step + 1};
                test->Now([&] {
                    test->Then([](TNativeWindow&) { AdvanceManualTime(kFruitFrame); });
                    test->Then(next);
                });
            }
        };
        Until("the fruit game", [] { return Shown("FruitMiniGame") != nullptr; }, 2000);
        Then(TSweep{this, 0});
        Frames(2);
        Then([this] { Note(Shown("FruitBoost") ? "  the workers hurry" : "  no fruit caught"); });
    }
    // The basket's left edge within the game runs from 180 to 440 pixels;
    // the fruit hangs over the first three quarters of that.
    static constexpr int kBasketLeft = 180;
    static constexpr int kBasketSwing = 200;
    static constexpr int kBasketStep = 10;
    static constexpr uint32_t kFruitFrame = 40;
    static constexpr int kFruitGameFrames = 1000;

    // The workforce pop-up over a worker panel: the pointer rests on the
    // panel, and the pop-up's button for more workers or for umbrellas is
    // pressed when its price shows.
    void UpgradePanel(const std::string& kind, const char* button)
    {
        Note(std::string("press ") + button + " over the workers " + kind);
        RestOn("Support_" + kind);
        Then([this, button] {
            TWindow* pressed = ShownChild(Shown("MiniforceUpgrades"), button);
            if (pressed && !ShownChild(pressed, "Bitmap_NotUse"))
                Now([&] { ClickPoint(Reachable(pressed)); });
        });
        Rest();
    }
    // The lodgings an objective names to enlarge ("Enlarge the camp
    // settlement"), each through More workers on the panel of the workers
    // it lodges, one upgrade at a time, while the objective is still open
    // once the last one is done and the coins allow it.
    bool EnlargeLodgings()
    {
        static constexpr std::pair<const char*, const char*> kLodgings[] = {
            {"camp settlement", "B"}, {"planning room", "A"}, {"gardener room", "G"}, {"sculptor studio", "S"}};
        for (const auto& [lodging, kind] : kLodgings) {
            if (ShownChild(WorkerPanel(kind), "Bitmap_Progressbar"))
                return false;
        }
        for (const TObjective& objective : OpenGoals()) {
            if (!Contains(objective.mText, "enlarge") || mPlan.mRounds < mPlan.mNextUpgrade)
                continue;
            for (const auto& [lodging, kind] : kLodgings) {
                if (!Contains(objective.mText, lodging) || !WorkerPanel(kind))
                    continue;
                mPlan.mNextUpgrade = mPlan.mRounds + 3;
                UpgradePanel(kind, "Button_Workforce");
                return true;
            }
        }
        return false;
    }
    // Rain told by its tip: umbrellas for the workers at work.
    bool BuyUmbrellas()
    {
        if (!mPlan.mRaining)
            return false;
        mPlan.mRaining = false;
        for (const char* kind : {"B", "A", "G", "S"}) {
            TWindow* panel = WorkerPanel(kind);
            int free = 0;
            int total = 0;
            Fraction(TextOf(ShownChild(panel, "Text_Workers_Units")), free, total);
            if (panel && free < total && !ShownChild(panel, "Bitmap_Umbrellas") && Money() > Reserve(Wanted()))
                UpgradePanel(kind, "Button_Umbrellas");
        }
        return true;
    }

    // The ruins the objectives ask to pull down: a builder carried to a
    // ruin opens the demolition question, which the player accepts. Ruins
    // out of the view are looked for by moving the view over the estate.
    bool DemolishRuins()
    {
        bool asked = false;
        for (const TObjective& objective : OpenGoals())
            asked = asked || Contains(objective.mText, "demolish");
        if (!asked)
            return false;
        for (auto& [window, site] : mPlan.mSites) {
            TPoint at;
            if (!site.mOld || site.mDemolishing || !TouchPoint(window, at))
                continue;
            if (FreeWorkers("B") <= 0)
                return false;
            site.mDemolishing = true;
            mPlan.mMet.insert("ruins");
            Note("demolish a ruin at " + std::to_string(at.x) + "," + std::to_string(at.y));
            ClickPoint(Reachable(WorkerPanel("B")));
            ClickPoint(at);
            // The question fades in before it takes the answer.
            Pass(800);
            ClickChild("Demolish", "Button_Accept");
            CancelCarry();
            return true;
        }
        // No ruin in sight: the view moves on over the estate.
        if (mPlan.mRounds >= mPlan.mNextLook) {
            mPlan.mNextLook = mPlan.mRounds + 2;
            ScrollView();
            return true;
        }
        return false;
    }

    // The view moves over the estate as the player drags the map: a long
    // press on the ground, the pointer drawn aside, the button let go. The
    // view glides on and settles.
    void ScrollView()
    {
        const int dx = mPlan.mLookLeft ? kDrag : -kDrag;
        Note(std::string("move the view ") + (mPlan.mLookLeft ? "left" : "right"));
        Then([this, dx] {
            TPoint at;
            if (!GroundPoint(at))
                return;
            Now([&] {
                MoveTo(at);
                Then([at](TNativeWindow& window) { window.InputButton(TPointerButton::Left, true, at.x, at.y); });
                Pass(400);
                for (int step = 1; step <= 5; ++step)
                    MoveTo(TPoint{at.x + dx * step / 5, at.y});
                Then([at, dx](TNativeWindow& window) {
                    window.InputButton(TPointerButton::Left, false, at.x + dx, at.y);
                });
                Pass(1500);
                Then([this] {
                    // Back the other way at the estate's edge.
                    const TRect view = Shown("LevelMap") ? Shown("LevelMap")->GetScreenRect() : TRect();
                    if (mPlan.mLastViewLeft == view.mLeft)
                        mPlan.mLookLeft = !mPlan.mLookLeft;
                    mPlan.mLastViewLeft = view.mLeft;
                });
            });
        });
    }
    static constexpr int kDrag = 150;
    // A point of the estate's ground with nothing on it, in the middle of
    // the view.
    static bool GroundPoint(TPoint& at)
    {
        for (int y = 440; y > kHudBottom + 40; y -= 30) {
            for (int x = 350; x < 450; x += 20) {
                bool ground = true;
                for (const ui::CWindow* hit : ui::GetWindowManager().CollectWindowsAt(TPoint{x, y}, false))
                    ground = ground && !hit->IsKindOf(ui::CLevelStructure::GetFactory());
                if (ground) {
                    at = TPoint{x, y};
                    return true;
                }
            }
        }
        return false;
    }

    // Lodgings not built yet for a kind of worker a site waits for.
    bool HireForSites(const std::optional<THold>& hold)
    {
        for (const auto& [window, site] : mPlan.mSites) {
            // The site held back for the seal waits on purpose.
            if (site.mFinished || (hold && !hold->mReady && window == hold->mSite))
                continue;
            for (const std::string& kind : site.mWorkers) {
                TWindow* panel = WorkerPanel(kind);
                if (!panel || FreeWorkers(kind) > 0)
                    continue;
                for (TWindow* child : panel->GetChildren()) {
                    const std::string button = child->GetName().CStr();
                    if (button.rfind("Button_Hire", 0) == 0 && (child->GetFlags() & kWindowVisible) &&
                        !ShownChild(child, "Bitmap_NotUse")) {
                        ClickPoint(Reachable(child));
                        return true;
                    }
                }
            }
        }
        return false;
    }

    // A new building when an objective asks for one, or when the appeal
    // to come falls short of the objective's or of the royal seal's while
    // the player holds the last objective back; as the coins allow.
    bool BuildNext(const std::optional<THold>& hold)
    {
        const int money = Money();
        // The objectives' buildings are placed first, the kept objective's
        // too, while the estate has room for them: the one held back waits
        // on its site for its workers.
        for (const TOffer* offer : Wanted()) {
            if (offer->mCost <= money) {
                Choose(*offer);
                return true;
            }
        }
        if (hold && hold->mReady)
            return false;
        const int goal = hold ? SealAppeal() : AppealObjective();
        if (AppealToCome() >= goal || ExtrasUnderWay() >= kExtrasAtOnce)
            return false;
        const int spare = money - Reserve(Wanted()) - HeldMaterials(hold) - (hold ? CostsToCome() : 0);
        if (const TOffer* offer = BestForAppeal(spare, hold)) {
            Choose(*offer, true);
            return true;
        }
        return false;
    }
    // Buildings begun for their appeal alone and not finished.
    int ExtrasUnderWay() const
    {
        int count = 0;
        for (const auto& [window, site] : mPlan.mSites)
            count += site.mMine && !site.mFinished && site.mExtra ? 1 : 0;
        return count;
    }
    static constexpr int kExtrasAtOnce = 2;

    // The level is over: its fireworks' Continue, or the noble's Try Again.
    static bool LevelWon() { return Shown("Button_LevelContinue") != nullptr; }
    static bool LevelLost() { return Shown("Button_TryAgain") != nullptr; }

    // Counts the pay days as the pay-day frame slides down out of the
    // budget's board.
    void NotePayday()
    {
        TWindow* frame = Shown("Bitmap_Payday_Frame");
        TWindow* board = Shown("Budget");
        if (!frame || !board)
            return;
        const int top = frame->GetScreenRect().mTop;
        mPlan.mPaydayFrameHome = std::min(mPlan.mPaydayFrameHome, top);
        const bool out = top > 50;
        if (out && !mPlan.mPaydayShown)
            ++mPlan.mPaydays;
        if (top > mPlan.mPaydayFrameHome)
            mPlan.mMonthCost = std::max(mPlan.mMonthCost, mPlan.mCoinsRead - Money());
        mPlan.mPaydayShown = out;
        mPlan.mCoinsRead = Money();
    }

    // One round of play on the running level: what stands in the way is
    // answered, the building in hand placed, the sites looked at and
    // tended, then a new building begun when nothing else waits; then the
    // next round, until the level is won or the condition holds.
    void PlayLevel(std::function<bool()> until = [] { return false; })
    {
        // The panels of the tutorials and tips come up in the level's first
        // seconds.
        Pass(2000);
        DrawOnlyWhenRead(true);
        PlayRounds(until);
        DrawOnlyWhenRead(false);
    }
    void PlayRounds(std::function<bool()> until)
    {
        Then([this, until] {
            NotePayday();
            if (LevelWon() || until())
                return;
            if (LevelLost() || ++mPlan.mRounds > kRoundLimit)
                return Stop("level not won: " + ObjectivesText() + " coins " + std::to_string(Money()) +
                            " last message \"" + mLastMessage + "\"");
            Now([&] {
                PlayRound();
                PlayRounds(until);
            });
        });
    }
    void PlayRound()
    {
        if (!Settled() || Shown("LevelFlow"))
            return Pass(500);
        if (AnswerPopups())
            return;
        if (mDetour && mDetour())
            return;
        if (FollowTutorial())
            return;
        if (InHand())
            return PlaceInHand();
        if (!mPlan.mCatalogued)
            return Catalogue();
        if (Carried() > 0)
            return CancelCarry();
        if (CallDoctors() || ChaseSkunk() || BuyUmbrellas() || PickFruit())
            return;
        Survey();
        DrawFrame();
        Then([this] {
            Now([&] {
                const std::optional<THold> hold = Hold();
                if (!TendSites(hold) && !HireForSites(hold) && !DemolishRuins() && !EnlargeLodgings() && !BuildNext(hold))
                    Pass(1000);
            });
        });
    }

    static constexpr int kRoundLimit = 2000;
    std::string mLastMessage;
    // A step off the path the player may take instead of a round's first
    // decision; it answers whether it did. None for a player who keeps to
    // the path.
    std::function<bool()> mDetour;
    // A step off the path taken while a tip speaks, before it is closed.
    std::function<bool()> mTipDetour;
};
