// The level screen as drawn, against golden images: a free placement
// (backdrop, shaded blocked ground and footprints, the ghost and its
// two-line appeal message, the construct panel), a blocked spot (reddened
// ghost and cross), the chateau's outline, and sites under work (the
// hovered glow, a display with its alerts, mini displays, a coin token in
// flight and a walker by a finished building).
#include "core/graphics/renderer.h"
#include "core/windows/image.h"
#include "tests/game/ui/structurefixture.h"
#include "tests/support/goldenimage.h"

#include <string>
#include <vector>

namespace {

// Builds a small level out of plain coloured pictures and made-up glyph strips, draws its screen
// once and compares the pixels with a stored image. SetUp writes the fonts and the panel's
// picture, the structures are defined and placed next, and Open then shows the screen and runs it
// on for a while. Expect draws the windows as they stand at that moment, so a test first brings
// the screen to a known state and checks that state with assertions before it asks for the
// picture.
class LevelImageTest : public TStructureTest {
protected:
    void SetUp() override
    {
        TStructureTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so this one has to stop
        // by itself.
        if (HasFatalFailure())
            return;
        // The glyph fonts of the appeal message and of the coin tokens, and
        // the walkers' animations.
        core::CCore& data = *engine::CGameEngine::GetCore();
        for (const char* id : {"FNTD", "FNTP"}) {
            core::CFont& font = *data.mFonts.TakeSlot();
            font.mId = core::MakeId(id);
            const std::string name = std::string("glyphs_") + id;
            // The path is relative to the assets folder and has to name the sheet that
            // MakeGlyphFont writes: FNTD gives anims/glyphs_FNTD.xml.
            std::snprintf(font.mFileName, sizeof font.mFileName, "anims/%s.xml", name.c_str());
            MakeGlyphFont(name, 14);
        }
        UseShippedAnimations("people_");
        LoadGameAssets();
        WriteImage("ui/construct.png", 200, 40, 0xFF404080u);
    }

    // The screen shown, its veil opened.
    void Open()
    {
        OpenScreen();
        ASSERT_NE(mLevel, nullptr);
        static_cast<TImage*>(Find("Bitmap_Construct"))->SetImage(Engine().GetAssets().GetTexture("ui/construct.png"),
                                                                  1.0f);
        mLevel->Show();
        for (int i = 0; i < 70; ++i)
            LevelFrame();
    }

    // A glyph strip: frame i is 3 + i pixels wide and 9 high, white.
    void MakeGlyphFont(const std::string& name, int frames)
    {
        // Each frame takes its own 3 + i pixels and one column of gap, so 14 frames need 4 + 5 +
        // ... + 17 = 147 pixels.
        int width = 0;
        for (int i = 0; i < frames; ++i)
            width += 4 + i;
        const std::filesystem::path folder = mFolder.Path() / "assets" / "anims";
        std::filesystem::create_directories(folder);
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * 9, 0xFFFFFFFFu);
        ASSERT_TRUE(SavePng(TString("::").Concat((folder / (name + ".png")).c_str()), pixels.data(), width, 9,
                            width * 4));
        std::string xml = "<sequence name=\"" + name + "\">\n  <img name=\"" + name + ".png\"/>\n  <framelist>\n";
        // left moves past the frame just written, so it has to change before i does. The frames
        // start at 0, 4, 9, 15 and so on; the last of 14 starts at 130 and is 16 wide, which ends
        // inside the strip's 147.
        for (int i = 0, left = 0; i < frames; left += 4 + i, ++i) {
            xml += "    <frame x=\"" + std::to_string(left) + "\" y=\"0\" w=\"" + std::to_string(3 + i)
                   + "\" h=\"9\" regx=\"0\" regy=\"0\"/>\n";
        }
        xml += "  </framelist>\n</sequence>\n";
        mFolder.Write("assets/anims/" + name + ".xml", xml);
        ScanAssetFolder("assets", TString());
    }

    std::vector<uint32_t> DrawScreen()
    {
        TRenderer* renderer = TRenderer::Instance();
        renderer->PushViewport(TRect(0, 0, 800, 600));
        // EXPECT and not ASSERT, since a fatal assertion cannot stand in a function that returns a
        // value.
        EXPECT_TRUE(renderer->BeginDraw());
        // Opaque black first, so that pixels no window covers come out the same in every run.
        renderer->FillRect(TRect(0, 0, 800, 600), TColor(0, 0, 0, 1), nullptr);
        mMain->DrawTree(0);
        // The pixels are read while the frame is still open, before either EndDraw.
        std::vector<uint32_t> pixels = ReadBackBuffer(800, 600);
        TPlatform::Instance()->EndDraw(false);
        renderer->EndDraw();
        renderer->PopViewport();
        return pixels;
    }

    void Expect(const char* image)
    {
        ExpectGoldenImage(std::string("tests/game/ui/images/") + image, DrawScreen(), 800, 600, 3, MQ_BUILD_DIR);
    }
};

// A house standing, the chateau's place waiting, three blocked cells.
class PlacementImageTest : public LevelImageTest {
protected:
    void SetUp() override
    {
        LevelImageTest::SetUp();
        if (HasFatalFailure())
            return;
        MakeAnimation("HOUS", 1, 60, 40, 0xFFC08040u, 30, 35);
        MakeAnimation("CHAT", 1, 100, 80, 0xFFE0E0E0u, 50, 70);
        const core::CStructure& house = DefineStructure("HOUS", 5, 2, 10, 50);
        const core::CStructure& chateau = DefineStructure("CHAT", 1, 3, 40, 100);
        PlaceStructure(house, 300, 300, true);
        PlaceStructure(chateau, 500, 200, false);
        int column = 0;
        int row = 0;
        engine::CLevelMap::MapToCell(200.0f, 400.0f, column, row);
        for (int c = column; c < column + 3; ++c)
            BlockCell(c, row);
        Open();
    }

