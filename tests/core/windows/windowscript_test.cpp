// The window script: binding conversions, script messages, the screen
// coroutine waiting for messages and commands, and screens built from
// description files, on the application built headless.
#include "core/script/lua.h"
#include "core/windows/scriptthunk.h"
#include "core/windows/windowscript.h"
#include "tests/core/windows/windowfixture.h"

#include "core/platform/memoryfile.h"

#include <map>

namespace {

// The starting text and numbers are values that no case expects, so a binding that never ran
// cannot pass for one that converted its argument to empty or zero. The flag starts true because a
// missing argument must turn it false.
struct TConversions {
    TString text = "unset";
    int integer = -1;
    bool flag = true;
    double number = -1;
};
// The bound functions are plain functions without a context argument, so what they receive can
// only reach the test through a global.
TConversions gSeen;

void TakeText(TString text)
{
    gSeen.text = text;
}

void TakeInteger(int value)
{
    gSeen.integer = value;
}

void TakeFlag(bool value)
{
    gSeen.flag = value;
}

void TakeNumber(double value)
{
    gSeen.number = value;
}

unsigned LargeUnsigned()
{
    return 3000000000u;
}

// Counts its deletions.
class TCountedMessage : public TMessage {
public:
    explicit TCountedMessage(int* deleted) : TMessage(kUserMessageBase, "counted", nullptr), mDeleted(deleted) { }
    ~TCountedMessage() override { ++*mDeleted; }

private:
    int* mDeleted;
};

// Reports its own class name, which is how a test can tell which of two creators made a window.
class TSecondWindow : public TWindow {
public:
    static TWindow* Create() { return new TSecondWindow; }
    TString GetClassName() const override { return "TSecondWindow"; }
};

TWindow* CreateFirstKind()
{
    return new TWindow;
}

class WindowScriptTest : public TWindowSystemTest {
protected:
    void SetUp() override
    {
        TWindowSystemTest::SetUp();
        // A failed ASSERT in the base set-up only returns from that function; without this check
        // the lines below would go on with a null manager.
        if (HasFatalFailure())
            return;
        mScript = mManager->GetWindowScript();
        ASSERT_NE(mScript, nullptr);
        // Borrowed from the window script; the fixture never closes it.
        L = mScript->GetState();
    }

    void TearDown() override
    {
        // Every name is registered again without data while the strings in mAssets still exist;
        // they are destroyed with the fixture, after this call.
        for (const auto& [name, text] : mAssets)
            RegisterMemoryFile(name.c_str(), nullptr, 0);
        TWindowSystemTest::TearDown();
    }

    // Screen files are read from "assets/".
    void WriteAsset(const std::string& name, const std::string& text)
    {
        // The registered pointer must be to the map's own copy, as the argument may be a
        // temporary. Map elements do not move when others are added, so earlier pointers stay
        // good; writing the same name again replaces the text in place.
        const std::string& kept = mAssets[std::string("assets/") + name] = text;
        RegisterMemoryFile(("assets/" + name).c_str(), kept.data(), static_cast<unsigned>(kept.size()));
    }

    // Runs text whose returned function becomes the screen coroutine.
    void Run(const std::string& text) { mManager->RunLuaString(mManager->GetTopModal(), text.c_str()); }

    // Reads a global as text, so a number comes back as "9". An unset global and the string "nil"
    // look the same. The value is copied before the pop, since Lua may collect a string that
    // nothing refers to any more, and the pop leaves the stack as it was found.
    std::string Global(const char* name)
    {
        lua_getglobal(L, name);
        const std::string value = lua_isnil(L, -1) ? "nil" : GetLuaString(L, -1).CStr();
        lua_pop(L, 1);
        return value;
    }

    // Follows Lua's notion of truth: an unset global is false, while 0 and the empty string are
    // true.
    bool IsTrue(const char* name)
    {
        lua_getglobal(L, name);
        const bool value = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
        return value;
    }

    TWindowScript* mScript = nullptr;
    lua_State* L = nullptr;
    std::map<std::string, std::string> mAssets;
};

} // namespace

