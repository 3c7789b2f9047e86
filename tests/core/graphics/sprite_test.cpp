/*
 * Tests the sprite tree: drawing order, depth limits, parenthood, composed parameters, bounds, the
 * count of live sprites and hit testing. The first group needs no display, because its sprites
 * carry an image that writes its name to a shared log and keeps the parameters it was given.
 * Drawing the tree thus turns into a list of names to compare. The hit tests read real alpha
 * values and so run on the display fixture with small half transparent images.
 */
#include "core/graphics/sprite.h"

#include "core/graphics/texture.h"
#include "core/platform/settings.h"
#include "tests/core/graphics/displayfixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// An image that records its draws instead of drawing.
class TRecordingTexture : public TTexture {
public:
    // The log is held by reference, so it must outlive the texture. Images made by one fixture
    // write to the same log, which is what shows their order relative to each other.
    TRecordingTexture(std::vector<std::string>& log, std::string name, int width = 10, int height = 20)
        : mLog(log), mName(std::move(name)), mWidth(width), mHeight(height)
    {
    }
    // The name records the order. The parameters are copied for later checks, and a second draw
    // overwrites those of the first.
    void Draw(const TDrawParams& params) override
    {
        mLog.push_back(mName);
        mLast = params;
    }
    int GetWidth() const override { return mWidth; }
    int GetHeight() const override { return mHeight; }

    std::vector<std::string>& mLog;
    std::string mName;
    int mWidth, mHeight;
    TDrawParams mLast;
};

class SpriteTest : public ::testing::Test {
protected:
    // Tests here may change settings, which are global, so they are cleared before the next test
    // runs.
    void TearDown() override { ClearSettings(); }

    std::shared_ptr<TRecordingTexture> Image(const std::string& name, int width = 10, int height = 20)
    {
        return std::make_shared<TRecordingTexture>(mDrawn, name, width, height);
    }
    std::shared_ptr<TSprite> Sprite(int layer, const std::string& name)
    {
        return TSprite::Create(layer, Image(name));
    }
    // Clears the log first, so the list holds this one walk. A depth of 0 draws the sprite alone,
    // 1 adds its children, and -1 sets no limit.
    std::vector<std::string> DrawnBy(TSprite& sprite, int depth)
    {
        mDrawn.clear();
        sprite.Draw(TDrawParams(), depth);
        return mDrawn;
    }

    // Belongs to the fixture, so it outlives the sprites, which are local to the test bodies and
    // refer to it through their images.
    std::vector<std::string> mDrawn;
};

using Names = std::vector<std::string>;

TEST_F(SpriteTest, ChildrenDrawByLayerAroundTheParentImage)
{
    auto parent = Sprite(0, "parent");
    parent->AddChild(Sprite(2, "two"));
    parent->AddChild(Sprite(-1, "minus one"));
    parent->AddChild(Sprite(0, "zero"));
    // The children were added as 2, -1, 0. Those below zero come before the parent's own image,
    // while a child at layer 0 comes after it.
    EXPECT_EQ(DrawnBy(*parent, -1), (Names{"minus one", "parent", "zero", "two"}));
}

TEST_F(SpriteTest, EqualLayersKeepTheirOrderAndResortStably)
{
    // Has no image, so it adds no name of its own to the list.
    auto parent = TSprite::Create(0);
    auto a = Sprite(3, "A");
    parent->AddChild(a);
    parent->AddChild(Sprite(3, "B"));
    EXPECT_EQ(DrawnBy(*parent, -1), (Names{"A", "B"}));
    // Moving to layer 4 sorts A behind B. Going back to 3 makes a tie, and a stable sort leaves A
    // where it is, so the order stays reversed.
    a->SetLayer(4);
    a->SetLayer(3);
    EXPECT_EQ(DrawnBy(*parent, -1), (Names{"B", "A"}));
}

