// Text windows (labels, fonts, links) and image windows (sizes, scales,
// opacity, turned drawing).
#include "core/graphics/textblock.h"
#include "core/graphics/texture.h"
#include "core/platform/stringtable.h"
#include "core/windows/button.h"
#include "core/windows/image.h"
#include "core/windows/text.h"
#include "core/windows/textedit.h"
#include "tests/core/windows/widgetfixture.h"

#include <cstring>

namespace {

// Text windows and image windows are built from script descriptions in a dialog and checked
// through their labels, text blocks, sizes, flags and drawn pixels. SetUp also loads a one-row
// string table, which the label test needs for its lookup. The link test finds its click points by
// probing the laid-out text block, so it does not depend on the width of the font's letters.
// Script errors are part of the expected results and are read back from the log.
class TextTest : public TWidgetTest {
protected:
    void SetUp() override
    {
        TWidgetTest::SetUp();
        // A fatal failure in the base SetUp does not end this function by itself, and the steps
        // below need the manager and the application.
        if (HasFatalFailure())
            return;
        PushDialog();
        // The first cell of the row is the key and the second is the text that replaces it.
        const char sheet[] = "<Row><Data>IDS_HELLO</Data><Data>Hello</Data></Row>";
        mApplication->GetStringTable()->LoadText(sheet, static_cast<unsigned>(std::strlen(sheet)));
    }

    // The first x of the text window's link with that id on the row.
    int LinkX(TText* text, const char* id, int y)
    {
        // Probes one row of the text block column by column, in coordinates relative to the
        // window. Callers must add the window's own position before they use the result as a
        // screen point.
        for (int x = 0; x < text->GetWidth(); ++x) {
            if (text->GetTextBlock()->GetLinkAt(TVec2(static_cast<float>(x), static_cast<float>(y)), 0)
                == TString(id))
                return x;
        }
        // A miss is recorded as a failure, but the test runs on with column 0.
        ADD_FAILURE() << "no link " << id;
        return 0;
    }
};

} // namespace

TEST_F(TextTest, LabelsAreTranslatedWhileTheScriptSaysSo)
{
    // With translation on, a leading # is stripped and the rest is taken as it stands, a number
    // passes unchanged, and a key is looked up in the string table. With it off, the same labels
    // come through untouched.
    const struct {
        bool translate;
        const char* label;
        const char* shown;
    } cases[] = {
        {true, "#12", "12"},
        {true, "3.50", "3.50"},
        {true, "IDS_HELLO", "Hello"},
        {true, "", ""},
        {false, "IDS_HELLO", "IDS_HELLO"},
        {false, "#12", "#12"},
    };
    int i = 0;
    for (const auto& c : cases) {
        // The flag has to be set before the description runs, because the label is resolved while
        // the window is built.
        mManager->SetScriptFlag(c.translate);
        const std::string name = "text" + std::to_string(i++);
        Build("Text{name = '" + name + "', w = 100, h = 20, label = '" + c.label + "'}()");
        EXPECT_EQ(Find<TText>(name.c_str())->GetLabel(), TString(c.shown)) << c.label;
    }
    // Entry fields take their label literally, and leave the flag as it was.
    mManager->SetScriptFlag(true);
    Build("TextEdit{name = 'field', w = 100, h = 20, label = 'IDS_HELLO', length = 20}()");
    EXPECT_EQ(Find<TTextEdit>("field")->GetLabel(), TString("IDS_HELLO"));
    EXPECT_TRUE(mScript->GetTranslateLabels());
}

