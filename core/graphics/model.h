#pragma once
// Indexed triangle meshes read from ".mesh" files and kept in system
// memory: vertices with position, normal and texture coordinates in the
// renderer's lit-vertex layout, and 16-bit triangle indices. Cached in the
// asset manager under the file name.
#include "core/platform/asset.h"
#include "core/platform/string.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The renderer's lit vertex (TVertexArray kinds other than 1 to 3).
struct TMeshVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float nx = 0.0f, ny = 0.0f, nz = 0.0f;
    float u = 0.0f, v = 0.0f;
};
static_assert(sizeof(TMeshVertex) == 32, "meshes are handed to the renderer as 32-byte lit vertices");

struct TMesh {
    // Fills the record from ".mesh" bytes: "TRIS", u16 vertex and triangle
    // counts, eight s16 values per vertex (stored times 1000), three u16
    // indices per triangle. The counts must fit the bytes present and every
    // index must name a vertex; otherwise the record stays empty, false is
    // returned and error holds the reason.
    bool Read(const uint8_t* bytes, size_t size, const char*& error);

    std::vector<TMeshVertex> mVertices;
    int mVertexCount = 0;
    std::vector<uint16_t> mIndices;
    int mIndexCount = 0;
    TString mPath;
};

class TModel : public TAsset {
public:
    static const void* TypeTag();

    const char* GetClassName() const override { return "TModel"; }
    bool IsKindOf(const void* typeId) const override;
    // The mesh lives in system memory: nothing to release.
    void ReleaseResources() override { }
    // Reads the mesh again from its file.
    void Restore() override;

    // The cached model of the name, else a new one loaded from the file and
    // cached; empty when it cannot be loaded.
    static std::shared_ptr<TModel> Get(const TString& name);
    // Loads a ".mesh" file (the extension is case-sensitive); a file that
    // cannot be opened or is damaged is logged.
    bool Init(const TString& path);

    // Null before loading; empty after a failed load.
    const TMesh* GetMesh() const { return mMesh.get(); }

private:
    std::unique_ptr<TMesh> mMesh;
};

// Makes the asset maps load ".mesh" names as models.
void RegisterModelAssetKind();