TEST_F(SpriteTest, DepthAndVisibilityLimitTheWalk)
{
    auto root = Sprite(0, "root");
    auto child = Sprite(1, "child");
    child->AddChild(Sprite(-1, "grandchild"));
    root->AddChild(child);
    EXPECT_EQ(DrawnBy(*root, 0), (Names{"root"}));
    EXPECT_EQ(DrawnBy(*root, 1), (Names{"root", "child"}));
    // The grandchild's layer of -1 counts within its own parent: it comes before the child's image
    // but still after the root's.
    EXPECT_EQ(DrawnBy(*root, -1), (Names{"root", "grandchild", "child"}));
    // Hiding a sprite hides the whole branch below it, so the visible grandchild disappears too.
    child->mVisible = false;
    EXPECT_EQ(DrawnBy(*root, -1), (Names{"root"}));
    root->mVisible = false;
    EXPECT_EQ(DrawnBy(*root, -1), Names{});
}

TEST_F(SpriteTest, ChildrenMoveBetweenParentsAndAreNeverListedTwice)
{
    auto first = TSprite::Create(0);
    auto second = TSprite::Create(0);
    auto child = Sprite(0, "child");
    first->AddChild(child);
    // Adding the same child again must leave a single entry, or it would be drawn twice.
    first->AddChild(child);
    EXPECT_EQ(first->GetChildren().size(), 1u);
    // The child leaves its old parent by itself; no RemoveChild is needed first.
    second->AddChild(child);
    EXPECT_TRUE(first->GetChildren().empty());
    EXPECT_EQ(child->GetParent(), second.get());
    // Removing a sprite from a parent that no longer holds it changes nothing and returns false.
    EXPECT_FALSE(first->RemoveChild(child));
    EXPECT_TRUE(second->RemoveChild(child));
    EXPECT_EQ(child->GetParent(), nullptr);

    second->AddChild(child);
    // The test still owns the child when the parent is destroyed, so the child's parent pointer
    // has to be cleared or it would dangle.
    second.reset();
    EXPECT_EQ(child->GetParent(), nullptr);
}

TEST_F(SpriteTest, ChildParametersComposeUnderTheParent)
{
    auto parent = Sprite(0, "parent");
    auto child = Sprite(0, "child");
    // The cast holds because Sprite gives its sprites a TRecordingTexture.
    auto image = std::static_pointer_cast<TRecordingTexture>(child->GetTexture());
    parent->AddChild(child);
    parent->mDrawParams = TDrawParams(TVec2(100, 50), 0.5f, 2.0f, TDrawParams::kMirrorX | TDrawParams::kUsePivot);
    parent->mDrawParams.mIndex = 7;
    child->mDrawParams = TDrawParams(TVec2(3, 4), 0.5f, 1.0f, TDrawParams::kMirrorX | TDrawParams::kMirrorY);
    child->mDrawParams.mColor = TColor(1, 0, 0, 1);

    DrawnBy(*parent, -1);
    // With the parent at (100, 50) and scale 2, the child's (3, 4) becomes 100 + 2 * 3 = 106 and
    // 50 + 2 * 4 = 58.
    const TDrawParams& drawn = image->mLast;
    // The child's own offset is scaled by the parent, then moved by it.
    EXPECT_EQ(drawn.mTransform, TMat3(2, 0, 0, 0, 2, 0, 106, 58, 1));
    // The alphas multiply: 0.5 * 0.5.
    EXPECT_FLOAT_EQ(drawn.mAlpha, 0.25f);
    // Mirror bits toggle; the parent's pivot flag is not inherited.
    EXPECT_EQ(drawn.mFlags, TDrawParams::kMirrorY);
    // The child was given no index and is drawn with the parent's 7.
    EXPECT_EQ(drawn.mIndex, 7);
    EXPECT_EQ(drawn.mColor, TColor(1, 0, 0, 1));
}