TEST_F(TextTest, FontsAndSizes)
{
    // The three literals join into one script. The first window has no font and shows the
    // defaults, the second asks for size 0, and the third has no width or height.
    Build("Text{name = 'plain', w = 100, h = 20, label = 'a'}()"
          "Text{name = 'zero', w = 100, h = 20, label = 'a', font = {'__DEFAULT', 0, {1, 0, 0, 0.5}}}()"
          "Text{name = 'empty', label = 'nothing'}()");
    TTextBlock* plain = Find<TText>("plain")->GetTextBlock();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetFontName(), TString("__DEFAULT"));
    EXPECT_EQ(plain->mFontSize, 16);
    EXPECT_EQ(plain->mColour, TColor(0, 1, 0, 1));
    TTextBlock* zero = Find<TText>("zero")->GetTextBlock();
    ASSERT_NE(zero, nullptr);
    // A size of 0 is replaced by 12, which is not the 16 used when no font is given at all.
    EXPECT_EQ(zero->mFontSize, 12);
    EXPECT_EQ(zero->mColour, TColor(1, 0, 0, 0.5f));
    // Without a size there is no block; label operations do nothing.
    auto* empty = Find<TText>("empty");
    EXPECT_EQ(empty->GetTextBlock(), nullptr);
    empty->SetLabel("x");
    EXPECT_EQ(empty->GetLabel(), TString());
    EXPECT_NE(Log().find("ERROR: Attempting to create text window of size(0,0): named 'empty', label 'nothing'"),
              std::string::npos);
}

TEST_F(TextTest, ALinkReleasedWhereItWasPressedRunsItsButton)
{
    // A link's id is the name of the window it runs. Two ids name real buttons, one names no
    // window, and the last names the text window itself, which exists but is not a button.
    Build("Text{name = 'links', x = 100, y = 100, w = 400, h = 40,"
          "  label = \"<a id='go'>Go</a> then <a id='other'>Other</a> <a id='nothing'>None</a> <a id='links'>Self</a>\"}()"
          "Button{name = 'go', x = 0, y = 300, w = 10, h = 10}()"
          "Button{name = 'other', x = 20, y = 300, w = 10, h = 10}()");
    auto* text = Find<TText>("links");
    const int y = 8;
    // LinkX gives a column inside the window: 100 is the window's left edge, and 2 more pixels
    // step past the link's first column.
    const int go = LinkX(text, "go", y) + 100 + 2;
    const int other = LinkX(text, "other", y) + 100 + 2;
    const int nothing = LinkX(text, "nothing", y) + 100 + 2;
    const int self = LinkX(text, "links", y) + 100 + 2;

    Move(go, 100 + y);
    EXPECT_TRUE(mManager->IsHovered(text));
    EXPECT_EQ(text->GetTextBlock()->mHoverLink, TString("go"));
    Click(go, 100 + y);
    // The message carries the button's name, not that of the text window that was clicked.
    EXPECT_EQ(Entries("dialog message 3"), TLog{"dialog message 3 go"});

    // Pressed on one link, released on another: nothing runs.
    mLog.clear();
    Press(go, 100 + y);
    Release(other, 100 + y);
    EXPECT_TRUE(Entries("dialog message 3").empty());

    // Both clicks are complete, yet no button message follows. The two errors checked below tell a
    // missing window from one of the wrong class.
    Click(nothing, 100 + y);
    Click(self, 100 + y);
    EXPECT_TRUE(Entries("dialog message 3").empty());
    EXPECT_NE(Log().find("ERROR: Command window nothing not found"), std::string::npos);
    EXPECT_NE(Log().find("ERROR: Command window links not a derived class of TButton"), std::string::npos);

    // Leaving clears the highlight.
    Move(700, 500);
    EXPECT_FALSE(mManager->IsHovered(text));
    EXPECT_EQ(text->GetTextBlock()->mHoverLink, TString());
}

