// Animations written by tests/core/graphics/anims/make_anims.py, a writer
// separate from the readers under test.
#include "core/graphics/animatedtexture.h"

#include "core/platform/assetmap.h"
#include "core/platform/file.h"
#include "core/platform/memoryfile.h"
#include "core/platform/xmlnode.h"
#include "port/display/surface.h"
#include "tests/core/graphics/displayfixture.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The text stored in the walk fixtures that carry a script, compared character by character, line
// breaks included.
const char* const kScript =
    "function DoAnim()\n    delay(80);\n    frames{1,2,3,4};\n    delay(120);\n    frames{4,3};\nend\n";
// What the reader builds for four frames when the file has no script: a delay of 60 and each frame
// once, counted from 1.
const char* const kDefaultScript = "function DoAnim()\n    delay(60);\n    frames{1,2,3,4};\nend\n";

// Alpha sits in the top byte, followed by red, green and blue, the order BackPixel returns.
const uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

// A frame's rectangle in the sheet as left, top, right, bottom, and its registration point
// measured from the frame's own top-left corner.
struct TFrameCase {
    const char* mName;
    TRect mRect;
    int mRegX, mRegY;
};

// The frames every ".anm" fixture holds.
const TFrameCase kWalkFrames[] = {
    {"red", TRect(0, 0, 8, 8), 4, 8},
    {"green", TRect(8, 0, 16, 8), 0, 0},
    {"blue", TRect(16, 0, 24, 8), 7, 3},
    {"", TRect(24, 0, 30, 5), 2, 1},
};

// Reads animations from fixture files, from altered bytes and from small XML texts, then compares
// the data or the pixels drawn with it. Drawing checks go in a fixed order: DrawFrame opens a
// frame and draws, BackPixel or ExpectBlock reads the back buffer, and EndFrame closes the frame.
// Reading damaged data goes through ReadAnmBytes, which needs no file on disk.
class AnimatedTextureTest : public TDisplayTest {
protected:
    static TString Fixture(const char* name)
    {
        // An empty name gives the folder itself with its closing slash, which is what the folder
        // check expects.
        return TString(("::" MQ_SOURCE_DIR "/tests/core/graphics/anims/" + std::string(name)).c_str());
    }
    static std::vector<uint8_t> FixtureBytes(const char* name)
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(FileReadAll(Fixture(name), bytes));
        return bytes;
    }
    // Reads bytes as an ".anm" file into a fresh animation.
    static bool ReadAnmBytes(const std::vector<uint8_t>& bytes)
    {
        RegisterMemoryFile("test.anm", bytes.data(), static_cast<unsigned>(bytes.size()));
        // The texture's name, not the file's, appears in the log: a failed read here logs
        // "Animation test cannot be read: ".
        TAnimatedTexture texture("test");
        const bool read = texture.ReadAnm("test.anm");
        // The registration is global, so it is replaced with an empty one before the bytes go out
        // of the caller's hands; the result is already in a local.
        RegisterMemoryFile("test.anm", nullptr, 0);
        return read;
    }
    uint32_t BackPixel(int x, int y)
    {
        TSurface* back = Data().mBackBuffer;
        const int bytes = back->Format().BytesPerPixel();
        // Rows are stepped by the pitch, which can be larger than width times pixel size.
        // Unpacking brings the buffer's own format to the 32-bit form of the colour constants.
        return back->Format().Unpack(ReadPixel(back->Bits() + y * back->Pitch() + x * bytes, bytes));
    }
    // Runs draw inside a frame in 2-D mode on a black back buffer.
    template <class F>
    void DrawFrame(F draw)
    {
        // Returns with the frame still open so that the caller can read the back buffer. Each call
        // has to be followed by EndFrame, which also pops the viewport pushed here.
        mRenderer->PushViewport(TRect(0, 0, 800, 600));
        ASSERT_TRUE(mRenderer->BeginDraw());
        mRenderer->FillRect(TRect(0, 0, 800, 600), TColor(0, 0, 0, 1), nullptr);
        ASSERT_TRUE(mRenderer->Begin2d());
        draw();
        mRenderer->End2d();
    }
    void EndFrame()
    {
        TPlatform::Instance()->EndDraw(false);
        mRenderer->EndDraw();
        mRenderer->PopViewport();
    }
    // The colour of a filled w x h block with its top-left at (x, y), and
    // black around it; tolerates nothing.
    void ExpectBlock(int x, int y, int w, int h, uint32_t colour)
    {
        SCOPED_TRACE(testing::Message() << "block at " << x << "," << y << " size " << w << "x" << h);
        // Looks at two opposite corners and the four pixels just outside them, not at the whole
        // area. For 8 x 8 at (96, 92) these are (96, 92) and (103, 99) in colour, and (95, 92),
        // (96, 91), (104, 99) and (103, 100) in black. The block must lie at least one pixel
        // inside the buffer.
        EXPECT_EQ(BackPixel(x, y), colour);
        EXPECT_EQ(BackPixel(x + w - 1, y + h - 1), colour);
        EXPECT_EQ(BackPixel(x - 1, y), kBlack);
        EXPECT_EQ(BackPixel(x, y - 1), kBlack);
        EXPECT_EQ(BackPixel(x + w, y + h - 1), kBlack);
        EXPECT_EQ(BackPixel(x + w - 1, y + h), kBlack);
    }
};

} // namespace

