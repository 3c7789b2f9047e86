#include "core/graphics/cursorthread.h"
#include "core/graphics/dxcontext.h"
#include "core/graphics/platform.h"
#include "core/graphics/texture.h"
#include "core/platform/tasklist.h"
#include "port/display/surface.h"
#include "tests/core/graphics/displayfixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// Adds the mouse, the engine time and the restore listeners to the host.
class TCursorHost : public TTestDisplayHost {
public:
    using TTestDisplayHost::TTestDisplayHost;
    unsigned GetTime() override { return mTime; }
    bool IsDrawingSuspended() override { return false; }
    bool IsCursorShown() override { return mCursorShown; }
    void InvalidateWindows() override { ++mInvalidations; }
    void GetCursorScreenPos(int& x, int& y) override
    {
        x = mScreenX;
        y = mScreenY;
    }
    bool AddRestoreListener(TTask* task) override
    {
        mListeners.Add(task);
        return true;
    }
    void RunRestoreListeners() override { mListeners.RunTasks(kIdlePass); }

    unsigned mTime = 5000;
    bool mCursorShown = true;
    int mScreenX = 0, mScreenY = 0;
    int mInvalidations = 0;
    TTaskList mListeners;
};

// A background where every pixel differs from its neighbours, so a piece
// restored in the wrong place shows.
uint32_t Pattern(int x, int y)
{
    return static_cast<uint32_t>(((x * 7) & 0xFF) << 16 | ((y * 5) & 0xFF) << 8 | ((x + y) & 0xFF));
}

// The colour-key and alpha blends of one channel.
uint32_t Keyed(uint32_t argb)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((argb >> shift) & 0xFF) * 255) >> 8) << shift;
    return out;
}

class CursorTest : public TDisplayTest {
protected:
    std::unique_ptr<TDisplayHost> MakeHost() override
    {
        auto host = std::make_unique<TCursorHost>(mWindow);
        mHost = host.get();
        return host;
    }
    void SetUp() override
    {
        TDisplayTest::SetUp();
        mPlatform = TPlatform::Instance();
        PaintBack();
    }
    TDXContext& Context() { return *mPlatform->GetContext(); }
    void PaintBack()
    {
        TSurface& back = *Data().mBackBuffer;
        const int bytes = back.Format().BytesPerPixel();
        for (int y = 0; y < back.Height(); ++y)
            for (int x = 0; x < back.Width(); ++x)
                WritePixel(back.Bits() + y * back.Pitch() + x * bytes, bytes, back.Format().Pack(Pattern(x, y)));
    }
    static uint32_t Pixel(const TSurface& surface, int x, int y)
    {
        const int bytes = surface.Format().BytesPerPixel();
        return ReadPixel(surface.Bits() + y * surface.Pitch() + x * bytes, bytes) & 0xFFFFFF;
    }
    uint32_t Screen(int x, int y) { return Pixel(*Context().GetFrontBuffer(), x, y); }
    // Moves the mouse to a point of the display.
    void PointAt(int x, int y)
    {
        mHost->mScreenX = Context().mDisplay.mWindowRect.mLeft + x;
        mHost->mScreenY = Context().mDisplay.mWindowRect.mTop + y;
    }
    void Present()
    {
        ASSERT_TRUE(mPlatform->BeginDraw());
        mPlatform->EndDraw(true);
    }
    std::shared_ptr<TTexture> Image(int width, int height, bool alpha, std::initializer_list<uint32_t> pixels)
    {
        auto texture = TTexture::CreateBlank(width, height, alpha);
        EXPECT_NE(texture, nullptr);
        uint32_t* bits = nullptr;
        int pitch = 0;
        EXPECT_TRUE(texture->LockPixels(bits, pitch));
        int i = 0;
        for (uint32_t pixel : pixels) {
            bits[(i / width) * pitch + i % width] = pixel;
            ++i;
        }
        texture->UnlockPixels();
        return texture;
    }
    // The main image used by most tests: 4 x 2 with its colour-keyed pixels.
    std::shared_ptr<TTexture> KeyedImage()
    {
        return Image(4, 2, false,
            {0xFFFA00FF, 0xFFF700FF, 0xFFFF00F8, 0xFFFF01FF, 0xFF102030, 0x00FF00FF, 0x00000000, 0xFFFFFFFF});
    }
    // True when the 4 x 2 rectangle at (x, y) of the surface shows the background.
    bool ShowsBackground(const TSurface& surface, int x, int y)
    {
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 4; ++dx)
                if (Pixel(surface, x + dx, y + dy) != Pattern(x + dx, y + dy))
                    return false;
        return true;
    }

    TPlatform* mPlatform = nullptr;
    TCursorHost* mHost = nullptr;
};

} // namespace