TEST_F(WindowScriptTest, BindingsConvertTheirArgumentsByPosition)
{
    RegisterScriptFunction(L, "TakeText", &TakeText);
    RegisterScriptFunction(L, "TakeInteger", &TakeInteger);
    RegisterScriptFunction(L, "TakeFlag", &TakeFlag);
    RegisterScriptFunction(L, "TakeNumber", &TakeNumber);
    RegisterScriptFunction(L, "LargeUnsigned", &LargeUnsigned);
    struct Case {
        const char* call;
        std::function<bool()> check;
    };
    // A missing argument becomes an empty text, 0 or false. Fractions are cut towards zero, so 2.9
    // gives 2 and -2.9 gives -2, and 1e300 is held at the largest int. The number 0 is true, as in
    // Lua. In the last case the comparison yields a boolean, which is not text and so arrives
    // empty.
    const Case cases[] = {
        {"TakeText()", [] { return gSeen.text == TString(""); }},
        {"TakeText(12)", [] { return gSeen.text == TString("12"); }},
        {"TakeText({})", [] { return gSeen.text == TString(""); }},
        {"TakeInteger()", [] { return gSeen.integer == 0; }},
        {"TakeInteger(2.9)", [] { return gSeen.integer == 2; }},
        {"TakeInteger(-2.9)", [] { return gSeen.integer == -2; }},
        {"TakeInteger(1e300)", [] { return gSeen.integer == 2147483647; }},
        {"TakeFlag()", [] { return !gSeen.flag; }},
        {"TakeFlag(0)", [] { return gSeen.flag; }},
        {"TakeNumber('x')", [] { return gSeen.number == 0; }},
        {"TakeNumber()", [] { return gSeen.number == 0; }},
        {"TakeText(LargeUnsigned() > 2147483648)", [] { return gSeen.text == TString(""); }},
    };
    for (const Case& c : cases) {
        // Without the reset, a result left by the case before could satisfy this one.
        gSeen = TConversions();
        mScript->DoLuaString(c.call);
        EXPECT_TRUE(c.check()) << c.call;
    }
    // 3000000000 does not fit a signed 32-bit int; passed through one it would come back as
    // -1294967296.
    mScript->DoLuaString("gLarge = LargeUnsigned()");
    EXPECT_EQ(Global("gLarge"), "3000000000");
}

TEST_F(WindowScriptTest, ApiHelpers)
{
    // The chunk runs in order, so the default style has to be set before the GetTag calls. They
    // look in the given table first, then in the default style, then in that style's parent:
    // 'font' is found as 'own' or 'default', 'size' as 9, 'colour' nowhere.
    mScript->DoLuaString("gLabel, gKey = StripKeyFromLabel('&Quit')\n"
                         "gPlain, gNoKey = StripKeyFromLabel('Quit')\n"
                         "gTagged = TagHotKey('@q', 'Quit')\n"
                         "gUntagged = TagHotKey('', 'Quit')\n"
                         "local c = Color(255, 0, 0)\n"
                         "gColor = c[1] .. ',' .. c[2] .. ',' .. c[3] .. ',' .. c[4]\n"
                         "gCurrentDefaultStyle = {font = 'default', parent = {size = 9}}\n"
                         "gOwn = GetTag({font = 'own'}, 'font')\n"
                         "gDefault = GetTag({}, 'font')\n"
                         "gParent = GetTag({}, 'size')\n"
                         "gNothing = GetTag({}, 'colour')\n"
                         "gDialog = DisplayDialog({''})\n");
    EXPECT_EQ(Global("gLabel"), "Quit");
    EXPECT_EQ(Global("gKey"), "@Q");
    EXPECT_EQ(Global("gPlain"), "Quit");
    EXPECT_EQ(Global("gNoKey"), "");
    EXPECT_EQ(Global("gTagged"), "<u>Q</u>uit");
    EXPECT_EQ(Global("gUntagged"), "Quit");
    EXPECT_EQ(Global("gColor"), "1,0,0,1");
    EXPECT_EQ(Global("gOwn"), "own");
    EXPECT_EQ(Global("gDefault"), "default");
    EXPECT_EQ(Global("gParent"), "9");
    EXPECT_EQ(Global("gNothing"), "nil");
    EXPECT_EQ(Global("gDialog"), "nil");
    EXPECT_EQ(mManager->GetTopModal(), mScreen);
    // Two of the globals are expected to be nil, which is also what a chunk stopped by an error
    // would leave; the log tells the two apart.
    EXPECT_EQ(Log().find("Lua error"), std::string::npos) << Log();
}

TEST_F(WindowScriptTest, ATypeRegisteredTwiceKeepsTheLaterCreator)
{
    mManager->AddWindowType("Thing", &CreateFirstKind);
    mManager->AddWindowType("Thing", &TSecondWindow::Create);
    // This text returns no function: the window is built on the top layer while the text runs, by
    // calling what Thing returns.
    Run("Thing{name = 'thing', w = 10, h = 10}()");
    TWindow* thing = mScreen->FindChild("thing", -1);
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(thing->GetClassName(), TString("TSecondWindow"));
}