TEST_F(AnimatedTextureTest, EveryAnmVersionReadsFramesRegistrationsAndScripts)
{
    struct Case {
        const char* mFile;
        bool mHasAlpha;
        const char* mScript;
        const char* mMask;
    };
    // One animation stored in four file versions; the table holds only what differs. Alphas count
    // from version 2 on, a mask from version 3.
    const Case cases[] = {
        {"walk_v0", false, kScript, ""},
        // Version 1 carries four image floats and no script chunk.
        {"walk_v1", false, kDefaultScript, ""},
        {"walk_v2", true, kScript, ""},
        {"walk_v3", true, kScript, "mask.png"},
    };
    const float fileAlphas[] = {0.5f, 1.0f, 0.25f, 1.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mFile);
        // Named without its extension: found as ".anm" after ".xml" is tried.
        auto anim = TAnimatedTexture::Get(Fixture(c.mFile));
        ASSERT_NE(anim, nullptr);
        const TAnimationData& data = anim->GetAnimation();
        EXPECT_STREQ(data.mName.CStr(), "walk");
        EXPECT_STREQ(data.mSource.CStr(), "walk.psd");
        EXPECT_STREQ(data.mImage.CStr(), "sheet.png");
        EXPECT_STREQ(data.mMask.CStr(), c.mMask);
        EXPECT_STREQ(data.mFolder.CStr(), Fixture("").CStr());
        // TRect serves only to compare four numbers at once here; registration and size do not
        // form a rectangle.
        EXPECT_EQ(TRect(data.mImageRegX, data.mImageRegY, data.mImageWidth, data.mImageHeight), TRect(16, 4, 32, 8));
        EXPECT_STREQ(anim->GetScript().CStr(), c.mScript);
        // The largest over the frames: the last one is just 6 x 5.
        EXPECT_EQ(data.mMaxWidth, 8);
        EXPECT_EQ(data.mMaxHeight, 8);
        ASSERT_EQ(anim->GetFrameCount(), 4);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const TAnimationFrame& frame = data.mFrames[i];
            EXPECT_STREQ(frame.mName.CStr(), kWalkFrames[i].mName);
            EXPECT_EQ(anim->GetFrameRect(i), kWalkFrames[i].mRect);
            // Starting at -1, a value no frame has, shows that the call wrote both.
            int x = -1, y = -1;
            anim->GetFrameRegistration(i, x, y);
            EXPECT_EQ(x, kWalkFrames[i].mRegX);
            EXPECT_EQ(y, kWalkFrames[i].mRegY);
            EXPECT_FLOAT_EQ(frame.mAlpha, c.mHasAlpha ? fileAlphas[i] : 1.0f);
            EXPECT_EQ(frame.HasTransform(), i == 1);
        }
        // The first two rows scale by 2, the last moves by (5, 7).
        EXPECT_EQ(data.mFrames[1].GetTransform(), TMat3(2, 0, 0, 0, 2, 0, 5, 7, 1));
        ASSERT_EQ(data.mFrames[0].mAnchors.size(), 2u);
        EXPECT_STREQ(data.mFrames[0].mAnchors[1].mName.CStr(), "foot");
        EXPECT_EQ(data.mFrames[0].mAnchors[1].mX, -3);
        EXPECT_EQ(data.mFrames[0].mAnchors[1].mY, 4);
        EXPECT_TRUE(data.mFrames[2].mAnchors.empty());
        // The image came from the animation's folder.
        EXPECT_EQ(anim->GetData()->mWidth, 32);
        EXPECT_EQ(anim->GetData()->mHeight, 8);
    }
}

