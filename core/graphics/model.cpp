// Indexed triangle meshes read from ".mesh" files and kept in system memory.
#include "core/graphics/model.h"

#include "core/platform/assetmanager.h"
#include "core/platform/assetmap.h"
#include "core/platform/file.h"
#include "core/platform/log.h"

#include <algorithm>
#include <string_view>

namespace {

// Loads triangle meshes from little-endian bytes into memory and shares them by file name.
// TModel::Get asks the asset manager first and otherwise builds a model through Init, which reads
// the file and has TMesh::Read check and convert it. Only a loaded model is added to the manager,
// and the path stored with its mesh is what Restore loads from.
constexpr size_t kTagBytes = 4;
constexpr size_t kCountBytes = 4;
constexpr size_t kVertexBytes = 8 * 2;
constexpr size_t kTriangleBytes = 3 * 2;

uint16_t ReadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

} // namespace

bool TMesh::Read(const uint8_t* bytes, size_t size, const char*& error)
{
    // Emptied first and refilled only after the last check, so each early return leaves no
    // vertices or indices.
    mVertices.clear();
    mIndices.clear();
    mVertexCount = mIndexCount = 0;
    if (size < kTagBytes || std::string_view(reinterpret_cast<const char*>(bytes), kTagBytes) != "TRIS") {
        error = "no TRIS tag";
        return false;
    }
    if (size < kTagBytes + kCountBytes) {
        error = "truncated counts";
        return false;
    }
    const size_t vertices = ReadU16(bytes + 4);
    const size_t triangles = ReadU16(bytes + 6);
    const uint8_t* p = bytes + kTagBytes + kCountBytes;
    // The subtraction cannot wrap, as the header size was checked above. Four vertices and two
    // triangles need 4 * 16 + 2 * 6 = 76 bytes after the header; extra bytes are ignored.
    if (size - kTagBytes - kCountBytes < vertices * kVertexBytes + triangles * kTriangleBytes) {
        error = "counts beyond the end of the file";
        return false;
    }
    std::vector<TMeshVertex> readVertices(vertices);
    for (TMeshVertex& vertex : readVertices) {
        // The list follows the order of the values in the file. The cast to int16_t restores the
        // sign before scaling: 0xFC18 is -1000 and becomes -1.0.
        for (float* value : {&vertex.x, &vertex.y, &vertex.z, &vertex.nx, &vertex.ny, &vertex.nz, &vertex.u, &vertex.v}) {
            *value = static_cast<float>(static_cast<int16_t>(ReadU16(p))) / 1000.0f;
            p += 2;
        }
    }
    std::vector<uint16_t> readIndices(triangles * 3);
    for (uint16_t& index : readIndices) {
        index = ReadU16(p);
        p += 2;
    }
    if (std::any_of(readIndices.begin(), readIndices.end(), [&](uint16_t index) { return index >= vertices; })) {
        error = "an index beyond the vertices";
        return false;
    }
    mVertices = std::move(readVertices);
    mIndices = std::move(readIndices);
    mVertexCount = static_cast<int>(vertices);
    mIndexCount = static_cast<int>(triangles * 3);
    return true;
}

const void* TModel::TypeTag()
{
    return reinterpret_cast<const void*>(&TModel::TypeTag);
}

bool TModel::IsKindOf(const void* typeId) const
{
    return typeId == TypeTag() || TAsset::IsKindOf(typeId);
}

void TModel::Restore()
{
    // The path is copied because Init destroys the mesh that holds it before reading the file. A
    // mesh whose load failed has no path and is left alone.
    if (mMesh && !mMesh->mPath.IsEmpty())
        Init(TString(mMesh->mPath));
}

std::shared_ptr<TModel> TModel::Get(const TString& name)
{
    TAssetManager* manager = TAssetManager::Instance();
    if (manager) {
        if (auto found = CastFromAsset<TModel>(manager->Find(name)))
            return found;
    }
    auto model = std::make_shared<TModel>();
    if (!model->Init(name))
        return nullptr;
    if (manager)
        manager->Add(name, model);
    return model;
}

bool TModel::Init(const TString& path)
{
    mMesh.reset();
    if (path.Find(".mesh") < 0)
        return false;
    std::vector<uint8_t> bytes;
    if (!FileReadAll(path, bytes)) {
        WriteLog("TModel::Init: Failed to load %s", path.CStr());
        return false;
    }
    // Set before reading, so a damaged file leaves an empty mesh without a path, while an
    // unreadable one leaves a null pointer.
    mMesh = std::make_unique<TMesh>();
    const char* error = nullptr;
    if (!mMesh->Read(bytes.data(), bytes.size(), error)) {
        WriteLog("TModel::Init: %s is damaged: %s", path.CStr(), error);
        return false;
    }
    mMesh->mPath = path;
    return true;
}

void RegisterModelAssetKind()
{
    TAssetKind kind;
    kind.mMakeKey = [](const TString& requested) { return requested; };
    kind.mFactory = [](const TString& fileName) -> std::shared_ptr<TAsset> { return TModel::Get(fileName); };
    kind.mTypeId = TModel::TypeTag();
    RegisterAssetKind("mesh", kind);
}
