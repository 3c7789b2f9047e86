/*
 * Gives drawing tests a 48 x 48 render target filled with a known background, a device set up for
 * plain 2-D drawing on it, and helpers to draw and inspect. A test typically makes a texture,
 * adjusts the device's states, draws, then reads colours back with Pixel and checks with
 * OnlyInside that nothing spilled over. SetUp builds all of this anew for each test, so state
 * changes do not carry over.
 */
#pragma once
// A small target, a device on it and helpers to build vertices and read pixels.

#include "port/display/device.h"
#include "port/display/displaysystem.h"
#include "port/display/faults.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

class DrawFixture : public ::testing::Test {
protected:
    static constexpr int kSize = 48;
    static constexpr uint32_t kBackground = 0xFF6496C8; // (100, 150, 200)

    void SetUp() override
    {
        // Disarmed here before anything is created and again in TearDown, so that a fault armed by
        // one test cannot reach the next.
        TDisplayFaults::DisarmAll();
        // If this fails, SetUp returns at once and GoogleTest skips the test body, so no test runs
        // without a device.
        ASSERT_EQ(mSystem.CreateSurface(kSize, kSize, TPixelFormat::Xrgb8888(), kSurfaceRenderTarget, &mTarget),
            TDisplayResult::kOk);
        mDevice = std::make_unique<TRenderDevice>(mTarget);
        TRenderStates& s = mDevice->States();
        // The 2-D defaults of the drawing code above.
        s.mDepthTest = s.mDepthWrite = false;
        s.mCull = TCullMode::kNone;
        s.mLighting = false;
        s.mClipping = false;
        s.mAlphaOp = TTextureOp::kModulate;
        s.mAlphaArg1 = kArgTexture;
        s.mAlphaArg2 = kArgCurrent;
        s.mAddressU = s.mAddressV = TTextureAddress::kClamp;
        mTarget->Fill(nullptr, kBackground);
    }
    void TearDown() override { TDisplayFaults::DisarmAll(); }

    std::shared_ptr<TSurface> MakeTexture(
        int w, int h, std::initializer_list<uint32_t> texels, TPixelFormat format = TPixelFormat::Argb8888())
    {
        std::shared_ptr<TSurface> t;
        EXPECT_EQ(mSystem.CreateSurface(w, h, format, kSurfaceTexture, &t), TDisplayResult::kOk);
        uint8_t* bits;
        int pitch;
        EXPECT_EQ(t->Lock(&bits, &pitch), TDisplayResult::kOk);
        int i = 0;
        for (uint32_t texel : texels) {
            // Texels are given row by row as ARGB and packed into the texture's format: with w = 2
            // the third one (i = 2) lands in row 1, column 0. Rows are stepped by the pitch, which
            // may exceed the width in bytes. The list must not hold more than w * h texels.
            WritePixel(
                bits + (i / w) * pitch + (i % w) * format.BytesPerPixel(), format.BytesPerPixel(), format.Pack(texel));
            ++i;
        }
        t->Unlock();
        return t;
    }

    static TDeviceVertex V(float x, float y, float u, float v, uint32_t diffuse = 0xFFFFFFFF)
    {
        return {x, y, 0.5f, 1.0f, diffuse, 0xFF000000, u, v};
    }

    // An axis-aligned rectangle of screen vertices as a fan.
    void DrawRect(float l, float t, float r, float b, uint32_t diffuse = 0xFFFFFFFF, float u0 = 0, float v0 = 0,
        float u1 = 1, float v1 = 1)
    {
        // The corners go round the edge, so the fan's triangles 0-1-2 and 0-2-3 share a diagonal
        // and cover the rectangle once.
        TDeviceVertex q[4]
            = {V(l, t, u0, v0, diffuse), V(r, t, u1, v0, diffuse), V(r, b, u1, v1, diffuse), V(l, b, u0, v1, diffuse)};
        ASSERT_EQ(mDevice->Draw(TPrimitive::kTriangleFan, TVertexKind::kScreen, q, 4), TDisplayResult::kOk);
    }

    uint32_t Pixel(int x, int y) const
    {
        // The top byte of an Xrgb8888 pixel is unused and is masked off, so compare with 24-bit
        // colours. Coordinates are not checked and must lie within 0 to kSize - 1.
        return ReadPixel(mTarget->Bits() + y * mTarget->Pitch() + x * 4, 4) & 0x00FFFFFF;
    }
    // Every pixel outside [l, r) x [t, b) still holds the background.
    bool OnlyInside(int l, int t, int r, int b) const
    {
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                bool inside = x >= l && x < r && y >= t && y < b;
                // Pixels inside the rectangle are not looked at; a test reads those with Pixel.
                if (!inside && Pixel(x, y) != (kBackground & 0x00FFFFFF))
                    return false;
            }
        }
        return true;
    }

    void SetBlend(bool on, TBlendFactor src, TBlendFactor dst)
    {
        TRenderStates& s = mDevice->States();
        s.mBlend = on;
        s.mSrcBlend = src;
        s.mDstBlend = dst;
    }

    // Members are destroyed in reverse order: the device first, then the fixture's hold on the
    // target, then the system.
    TDisplaySystem mSystem;
    std::shared_ptr<TSurface> mTarget;
    std::unique_ptr<TRenderDevice> mDevice;
};