TEST_F(TextTest, ImagesSizeThemselvesToTheirPicture)
{
    const std::string wide = Picture("wide", 100, 50, 0xFF808080);
    const std::string small = Picture("small", 400, 300, 0xFF808080);
    // Pictures beyond 1024 a side load only into system memory.
    const std::string large = Picture("large", 1600, 1200, 0xFF808080) + "?slow";
    Build("Bitmap{name = 'turned', image = '" + wide + "', scale = 1.5, rotate = true}()"
          "Bitmap{name = 'odd', image = '" + wide + "', scale = 0.33}()"
          "Bitmap{name = 'up', image = '" + small + "', autoscale = true}()"
          "Bitmap{name = 'down', image = '" + large + "', autoscale = true}()"
          "Bitmap{name = 'kept', image = '" + small + "', autoscale = true, scale = 0.5}()"
          "Bitmap{name = 'missing', image = 'missing.png', w = 30, h = 40}()");
    // Scale applies first and turning then swaps the sides: 100 by 50 at 1.5 is 150 by 75, shown
    // as 75 by 150. Autoscale fits the picture to the 800 by 600 dialog, so 400 by 300 gets 2.0
    // and 1600 by 1200 gets 0.5. An explicit scale wins over autoscale. A picture that does not
    // load leaves the described size and a scale of 1.
    const struct {
        const char* name;
        int width;
        int height;
        float scale;
    } cases[] = {
        {"turned", 75, 150, 1.5f},
        // 33 and 16.5, rounded half up.
        {"odd", 33, 17, 0.33f},
        {"up", 800, 600, 2.0f},
        {"down", 800, 600, 0.5f},
        {"kept", 200, 150, 0.5f},
        {"missing", 30, 40, 1.0f},
    };
    for (const auto& c : cases) {
        auto* image = Find<TImage>(c.name);
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(image->GetWidth(), c.width) << c.name;
        EXPECT_EQ(image->GetHeight(), c.height) << c.name;
        EXPECT_FLOAT_EQ(image->GetScale(), c.scale) << c.name;
    }
    auto* turned = Find<TImage>("turned");
    // Turning the rotation off must swap the sides back at once, with the scale of 1.5 still
    // applied.
    turned->SetRotate(false);
    EXPECT_EQ(turned->GetWidth(), 150);
    EXPECT_EQ(turned->GetHeight(), 75);
    EXPECT_EQ(Find<TImage>("missing")->GetTexture(), nullptr);
}

TEST_F(TextTest, AnImageIsOpaqueOnlyAtFullAlphaWithoutAnAlphaChannel)
{
    const std::string picture = Picture("opaque", 8, 8, 0xFF808080);
    // Both windows show the same picture, so the alpha key alone accounts for the different flags.
    Build("Bitmap{name = 'plain', image = '" + picture + "'}()"
          "Bitmap{name = 'alpha', image = '" + picture + "', alpha = true}()");
    auto* plain = Find<TImage>("plain");
    auto* alpha = Find<TImage>("alpha");
    EXPECT_TRUE(plain->GetFlags() & kWindowOpaque);
    EXPECT_FALSE(alpha->GetFlags() & kWindowOpaque);
    // A picture without an alpha channel.
    plain->SetImage(TTexture::CreateBlank(8, 8, false), 1.0f);
    // The order matters: the plain image first loses the flag at 0.5 and must then regain it at
    // 1.0. The image described with alpha stays non-opaque even at full alpha.
    const struct {
        TImage* image;
        float value;
        bool opaque;
    } cases[] = {{plain, 0.5f, false}, {plain, 1.0f, true}, {alpha, 1.0f, false}};
    for (const auto& c : cases) {
        c.image->SetAlpha(c.value);
        EXPECT_EQ((c.image->GetFlags() & kWindowOpaque) != 0, c.opaque) << c.image->GetName().CStr() << c.value;
    }
}

TEST_F(TextTest, ATurnedImageIsDrawnInsideItsWindow)
{
    // Left half red, right half blue; turned a quarter turn clockwise the
    // left half comes to the top.
    std::vector<uint32_t> pixels(200);
    // Pixels are stored row by row, 20 to a row: x 10 in row 1 is index 30 and is blue.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            pixels[static_cast<size_t>(y) * 20 + x] = x < 10 ? 0xFFFF0000 : 0xFF0000FF;
    // The 20 by 10 picture takes a window 10 wide and 20 high, covering x 100 to 110 and y 100 to
    // 120.
    Build("Bitmap{name = 'turned', x = 100, y = 100, rotate = true, image = '" + Picture("halves", 20, 10, pixels)
          + "'}()");
    ASSERT_EQ(Find<TImage>("turned")->GetWidth(), 10);
    DrawFrame();
    EXPECT_EQ(ScreenPixel(105, 105), 0xFF0000u);
    EXPECT_EQ(ScreenPixel(105, 115), 0x0000FFu);
    // This point is right of the turned window, but an unturned picture 20 wide would have
    // coloured it.
    EXPECT_EQ(ScreenPixel(112, 105), 0x000000u);
}