TEST_F(CursorTest, ColourKeyAndAlphaBlendOverThePresentedFrame)
{
    auto keyed = KeyedImage();
    ASSERT_TRUE(mPlatform->SetCursorImage(false, keyed, 0, 0));
    PointAt(100, 50);
    Present();
    // Magenta from 248 up is transparent; 247 and any green are drawn.
    struct Case {
        int x, y;
        uint32_t expected;
    };
    const Case cases[] = {
        {100, 50, Pattern(100, 50)},
        {101, 50, Keyed(0xF700FF)},
        {102, 50, Pattern(102, 50)},
        {103, 50, Keyed(0xFF01FF)},
        {100, 51, Keyed(0x102030)},
        {101, 51, Pattern(101, 51)},
        {102, 51, 0u}, // black is drawn whatever its alpha byte
        {103, 51, Keyed(0xFFFFFF)},
        {104, 50, Pattern(104, 50)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Screen(c.x, c.y), c.expected) << c.x << "," << c.y;
    // The back buffer got its background back for the next frame.
    EXPECT_TRUE(ShowsBackground(*Data().mBackBuffer, 100, 50));
    EXPECT_EQ(mHost->mListeners.IsEmpty(), false);

    // An overlay blends by its alpha and is shown instead of the main image.
    auto overlay = Image(2, 1, true, {0x80FF0000, 0x00FFFFFF});
    ASSERT_TRUE(mPlatform->SetCursorImage(true, overlay, 1, 0));
    Present();
    const uint32_t under = Pattern(99, 50);
    const uint32_t red = ((((under >> 16) & 0xFF) * 127 + 255 * 128) >> 8) << 16;
    const uint32_t green = ((((under >> 8) & 0xFF) * 127) >> 8) << 8;
    const uint32_t blue = ((under & 0xFF) * 127) >> 8;
    EXPECT_EQ(Screen(99, 50), red | green | blue);
    EXPECT_EQ(Screen(100, 50), Pattern(100, 50));
    EXPECT_EQ(Screen(101, 50), Pattern(101, 50)); // the main image is gone
    EXPECT_EQ(Context().GetCursorTexture(), keyed);
}

TEST_F(CursorTest, MovesRestoreTheBackgroundOnTheScreen)
{
    ASSERT_TRUE(mPlatform->SetCursorImage(false, KeyedImage(), 0, 0));
    // No position known yet: the cursor thread backs off.
    EXPECT_EQ(TCursorThread::Pass(), 250u);
    PointAt(100, 50);
    Present();
    ASSERT_EQ(Screen(101, 50), Keyed(0xF700FF));

    // Two pixels to the right, overlapping the old place.
    PointAt(102, 50);
    mHost->mTime += 16;
    EXPECT_EQ(TCursorThread::Pass(), 16u);
    EXPECT_EQ(Screen(100, 51), Pattern(100, 51));
    EXPECT_EQ(Screen(101, 50), Pattern(101, 50));
    EXPECT_EQ(Screen(102, 51), Keyed(0x102030));
    EXPECT_EQ(Screen(103, 50), Keyed(0xF700FF));
    EXPECT_EQ(Screen(105, 51), Keyed(0xFFFFFF));
    // The window shows what the screen holds.
    std::vector<uint32_t> shown;
    int width = 0, height = 0;
    ASSERT_TRUE(Context().mDisplay.ReadPresentedFrame(&shown, &width, &height));
    ASSERT_EQ(width, 800);
    EXPECT_EQ(shown[51 * 800 + 102] & 0xFFFFFF, Keyed(0x102030));

    // Within 16 ms of the last drawing the thread's turn draws nothing.
    PointAt(300, 200);
    EXPECT_EQ(TCursorThread::Pass(), 16u);
    EXPECT_EQ(Screen(300, 201), Pattern(300, 201));
    mHost->mTime += 16;
    EXPECT_EQ(TCursorThread::Pass(), 16u);
    EXPECT_TRUE(ShowsBackground(*Context().GetFrontBuffer(), 100, 50));
    EXPECT_TRUE(ShowsBackground(*Context().GetFrontBuffer(), 102, 50));
    EXPECT_EQ(Screen(300, 201), Keyed(0x102030));

    // In a window an explicit position (the mouse-move handler's) is
    // refused; the frame draws the cursor instead.
    mHost->mTime += 16;
    EXPECT_EQ(mPlatform->UpdateCursor(20, 20), (TCursorPoint{20, 20}));
    EXPECT_EQ(Screen(20, 21), Pattern(20, 21));

    const int invalidations = mHost->mInvalidations;
    mPlatform->RestoreCursor();
    EXPECT_TRUE(ShowsBackground(*Context().GetFrontBuffer(), 300, 200));
    EXPECT_EQ(mHost->mInvalidations, invalidations + 1);
}

TEST_F(CursorTest, HiddenCursorLeavesTheScreenAndComesBack)
{
    ASSERT_TRUE(mPlatform->SetCursorImage(false, KeyedImage(), 0, 0));
    PointAt(10, 10);
    Present();
    mPlatform->SetCursorVisible(false);
    EXPECT_TRUE(ShowsBackground(*Context().GetFrontBuffer(), 10, 10));
    mHost->mTime += 16;
    EXPECT_EQ(TCursorThread::Pass(), 250u);
    Present();
    EXPECT_TRUE(ShowsBackground(*Context().GetFrontBuffer(), 10, 10));
    mPlatform->SetCursorVisible(true);
    Present();
    EXPECT_EQ(Screen(11, 10), Keyed(0xF700FF));
}

// Windows of other programs over the display get the system's pointer; the
// application's cursor flag then decides whether it goes away again.
TEST_F(CursorTest, ReleasedImageShowsTheSystemPointerUntilShownAgain)
{
    ASSERT_TRUE(mPlatform->SetCursorImage(false, KeyedImage(), 0, 0));
    PointAt(10, 10);
    Present();
    ASSERT_EQ(Screen(11, 10), Keyed(0xF700FF));

    mPlatform->ReleaseCursorImage();
    EXPECT_TRUE(ShowsBackground(*Context().GetFrontBuffer(), 10, 10));
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

    EXPECT_TRUE(mPlatform->ShowCursor());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    Present();
    EXPECT_EQ(Screen(11, 10), Keyed(0xF700FF));

    // A hidden application cursor leaves no system pointer either.
    mPlatform->ReleaseCursorImage();
    mHost->mCursorShown = false;
    EXPECT_TRUE(mPlatform->ShowCursor());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}

TEST_F(CursorTest, LostSurfacesStopTheCursorUntilItsImagesAreSetAgain)
{
    ASSERT_TRUE(mPlatform->SetCursorImage(false, KeyedImage(), 0, 0));
    PointAt(100, 50);
    Present();
    Data().mDirectDraw->LoseAllSurfaces();
    PointAt(200, 50);
    mHost->mTime += 16;
    TCursorThread::Pass();
    EXPECT_TRUE(Context().mCursorLost);
    EXPECT_FALSE(Context().mCursorDrawn);
    mHost->mTime += 16;
    EXPECT_EQ(TCursorThread::Pass(), 250u);

    // The restore's listener sets the images again; the next frame shows the cursor.
    ASSERT_TRUE(Succeeded(Data().mDirectDraw->RestoreAllSurfaces()));
    mHost->RunRestoreListeners();
    EXPECT_FALSE(Context().mCursorLost);
    PaintBack();
    Present();
    EXPECT_TRUE(Context().mCursorDrawn);
    // The restored image came back zeroed: black, which the colour key keeps.
    EXPECT_EQ(Screen(200, 50), 0u);
    EXPECT_EQ(Screen(204, 50), Pattern(204, 50));
    EXPECT_TRUE(ShowsBackground(*Data().mBackBuffer, 200, 50));
}

TEST_F(CursorTest, ThreadFollowsTheMouseAndStopsAtOnce)
{
    ASSERT_TRUE(mPlatform->SetCursorImage(false, KeyedImage(), 0, 0));
    PointAt(100, 50);
    Present();
    PointAt(400, 300);
    mHost->mTime += 16;
    TCursorThread thread;
    thread.Start();
    thread.WaitForPasses(1);
    // The thread now pauses 16 ms; stopping wakes it.
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(Screen(401, 300), Keyed(0xF700FF));
    EXPECT_TRUE(ShowsBackground(*Context().GetFrontBuffer(), 100, 50));
}

TEST_F(CursorTest, SixteenBitDisplaysBlendIntoTheChannelFields)
{
    Data().mLowMemoryVideo = true;
    mPlatform->SetDisplay(800, 600, true, true, false, false);
    ASSERT_EQ(Data().mDisplayBits, 16);
    PaintBack();
    const TPixelFormat rgb565 = TPixelFormat::Rgb565();
    // Each field: the background's share plus alpha x channel narrowed to it.
    const auto blend = [](uint32_t under, uint32_t argb) {
        const uint32_t a = argb >> 24;
        const uint32_t masks[3] = {0xF800, 0x07E0, 0x001F};
        const int bits[3] = {5, 6, 5}, shifts[3] = {11, 5, 0};
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
            const uint32_t channel = (argb >> (16 - 8 * c)) & 0xFF;
            out |= ((((under & masks[c]) * (255 - a)) >> 8) + (((a * channel) >> (16 - bits[c])) << shifts[c]))
                & masks[c];
        }
        return out;
    };
    // Texels as the 16-bit textures hold them.
    const auto texel = [](TTexture& texture, int x, int y) {
        uint32_t* pixels = nullptr;
        int pitch = 0;
        EXPECT_TRUE(texture.LockPixels(pixels, pitch));
        const uint32_t value = pixels[y * pitch + x];
        texture.UnlockPixels();
        return value;
    };

    auto keyed = KeyedImage();
    ASSERT_TRUE(mPlatform->SetCursorImage(false, keyed, 0, 0));
    PointAt(100, 50);
    Present();
    for (const auto& [x, y] : {std::pair{1, 0}, {0, 1}, {3, 1}}) {
        const uint32_t opaque = texel(*keyed, x, y) | 0xFF000000u;
        EXPECT_EQ(Screen(100 + x, 50 + y), blend(0, opaque)) << x << "," << y;
    }
    EXPECT_EQ(Screen(103, 51), 0xFFFFu);
    EXPECT_EQ(Screen(100, 50), rgb565.Pack(Pattern(100, 50)));

    auto overlay = Image(1, 1, true, {0x80FF0000});
    ASSERT_TRUE(mPlatform->SetCursorImage(true, overlay, 0, 0));
    Present();
    const uint32_t translucent = texel(*overlay, 0, 0);
    ASSERT_GT(translucent >> 24, 0u);
    ASSERT_LT(translucent >> 24, 255u);
    EXPECT_EQ(Screen(100, 50), blend(rgb565.Pack(Pattern(100, 50)), translucent));
}

TEST_F(CursorTest, WithoutVideoMemoryForItsBackgroundTheCursorIsNotDrawn)
{
    // The save-under is tried twice, then given up for good.
    auto image = KeyedImage();
    TDisplayFaults::Arm(TFaultSite::kCreateSurface, TDisplayResult::kOutOfVideoMemory, 2);
    ASSERT_TRUE(mPlatform->SetCursorImage(false, image, 0, 0));
    EXPECT_TRUE(Context().mNoSaveUnder);
    EXPECT_FALSE(Context().mSaveUnderInvalid);
    PointAt(100, 50);
    Present();
    EXPECT_TRUE(ShowsBackground(*Context().GetFrontBuffer(), 100, 50));
    EXPECT_FALSE(Context().mCursorDrawn);
}
