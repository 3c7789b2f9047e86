// The assembled asset folder holds what the game loads by fixed name, and
// what the recipes made reads back: animations through the engine's reader
// and the fixtures' own, sounds decoded to their lengths.
#include "core/graphics/animationdata.h"
#include "tests/tools/mkart/artfixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using artfixture::ReadFile;

const std::string kAssets = MQ_ASSETS_DIR "/";

// Checks one animation and its strip image; the frame count, or -1.
int CheckAnimation(const std::string& name)
{
    const std::vector<uint8_t> bytes = ReadFile(kAssets + name);
    artfixture::Anm anm;
    if (!artfixture::ParseAnm(bytes, anm)) {
        ADD_FAILURE() << name << " does not parse";
        return -1;
    }
    TAnimationData data;
    const char* error = nullptr;
    if (!data.ReadAnm(bytes.data(), bytes.size(), error)) {
        ADD_FAILURE() << name << ": " << error;
        return -1;
    }
    EXPECT_EQ(data.GetFrameCount(), static_cast<int>(anm.frames.size())) << name;
    const std::string folder = name.substr(0, name.rfind('/') + 1);
    artfixture::Pixels strip;
    if (!artfixture::DecodePng(ReadFile(kAssets + folder + anm.image), strip)) {
        ADD_FAILURE() << name << ": no image " << folder + anm.image;
        return -1;
    }
    EXPECT_EQ(strip.width, anm.imageWidth) << name;
    EXPECT_EQ(strip.height, anm.imageHeight) << name;
    for (const artfixture::AnmFrame& f : anm.frames)
        EXPECT_TRUE(f.w > 0 && f.h > 0 && f.x >= 0 && f.y >= 0 && f.x + f.w <= strip.width && f.y + f.h <= strip.height)
            << name << " frame " << f.name;
    return static_cast<int>(anm.frames.size());
}

TEST(AssetsTest, TheFixedListsOfTheGameAreThere)
{
    std::vector<std::string> animations = {
        "debug/missinganm.anm",          "ui/anims/firework_red_end.anm", "ui/anims/firework_blue_end.anm",
        "ui/anims/metareward_effect.anm", "ui/anims/sand_clock.anm",       "ui/anims/clock.anm",
        "ui/anims/workers_in.anm",       "ui/anims/workers_comeback.anm", "ui/anims/scroll.anm",
        "ui/anims/hammer.anm",           "ui/anims/smoke.anm",            "ui/anims/rubble.anm",
        "ui/anims/burglar_punched.anm",  "ui/anims/burglar_hand.anm",     "ui/anims/burglar_knockedout.anm",
        "ui/anims/skunk_walk.anm",       "ui/anims/skunk_broom.anm",      "ui/anims/skunk_hitted.anm",
        "ui/anims/royalseal.anm",        "ui/anims/royalring.anm",        "ui/anims/royallost.anm",
        "ui/anims/fruit_basket.anm",     "ui/anims/fruit_sparkles.anm",   "ui/anims/fruit_worker_basket.anm",
        "ui/anims/fruit_worker_tree.anm", "ui/anims/fruit_falling.anm",
    };
    for (int i = 1; i <= 16; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "ui/anims/people_%02d.anm", i);
        animations.emplace_back(name);
    }
    for (int i = 1; i <= 4; ++i)
        animations.push_back("ui/anims/fruit_tree" + std::to_string(i) + ".anm");
    for (const std::string& name : animations)
        EXPECT_GE(CheckAnimation(name), 1) << name;
    EXPECT_GE(CheckAnimation("ui/anims/skunk_jump.anm"), 4);

    const char* const kPictures[] = {
        "ui/cursors/gfx/cursor_software.png", "ui/cursors/gfx/cursor_software_click.png",
        "ui/cursors/gfx/cursor_hardware.png", "ui/cursors/gfx/cursor_hardware_click.png",
        "debug/missinggfx.png",
    };
    for (const char* name : kPictures) {
        artfixture::Pixels pixels;
        EXPECT_TRUE(artfixture::DecodePng(ReadFile(kAssets + name), pixels)) << name;
    }
    const char* const kSounds[] = {
        "audio/sounds/sound_mouse_button_over.ogg", "audio/sounds/sound_mouse_button_down.ogg",
        "audio/musics/music_intro.ogg", "audio/musics/music_metastructure.ogg",
    };
    for (const char* name : kSounds)
        EXPECT_GT(artfixture::DecodeOgg(ReadFile(kAssets + name)), 0) << name;
}

TEST(AssetsTest, SoftwareCursorsAreColourKeyed)
{
    artfixture::Pixels cursor;
    ASSERT_TRUE(artfixture::DecodePng(ReadFile(kAssets + "ui/cursors/gfx/cursor_software.png"), cursor));
    int keyed = 0, drawn = 0;
    for (int y = 0; y < cursor.height; ++y)
        for (int x = 0; x < cursor.width; ++x) {
            const uint8_t* p = cursor.At(x, y);
            EXPECT_EQ(p[3], 255);
            const bool key = p[0] >= 248 && p[1] == 0 && p[2] >= 248;
            (key ? keyed : drawn)++;
        }
    EXPECT_GT(keyed, 0);
    EXPECT_GT(drawn, 0);
    // The hot spot is the arrow's tip at the top-left corner.
    EXPECT_FALSE(cursor.At(1, 1)[0] >= 248 && cursor.At(1, 1)[1] == 0);
}

TEST(AssetsTest, GlyphFontsHaveTheirFrameCounts)
{
    const struct {
        const char* file;
        int frames;
    } kFonts[] = {{"ui/fonts/digits_plus.anm", 14}, {"ui/fonts/digits_minus.anm", 14}, {"ui/fonts/appeal.anm", 20},
                  {"ui/fonts/score.anm", 21},       {"ui/fonts/wide.anm", 23}};
    for (const auto& font : kFonts)
        EXPECT_EQ(CheckAnimation(font.file), font.frames) << font.file;
}

TEST(AssetsTest, EffectsAreShortAndLoopsLastTwoToFourSeconds)
{
    int sounds = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kAssets + "audio")) {
        if (entry.path().extension() != ".ogg")
            continue;
        ++sounds;
        long rate = 0;
        const long samples = artfixture::DecodeOgg(ReadFile(entry.path().string()), nullptr, &rate);
        ASSERT_GT(samples, 0) << entry.path();
        const double seconds = samples / double(rate);
        const bool loop = seconds >= 2.0;
        EXPECT_TRUE(loop ? seconds <= 4.0 : seconds < 1.0) << entry.path() << " lasts " << seconds << " s";
    }
    EXPECT_GE(sounds, 4);
}

} // namespace