TEST_F(AnimatedTextureTest, XmlReadsInheritedRegistrationsTransformsAnchorsAndScript)
{
    auto wave = TAnimatedTexture::Get(Fixture("wave"));
    ASSERT_NE(wave, nullptr);
    const TAnimationData& data = wave->GetAnimation();
    EXPECT_STREQ(data.mName.CStr(), "wave");
    EXPECT_STREQ(data.mSource.CStr(), "wave.psd");
    EXPECT_EQ(TRect(data.mImageRegX, data.mImageRegY, data.mImageWidth, data.mImageHeight), TRect(3, 5, 32, 8));
    EXPECT_STREQ(wave->GetScript().CStr(), "function DoAnim() delay(90); frames{1,2,3,4}; end");
    // Children other than frames are skipped.
    ASSERT_EQ(wave->GetFrameCount(), 4);
    // The transform's six numbers are the 2 x 2 part followed by the translation. They are
    // compared only where a transform is expected.
    struct Expected {
        TRect mRect;
        int mRegX, mRegY;
        float mAlpha;
        bool mHasTransform;
        float mTransform[6];
    };
    const Expected expected[] = {
        {TRect(0, 0, 8, 8), 4, 8, 0.5f, false, {}},
        // No regx: the previous frame's registration.
        {TRect(8, 0, 16, 8), 4, 8, 1.0f, true, {1, 0, 0, 1, 5, 7}},
        // No xform: the previous frame's transform.
        {TRect(16, 0, 24, 8), 7, 3, 1.0f, true, {1, 0, 0, 1, 5, 7}},
        // Four numbers leave the translation at zero.
        {TRect(24, 0, 30, 5), 7, 3, 1.0f, true, {0.5f, 0, 0, 2, 0, 0}},
    };
    // Registration and transform are inherited independently: frame 1 takes over the point but has
    // its own transform, frame 2 the reverse. Alpha is not inherited, as frame 1 is back at 1
    // after 0.5.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TAnimationFrame& frame = data.mFrames[i];
        EXPECT_EQ(wave->GetFrameRect(i), expected[i].mRect);
        EXPECT_EQ(frame.mRegX, expected[i].mRegX);
        EXPECT_EQ(frame.mRegY, expected[i].mRegY);
        EXPECT_FLOAT_EQ(frame.mAlpha, expected[i].mAlpha);
        ASSERT_EQ(frame.HasTransform(), expected[i].mHasTransform);
        if (expected[i].mHasTransform) {
            for (int k = 0; k < 6; ++k)
                EXPECT_FLOAT_EQ(frame.mTransform[k], expected[i].mTransform[k]) << k;
        }
    }
    ASSERT_EQ(data.mFrames[0].mAnchors.size(), 2u);
    EXPECT_STREQ(data.mFrames[0].mAnchors[0].mName.CStr(), "hand");
    EXPECT_EQ(data.mFrames[0].mAnchors[0].mX, 1);
    EXPECT_EQ(data.mFrames[0].mAnchors[0].mY, 2);
    EXPECT_STREQ(data.mFrames[0].mAnchors[1].mName.CStr(), "foot");

    // A first frame without regx or xform: (0, 0) and no transform, and the
    // next inherits both; the script comes from the element's text; the
    // mask's red becomes the image's alpha.
    auto plain = TAnimatedTexture::Get(Fixture("plain.xml"));
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(plain->GetFrameCount(), 2);
    for (const TAnimationFrame& frame : plain->GetAnimation().mFrames) {
        EXPECT_EQ(frame.mRegX, 0);
        EXPECT_EQ(frame.mRegY, 0);
        EXPECT_FALSE(frame.HasTransform());
    }
    EXPECT_STREQ(plain->GetScript().CStr(), "function DoAnim() delay(40); frames{2,1}; end");
    uint32_t* pixels = nullptr;
    int pitch = 0;
    ASSERT_TRUE(plain->LockPixels(pixels, pitch));
    // Full red with alpha 0x80, the value taken from the mask.
    EXPECT_EQ(pixels[0], 0x80FF0000u);
    plain->UnlockPixels();
}

