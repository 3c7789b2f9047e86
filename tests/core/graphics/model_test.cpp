// The mesh fixture is written by tests/core/graphics/anims/make_anims.py.
#include "core/graphics/model.h"

#include "core/platform/assetmanager.h"
#include "core/platform/assetmap.h"
#include "core/platform/file.h"
#include "core/platform/log.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Gives each test its own temporary folder, log and asset manager. Models are read from the quad
// fixture or from files written into the folder, and names of real paths begin with "::".
class ModelTest : public ::testing::Test {
protected:
    ModelTest() { SetLogFolder(mFolder.Path().c_str()); }
    // The body runs before the members are destroyed, so logging leaves the folder while it still
    // exists.
    ~ModelTest() override { SetLogFolder(nullptr); }

    static TString Fixture()
    {
        // MQ_SOURCE_DIR is a string literal joined at compile time, so the fixture is found
        // whatever the working directory.
        return TString("::" MQ_SOURCE_DIR "/tests/core/graphics/anims/quad.mesh");
    }
    // Writes bytes to a file of the temporary folder; its virtual name.
    TString WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        return TString(("::" + mFolder.Write(name, std::string(bytes.begin(), bytes.end()))).c_str());
    }
    bool Logged(const std::string& text) { return mFolder.Read("logfile.txt").find(text) != std::string::npos; }

    TTempFolder mFolder;
    TAssetManager mAssets;
};

} // namespace

TEST_F(ModelTest, ReadsVerticesAndIndicesAndRestoresThem)
{
    auto model = TModel::Get(Fixture());
    ASSERT_NE(model, nullptr);
    EXPECT_STREQ(model->GetClassName(), "TModel");
    EXPECT_TRUE(model->IsKindOf(TAsset::TypeId()));
    // A second Get of the same name returns the model already loaded, not a new one.
    EXPECT_EQ(TModel::Get(Fixture()), model);
    const TMesh* mesh = model->GetMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->mVertexCount, 4);
    ASSERT_EQ(mesh->mIndexCount, 6);
    EXPECT_STREQ(mesh->mPath.CStr(), Fixture().CStr());
    const TMeshVertex& first = mesh->mVertices[0];
    // Stored as -1500: -1.5.
    EXPECT_FLOAT_EQ(first.x, -1.5f);
    EXPECT_FLOAT_EQ(first.z, 0.25f);
    EXPECT_FLOAT_EQ(first.nz, 1.0f);
    EXPECT_FLOAT_EQ(mesh->mVertices[1].nz, -1.0f);
    // The largest magnitudes.
    EXPECT_FLOAT_EQ(mesh->mVertices[2].y, 32.767f);
    EXPECT_FLOAT_EQ(mesh->mVertices[2].z, -32.768f);
    EXPECT_FLOAT_EQ(mesh->mVertices[2].u, 1.0f);
    EXPECT_FLOAT_EQ(mesh->mVertices[3].v, 1.0f);
    // Two triangles sharing the edge from vertex 0 to vertex 2.
    EXPECT_EQ(mesh->mIndices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));

    // A copy, not a reference, because ReleaseResources and Restore replace the mesh data. The
    // mesh is fetched again afterwards for the same reason.
    const std::vector<TMeshVertex> before = mesh->mVertices;
    model->ReleaseResources();
    model->Restore();
    ASSERT_NE(model->GetMesh(), nullptr);
    EXPECT_EQ(model->GetMesh()->mIndices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    ASSERT_EQ(model->GetMesh()->mVertices.size(), before.size());
    // The sizes are checked first, since memcmp reads before.size() vertices from both sides.
    // Restoring has to give the same bytes, not just close values.
    EXPECT_EQ(std::memcmp(model->GetMesh()->mVertices.data(), before.data(), before.size() * sizeof(TMeshVertex)), 0);
}

TEST_F(ModelTest, RefusedAndDamagedFilesFail)
{
    std::vector<uint8_t> good;
    ASSERT_TRUE(FileReadAll(Fixture(), good));

    // The extension test is case-sensitive, and refuses without a log line.
    EXPECT_EQ(TModel::Get(WriteFile("upper.MESH", good)), nullptr);
    EXPECT_FALSE(Logged("upper.MESH"));
    EXPECT_EQ(TModel::Get("::/nowhere/missing.mesh"), nullptr);
    EXPECT_TRUE(Logged("TModel::Init: Failed to load ::/nowhere/missing.mesh"));

    struct Case {
        const char* mWhat;
        size_t mAt;
        std::vector<uint8_t> mPatch;
        const char* mLog;
    };
    // Each patch overwrites one field and keeps the file length. The counts are 16-bit with the
    // low byte first: {5, 0} claims 5 vertices where 4 are stored, and {0xFF, 0xFF} claims 65535
    // triangles. The last row sets the final index to 4, while 4 vertices allow 0 to 3.
    const Case cases[] = {
        {"another tag", 0, {'T', 'R', 'I', 'X'}, "no TRIS tag"},
        {"one vertex more than present", 4, {5, 0}, "counts beyond the end of the file"},
        {"a huge triangle count", 6, {0xFF, 0xFF}, "counts beyond the end of the file"},
        {"an index past the vertices", good.size() - 2, {4, 0}, "an index beyond the vertices"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        std::vector<uint8_t> bytes = good;
        std::copy(c.mPatch.begin(), c.mPatch.end(), bytes.begin() + static_cast<long>(c.mAt));
        const TString name = WriteFile("bad.mesh", bytes);
        // Init is called directly because Get returns null on failure, which would leave no record
        // to examine.
        TModel model;
        EXPECT_FALSE(model.Init(name));
        // A damaged file leaves an empty record.
        ASSERT_NE(model.GetMesh(), nullptr);
        EXPECT_EQ(model.GetMesh()->mVertexCount, 0);
        EXPECT_TRUE(model.GetMesh()->mVertices.empty());
        EXPECT_TRUE(model.GetMesh()->mIndices.empty());
        EXPECT_TRUE(Logged(std::string("TModel::Init: ") + name.CStr() + " is damaged: " + c.mLog));
    }
    // Cut anywhere, the file fails.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        TModel model;
        EXPECT_FALSE(model.Init(WriteFile("cut.mesh", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(cut)))))
            << cut;
    }
    // Nothing failed was cached.
    EXPECT_EQ(mAssets.GetEntryCount(), 0u);
}

TEST_F(ModelTest, AssetMapsLoadMeshNames)
{
    // The kind is registered before the map is asked for a model. The name has no extension, and
    // the mesh file is still found.
    RegisterModelAssetKind();
    TAssetMap map;
    const TString name = TString("::" MQ_SOURCE_DIR "/tests/core/graphics/anims/quad");
    map.AddAsset(name);
    auto model = CastFromAsset<TModel>(map.GetAssetOfKind(name, TModel::TypeTag(), "Model"));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetMesh()->mIndexCount, 6);
    // Kinds are shared beyond this fixture, so they are cleared for the tests that follow.
    ClearAssetKinds();
}
