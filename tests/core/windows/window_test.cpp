// The window tree without a window manager: placement from descriptions,
// flags, z-order, hit tests and layered windows.
#include "core/script/lua.h"
#include "core/windows/layeredwindow.h"
#include "core/windows/script.h"
#include "core/windows/window.h"
#include "core/windows/windowstyle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A description table built from script text.
class TDescription {
public:
    // The steps build on each other: the script creates the table, the global is pushed on the Lua
    // stack, the table object is made from that state, and the style reads through the table.
    explicit TDescription(const std::string& fields)
    {
        mScript.DoLuaString(("gDescription = {" + fields + "}").c_str());
        lua_getglobal(mScript.GetState(), "gDescription");
        mTable = std::make_unique<TLuaTable>(mScript.GetState());
        mStyle = std::make_unique<TWindowStyle>(mTable.get());
    }
    // The style belongs to this object and reads its table, so the description has to live for as
    // long as the style is in use.
    TWindowStyle& Style() { return *mStyle; }

private:
    // Members are destroyed in reverse order, so the style goes first, then the table, and last
    // the script that owns the Lua state. Moving this line down would end the state while the
    // table still refers to it.
    TScript mScript;
    std::unique_ptr<TLuaTable> mTable;
    std::unique_ptr<TWindowStyle> mStyle;
};

// Gives placement a known area to work in, with no window manager behind it.
std::unique_ptr<TWindow> Parent(int width, int height)
{
    auto parent = std::make_unique<TWindow>();
    parent->SetSize(width, height);
    return parent;
}

// A window whose class fixes some of the low flag bits.
struct TFlagged : TWindow {
    // SetFlags cannot write the low byte, so a test that needs bits there has to fix them through
    // the class.
    explicit TFlagged(uint32_t fixed) { AddFixedFlags(fixed); }
};

// Lists the children in the order the parent stores them, front to back, so one comparison checks
// the whole z-order.
std::vector<std::string> Names(const TWindow& parent)
{
    std::vector<std::string> names;
    for (const TWindow* child : parent.GetChildren())
        names.push_back(child->GetName().CStr());
    return names;
}

} // namespace

