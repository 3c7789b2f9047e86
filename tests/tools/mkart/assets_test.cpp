// The assembled asset folder holds what the game loads by fixed name, and
// what the recipes made reads back: animations through the engine's reader
// and the fixtures' own, sounds decoded to their lengths.
#include "core/graphics/animationdata.h"
#include "core/platform/stringtable.h"
#include "tests/tools/mkart/artfixture.h"
#include "tools/mkart/glyphfont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <filesystem>
#include <map>
#include <numeric>
#include <string>

namespace {

using artfixture::ReadFile;

// The folder ends in a slash, so asset names are appended to it as they are.
const std::string kAssets = MQ_ASSETS_DIR "/";

// Checks one animation and its strip image; the frame count, or -1.
int CheckAnimation(const std::string& name)
{
    // The file is read twice, by the fixture's parser and by the engine, and the two must agree on
    // the number of frames. A file that one of them refuses, or a strip that does not decode,
    // gives -1; a mere mismatch is reported but still returns the count.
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
    // The image is named relative to the animation's own folder: "ui/anims/clock.anm" gives
    // "ui/anims/". For a name without a slash, npos + 1 wraps to 0 and the folder is empty.
    const std::string folder = name.substr(0, name.rfind('/') + 1);
    artfixture::Pixels strip;
    if (!artfixture::DecodePng(ReadFile(kAssets + folder + anm.image), strip)) {
        ADD_FAILURE() << name << ": no image " << folder + anm.image;
        return -1;
    }
    EXPECT_EQ(strip.width, anm.imageWidth) << name;
    EXPECT_EQ(strip.height, anm.imageHeight) << name;
    // Each frame must have an area and lie within the strip. Touching the edge is allowed: in a
    // strip 100 wide, x = 80 with w = 20 passes and w = 21 does not.
    for (const artfixture::AnmFrame& f : anm.frames)
        EXPECT_TRUE(f.w > 0 && f.h > 0 && f.x >= 0 && f.y >= 0 && f.x + f.w <= strip.width && f.y + f.h <= strip.height)
            << name << " frame " << f.name;
    return static_cast<int>(anm.frames.size());
}

// The loops use EXPECT rather than ASSERT, so one run names every absent or broken file instead of
// stopping at the first.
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
        // Two digits with a leading zero, people_01 to people_16, unlike the numbered fruit
        // animations below.
        std::snprintf(name, sizeof name, "ui/anims/people_%02d.anm", i);
        animations.emplace_back(name);
    }
    for (int i = 1; i <= 4; ++i)
        animations.push_back("ui/anims/fruit_tree" + std::to_string(i) + ".anm");
    // Counting starts at 2, as the first of these has no number and is in the list above.
    for (int i = 2; i <= 4; ++i)
        animations.push_back("ui/anims/fruit_falling" + std::to_string(i) + ".anm");
    // The -1 of a failed check is below the limit too, so an unreadable file fails here as well as
    // inside the check.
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
    // Both -1, for a file that does not decode, and 0, for one without samples, fail.
    for (const char* name : kSounds)
        EXPECT_GT(artfixture::DecodeOgg(ReadFile(kAssets + name)), 0) << name;
}

TEST(AssetsTest, TheLevelsPicturesAnimationsAndSoundsAreThere)
{
    // Backdrop tiles are JPEG files named <base>_<column>_<row>.jpg.
    for (int row = 1; row <= 2; ++row)
        for (int column = 1; column <= 3; ++column) {
            const std::string name = "levels/gfx/level01_" + std::to_string(column) + "_" + std::to_string(row) + ".jpg";
            const std::vector<uint8_t> bytes = ReadFile(kAssets + name);
            // The size is tested first, so the two indexes are within the bytes. FF D8 is the
            // marker that starts a JPEG; the picture itself is not decoded.
            EXPECT_TRUE(bytes.size() > 4 && bytes[0] == 0xFF && bytes[1] == 0xD8) << name;
        }
    const char* const kPictures[] = {
        "levels/gfx/noble_neutral.png", "levels/gfx/noble_unhappy.png", "levels/gfx/flow_picture.png",
        "gfx/workers/buil_icon.png",    "gfx/workers/buil_alert.png",   "gfx/materials/mt01_icon.png",
        "gfx/materials/mt01_alert.png", "ui/level/gfx/construct.png",   "ui/level/gfx/levelcompleted.png",
    };
    for (const char* name : kPictures) {
        artfixture::Pixels pixels;
        EXPECT_TRUE(artfixture::DecodePng(ReadFile(kAssets + name), pixels)) << name;
    }
    artfixture::Pixels flow;
    // The loop above kept no pixels, so this one is decoded again for its size. ASSERT ends the
    // test if that fails, before the sizes are compared.
    ASSERT_TRUE(artfixture::DecodePng(ReadFile(kAssets + "levels/gfx/flow_picture.png"), flow));
    EXPECT_EQ(flow.width, 800);
    EXPECT_EQ(flow.height, 300);
    // Two frames is the least that can show movement, so a single still picture does not pass as
    // one of these.
    for (const char* name : {"gfx/steps/sparkle.anm", "gfx/steps/dust.anm", "gfx/steps/work_buil.anm",
                             "gfx/steps/work_arch.anm", "gfx/steps/work_scul.anm", "gfx/steps/work_gard.anm"})
        EXPECT_GE(CheckAnimation(name), 2) << name;

    const char* const kSounds[] = {"wasb", "appy", "appn", "wasg", "wovr", "stps", "stpd", "bacm", "evta", "evtc",
                                   "evtd", "rscs", "lvlc", "skkw", "skkh", "skkr", "rnin", "rnmd", "rnen", "lvlb"};
    for (const char* id : kSounds)
        EXPECT_GT(artfixture::DecodeOgg(ReadFile(kAssets + "audio/sounds/" + id + ".ogg")), 0) << id;
    for (const char* id : {"lvlm", "win1", "lse1"})
        EXPECT_GT(artfixture::DecodeOgg(ReadFile(kAssets + "audio/musics/" + id + ".ogg")), 0) << id;
}