TEST_F(AnimatedTextureTest, MissingAndIncompleteFilesFailWithTheirLogLines)
{
    // A file written below "user/" in the test's folder is read back under the "user:" prefix.
    mFolder.Write("user/noseq.xml", "<other name=\"x\"/>");
    EXPECT_EQ(TAnimatedTexture::Get("user:noseq.xml"), nullptr);
    EXPECT_TRUE(Logged("Animation user:noseq.xml does not contain a sequence node"));

    EXPECT_EQ(TAnimatedTexture::Get(Fixture("broken.xml")), nullptr);
    // Both lines come from a single read: a missing img node does not end it, so the frames are
    // still checked.
    for (const char* line : {"does not contain an img node", "does not contain any frames!"})
        EXPECT_TRUE(Logged(std::string("Animation ") + Fixture("broken.xml").CStr() + " " + line)) << line;
    mFolder.Write("user/nolist.xml", "<sequence><img name=\"a.png\"/></sequence>");
    EXPECT_EQ(TAnimatedTexture::Get("user:nolist.xml"), nullptr);
    EXPECT_TRUE(Logged("Animation user:nolist.xml does not contain a framelist node"));

    // Present, but neither ".xml" nor ".anm"; absent under every candidate.
    EXPECT_EQ(TAnimatedTexture::Get(Fixture("sheet.png")), nullptr);
    EXPECT_EQ(TAnimatedTexture::Get(Fixture("nothing")), nullptr);
    // Read, but its image is nowhere.
    EXPECT_EQ(TAnimatedTexture::Get(Fixture("walk_v2"), "nothing.png"), nullptr);
}