TEST(WindowPlacementTest, DescriptionsPlaceTheWindowInItsParent)
{
    struct Case {
        const char* fields;
        TRect expected;
    };
    // The value 80000 stands for the centre: (800 - 100) / 2 = 350. Values near 160000 count from
    // the far edge, so 159990 is 10 short of 800, or 790. Without align a negative x also counts
    // from there, 800 - 110 = 690, while align = 0 takes it literally. Other aligns choose which
    // point of the window sits at the position: 2 its right edge, 700 - 100 = 600; 5 its centre,
    // 400 - 50 = 350 and 300 - 25 = 275; 8 its bottom, 600 - 50 = 550.
    const Case cases[] = {
        {"w = 100, h = 50, x = 80000", {350, 0, 450, 50}},
        {"w = 100, h = 50, x = 159990", {790, 0, 890, 50}},
        {"w = 100, h = 50, x = -110", {690, 0, 790, 50}},
        {"w = 100, h = 50, x = -110, align = 0", {-110, 0, -10, 50}},
        {"w = 100, h = 50, x = 700, align = 2", {600, 0, 700, 50}},
        {"w = 100, h = 50, x = 400, y = 300, align = 5", {350, 275, 450, 325}},
        {"w = 100, h = 50, y = 160000, align = 8", {0, 550, 100, 600}},
        // A negative size ends the window at the position.
        {"w = -100, h = 50, x = 300", {200, 0, 300, 50}},
        // A centred position cannot be resolved without a width.
        {"x = 80000", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        auto parent = Parent(800, 600);
        auto* child = new TWindow;
        // The child joins its parent first, because centred and far-edge positions are worked out
        // from the parent's size.
        parent->AddChild(child, false);
        TDescription description(c.fields);
        child->InitFromTable(description.Style());
        EXPECT_EQ(child->GetRect(), c.expected) << c.fields;
    }
}

TEST(WindowPlacementTest, PostCreateFillsOnlyWhatIsStillZero)
{
    auto parent = Parent(800, 600);
    auto* child = new TWindow;
    parent->AddChild(child, false);
    auto* grandchild = new TWindow;
    grandchild->MoveTo(0, 0);
    // This is the sole source of a size for the panel, whose description has fit but neither width
    // nor height.
    grandchild->SetSize(300, 40);
    child->AddChild(grandchild, false);
    TDescription description("name = 'panel', x = 80000, y = 20, fit = true");
    // Without a width the centred position waits for the children.
    child->InitFromTable(description.Style());
    EXPECT_EQ(child->GetName(), TString("panel"));
    EXPECT_EQ(child->GetRect(), TRect(0, 0, 0, 0));
    // Fitting to the grandchild gives 300 by 40, and now the centre can be resolved: (800 - 300) /
    // 2 = 250. The y of 20, which the first pass also left unset, is applied here too.
    child->PostCreate(description.Style());
    EXPECT_EQ(child->GetRect(), TRect(250, 20, 550, 60));

    // A second application keeps what is set.
    TDescription moved("x = 10, y = 10, w = 5, h = 5");
    child->PostCreate(moved.Style());
    EXPECT_EQ(child->GetRect(), TRect(250, 20, 550, 60));
}

TEST(WindowPlacementTest, HugeScriptValuesStayInRange)
{
    auto parent = Parent(800, 600);
    auto* child = new TWindow;
    parent->AddChild(child, false);
    // These values do not fit an int, are not a number, or are the largest 32-bit int, so
    // converting them or adding to them carelessly would overflow.
    TDescription description("x = 1e300, w = -1e300, y = 0/0, h = 2147483647");
    child->InitFromTable(description.Style());
    const TRect rect = child->GetRect();
    // The exact position does not matter here; the rectangle just must not be inside out.
    EXPECT_LE(rect.mLeft, rect.mRight);
}

TEST(WindowTest, SetFlagsKeepsTheLowByteAndReplacesTheSecond)
{
    struct Case {
        uint32_t before;
        uint32_t set;
        uint32_t expected;
    };
    // In the first case the low byte 03 stays, 12 replaces the second byte, and the 34 is dropped.
    // The last case shows that bits above the second byte are dropped too.
    const Case cases[] = {
        {0x0103, 0x1234, 0x1203},
        {0x0100, 0x00FF, 0x0000},
        {0x0001, 0xFFFF0900, 0x0901},
    };
    for (const Case& c : cases) {
        // The low byte goes in through the constructor and the second byte through SetFlags; the
        // assertion then makes sure the starting value is really in place.
        TFlagged window(c.before & 0xFF);
        window.SetFlags(c.before);
        ASSERT_EQ(window.GetFlags(), c.before);
        window.SetFlags(c.set);
        EXPECT_EQ(window.GetFlags(), c.expected) << std::hex << c.before << " " << c.set;
    }
}

TEST(WindowTest, ZOrderModes)
{
    struct Case {
        const char* moved;
        int mode;
        const char* other;
        std::vector<std::string> expected;
    };
    // Children front to back: a, b, c.
    const Case cases[] = {
        {"a", 0, nullptr, {"b", "c", "a"}},
        {"c", 1, nullptr, {"c", "a", "b"}},
        {"b", 2, nullptr, {"b", "a", "c"}},
        {"a", 2, nullptr, {"a", "b", "c"}},
        {"b", 3, nullptr, {"a", "c", "b"}},
        {"c", 3, nullptr, {"a", "b", "c"}},
        {"a", 4, "c", {"b", "a", "c"}},
        {"c", 4, "a", {"c", "a", "b"}},
        {"a", 4, nullptr, {"b", "c", "a"}},
    };
    for (const Case& c : cases) {
        TWindow parent;
        // A new child goes to the front, so adding them in reverse gives a, b, c.
        for (const char* name : {"c", "b", "a"}) {
            auto* child = new TWindow;
            child->SetName(name);
            parent.AddChild(child, false);
        }
        // A depth of 1 searches the direct children, which is where both windows are.
        TWindow* other = c.other ? parent.FindChild(c.other, 1) : nullptr;
        parent.FindChild(c.moved, 1)->ChangeZOrder(c.mode, other);
        EXPECT_EQ(Names(parent), c.expected) << c.moved << " mode " << c.mode;
    }

    // A window without a parent has no z-order to change.
    TWindow root;
    root.SetZOrder(1);
    EXPECT_EQ(root.GetParent(), nullptr);
}

TEST(WindowTest, ReAddingAChildKeepsItsPlaceAndARefusedActivationDetachesIt)
{
    struct TRefusing : TWindow {
        bool OnActivate() override { return false; }
    };
    TWindow parent;
    auto* first = new TWindow;
    auto* second = new TWindow;
    first->SetName("first");
    second->SetName("second");
    parent.AddChild(first, false);
    parent.AddChild(second, false);
    // Adding a window that is already a child succeeds and does not bring it to the front, even
    // with activation asked for.
    EXPECT_TRUE(parent.AddChild(first, true));
    EXPECT_EQ(Names(parent), (std::vector<std::string>{"second", "first"}));

    TRefusing refusing;
    // The refusal undoes the add on both sides: the window has no parent and the parent still has
    // its two children.
    EXPECT_FALSE(parent.AddChild(&refusing, true));
    EXPECT_EQ(refusing.GetParent(), nullptr);
    EXPECT_EQ(parent.GetChildren().size(), 2u);
}

TEST(WindowTest, HitTestsSkipHiddenSubtrees)
{
    TWindow root;
    root.SetSize(200, 200);
    auto* panel = new TWindow;
    panel->MoveTo(10, 10);
    panel->SetSize(100, 100);
    root.AddChild(panel, false);
    auto* button = new TWindow;
    // Positions are relative to the parent, so in root coordinates the button covers 15 to 35 and
    // the panel 10 to 110.
    button->MoveTo(5, 5);
    button->SetSize(20, 20);
    panel->AddChild(button, false);

    // The second argument limits the depth: -1 searches all levels, 1 stops at direct children,
    // and 0 finds nothing.
    EXPECT_EQ(root.DeepestChildAtPoint({20, 20}, -1), button);
    EXPECT_EQ(root.DeepestChildAtPoint({20, 20}, 1), panel);
    EXPECT_EQ(root.DeepestChildAtPoint({20, 20}, 0), nullptr);
    // The right and bottom edges are outside.
    EXPECT_EQ(root.DeepestChildAtPoint({35, 20}, -1), panel);
    // No child covers this point, so the unlimited search falls back to the window it started
    // from.
    EXPECT_EQ(root.DeepestChildAtPoint({150, 150}, -1), &root);

    // SetFlags replaces the whole second byte, so the current flags are read first and one bit is
    // taken out. The button's own flags are untouched; it becomes unreachable and invisible
    // through its parent.
    panel->SetFlags(panel->GetFlags() & ~kWindowVisible);
    EXPECT_EQ(root.DeepestChildAtPoint({20, 20}, -1), &root);
    EXPECT_FALSE(button->IsVisibleInTree());
}

TEST(WindowTest, FitToChildrenOnlyGrows)
{
    struct Case {
        int width;
        int childRight;
        int expected;
    };
    // The child runs from -50 to 300, so it is 350 wide, yet the window grows to 300: its right
    // edge counts and not its width. A window of 500 is not shrunk, and the height of 10 stays
    // above the child's 5.
    for (const Case& c : {Case{500, 300, 500}, Case{100, 300, 300}}) {
        TWindow window;
        window.SetSize(c.width, 10);
        auto* child = new TWindow;
        child->MoveTo(-50, 0);
        child->SetSize(c.childRight + 50, 5);
        window.AddChild(child, false);
        window.FitToChildren();
        EXPECT_EQ(window.GetWidth(), c.expected);
        EXPECT_EQ(window.GetHeight(), 10);
    }
}

TEST(WindowTest, FormatIdIsEightCharactersOfHexadecimal)
{
    TWindow window;
    const TString id = window.FormatId();
    EXPECT_EQ(id.Length(), 8u);
    // The number is padded on the left with spaces, not zeros, so the id 1f has six spaces in
    // front.
    EXPECT_EQ(id, TString::Format("%8x", static_cast<unsigned>(window.GetId())));
    // Ids are handed out one after another, so no other window may be created between these two.
    TWindow next;
    EXPECT_EQ(next.GetId(), window.GetId() + 1);
}

TEST(WindowTest, TypeIdsFollowTheClassChain)
{
    TLayeredWindow layered(2);
    // A type is identified by an address, either a tag or the class's Create function. A layered
    // window answers to its own and to its base's, a plain window just to its own.
    EXPECT_TRUE(layered.IsKindOf(&TLayeredWindow::TypeTag));
    EXPECT_TRUE(layered.IsKindOf(&TWindow::Create));
    TWindow plain;
    EXPECT_FALSE(plain.IsKindOf(&TLayeredWindow::TypeTag));
    // A tag is not a creator, so there is nothing to build from it. Create does resolve, and the
    // caller owns the window it gets.
    EXPECT_EQ(TWindow::ResolveTypeCreator(&TLayeredWindow::TypeTag), nullptr);
    std::unique_ptr<TWindow> created(TWindow::ResolveTypeCreator(&TWindow::Create));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetClassName(), TString("TWindow"));
}

