/*
 * Exercises asset maps against a small folder tree of real files. The fixture writes the files,
 * scans them into the file index and registers one kind for png and one for mesh. A map then
 * resolves a requested name through the index, picks the kind by extension and gets the asset from
 * its factory, or from the shared manager if the key is still alive. Test assets and the image
 * factory record their calls in two globals, which the fixture resets for each test.
 */
#include "core/platform/assetmanager.h"
#include "core/platform/assetmap.h"
#include "core/platform/filesystem.h"
#include "core/platform/log.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Release and restore calls in the order they happen, each with the name of the asset.
std::vector<std::string> gEvents;
// Counts calls of the image factory, including those that return null.
int gLoads = 0;

// An asset kind standing in for the textures of the graphics layer.
class TTestImage : public TAsset {
public:
    static const void* TypeTag()
    {
        // The address serves as the type identifier. Each class has its own static object, so the
        // addresses differ, and no instance is needed to ask for one.
        static const char tag = 0;
        return &tag;
    }
    explicit TTestImage(const TString& name) : mName(name.CStr()) {}

    const char* GetClassName() const override { return "TTestImage"; }
    // Passing other tags to the base class lets the asset also answer to whatever kinds TAsset
    // accepts.
    bool IsKindOf(const void* typeId) const override { return typeId == TypeTag() || TAsset::IsKindOf(typeId); }
    void ReleaseResources() override { gEvents.push_back("release " + mName); }
    void Restore() override { gEvents.push_back("restore " + mName); }

    std::string mName;
};

// A second kind, to show that typed lookups tell kinds apart.
class TTestModel : public TAsset {
public:
    static const void* TypeTag()
    {
        static const char tag = 0;
        return &tag;
    }
    bool IsKindOf(const void* typeId) const override { return typeId == TypeTag() || TAsset::IsKindOf(typeId); }
};

class AssetMapTest : public ::testing::Test {
protected:
    AssetMapTest() : mCurrent(mRoot.Path())
    {
        gEvents.clear();
        gLoads = 0;
        SetLogFolder(mRoot.Path().c_str());
        // Panel.png is capitalised on disk while the tests ask for ui/panel, so lookups must
        // ignore case. notes.txt has an extension without a registered kind, and broken.png makes
        // its factory fail.
        for (const char* name : {"assets/ui/button.png", "assets/ui/Panel.png", "assets/models/cube.mesh",
                                 "assets/notes.txt", "assets/broken.png"})
            mRoot.Write(name, "x");
        // The relative path works because mCurrent has already made the temporary folder current.
        // Asset names then leave out the "assets/" part.
        ScanAssetFolder("assets", TString());

        TAssetKind image;
        // The key comes from the name as requested, before an extension is found: "ui/button"
        // gives "image:ui/button".
        image.mMakeKey = [](const TString& requested) { return TString("image:").Concat(requested); };
        image.mFactory = [](const TString& fileName) -> std::shared_ptr<TAsset> {
            ++gLoads;
            if (fileName.Find("broken") >= 0)
                return nullptr;
            return std::make_shared<TTestImage>(fileName);
        };
        image.mTypeId = TTestImage::TypeTag();
        RegisterAssetKind("png", image);
        TAssetKind model;
        model.mMakeKey = [](const TString& requested) { return requested; };
        model.mFactory = [](const TString&) -> std::shared_ptr<TAsset> { return std::make_shared<TTestModel>(); };
        model.mTypeId = TTestModel::TypeTag();
        RegisterAssetKind("mesh", model);
    }
    // The kinds, the file index and the log folder outlive a test unless undone here. This body
    // runs before mRoot is destroyed, so logging stops before its folder goes.
    ~AssetMapTest() override
    {
        ClearAssetKinds();
        ClearFileIndex();
        SetLogFolder(nullptr);
    }

    // Returns null both when nothing is found and when the asset is of another kind. "Texture" is
    // the word that starts the not-found message in the log.
    std::shared_ptr<TTestImage> Image(TAssetMap& map, const char* name)
    {
        return CastFromAsset<TTestImage>(map.GetAssetOfKind(name, TTestImage::TypeTag(), "Texture"));
    }

    std::string Log() const { return mRoot.Read("logfile.txt"); }

    // Order matters: mCurrent is built from mRoot's path, and is destroyed before it.
    TTempFolder mRoot;
    TCurrentFolder mCurrent;
    TAssetManager mManager;
};

} // namespace

TEST_F(AssetMapTest, NamesWithoutExtensionFindTheirFile)
{
    TAssetMap map;
    // Backslashes and slashes are interchangeable, both when adding and when looking up.
    map.AddAsset("ui\\button");
    ASSERT_TRUE(map.HasAsset("ui/button"));
    const auto image = Image(map, "ui\\button");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->mName, "ui/button.png");
    // Map and manager hand out the same object, not two copies.
    EXPECT_EQ(mManager.Find("image:ui/button"), image);

    // The query part stays in the map key and reaches the factory.
    map.AddAsset("ui/panel.png?alpha");
    EXPECT_TRUE(map.HasAsset("ui/panel.png?alpha"));
    EXPECT_FALSE(map.HasAsset("ui/panel.png"));
    EXPECT_EQ(Image(map, "ui/panel.png?alpha")->mName, "ui/panel.png?alpha");

    // The null pointer ends the list.
    const char* const names[] = {"models/cube", nullptr};
    map.AddAssets(names);
    EXPECT_NE(map.GetAssetOfKind("models/cube", TTestModel::TypeTag(), "Model"), nullptr);
    // A lookup of another kind is empty and says nothing.
    const std::string before = Log();
    EXPECT_EQ(map.GetSound("models/cube"), nullptr);
    EXPECT_EQ(Image(map, "models/cube"), nullptr);
    EXPECT_EQ(Log(), before);
}