    void PlaceHouseAt(TPoint mouse)
    {
        ASSERT_EQ(mLevel->BeginConstruction(Prepare(5)), engine::CLevel::kDone);
        // The pointer is sent again before each frame, so the ghost stays on the spot while the
        // marks around it fade in.
        for (int i = 0; i < 70; ++i) {
            MoveMouse(mouse.x, mouse.y);
            LevelFrame();
        }
    }
};

} // namespace

TEST_F(PlacementImageTest, AFreePlacementShowsTheGhostTheAppealTheShadingAndTheConstructPanel)
{
    LoadStrings({{"IDS_NUMBER_LOCALITATION_FORMAT_TENS", "%%d"},
                 {"IDS_LEVEL_APPEAL_LINE1", "+*"},
                 {"IDS_LEVEL_APPEAL_LINE2", "10"}});
    PlaceHouseAt(TPoint{520, 420});
    // Both states are checked before the picture, so that a missing message or a blocked ghost is
    // reported as such and not as differing pixels.
    ASSERT_TRUE(mOverlay->GetLayer(4)->IsAppealMessageVisible());
    ASSERT_FALSE(mPreview->IsBlocked());
    Expect("level_placement.png");
}

TEST_F(PlacementImageTest, ABlockedSpotReddensTheGhostAndShowsTheCross)
{
    std::vector<engine::CLevelMapStructure*> structures;
    Level().mMap.GetStructures(&structures, true);
    engine::CLevelMapStructure* house = Prepare(5);
    ASSERT_NE(house, nullptr);
    const TPoint at = structures[0]->GetPosition();
    // The centre offset is added so that the ghost's own position, and not the pointer, falls on
    // the structure already there. PlaceHouseAt calls Prepare again for the house it carries.
    PlaceHouseAt(TPoint{at.x + house->mCenterOffset.x, at.y + house->mCenterOffset.y});
    ASSERT_TRUE(mPreview->IsBlocked());
    Expect("level_blocked.png");
}

TEST_F(PlacementImageTest, TheChateausPlaceIsOutlinedUntilWorkBegins)
{
    ASSERT_TRUE(mChateauMark->IsOutlined());
    Expect("level_chateau.png");
}

TEST_F(LevelImageTest, SitesUnderWorkShowTheirGlowDisplaysTokensAndWalkers)
{
    for (const char* name : {"ui/hudsmall.png", "ui/hudmedium.png", "ui/hudlarge.png", "ui/hudnext.png"})
        WriteImage(name, 160, 60, 0xFF806040u);
    const core::CStructure& finished = DefineSite("ST01", 5, {{5.0f, {Needs(kBuil), Costs(kMt01, 9)}}});
    DefineSite("ST02", 6, {{5.0f, {Needs(kBuil), Needs(kGard), Costs(kMt01, 9)}}});
    PlaceStructure(finished, 560, 420, true);
    Open();
    // The screen's own display gives up its name, so that the Find below meets the one the script
    // makes.
    Find("StructureHudA")->SetName("UnusedStructureHudA");
    mManager->RunLuaString(mLevel, HudScript("StructureHudA").c_str());
    auto* hud = Find<ui::CLevelStructureHud>("StructureHudA");
    hud->SetPeers(nullptr, nullptr);
    mTicking.push_back(hud);

    std::vector<engine::CStructure*> sites;
    Level().mMap.GetSortedStructuresAndObstacles(&sites, true);
    // Holds only at this point: the two sites built further down have not been added yet.
    ASSERT_EQ(sites.size(), 1u);
    const TSiteWindows standing = Windows(sites[0]);
    ui::CLevelPeople* walker = Person(sites[0], standing.mStructure);
    // The frame limit makes a walker that never comes fully into view end in the assertion below
    // and not in an endless loop.
    for (int i = 0; i < 8000 && walker->GetAlpha() < 1.0f; ++i)
        SiteFrame(125);
    ASSERT_FLOAT_EQ(walker->GetAlpha(), 1.0f);

    // Two sites waiting for workers: one pinned in the display, the other
    // under the pointer.
    const TSiteWindows pinned = Windows(Build(6, 250, 250));
    // Both waiting sites are of kind 6, ST02, whose stage needs two kinds of worker.
    const TSiteWindows hovered = Windows(Build(6, 250, 480));
    for (const TSiteWindows& site : {pinned, hovered}) {
        mTicking.push_back(site.mStructure);
        mTicking.push_back(site.mMiniHud);
    }
    hud->SetStructure(pinned.mStructure);
    hud->Show();
    // The hover is told to the structure directly; no pointer is moved, so the glow does not
    // depend on where the mouse was left.
    hovered.mStructure->OnHoverChanged(true);
    mPaydays->LaunchPayday(standing.mStructure);
    // Past the coins' rise and wait, into their flight.
    SiteFrames(9, 250);
    // The picture holds one moment of the flight. If the coins' timing changes, these two checks
    // fail first and show that the nine frames of 250 no longer reach it.
    ASSERT_EQ(mPaydays->GetActive().size(), 1u);
    ASSERT_EQ(mPaydays->GetActive().front()->mPhase, ui::CLevelFlyingTokens::kFlying);
    Expect("level_sites.png");
}
