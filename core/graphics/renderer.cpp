#include "core/graphics/renderer.h"

namespace {

TRenderer* gRenderer = nullptr;

} // namespace

TRenderer* TRenderer::Instance()
{
    if (!gRenderer)
        gRenderer = new TRenderer;
    return gRenderer;
}

void TRenderer::Shutdown()
{
    delete gRenderer;
    gRenderer = nullptr;
}

TRenderer::~TRenderer() = default;
