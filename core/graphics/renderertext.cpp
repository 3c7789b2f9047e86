// The renderer's side of text: the vector rasteriser draws its spans as
// line lists through the renderer, its line end points are calibrated on the
// display itself, and the statistics overlay is a text block.
#include "core/graphics/minivecdraw.h"
#include "core/graphics/platform.h"
#include "core/graphics/renderer.h"
#include "core/graphics/textblock.h"
#include "core/graphics/texture.h"
#include "core/platform/log.h"
#include "core/platform/settings.h"

#include <algorithm>

namespace {

constexpr int kLineList = 2;
constexpr int kCalibrationWidth = 800;
constexpr int kCalibrationHeight = 512;
// The rows that hold the calibration's test spans.
constexpr int kCalibrationRows = 4;

// The renderer is asked for at every batch rather than remembered, so a
// renderer made again after a shutdown is the one that draws.
void DrawSpanLines(const TVertexArray& lines, void*)
{
    TRenderer* renderer = TRenderer::Instance();
    renderer->SetTexture(nullptr);
    renderer->DrawVertices(kLineList, lines);
}

void InvalidateWindows()
{
    GetDisplayHost().InvalidateWindows();
}

// Draws the test spans into a render target in batches of the rasteriser's
// own size (some drivers dropped large batches) and reads the pixels back.
bool DrawAndReadCalibration(const TVertexArray& lines, std::vector<uint32_t>& pixels, void*)
{
    TRenderer* renderer = TRenderer::Instance();
    const std::shared_ptr<TTexture> sheet = TTexture::CreateBlank(kCalibrationWidth, kCalibrationHeight, true);
    if (!sheet || !renderer->BeginRenderTarget(sheet, 0))
        return false;
    const TRect rows(0, 0, kCalibrationWidth, kCalibrationRows);
    renderer->FillRect(rows, TColor(0, 0, 0, 0), nullptr);
    if (renderer->Begin2d()) {
        renderer->SetBlendMode(TRenderer::kBlendNormal);
        const auto* vertices = static_cast<const TVertex*>(lines.GetVertices());
        const int batch = std::max(2, GetVecDraw().GetBatchSize());
        for (int first = 0; first < lines.GetCount(); first += batch) {
            const TVertexArray part(&vertices[first].x, std::min(batch, lines.GetCount() - first));
            DrawSpanLines(part, nullptr);
        }
        renderer->End2d();
    }
    renderer->EndRenderTarget();

    uint32_t* locked = nullptr;
    int pitch = 0;
    if (!sheet->LockPixels(locked, pitch))
        return false;
    pixels.assign(static_cast<size_t>(kCalibrationWidth) * kCalibrationHeight, 0u);
    for (int y = 0; y < kCalibrationHeight; ++y)
        std::copy_n(locked + static_cast<size_t>(y) * pitch, kCalibrationWidth,
                    pixels.begin() + static_cast<ptrdiff_t>(y) * kCalibrationWidth);
    sheet->UnlockPixels();
    return true;
}

} // namespace

void TTextBlockDeleter::operator()(TTextBlock* block) const
{
    TTextBlock::Delete(block);
}

void TRenderer::SetUpVecDraw()
{
    TMqMiniVecDraw& draw = GetVecDraw();
    draw.SetLineDrawer(DrawSpanLines, nullptr);
    draw.SetInvalidate(InvalidateWindows);
    draw.Calibrate(DrawAndReadCalibration, nullptr);
}

void TRenderer::DrawOverlay()
{
    TRendererState& s = *mState;
    if (!s.mOverlayText)
        s.mOverlayText.reset(TTextBlock::Create(TString(), 512, 512, 0, "__DEFAULT", 16, TColor(1, 0, 0, 1)));
    const int sprites = GetConfig("current_sprite_count").ToInt();
    const int textureMemory = GetConfig("texture_ram_allocated").ToInt();
    const int textureMemoryPeak = GetConfig("max_texture_ram_allocated").ToInt();
    const TString text = TString::Format(
        "Wickyard Version %d.%d.%d.%d<br>%f FPS<tab pos='150'>Sprites: %d<br>Mem: %dkB<tab pos='150'>TexMem: "
        "%dkB<br>MaxMem: %dkB<tab pos='150'>MaxTexMem: %dkB<br>",
        4, 0, 24, 2, static_cast<double>(s.mFps), sprites, GetMemoryInUse() / 1024, textureMemory / 1024,
        GetMemoryPeak() / 1024, textureMemoryPeak / 1024);

    T2dDrawScope scope(Begin2d());
    FillRect(TRect(0, 0, 300, 64), TColor(0, 0, 0, 0), nullptr);
    s.mOverlayText->SetText(text);
    s.mOverlayText->DrawInRect(TRect(0, 0, 512, 512), 1.0f, 0.0f, 1.0f, nullptr);
}
