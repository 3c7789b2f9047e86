// Reads any bytes as a mesh file; the reader must fail cleanly or hand out
// counts that match its arrays and indices that name its vertices.
#include "core/graphics/model.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TMesh mesh;
    const char* error = nullptr;
    if (!mesh.Read(data, size, error))
        return 0;
    if (mesh.mVertices.size() != static_cast<size_t>(mesh.mVertexCount)
        || mesh.mIndices.size() != static_cast<size_t>(mesh.mIndexCount) || mesh.mIndexCount % 3 != 0)
        __builtin_trap();
    volatile float sum = 0.0f;
    for (uint16_t index : mesh.mIndices)
        sum = sum + mesh.mVertices.at(index).x;
    return 0;
}