TEST(AssetsTest, EveryLabelTheGameNamesResolves)
{
    const std::vector<uint8_t> bytes = ReadFile(kAssets + "strings.xml");
    // An absent file reads as no bytes; stopping here gives one clear failure instead of one for
    // each label.
    ASSERT_FALSE(bytes.empty());
    TStringTable table;
    table.LoadText(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned>(bytes.size()));
    const struct {
        const char* label;
        const char* mustHold; // a placeholder the game replaces
    } kLabels[] = {
        {"APP_TITLE", ""},
        {"facebook_stream_score_game_mode", ""},
        {"facebook_stream_postcaption_score", "<total_score>"},
        {"IDS_MESSAGEBOX_TITLE_NOT_ENOUGH_MONEY", ""},
        {"IDS_MESSAGEBOX_MESSAGE_NOT_ENOUGH_MONEY", ""},
        {"IDS_LEVELFLOW_GET_ROYAL_SEAL_OF_QUALITY_WITH_APPEAL", "*"},
        {"IDS_LEVELFLOW_TIME_BONUS", "*"},
        {"IDS_LEVELFLOW_APPEAL", "*"},
        {"IDS_LEVEL_APPEAL", ""},
        {"IDS_LEVEL_NO_APPEAL", ""},
        {"IDS_LEVEL_APPEAL_LINE1", "*"},
        {"IDS_LEVEL_APPEAL_LINE2", ""},
        {"IDS_LEVEL_NO_APPEAL_LINE1", ""},
        {"IDS_LEVEL_NO_APPEAL_LINE2", ""},
        {"IDS_LEVEL_SCORE", ""},
        {"IDS_STRUCTUREMINIHUD_STEP", "*"},
        {"IDS_STRUCTURE_HUD_NEXT", "*"},
        {"IDS_MAPENTITYHUD_TREE_OBSTACLE_MESSAGE", ""},
        {"IDS_MAPENTITYHUD_TREE_DEMOLISH_MESSAGE", ""},
    };
    for (const auto& entry : kLabels) {
        TString text;
        table.Lookup(text, entry.label);
        // Built from pointer and length, so the comparisons below work on a standard string.
        const std::string value(text.CStr(), text.Length());
        // Empty text and "#####" both count as a label that did not resolve.
        EXPECT_FALSE(value.empty() || value == "#####") << entry.label;
        // An empty placeholder is found at position 0 of any text, so entries without one always
        // pass this line.
        EXPECT_NE(value.find(entry.mustHold), std::string::npos) << entry.label << ": " << value;
    }

    // Texts drawn with a glyph font use only that font's characters (a
    // blank draws nothing); "*" stands for a number.
    const struct {
        const char* label;
        const char* layout;
    } kGlyphTexts[] = {
        {"IDS_LEVEL_APPEAL", "B"},       {"IDS_LEVEL_NO_APPEAL", "B"},       {"IDS_LEVEL_SCORE", "C"},
        {"IDS_LEVEL_APPEAL_LINE1", "D"}, {"IDS_LEVEL_APPEAL_LINE2", "D"},    {"IDS_LEVEL_NO_APPEAL_LINE1", "D"},
        {"IDS_LEVEL_NO_APPEAL_LINE2", "D"},
    };
    for (const auto& entry : kGlyphTexts) {
        TString text;
        table.Lookup(text, entry.label);
        // The blank is added to the layout's characters, since the texts may hold it though no
        // glyph is needed for it.
        const std::string characters = mkart::GlyphLayout(entry.layout, 0) + " ";
        for (char ch : std::string(text.CStr(), text.Length()))
            EXPECT_TRUE(ch == '*' || characters.find(ch) != std::string::npos)
                << entry.label << ": '" << ch << "' is not in layout " << entry.layout;
    }
}