TEST(WindowTest, LayeredWindowsShowOneLayer)
{
    TLayeredWindow layered(2);
    auto* up = new TWindow;
    layered.AddChild(up, false);
    // Selecting a layer does two things: it hides the children of the other layers, and it decides
    // which layer later children join. That is why this call comes between the two additions.
    layered.SelectLayer(1);
    auto* down = new TWindow;
    layered.AddChild(down, false);
    EXPECT_FALSE(up->GetFlags() & kWindowVisible);
    EXPECT_TRUE(down->GetFlags() & kWindowVisible);

    layered.SelectLayer(0);
    EXPECT_TRUE(up->GetFlags() & kWindowVisible);
    EXPECT_FALSE(down->GetFlags() & kWindowVisible);

    // A child added while no layer is chosen belongs to every layer.
    layered.SelectLayer(-1);
    auto* always = new TWindow;
    layered.AddChild(always, false);
    layered.SelectLayer(1);
    EXPECT_TRUE(always->GetFlags() & kWindowVisible);

    // A removed child leaves every layer; a layer beyond the last shows none.
    layered.RemoveChild(always);
    // RemoveChild detaches the window without deleting it, so the test has to.
    delete always;
    layered.SelectLayer(7);
    EXPECT_FALSE(down->GetFlags() & kWindowVisible);
}