TEST_F(AnimatedTextureTest, DamagedAnmFilesFailWithALogLine)
{
    const std::vector<uint8_t> good = FixtureBytes("walk_v2.anm");
    // The untouched bytes must read first; otherwise the failures below would prove nothing about
    // the damage.
    ASSERT_TRUE(ReadAnmBytes(good));
    // Cut anywhere before the end of the frames, the file fails.
    const char* frames = "FRMS";
    // Offsets are found by searching for the tags, so names of another length earlier in the file
    // do not shift them.
    const auto framesAt = std::search(good.begin(), good.end(), frames, frames + 4) - good.begin();
    const auto scriptAt = std::search(good.begin(), good.end(), "SCRP", "SCRP" + 4) - good.begin();
    // Tries each length from 0 up to the byte before the script tag, so a cut falls inside each
    // field once.
    for (long cut = 0; cut < scriptAt; ++cut)
        EXPECT_FALSE(ReadAnmBytes(std::vector<uint8_t>(good.begin(), good.begin() + cut))) << cut;
    // Cut inside the script's text, it fails too; without the script tag
    // whole, the default script stands in.
    EXPECT_FALSE(ReadAnmBytes(std::vector<uint8_t>(good.begin(), good.end() - 1)));
    // Three of the tag's four bytes remain. That counts as no script and not as damage.
    EXPECT_TRUE(ReadAnmBytes(std::vector<uint8_t>(good.begin(), good.begin() + scriptAt + 3)));
    EXPECT_TRUE(Logged("Animation test cannot be read: "));

    // Works on a copy, so cases do not add up. memcpy is used because the offset need not be
    // aligned for a 32-bit value.
    auto patched = [&](long at, int32_t value) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    struct Case {
        const char* mWhat;
        long mAt;
        int32_t mValue;
        bool mReads;
    };
    // Adds up to 67 bytes past the frames tag and holds for the first frame of this fixture only;
    // changing that frame's data or the layout moves the count.
    const long anchorCountAt = framesAt + 8 + 6 * 4 + 4 + 6 * 4 + 4 + 3;
    // Counts far beyond the file must fail by themselves. A count of 5 for 4 frames is the subtle
    // one: the reader runs into the bytes behind the frames. Zero frames are valid, though the old
    // frame bytes still follow.
    const Case cases[] = {
        {"name length past the end", 12, 0x7FFFFFFF, false},
        {"frame count past the end", framesAt + 4, 0x7FFFFFFF, false},
        {"frame count one too many", framesAt + 4, 5, false},
        {"anchor count past the end", anchorCountAt, 0x40000000, false},
        {"a different header tag", 0, 0x4D494E42, false},
        {"no frames", framesAt + 4, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        EXPECT_EQ(ReadAnmBytes(patched(c.mAt, c.mValue)), c.mReads);
    }
    // The checked anchor count was the real one.
    EXPECT_TRUE(ReadAnmBytes(patched(anchorCountAt, 2)));
}

TEST_F(AnimatedTextureTest, DefaultScriptsListEveryFrame)
{
    // The image is passed in as an override. With no frames the script loses its frames line
    // altogether instead of listing nothing.
    auto empty = TAnimatedTexture::Get(Fixture("empty.anm"), Fixture("sheet.png"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetFrameCount(), 0);
    EXPECT_STREQ(empty->GetScript().CStr(), "function DoAnim()\n    delay(60);\nend\n");
    EXPECT_EQ(empty->GetWidth(), 0);
    EXPECT_EQ(empty->GetBoundingExtent(), TRect(0, 0, 0, 0));

    // Reads into the plain data without a texture, so "a.png" need not exist. The frames carry no
    // attributes and still count.
    TAnimationData three;
    TXmlNode document;
    document.ParseText("<sequence><img name=\"a.png\"/><framelist><frame/><frame/><frame/></framelist></sequence>");
    ASSERT_TRUE(three.ReadXml(document));
    EXPECT_STREQ(three.mScript.CStr(), "function DoAnim()\n    delay(60);\n    frames{1,2,3};\nend\n");
}

TEST_F(AnimatedTextureTest, FrameAccessAndBounds)
{
    auto anim = TAnimatedTexture::Get(Fixture("walk_v2.anm"));
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->GetCurrentFrame(), 0);
    EXPECT_EQ(anim->GetWidth(), 8);
    // The last frame spans 24 to 30 and 0 to 5, hence 6 x 5; width and height follow the current
    // frame.
    anim->SetCurrentFrame(3);
    EXPECT_EQ(anim->GetWidth(), 6);
    EXPECT_EQ(anim->GetHeight(), 5);
    // Out of range is ignored; -1 hides.
    anim->SetCurrentFrame(4);
    anim->SetCurrentFrame(-2);
    EXPECT_EQ(anim->GetCurrentFrame(), 3);
    anim->SetCurrentFrame(-1);
    EXPECT_EQ(anim->GetCurrentFrame(), -1);
    EXPECT_EQ(anim->GetWidth(), 0);
    EXPECT_EQ(anim->GetHeight(), 0);

    // An extent is the frame's size shifted by its registration point: 8 x 8 with (4, 8) gives -4,
    // -8, 4, 0.
    EXPECT_EQ(anim->GetFrameExtent(0), TRect(-4, -8, 4, 0));
    EXPECT_EQ(anim->GetFrameExtent(2), TRect(-7, -3, 1, 5));
    // The union of all frames: left -7 from frame 2, top -8 from frame 0, right and bottom 8 from
    // frame 1. Frame 1's scaling by two is left out, or the union would reach further.
    EXPECT_EQ(anim->GetBoundingExtent(), TRect(-7, -8, 8, 8));
    for (int outside : {-1, 4}) {
        EXPECT_EQ(anim->GetFrameExtent(outside), TRect(0, 0, 0, 0));
        EXPECT_EQ(anim->GetFrameRect(outside), TRect(0, 0, 0, 0));
        // Preset to 9 so that the zeros must have been written by the call.
        int x = 9, y = 9;
        anim->GetFrameRegistration(outside, x, y);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
    }
}

TEST_F(AnimatedTextureTest, CachedByNameAndOverridesAndLoadedByAssetMaps)
{
    auto first = TAnimatedTexture::Get(Fixture("walk_v0"));
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetClassName(), "TAnimatedTexture");
    EXPECT_TRUE(first->IsKindOf(TTexture::TypeTag()));
    EXPECT_TRUE(first->IsKindOf(TAsset::TypeId()));
    EXPECT_EQ(TAnimatedTexture::Get(Fixture("walk_v0")), first);
    // The key joins name, image and mask with colons, and empty overrides match a Get without
    // them.
    EXPECT_EQ(TAnimatedTexture::Find(TAnimatedTexture::MakeAssetKey(Fixture("walk_v0"), "", "")), first);
    EXPECT_STREQ(TAnimatedTexture::MakeAssetKey("a", "b", "c").CStr(), "a:b:c");
    EXPECT_EQ(TAnimatedTexture::CastFromTexture(first), first);
    EXPECT_EQ(TAnimatedTexture::CastFromTexture(TTexture::CreateBlank(4, 4, false)), nullptr);

    // An image override outside the folder is found by its bare name.
    auto other = TAnimatedTexture::Get(Fixture("walk_v0"), Fixture("sheet.png"));
    ASSERT_NE(other, nullptr);
    // Same file but another image, so another key and a second object.
    EXPECT_NE(other, first);
    EXPECT_STREQ(other->GetAnimation().mImage.CStr(), Fixture("sheet.png").CStr());

    // The kind has to be registered before the map can load animations. Registration is global, so
    // it is cleared at the end of the test.
    RegisterAnimatedTextureAssetKind();
    TAssetMap map;
    map.AddAsset(Fixture("walk_v1"));
    map.AddAsset(Fixture("wave.xml"));
    auto walk = map.GetAnimatedTexture(Fixture("walk_v1"));
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->GetFrameCount(), 4);
    EXPECT_NE(map.GetAnimatedTexture(Fixture("wave.xml")), nullptr);
    EXPECT_EQ(map.GetAnimatedTexture("absent"), nullptr);
    EXPECT_TRUE(Logged("Animated texture asset not found: absent"));
    ClearAssetKinds();
}