TEST(AssetsTest, SoftwareCursorsAreColourKeyedAndTheOverlayPairTransparent)
{
    // The overlay pointer is blended by its alpha: a keyed one would show
    // the key colour around the arrow.
    for (const char* overlay : {"ui/cursors/gfx/cursor_hardware.png", "ui/cursors/gfx/cursor_hardware_click.png"}) {
        artfixture::Pixels image;
        ASSERT_TRUE(artfixture::DecodePng(ReadFile(kAssets + overlay), image)) << overlay;
        // The last pixel lies outside the arrow and must be fully transparent, while (1, 1) lies
        // inside it and must be fully opaque. An image without real alpha fails the first of
        // these.
        EXPECT_EQ(image.At(image.width - 1, image.height - 1)[3], 0) << overlay;
        EXPECT_EQ(image.At(1, 1)[3], 255) << overlay;
    }
    artfixture::Pixels cursor;
    ASSERT_TRUE(artfixture::DecodePng(ReadFile(kAssets + "ui/cursors/gfx/cursor_software.png"), cursor));
    int keyed = 0, drawn = 0;
    for (int y = 0; y < cursor.height; ++y)
        for (int x = 0; x < cursor.width; ++x) {
            const uint8_t* p = cursor.At(x, y);
            // The software pointer is the opposite case: transparency is told by colour alone, so
            // each pixel must be opaque, the key-coloured ones included.
            EXPECT_EQ(p[3], 255);
            // The key is magenta with some room in red and blue: (250, 0, 255) counts as key,
            // (250, 1, 255) as drawing.
            const bool key = p[0] >= 248 && p[1] == 0 && p[2] >= 248;
            (key ? keyed : drawn)++;
        }
    // Both kinds must occur: a pointer without key pixels would be a solid block, and one of
    // nothing else would be invisible.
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
    // The counts are exact, since a frame too many or too few would shift the characters after it.
    // A file that fails its check gives -1, which equals none of them.
    for (const auto& font : kFonts)
        EXPECT_EQ(CheckAnimation(font.file), font.frames) << font.file;
}

// What a sound is like, coarsely: how long it lasts, how its loudness
// runs over eight slices of its length, and how its power spreads over ten
// bands of pitch from 80 Hz up (in decibels of the whole).
struct Character {
    double seconds = 0;
    // Relative to the loudest slice, which is 1, so that two sounds differing in volume alone
    // count as alike.
    std::array<double, 8> loudness{};
    std::array<double, 10> bands{};
};

// A fast Fourier transform done in place. The size must be a power of two, as both the reordering
// and the doubling of lengths rely on halving it evenly.
void Transform(std::vector<std::complex<double>>& a)
{
    const size_t n = a.size();
    // Puts the values in bit-reversed order, with j as the reverse of i, counted up from its top
    // bit. For n = 8, index 1 (001) trades with 4 (100) and 3 (011) with 6 (110). Swapping only
    // when i < j keeps a pair from being swapped back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    // Joins neighbouring transforms of half the length into one, from pairs up to the whole. For
    // length 4 the turn is -i, so w takes the values 1 and -i. Both inputs are copied before
    // either is overwritten.
    for (size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> turn = std::polar(1.0, -2 * M_PI / double(length));
        for (size_t i = 0; i < n; i += length) {
            std::complex<double> w = 1;
            for (size_t j = 0; j < length / 2; ++j, w *= turn) {
                const std::complex<double> u = a[i + j], v = a[i + j + length / 2] * w;
                a[i + j] = u + v;
                a[i + j + length / 2] = u - v;
            }
        }
    }
}