TEST_F(WindowScriptTest, DoModalBuildsTheDescriptionAndReturnsTheCloseValue)
{
    // SetStyle gives the windows after it a width of 50, and AppendStyle adds a height of 30
    // without dropping that width. So 'a' is 50 by 10 with its own height, and 'b' is 50 by 30.
    // The holder starts with no size and grows to the 70 by 40 of 'c'.
    WriteAsset("ui/dialog.lua",
               "Window{ name = 'panel', x = 10, y = 20, w = 300, h = 200,\n"
               "  SetStyle({ w = 50 }),\n"
               "  Window{ name = 'a', x = 5, y = 5, h = 10 },\n"
               "  AppendStyle({ h = 30 }),\n"
               "  Window{ name = 'b', x = 60, y = 5 },\n"
               "  Window{ name = 'holder', x = 0, y = 100, w = 0, h = 0,\n"
               "    Window{ name = 'c', x = 0, y = 0, w = 70, h = 40 },\n"
               "    FitToChildren(),\n"
               "    Group{ name = 'fitted' } },\n"
               "}()\n");
    // DoModal suspends the coroutine, so Run returns with the dialog on top and gDone still unset.
    Run("return function() gResult = DoModal('ui/dialog.lua'); gDone = true end");
    TModalWindow* dialog = mManager->GetTopModal();
    ASSERT_NE(dialog, mScreen);
    EXPECT_EQ(dialog->GetName(), TString("ui/dialog.lua"));
    struct Case {
        const char* name;
        TRect rect;
    };
    // Rectangles are left, top, right, bottom in the parent's coordinates: the panel at 10,20
    // sized 300 by 200 ends at 310,220.
    const Case cases[] = {
        {"panel", {10, 20, 310, 220}},
        {"a", {5, 5, 55, 15}},
        {"b", {60, 5, 110, 35}},
        {"fitted", {0, 100, 70, 140}},
        {"c", {0, 0, 70, 40}},
    };
    for (const Case& c : cases) {
        TWindow* window = dialog->FindChild(c.name, -1);
        ASSERT_NE(window, nullptr) << c.name << Log();
        EXPECT_EQ(window->GetRect(), c.rect) << c.name;
    }
    // Pushed without a size, the dialog took the screen's; fitting only grows.
    EXPECT_EQ(dialog->GetRect(), TRect(0, 0, 800, 600));

    // The function goes on the stack before its argument, and RunFunction is told of one argument
    // and one result. Closing does not resume the coroutine at once; DoModal returns the value
    // only after idle events have been handled.
    lua_getglobal(L, "CloseWindow");
    lua_pushstring(L, "done");
    EXPECT_EQ(mScript->RunFunction(1, 1), 0);
    EXPECT_FALSE(IsTrue("gDone"));
    Idle();
    Idle();
    EXPECT_TRUE(IsTrue("gDone"));
    EXPECT_EQ(Global("gResult"), "done");
    EXPECT_EQ(mManager->GetTopModal(), mScreen);
}

TEST_F(WindowScriptTest, MessagesWhileBusyComeBackNewestFirst)
{
    mScript->QueueMessage(new TMessage(kUserMessageBase, "older", nullptr), nullptr);
    mScript->QueueMessage(new TMessage(kUserMessageBase, "newer", nullptr), nullptr);
    // Both messages are already held, so neither wait suspends and the globals are set by the time
    // Run returns.
    Run("return function() gFirst = WaitForMessage().name; gSecond = WaitForMessage().name end");
    EXPECT_EQ(Global("gFirst"), "newer");
    EXPECT_EQ(Global("gSecond"), "older");
}

TEST_F(WindowScriptTest, BeforeItsFirstWaitTheCoroutineGetsNoMessagesButCommandsRun)
{
    mScript->DoLuaString("function Mark() gMarked = true end");
    Run("return function() Yield(); gAfterYield = true end");
    lua_getglobal(L, "Mark");
    TLuaFunction mark(L);
    // False means the message was not taken, yet the command passed with it has run. The coroutine
    // is suspended in Yield rather than in a wait, so it is not resumed either.
    EXPECT_FALSE(mScript->QueueMessage(new TMessage(kUserMessageBase, "dropped", nullptr), &mark));
    EXPECT_TRUE(IsTrue("gMarked"));
    EXPECT_FALSE(IsTrue("gAfterYield"));
}