TEST_F(AnimatedTextureTest, DrawsEachFrameAtItsRegistrationPoint)
{
    auto anim = TAnimatedTexture::Get(Fixture("walk_v0.anm"));
    ASSERT_NE(anim, nullptr);
    const uint32_t colours[] = {kRed, kGreen, kBlue, kWhite};
    // Frame 1 is left out because its transform scales and moves it; it is checked on its own
    // below.
    for (int i : {0, 2, 3}) {
        SCOPED_TRACE(i);
        anim->SetCurrentFrame(i);
        DrawFrame([&] { anim->DrawAt(100, 100); });
        const TFrameCase& f = kWalkFrames[i];
        // The registration point lands on (100, 100), so frame 2 with (7, 3) starts at (93, 97).
        ExpectBlock(100 - f.mRegX, 100 - f.mRegY, f.mRect.mRight - f.mRect.mLeft, f.mRect.mBottom - f.mRect.mTop,
            colours[i]);
        EndFrame();
    }

    // Frame 1 is scaled by two and moved by (5, 7) before the position; the
    // filter blends its edges with the cells beside it in the image.
    anim->SetCurrentFrame(1);
    DrawFrame([&] { anim->DrawAt(100, 100); });
    // Doubled to 16 x 16 and moved by (5, 7), the frame covers 105 to 120 across and 107 to 122
    // down. Its middle is pure green, while the corners need only differ from black.
    EXPECT_EQ(BackPixel(113, 115), kGreen);
    EXPECT_NE(BackPixel(105, 107), kBlack);
    EXPECT_NE(BackPixel(120, 122), kBlack);
    // One pixel beyond each of the four sides, left, right, top and bottom.
    for (const auto& [x, y] : {std::pair(104, 115), std::pair(121, 115), std::pair(113, 106), std::pair(113, 123)})
        EXPECT_EQ(BackPixel(x, y), kBlack) << x << "," << y;
    EndFrame();

    // Hidden: nothing drawn.
    anim->SetCurrentFrame(-1);
    DrawFrame([&] { anim->DrawAt(100, 100); });
    EXPECT_EQ(BackPixel(100, 100), kBlack);
    EndFrame();
}