Character CharacterOf(const std::vector<int16_t>& s, long rate)
{
    Character c;
    // The samples are taken as one channel, in line with how the decoder counts them.
    c.seconds = s.size() / double(rate);
    for (size_t k = 0; k < c.loudness.size(); ++k) {
        // Multiplying before dividing spreads the remainder, so the slices meet without a gap and
        // the last ends at the last sample: 1003 samples give 0 to 125 for the first and 877 to
        // 1003 for the last.
        const size_t from = s.size() * k / c.loudness.size(), to = s.size() * (k + 1) / c.loudness.size();
        double sum = 0;
        for (size_t i = from; i < to; ++i)
            sum += double(s[i]) * s[i];
        // The root of the mean square. The divisor is at least 1, so an empty slice, possible with
        // fewer than eight samples, gives 0 and not a division by zero.
        c.loudness[k] = std::sqrt(sum / double(std::max<size_t>(to - from, 1)));
    }
    const double loudest = *std::max_element(c.loudness.begin(), c.loudness.end());
    for (double& l : c.loudness)
        l /= loudest;
    // A power of two, as Transform needs.
    constexpr size_t kFrame = 512;
    std::array<double, 10> power{};
    for (size_t at = 0; at < s.size(); at += kFrame) {
        std::vector<std::complex<double>> frame(kFrame);
        for (size_t i = 0; i < kFrame && at + i < s.size(); ++i)
            frame[i] = s[at + i] * (0.5 - 0.5 * std::cos(2 * M_PI * double(i) / kFrame));
        Transform(frame);
        // Bin 0 is the constant offset and no pitch, and for real input the upper half mirrors the
        // lower, so both are left out.
        for (size_t bin = 1; bin < kFrame / 2; ++bin) {
            const double hz = double(bin) * rate / kFrame;
            // Bands are equally wide in the logarithm of the pitch, from 80 Hz to half the rate.
            // At 44100 Hz, bin 100 is about 8613 Hz, which gives 4.68 / 5.62 * 10 = 8.3 and so
            // band 8. Pitches below 80 Hz come out negative and are dropped.
            const double band = std::log(hz / 80.0) / std::log(rate / 2.0 / 80.0) * double(power.size());
            if (band >= 0)
                power[std::min(static_cast<size_t>(band), power.size() - 1)] += std::norm(frame[bin]);
        }
    }
    const double total = std::accumulate(power.begin(), power.end(), 0.0);
    // A tenth of the power is -10 dB. The tiny addend keeps the logarithm finite for an empty
    // band, and the floor of -50 keeps near-silent bands from outweighing the audible ones when
    // two sounds are compared.
    for (size_t b = 0; b < power.size(); ++b)
        c.bands[b] = std::max(-50.0, 10 * std::log10(power[b] / total + 1e-12));
    return c;
}

// Each sound of the game decodes, lasts at most 30 seconds, and sounds
// unlike every other: its length, its course or its pitch differs clearly.
// Only the options' sound is the pointer's on purpose. (Pieces of music
// differ by their tunes, which this does not hear.)
TEST(AssetsTest, EverySoundIsClearlyItsOwn)
{
    std::map<std::string, Character> sounds;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kAssets + "audio/sounds")) {
        if (entry.path().extension() != ".ogg")
            continue;
        std::vector<int16_t> samples;
        long rate = 0;
        const std::string name = entry.path().stem().string();
        // The samples and the rate are filled by this call, so it must succeed before the
        // character is worked out; a failure ends the test.
        ASSERT_GT(artfixture::DecodeOgg(ReadFile(entry.path().string()), &samples, &rate), 0) << name;
        sounds[name] = CharacterOf(samples, rate);
        EXPECT_LE(sounds[name].seconds, 30.0) << name;
    }
    // Without a least number, an almost empty folder would pass, as there would be few pairs to
    // compare.
    EXPECT_GE(sounds.size(), 45u);
    for (auto a = sounds.begin(); a != sounds.end(); ++a)
        for (auto b = std::next(a); b != sounds.end(); ++b) {
            // One order is enough: the map is sorted by name, and "optp" comes before
            // "sound_mouse_button_over".
            if (a->first == "optp" && b->first == "sound_mouse_button_over")
                continue;
            const Character &x = a->second, &y = b->second;
            // Both are mean absolute differences, over the slices and over the bands, so the
            // limits below do not depend on how many of these there are.
            double loudness = 0, bands = 0;
            for (size_t k = 0; k < x.loudness.size(); ++k)
                loudness += std::abs(x.loudness[k] - y.loudness[k]) / double(x.loudness.size());
            for (size_t k = 0; k < x.bands.size(); ++k)
                bands += std::abs(x.bands[k] - y.bands[k]) / double(x.bands.size());
            // The longer over the shorter, so the ratio is at least 1 whichever comes first: 1.0
            // and 1.3 seconds give 1.3, enough to tell them apart.
            const double lengths = std::max(x.seconds, y.seconds) / std::min(x.seconds, y.seconds);
            // One clear difference is enough. Two sounds of equal length and course still pass
            // when their bands differ by more than 4 dB on average, or more than 40 dB summed over
            // the ten.
            EXPECT_TRUE(lengths > 1.25 || loudness > 0.15 || bands > 4.0)
                << a->first << " and " << b->first << " sound alike: lengths " << lengths << ", loudness " << loudness
                << ", bands " << bands << " dB";
        }
}

} // namespace