TEST_F(WindowScriptTest, AWaitWithATimeOutReturnsNothingWhenItEnds)
{
    // The first value of gGot shows that the coroutine reached the wait. At 499 ms it must still
    // be there; one more millisecond makes exactly 500 and ends it with nil.
    Run("return function() gGot = 'waiting'; local m = HandleGetMessage(500); gGot = tostring(m) end");
    AdvanceManualTime(499);
    mApplication->GetTaskList()->RunTasks(kIdlePass);
    EXPECT_EQ(Global("gGot"), "waiting");
    AdvanceManualTime(1);
    mApplication->GetTaskList()->RunTasks(kIdlePass);
    EXPECT_EQ(Global("gGot"), "nil") << Log();
}

TEST_F(WindowScriptTest, ACloseSeenEarlierEndsTheWaitForIt)
{
    // Popping 'a' takes 'b', which lies above it, off as well. The close of 'b' is seen during the
    // wait for 'a' and noted in gClosedWindows, so the second wait ends without a further message.
    Run("return function()\n"
        "  local a = PushModal('a')\n"
        "  local b = PushModal('b')\n"
        "  DoPopModal(a)\n"
        "  WaitForCloseMessage(a)\n"
        "  gRecorded = gClosedWindows[b]\n"
        "  WaitForCloseMessage(b)\n"
        "  gDone = true\n"
        "end");
    EXPECT_FALSE(IsTrue("gDone"));
    Idle();
    EXPECT_TRUE(IsTrue("gRecorded"));
    EXPECT_TRUE(IsTrue("gDone"));
}

TEST_F(WindowScriptTest, PauseEndsOnAKeyAndKeepsOtherMessages)
{
    Run("return function() Pause(1000, true); gPausedUntil = GetTimer(); gNext = WaitForMessage().name end");
    // Manual time has not moved since Run, so this is also the moment the pause began.
    const unsigned start = mApplication->GetTimer();
    mManager->PostMessage(new TMessage(kUserMessageBase, "other", nullptr));
    AdvanceManualTime(100);
    Idle();
    EXPECT_EQ(Global("gPausedUntil"), "nil");
    PushKey(true, SDLK_a, SDL_SCANCODE_A);
    Pump();
    // The other message did not end the pause; the key did, at 100 ms of the 1000.
    EXPECT_EQ(Global("gPausedUntil"), std::to_string(start + 100));
    EXPECT_EQ(Global("gNext"), "other");
}

TEST_F(WindowScriptTest, ADeferredCallReturnsThroughTheNextWait)
{
    mScript->DoLuaString("function Double(x) return x * 2 end");
    // The endless loop keeps the coroutine in a wait, ready for the call made from outside.
    Run("return function() while true do WaitForMessage() end end");
    lua_getglobal(L, "Double");
    lua_pushnumber(L, 21);
    ASSERT_EQ(mScript->RunFunction(1, 1), 0);
    EXPECT_EQ(lua_tonumber(L, -1), 42);
    EXPECT_EQ(Global("gYieldResult"), "42");
}

TEST_F(WindowScriptTest, ScriptMessagesComeBackAsTheSameValue)
{
    // The empty table is refused with a log line, and the coroutine carries on to its wait. The
    // message posted before it returns as the very value that was sent, not as a new wrapper; its
    // type is 1000 + 1.
    Run("return function()\n"
        "  gSent = CreateNamedMessage(kUserMessageBase + 1, 'mine')\n"
        "  PostMessage(gSent)\n"
        "  PostMessage({})\n"
        "  gBack = WaitForMessage()\n"
        "  gSame = gBack == gSent\n"
        "  gDescribed = gBack.type .. ' ' .. gBack.name .. ' ' .. tostring(gBack.target)\n"
        "end");
    Idle();
    EXPECT_TRUE(IsTrue("gSame"));
    EXPECT_EQ(Global("gDescribed"), "1001 mine nil");
    EXPECT_NE(Log().find("PostMessage: the argument is not a message"), std::string::npos);

    int deleted = 0;
    // Lua now owns the message, and the global becomes its only reference.
    PushScriptMessage(L, new TCountedMessage(&deleted));
    lua_setglobal(L, "gCounted");
    mScript->DoLuaString("gCounted = nil");
    // A threshold of 0 makes Lua collect at once, so the count can be checked on the next line; it
    // must be exactly 1, neither leaked nor deleted twice.
    lua_setgcthreshold(L, 0);
    EXPECT_EQ(deleted, 1);
}