TEST_F(AnimatedTextureTest, DrawingHonoursMirrorsPivotsSourcesAndAlpha)
{
    auto anim = TAnimatedTexture::Get(Fixture("walk_v2.anm"));
    ASSERT_NE(anim, nullptr);
    // Frame 2: blue, 8 x 8, registration (7, 3), alpha 0.25.
    anim->SetCurrentFrame(2);
    struct Case {
        const char* mWhat;
        int mFlags;
        TVec2 mPivot;
        TRect mSource;
        int mX, mY, mW, mH;
    };
    // The last four numbers are the expected block. Mirrored along x, the point 7 becomes 8 - 7 =
    // 1, so the left edge is 99; along y, 3 becomes 5 and the top 95. The source asks for a width
    // of 10 and gets the frame's 8.
    const Case cases[] = {
        {"mirrored along x: the registration mirrors", TDrawParams::kMirrorX, {}, {}, 99, 97, 8, 8},
        {"mirrored along y", TDrawParams::kMirrorY, {}, {}, 93, 95, 8, 8},
        {"a given pivot wins", TDrawParams::kUsePivot, TVec2(1, 2), {}, 99, 98, 8, 8},
        // Source taken within the frame and cut to it.
        {"source within the frame", TDrawParams::kUseSource | TDrawParams::kUsePivot, TVec2(0, 0),
            TRect(0, 0, 10, 4), 100, 100, 8, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        TDrawParams params(TVec2(100, 100), 1.0f, 1.0f, c.mFlags);
        params.mPivot = c.mPivot;
        params.mSource = c.mSource;
        params.mBlendMode = TRenderer::kBlendNormal;
        DrawFrame([&] { anim->Draw(params); });
        // A quarter of full blue over black.
        const uint32_t inside = BackPixel(c.mX, c.mY);
        // The frame's alpha of 0.25 applies without being set in the parameters: 255 / 4 is about
        // 0x40, with 2 allowed for rounding.
        EXPECT_NEAR(static_cast<int>(inside & 0xFF), 0x40, 2);
        EXPECT_EQ(inside & 0xFFFF00, 0u);
        // Comparing with the first corner instead of a constant demands one even colour, whatever
        // the rounding gave.
        EXPECT_EQ(BackPixel(c.mX + c.mW - 1, c.mY + c.mH - 1), inside);
        EXPECT_EQ(BackPixel(c.mX - 1, c.mY), kBlack);
        EXPECT_EQ(BackPixel(c.mX + c.mW, c.mY), kBlack);
        EXPECT_EQ(BackPixel(c.mX, c.mY + c.mH), kBlack);
        EndFrame();
    }
}