TEST_F(SpriteTest, BoundsCoverTheImageAndTheChildren)
{
    struct Case {
        const char* name;
        int flags;
        TVec2 pivot;
        TRect source;
        TRect expected;
    };
    // The image is 10 by 20. Centred, it reaches 5 and 10 to either side; with the pivot at (2, 3)
    // it runs from (-2, -3) to (8, 17). With a source rectangle the size comes from that, so 4 by
    // 6 reaches 2 and 3 to either side.
    const Case cases[] = {
        {"centred", 0, TVec2(), TRect{}, TRect(-5, -10, 5, 10)},
        {"pivot at the corner", TDrawParams::kUsePivot, TVec2(), TRect{}, TRect(0, 0, 10, 20)},
        {"given pivot", TDrawParams::kUsePivot, TVec2(2, 3), TRect{}, TRect(-2, -3, 8, 17)},
        {"source rectangle", TDrawParams::kUseSource, TVec2(), TRect(0, 0, 4, 6), TRect(-2, -3, 2, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sprite = Sprite(0, "image");
        sprite->mDrawParams.mFlags = c.flags;
        sprite->mDrawParams.mPivot = c.pivot;
        sprite->mDrawParams.mSource = c.source;
        EXPECT_EQ(sprite->GetBounds(TDrawParams(), -1), c.expected);
    }

    auto empty = TSprite::Create(0);
    // With nothing to cover, the box is inside out, left beyond right and top beyond bottom.
    // Widening it by minimum and maximum then yields exactly the first real box.
    EXPECT_EQ(empty->GetBounds(TDrawParams(), -1), TRect(10000000, 10000000, -10000000, -10000000));

    // A child 30 pixels to the right, under a parent moved by (100, 0) and
    // rotated a quarter turn, where the child ends up below.
    auto child = Sprite(0, "child");
    child->mDrawParams = TDrawParams(TVec2(30, 0));
    empty->AddChild(child);
    empty->mDrawParams = TDrawParams(TVec2(100, 0));
    // The child's box is 25 to 35 across around its parent, and the move by 100 makes it 125 to
    // 135.
    EXPECT_EQ(empty->GetBounds(TDrawParams(), -1), TRect(125, -10, 135, 10));
    EXPECT_EQ(empty->GetBounds(TDrawParams(), 0), TRect(10000000, 10000000, -10000000, -10000000));
    // A quarter turn takes (x, y) to (-y, x), so 25 to 35 across becomes 25 to 35 down and -10 to
    // 10 down becomes 90 to 110 across after the move. The angle is a rounded float, hence the
    // margin of 1 below.
    empty->mDrawParams.mTransform.Rotate(1.5707964f);
    const TRect turned = empty->GetBounds(TDrawParams(), -1);
    EXPECT_NEAR(turned.mLeft, 90, 1);
    EXPECT_NEAR(turned.mTop, 25, 1);
    EXPECT_NEAR(turned.mRight, 110, 1);
    EXPECT_NEAR(turned.mBottom, 35, 1);
}

TEST_F(SpriteTest, LiveSpritesAreCountedInTheSettings)
{
    {
        auto a = TSprite::Create(0);
        auto b = TSprite::Create(0);
        a->AddChild(b);
        // Drops the test's own reference alone. The parent still holds the sprite, so the count
        // stays at 2 until the scope ends.
        b.reset();
        EXPECT_EQ(GetConfig("current_sprite_count"), TString("2"));
    }
    EXPECT_EQ(GetConfig("current_sprite_count"), TString("0"));
}

// Pixel hit tests render through the real display.
class SpriteHitTest : public TDisplayTest {
protected:
    // A 16 x 16 image: left half opaque, right half of the given alpha.
    std::shared_ptr<TTexture> HalfImage(int rightAlpha)
    {
        auto texture = TTexture::CreateBlank(16, 16, true);
        EXPECT_NE(texture, nullptr);
        mRenderer->FillRect(TRect(0, 0, 8, 16), TColor(1, 1, 1, 1), texture);
        // The alpha is given from 0 to 255, like the hit thresholds, and turned into the 0 to 1
        // range that colours use.
        mRenderer->FillRect(TRect(8, 0, 16, 16), TColor(1, 1, 1, rightAlpha / 255.0f), texture);
        return texture;
    }
    // A sprite at (100, 100) whose image covers (92, 92) to (108, 108).
    std::shared_ptr<TSprite> Placed(const std::shared_ptr<TTexture>& image)
    {
        auto sprite = TSprite::Create(0, image);
        sprite->mDrawParams = TDrawParams(TVec2(100, 100));
        return sprite;
    }
};

TEST_F(SpriteHitTest, PixelsAndBoundsDecideHits)
{
    auto sprite = Placed(HalfImage(0));
    // Default parameters leave the sprite where it is, so hit points are plain screen coordinates.
    const TDrawParams screen;
    struct Case {
        int x, y, threshold;
        bool hit;
    };
    // The image starts at 92, so x 94 is its column 2 in the opaque half and 104 is column 12 in
    // the other. A threshold of -1 skips the pixels and asks the bounds alone, whose right edge of
    // 108 is exclusive.
    const Case cases[] = {
        {94, 100, 128, true},   // opaque half
        {104, 100, 128, false}, // transparent half
        {104, 100, -1, true},   // bounds only
        {91, 100, -1, false},   // left of the bounds
        {108, 100, -1, false},  // the right edge is outside
        {107, 107, -1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sprite->HitTest(c.x, c.y, screen, c.threshold, -1), c.hit) << c.x << "," << c.y << " " << c.threshold;

    // Even a test of the bounds alone finds nothing once the sprite is hidden.
    sprite->mVisible = false;
    EXPECT_FALSE(sprite->HitTest(94, 100, screen, -1, -1));
}

TEST_F(SpriteHitTest, SixteenBitSurfacesCompareFourBitsOfAlpha)
{
    auto sprite = Placed(HalfImage(240));
    const TDrawParams screen;
    // An alpha equal to the threshold counts as a hit.
    EXPECT_TRUE(sprite->HitTest(104, 100, screen, 240, -1));
    EXPECT_FALSE(sprite->HitTest(104, 100, screen, 250, -1));
    Data().mLowMemoryVideo = true;
    ASSERT_EQ(mRenderer->GetOption("16bitmode"), TString("1"));
    // Four bits of 240 and of 250 are both 15, so the pixel that failed against 250 above now
    // passes.
    EXPECT_TRUE(sprite->HitTest(104, 100, screen, 250, -1));
    EXPECT_TRUE(sprite->HitTest(104, 100, screen, 240, -1));
    // The flag is put back so that it does not stay set beyond this test.
    Data().mLowMemoryVideo = false;
}

TEST_F(SpriteHitTest, ChildrenAloneAreHitOnlyWhenEnabled)
{
    auto holder = TSprite::Create(0);
    holder->AddChild(Placed(HalfImage(0)));
    const TDrawParams screen;
    // The holder has no image and its children are ignored by default, so even an opaque child
    // pixel gives no hit.
    EXPECT_FALSE(holder->HitTest(94, 100, screen, 128, -1));
    SetConfig("hittestchildren", "1");
    EXPECT_TRUE(holder->HitTest(94, 100, screen, 128, -1));
    // The child's pixels still decide once children take part: its transparent half is no hit.
    EXPECT_FALSE(holder->HitTest(104, 100, screen, 128, -1));
}

TEST_F(SpriteHitTest, HitTestWorksAgainAfterTheLastSpriteIsGone)
{
    auto image = HalfImage(0);
    // The sprite is a temporary that dies at the end of the statement, which brings the count down
    // to 0. The image is held by the test and lives on.
    EXPECT_TRUE(Placed(image)->HitTest(94, 100, TDrawParams(), 128, -1));
    EXPECT_EQ(GetConfig("current_sprite_count"), TString("0"));
    EXPECT_TRUE(Placed(image)->HitTest(94, 100, TDrawParams(), 128, -1));
    // Checks a miss too, as a hit test that had stopped reading pixels could still report the hit
    // above.
    EXPECT_FALSE(Placed(image)->HitTest(104, 100, TDrawParams(), 128, -1));
}

} // namespace