TEST_F(AssetMapTest, FailuresAreLoggedUnlessQuiet)
{
    TAssetMap map;
    // The third argument silences the failure, and the log must still be empty after both calls.
    map.AddAsset("missing", nullptr, true);
    map.AddAsset("broken", nullptr, true);
    EXPECT_EQ(Log(), "");
    map.AddAsset("missing");
    map.AddAsset("broken");
    // The file is in the index but no kind is registered for txt, so this is a loading error and
    // not a missing file.
    map.AddAsset("notes.txt");
    EXPECT_FALSE(map.HasAsset("missing"));
    EXPECT_FALSE(map.HasAsset("broken"));
    EXPECT_FALSE(map.HasAsset("notes.txt"));
    const std::string log = Log();
    EXPECT_NE(log.find("TAssetMap::AddAsset: Failed to find asset missing with any standard extension "
                       "(jpg/jp2/png/anm/xml/ogg/mesh)"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("TAssetMap::AddAsset: Error loading broken.png"), std::string::npos) << log;
    EXPECT_NE(log.find("TAssetMap::AddAsset: Error loading notes.txt"), std::string::npos) << log;
}

TEST_F(AssetMapTest, AutoLoadOnlyWhenAsked)
{
    TAssetMap map;
    // The file exists, yet with mAutoLoad off a lookup does not load it and only logs the miss.
    EXPECT_EQ(Image(map, "ui/button.png"), nullptr);
    EXPECT_NE(Log().find("Texture asset not found: ui/button.png (auto load set to false)"), std::string::npos);
    EXPECT_EQ(map.GetSound("music/theme"), nullptr);
    EXPECT_NE(Log().find("Sound asset not found: music/theme"), std::string::npos);
    map.mAutoLoad = true;
    EXPECT_NE(Image(map, "ui/button.png"), nullptr);
    EXPECT_EQ(Image(map, "ui/nothing.png"), nullptr);
    EXPECT_NE(Log().find("Texture asset not found: ui/nothing.png (auto load set to true)"), std::string::npos);
}

TEST_F(AssetMapTest, MapsShareLiveAssetsAndTheManagerForgetsDeadOnes)
{
    auto first = std::make_unique<TAssetMap>();
    TAssetMap second;
    first->AddAsset("ui/button");
    second.AddAsset("ui/button.png");
    second.AddAsset("ui/panel");
    // Different requested names have different keys; the same key shares.
    TAssetMap third;
    third.AddAsset("ui/button");
    EXPECT_EQ(Image(*first, "ui/button"), Image(third, "ui/button"));
    // Four adds but three loads: "ui/button", "ui/button.png" and "ui/panel" have separate keys,
    // and the third map reuses the first one's asset. The first two keys therefore hold two
    // objects for one file.
    EXPECT_EQ(gLoads, 3);

    EXPECT_EQ(TAssetManager::Instance(), &mManager);
    // Purging drops dead entries and also calls ReleaseResources on the live ones, which is why
    // all three appear in the events.
    mManager.PurgeExpired();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"release ui/button.png", "release ui/button.png",
                                                 "release ui/panel.png"}));
    gEvents.clear();
    mManager.RestoreAll();
    EXPECT_EQ(gEvents.size(), 3u);

    // Once no map holds it, the asset dies: the entry stays until purged.
    first.reset();
    third.Clear();
    // Find gives null for a dead asset even though its entry is still counted.
    EXPECT_EQ(mManager.Find("image:ui/button"), nullptr);
    EXPECT_EQ(mManager.GetEntryCount(), 3u);
    gEvents.clear();
    mManager.PurgeExpired();
    EXPECT_EQ(mManager.GetEntryCount(), 2u);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"release ui/button.png", "release ui/panel.png"}));

    // A given asset is stored as it is.
    auto own = std::make_shared<TTestImage>("own");
    // The name matches no file, so the asset must come from the argument. Its separators are still
    // normalised, as the lookup shows.
    second.AddAsset("Own\\Name", own);
    EXPECT_EQ(Image(second, "Own/Name"), own);
}

TEST(AssetKeys, SoundKeysCarryTheGroup)
{
    const struct {
        const char* mQuery;
        // The last number in the key is the group, found anywhere in the query and 0 when absent:
        // "?volume=3&group=12" ends in 12. Other parameters leave the key unchanged.
        const char* mKey;
    } cases[] = {{"", "music.ogg;0;0"}, {"?group=2", "music.ogg;0;2"}, {"?volume=3&group=12", "music.ogg;0;12"},
                 {"?volume=3", "music.ogg;0;0"}};
    for (const auto& c : cases)
        EXPECT_STREQ(MakeSoundAssetKey("music.ogg", c.mQuery).CStr(), c.mKey) << c.mQuery;
}
