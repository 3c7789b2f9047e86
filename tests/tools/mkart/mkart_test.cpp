// The art tool's pieces: the output folder, the animation writer, glyph
// fonts, sounds and the recipe functions.
#include "core/graphics/animationdata.h"
#include "tests/support/tempfolder.h"
#include "tests/tools/mkart/artfixture.h"
#include "tools/mkart/animationfile.h"
#include "tools/mkart/artoutput.h"
#include "tools/mkart/glyphfont.h"
#include "tools/mkart/lettering.h"
#include "tools/mkart/recipe.h"
#include "tools/mkart/soundsynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using artfixture::ReadFile;

// CheckName gives an empty string for a name it accepts and a non-empty one for a name it refuses.
// Two dots inside a longer step are fine, as in "a..b/c.png", but not as a step of their own. An
// empty step, a single dot, a backslash or a drive letter is refused too.
TEST(ArtOutputTest, RefusesNamesThatLeaveTheFolder)
{
    const struct {
        const char* name;
        bool accepted;
    } kCases[] = {
        {"ui/anims/clock.anm", true}, {"strings.xml", true},     {"a..b/c.png", true},
        {"", false},                  {"/etc/x.png", false},      {"../x.png", false},
        {"ui/../../x.png", false},    {"ui//x.png", false},       {"ui/./x.png", false},
        {"ui\\x.png", false},         {"c:x.png", false},         {"ui/", false},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(mkart::ArtOutput::CheckName(c.name).empty(), c.accepted) << c.name;
}

TEST(ArtOutputTest, RewritesOnlyChangedFilesAndEachNameOnce)
{
    TTempFolder folder;
    {
        mkart::ArtOutput output(folder.Path());
        output.Write("a/one.bin", {1, 2, 3});
        output.Write("two.bin", {4});
        EXPECT_EQ(output.Changed(), 2);
        // A name can be written once per output, even with other bytes. The second output below
        // starts afresh and may write it again.
        EXPECT_THROW(output.Write("two.bin", {5}), std::runtime_error);
        EXPECT_THROW(output.Write("../three.bin", {5}), std::runtime_error);
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Path().parent_path() / "three.bin"));
    mkart::ArtOutput again(folder.Path());
    again.Write("a/one.bin", {1, 2, 3});
    again.Write("two.bin", {4, 4});
    // The bytes of a/one.bin are the same as on disk, so only two.bin counts as changed.
    EXPECT_EQ(again.Changed(), 1);
    EXPECT_EQ(folder.Read("two.bin"), std::string("\x04\x04"));
    EXPECT_FALSE(std::filesystem::exists(folder / "two.bin.part"));
}

TEST(AnimationFileTest, EngineAndIndependentReadersReadTheWrittenFrames)
{
    mkart::AnimationSpec spec;
    spec.name = "walk";
    spec.image = "walk.png";
    spec.imageWidth = 30;
    spec.imageHeight = 12;
    // Each frame lists x, y, width, height, regX and regY. The last one is a row shorter than the
    // others and has a negative regX, so signs and sizes that vary by frame are tested.
    spec.frames = {{0, 0, 10, 12, 5, 12}, {10, 0, 10, 12, 0, 0}, {20, 0, 10, 11, -3, 7}};
    const std::vector<uint8_t> bytes = mkart::EncodeAnimation(spec);

    artfixture::Anm anm;
    ASSERT_TRUE(artfixture::ParseAnm(bytes, anm));
    EXPECT_EQ(anm.version, 2);
    EXPECT_EQ(anm.name, "walk");
    EXPECT_EQ(anm.image, "walk.png");
    EXPECT_EQ(anm.imageWidth, 30);
    EXPECT_FALSE(anm.hasScript);

    TAnimationData data;
    const char* error = nullptr;
    ASSERT_TRUE(data.ReadAnm(bytes.data(), bytes.size(), error)) << error;
    EXPECT_STREQ(data.mImage.CStr(), "walk.png");
    // Both counts are asserted before the loop, which indexes the frames by number.
    ASSERT_EQ(data.GetFrameCount(), 3);
    ASSERT_EQ(anm.frames.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const TAnimationFrame& f = *data.GetFrame(i);
        const mkart::AnimationFrameSpec& s = spec.frames[static_cast<size_t>(i)];
        const artfixture::AnmFrame& a = anm.frames[static_cast<size_t>(i)];
        // The outer parentheses keep the preprocessor from splitting the macro's arguments at the
        // commas inside the braces.
        EXPECT_EQ((std::vector<int>{f.mX, f.mY, f.mWidth, f.mHeight, f.mRegX, f.mRegY}),
                  (std::vector<int>{s.x, s.y, s.width, s.height, s.regX, s.regY}));
        EXPECT_EQ((std::vector<int>{a.x, a.y, a.w, a.h, a.regX, a.regY}),
                  (std::vector<int>{s.x, s.y, s.width, s.height, s.regX, s.regY}));
        EXPECT_FALSE(f.HasTransform());
        EXPECT_EQ(f.mAlpha, 1.0f);
    }
    // The maxima are taken over all frames: the last is 11 high, yet the height is 12.
    EXPECT_EQ(data.mMaxWidth, 10);
    EXPECT_EQ(data.mMaxHeight, 12);
    // Without a script chunk the reader plays every frame.
    EXPECT_NE(std::string(data.mScript.CStr()).find("frames{1,2,3}"), std::string::npos);
}

// Layout A ends in the sign it is asked for and gives an empty string without one, as does the
// unknown layout E. A sign of 0 means that none is given.
TEST(GlyphFontTest, LayoutsPutTheirCharactersInTheirFrames)
{
    const struct {
        const char* layout;
        char sign;
        const char* characters;
    } kCases[] = {
        {"A", '+', "0123456789., +"},
        {"A", '-', "0123456789., -"},
        {"B", 0, "0123456789a,.el-nop+"},
        {"C", 0, "ceors0123456789,.-+i "},
        {"D", 0, "0123456789ac,.el-nop+rs"},
        {"A", 0, ""},
        {"E", 0, ""},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(mkart::GlyphLayout(c.layout, c.sign), c.characters) << c.layout << " " << c.sign;
    // The game tells the layouts apart by their frame counts.
    EXPECT_EQ(mkart::GlyphLayout("A", '+').size(), 14u);
    EXPECT_EQ(mkart::GlyphLayout("B", 0).size(), 20u);
    EXPECT_EQ(mkart::GlyphLayout("C", 0).size(), 21u);
    EXPECT_EQ(mkart::GlyphLayout("D", 0).size(), 23u);
}

TEST(GlyphFontTest, EachFrameShowsItsCharacterAtTheLineHeight)
{
    mkart::Lettering lettering(MQ_ART_FONT);
    // Layout D starts with the digits in order, so frame 1 shows "1" and frame 8 shows "8"; the
    // last check relies on it.
    const std::string characters = mkart::GlyphLayout("D", 0);
    const mkart::GlyphStrip strip = mkart::RenderGlyphs(lettering, characters, 18, "wide.png");
    ASSERT_EQ(strip.animation.frames.size(), characters.size());
    // x is where the next frame should begin: the frames stand side by side without a gap, in the
    // order of the characters, and after the last one x must equal the strip's width.
    int x = 0;
    for (size_t i = 0; i < characters.size(); ++i) {
        const mkart::AnimationFrameSpec& frame = strip.animation.frames[i];
        EXPECT_EQ(frame.x, x);
        EXPECT_EQ(frame.height, strip.image.Height());
        EXPECT_EQ(frame.regX, 0);
        x += frame.width;
        // The frame holds exactly what the character alone renders to.
        const mkart::GlyphStrip alone = mkart::RenderGlyphs(lettering, std::string(1, characters[i]), 18, "x.png");
        // The widths must match first, as the loop below reads both images at the same offset
        // within the frame.
        ASSERT_EQ(alone.image.Width(), frame.width) << characters[i];
        int differing = 0;
        for (int py = 0; py < frame.height; ++py)
            for (int px = 0; px < frame.width; ++px) {
                const mkart::Colour a = alone.image.At(px, py), b = strip.image.At(frame.x + px, py);
                differing += a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
            }
        EXPECT_EQ(differing, 0) << "frame " << i << " '" << characters[i] << "'";
    }
    EXPECT_EQ(x, strip.image.Width());
    // Digits are as wide as each other; "1" is not blank.
    EXPECT_EQ(strip.animation.frames[1].width, strip.animation.frames[8].width);
}

// A voice playing a pitch from the start to the end of a sound.
mkart::Voice Tone(double hz, double amplitude = 1.0)
{
    mkart::Voice v;
    v.hz = hz;
    v.amplitude = amplitude;
    return v;
}

mkart::Voice Noise(mkart::FilterKind filter, double cutoff)
{
    mkart::Voice v;
    v.noise = 1;
    v.filter = filter;
    v.cutoffHz = cutoff;
    return v;
}

mkart::SoundSpec Sound(double seconds, std::vector<mkart::Voice> voices, bool loop = false)
{
    mkart::SoundSpec spec;
    spec.seconds = seconds;
    spec.loop = loop;
    spec.voices = std::move(voices);
    return spec;
}

// Sign changes per second between two times: twice the pitch of a tone,
// about twice the centre of narrow noise.
double Crossings(const std::vector<int16_t>& s, double from, double to)
{
    // Times become sample indices: at 22050 samples a second, 0.1 to 0.5 is 2205 to 11025. The
    // range is not checked against the vector, so a caller must keep it within the sound.
    const size_t a = static_cast<size_t>(from * mkart::kSampleRate), b = static_cast<size_t>(to * mkart::kSampleRate);
    int count = 0;
    // Starts one sample in, since each is compared with the one before. Zero counts as positive,
    // so a silent stretch adds nothing.
    for (size_t i = a + 1; i < b; ++i)
        count += (s[i - 1] < 0) != (s[i] < 0);
    // A 440 Hz tone changes sign about 352 times in 0.4 seconds, and 352 / 0.4 = 880.
    return count / (to - from);
}

// The root of the mean square between two times, a measure of loudness. The range must hold at
// least one sample, or the division is by zero.
double Rms(const std::vector<int16_t>& s, double from, double to)
{
    const size_t a = static_cast<size_t>(from * mkart::kSampleRate), b = static_cast<size_t>(to * mkart::kSampleRate);
    double sum = 0;
    for (size_t i = a; i < b; ++i)
        sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(b - a));
}

// How sharply a loop bends at each sample, its end running on into its
// start: a jump, or a kink, at the join bends it more than anything
// inside.
struct Bends {
    // The join holds the greater bend of the first and the last sample, whose neighbours lie
    // across the seam; inside holds the greatest of the rest.
    int inside = 0, join = 0;
};

Bends BendsOf(const std::vector<int16_t>& s)
{
    Bends bends;
    const size_t n = s.size();
    for (size_t i = 0; i < n; ++i) {
        // This is the second difference: 10, 20, 30 bends by 0, while 10, 20, 10 bends by 20.
        // Adding n before taking 1 away keeps the unsigned index from wrapping at i = 0.
        const int bend = std::abs(s[(i + 1) % n] - 2 * s[i] + s[(i + n - 1) % n]);
        int& largest = i == 0 || i == n - 1 ? bends.join : bends.inside;
        largest = std::max(largest, bend);
    }
    return bends;
}

TEST(SoundTest, EffectsAndLoopsDecodeToTheirLengths)
{
    const struct {
        double seconds;
        bool loop;
    } kCases[] = {{0.1, false}, {0.8, false}, {2.0, true}, {3.5, true}};
    for (const auto& c : kCases) {
        mkart::Voice glide = Tone(330);
        glide.toHz = 660;
        const mkart::SoundSpec spec = Sound(c.seconds, {glide, Noise(mkart::FilterKind::LowPass, 2000)}, c.loop);
        const std::vector<int16_t> samples = mkart::Synthesise(spec);
        // Rounded, as a product such as 0.1 * 22050 need not come out whole in floating point.
        ASSERT_EQ(static_cast<long>(samples.size()), std::lround(c.seconds * mkart::kSampleRate));
        const std::vector<uint8_t> ogg = mkart::EncodeOggVorbis(samples);
        long rate = 0;
        // The decoded length must be exact, not padded to the codec's blocks: a loop with padding
        // would have a gap at its join.
        EXPECT_EQ(artfixture::DecodeOgg(ogg, nullptr, &rate), static_cast<long>(samples.size())) << c.seconds;
        EXPECT_EQ(rate, mkart::kSampleRate);
        // Made and encoded a second time from the start, so neither step may draw on a clock or an
        // unseeded random number. The comparison with the build's files at the end of these tests
        // relies on that.
        EXPECT_EQ(mkart::EncodeOggVorbis(mkart::Synthesise(spec)), ogg) << "same sound, same bytes";
    }
}

TEST(SoundTest, LoopsJoinTheirEndToTheirStart)
{
    // Beds that glide, wobble, throb and sweep, and a note that runs past
    // the end: alone in a loop, each bends across the join no more than
    // inside the loop. Smooth voices show a jump or a kink at once.
    mkart::Voice drone = Tone(97.3);
    // The rates do not fit the 2.5 seconds: 4.3 wobbles a second make 10.75 and 1.7 throbs make
    // 4.25, so a loop that simply started over would jump or kink at the join. The glide also ends
    // at another pitch than it starts from.
    drone.toHz = 131;
    drone.vibratoHz = 4.3;
    drone.vibratoSemitones = 0.3;
    drone.throbHz = 1.7;
    drone.throbDepth = 0.6;
    drone.partials = {{1, 1}, {2.76, 0.4}};
    mkart::Voice wind = Noise(mkart::FilterKind::LowPass, 150);
    wind.toCutoffHz = 250;
    mkart::Voice late = Tone(523.3);
    // The note runs from 2.3 to 2.8 seconds in a sound of 2.5, so its last 0.3 seconds fall on the
    // loop's start, where the checks below listen from 0 to 0.2.
    late.at = 2.3;
    late.length = 0.5;
    late.halfLife = 0.2;
    for (const mkart::Voice& voice : {drone, wind, late}) {
        const Bends bends = BendsOf(mkart::Synthesise(Sound(2.5, {voice}, true)));
        EXPECT_LE(bends.join, bends.inside) << voice.hz;
    }

    // The note's tail sounds at the start of a loop; an effect cuts it and
    // fades out.
    EXPECT_GT(Rms(mkart::Synthesise(Sound(2.5, {late}, true)), 0.0, 0.2), 1000);
    const std::vector<int16_t> cut = mkart::Synthesise(Sound(2.5, {late}));
    // In an effect nothing plays before 2.3 seconds, so the start is exact silence and not merely
    // quiet.
    EXPECT_EQ(Rms(cut, 0.0, 0.2), 0);
    EXPECT_EQ(cut.back(), 0);
    // An effect's voices rise from silence: no click at its start.
    EXPECT_LT(std::abs(mkart::Synthesise(Sound(0.2, {Tone(440)}))[1]), 3000);
}

TEST(SoundTest, ReachesItsLevelWithoutClipping)
{
    // Loud voices piled up are scaled down; a quiet one is scaled up.
    std::vector<mkart::Voice> loud;
    for (double hz : {110.0, 220.0, 330.0, 440.0})
        loud.push_back(Tone(hz, 10));
    const std::vector<std::vector<mkart::Voice>> kVoices = {
        loud, {Tone(440, 0.01)}, {Noise(mkart::FilterKind::None, 0)}};
    for (double level : {0.3, 1.0})
        for (const auto& voices : kVoices) {
            mkart::SoundSpec spec = Sound(0.5, voices);
            spec.level = level;
            const std::vector<int16_t> s = mkart::Synthesise(spec);
            int peak = 0;
            for (int16_t v : s)
                peak = std::max(peak, std::abs(int(v)));
            // The peak is exact: level 0.3 gives lround(9830.1) = 9830, and level 1 gives 32767,
            // the most a 16-bit sample holds. So the level sets the loudest sample, and the
            // amplitudes only balance the voices against each other.
            EXPECT_EQ(peak, std::lround(level * 32767)) << level;
        }
}

TEST(SoundTest, PitchesFiltersAndEnvelopesSoundWhereTheySay)
{
    mkart::Voice glide = Tone(440);
    glide.toHz = 880;
    glide.glide = 0.2;
    mkart::Voice third = Tone(200);
    // The only partial is the third, so the sound lies at 600 Hz and crosses 1200 times a second;
    // the 200 Hz itself is absent.
    third.partials = {{3, 1}};
    // A band-pass keeps the band and drops the bass under it.
    mkart::Voice band = Tone(100);
    // Partial 30 lies at 3000 Hz, the middle of the band, and gives 6000 crossings. It starts out
    // weaker than the 100 Hz partial, so it wins only if the filter takes that one down.
    band.partials = {{1, 1}, {30, 0.3}};
    band.filter = mkart::FilterKind::BandPass;
    band.cutoffHz = 3000;
    band.q = 2;
    // In the glide's first window of 0.02 seconds a single crossing weighs 50 a second, and the
    // pitch is already climbing from 440; 900 with a tenth either way allows for both.
    const struct {
        const char* what;
        mkart::Voice voice;
        double from, to, crossings;
    } kCases[] = {
        {"a tone", Tone(440), 0.1, 0.5, 880},
        {"a glide's start", glide, 0.0, 0.02, 900},
        {"a glide's end", glide, 0.3, 0.5, 1760},
        {"a partial", third, 0.1, 0.5, 1200},
        {"a band-pass", band, 0.1, 0.5, 6000},
    };
    for (const auto& c : kCases) {
        const std::vector<int16_t> s = mkart::Synthesise(Sound(0.5, {c.voice}));
        EXPECT_NEAR(Crossings(s, c.from, c.to), c.crossings, c.crossings * 0.1) << c.what;
    }
    // Low-passed noise is darker than high-passed.
    const std::vector<int16_t> low = mkart::Synthesise(Sound(0.5, {Noise(mkart::FilterKind::LowPass, 300)}));
    const std::vector<int16_t> high = mkart::Synthesise(Sound(0.5, {Noise(mkart::FilterKind::HighPass, 5000)}));
    EXPECT_LT(Crossings(low, 0, 0.5) * 4, Crossings(high, 0, 0.5));

    // The level halves every half-life; a partial that fades three times
    // faster is down to an eighth by then.
    mkart::Voice decaying = Tone(441);
    decaying.halfLife = 0.1;
    mkart::Voice bright = decaying;
    // The first partial is too faint to matter, so the measure follows the eighth, whose third
    // number makes it fade three times as fast: 0.5 to the third power is 0.125.
    bright.partials = {{1, 0.001}, {8, 1, 3}};
    const struct {
        mkart::Voice voice;
        double ratio;
    } kDecays[] = {{decaying, 0.5}, {bright, 0.125}};
    for (const auto& d : kDecays) {
        const std::vector<int16_t> s = mkart::Synthesise(Sound(0.5, {d.voice}));
        // The windows are 0.1 seconds apart, exactly one half-life. Taking a ratio cancels the
        // scaling that Synthesise applies to reach its level.
        EXPECT_NEAR(Rms(s, 0.15, 0.17) / Rms(s, 0.05, 0.07), d.ratio, 0.02);
    }
}

TEST(SoundTest, RefusesImpossibleSounds)
{
    mkart::Voice aboveNyquist = Tone(440);
    // Half the sample rate is 11025 Hz, so the glide starts well within range and only its end is
    // too high.
    aboveNyquist.toHz = 12000;
    mkart::Voice glideFromNothing = Noise(mkart::FilterKind::None, 0);
    // A glide needs a pitch to start from, and this voice is noise alone.
    glideFromNothing.toHz = 440;
    mkart::Voice silent;
    mkart::Voice late = Tone(440);
    // The voice would begin at 0.5 seconds, just as the sound of that length ends.
    late.at = 0.5;
    mkart::Voice sharp = Noise(mkart::FilterKind::BandPass, 1000);
    sharp.q = 0;
    const mkart::SoundSpec kCases[] = {
        Sound(0.0, {Tone(440)}),      Sound(31.0, {Tone(440)}, true),  Sound(0.5, {}),
        Sound(0.5, {aboveNyquist}),   Sound(0.5, {glideFromNothing}), Sound(0.5, {silent}),
        Sound(0.5, {late}),           Sound(0.5, {sharp}),             Sound(0.5, {Tone(440, 0)}),
    };
    for (const auto& spec : kCases)
        EXPECT_THROW(mkart::Synthesise(spec), std::runtime_error) << &spec - kCases;
}

// GoogleTest builds a new fixture for each test, so files do not carry over between tests, while
// several calls of Run within one test share the folder and the lettering.
class RecipeTest : public ::testing::Test {
protected:
    // Writes the palette and the recipe to disk and runs them in that order, as the recipe looks
    // up its colours in the table the palette makes. On failure it returns false with the text in
    // error.
    bool Run(const std::string& recipe, const std::filesystem::path& out, std::string& error)
    {
        const std::string palette = mFolder.Write("recipes/palette.lua", "palette = {token = {200, 160, 40}, "
                                                                       "plain = {90, 90, 90}, button = {60, 130, 90}}\n");
        const std::string script = mFolder.Write("recipes/area.lua", recipe);
        // Each call has a new output, so names made by an earlier recipe do not count as made
        // twice.
        mkart::ArtOutput output(out);
        return mkart::RunRecipes({palette, script}, output, mLettering, error);
    }

    TTempFolder mFolder;
    mkart::Lettering mLettering{MQ_ART_FONT};
};

TEST_F(RecipeTest, MakesEveryKindOfFileAndTheSameBytesTwice)
{
    // Six calls make eight files, as anim and font each write a picture beside their .anm file.
    const std::string recipe =
        "image{file = 'gfx/a.png', shape = 'button', w = 24, h = 32, label = 'Go'}\n"
        "image{file = 'gfx/tile_1_1.jpg', shape = 'plain', w = 16, h = 16}\n"
        "anim{file = 'anims/spin.anm', shape = 'token', w = 20, h = 20, frames = 4, regx = 10, regy = 20}\n"
        "font{file = 'fonts/score.anm', layout = 'C', size = 14}\n"
        "sound{file = 'audio/ping.ogg', seconds = 0.2, {hz = 880, to = 440, decay = 0.05}, {noise = 0.2}}\n"
        "strings{file = 'strings.xml', {'HELLO', 'Hi & <you>'}, {'BYE', 'Bye *'}}\n";
    std::string error;
    // Two folders are used, so that the second run writes each file itself instead of finding it
    // unchanged.
    ASSERT_TRUE(Run(recipe, mFolder.Path() / "one", error)) << error;
    ASSERT_TRUE(Run(recipe, mFolder.Path() / "two", error)) << error;
    const char* const kFiles[] = {"gfx/a.png",       "gfx/tile_1_1.jpg", "anims/spin.anm", "anims/spin.png",
                                  "fonts/score.anm", "fonts/score.png",  "audio/ping.ogg", "strings.xml"};
    for (const char* file : kFiles) {
        const std::vector<uint8_t> one = ReadFile(mFolder / ("one/" + std::string(file)));
        // Checked on its own, since two empty files would be equal as well.
        EXPECT_FALSE(one.empty()) << file;
        EXPECT_EQ(one, ReadFile(mFolder / ("two/" + std::string(file)))) << file;
    }

    artfixture::Anm anm;
    ASSERT_TRUE(artfixture::ParseAnm(ReadFile(mFolder / "one/anims/spin.anm"), anm));
    EXPECT_EQ(anm.image, "spin.png");
    ASSERT_EQ(anm.frames.size(), 4u);
    // Frames stand side by side, so the fourth begins at 3 * 20 = 60 and the strip is 80 wide.
    EXPECT_EQ(anm.frames[3].x, 60);
    EXPECT_EQ(anm.frames[3].regY, 20);
    artfixture::Pixels strip;
    ASSERT_TRUE(artfixture::DecodePng(ReadFile(mFolder / "one/anims/spin.png"), strip));
    EXPECT_EQ(strip.width, 80);
    EXPECT_EQ(strip.height, 20);

    artfixture::Anm font;
    ASSERT_TRUE(artfixture::ParseAnm(ReadFile(mFolder / "one/fonts/score.anm"), font));
    EXPECT_EQ(font.frames.size(), 21u);
    EXPECT_EQ(artfixture::DecodeOgg(ReadFile(mFolder / "one/audio/ping.ogg")), 4410);
    EXPECT_NE(mFolder.Read("one/strings.xml").find("<Data>Hi &amp; &lt;you&gt;</Data>"), std::string::npos);
}

// The game's display takes textures of 1024 pixels a side: frames too wide
// for one row of that length go on in the next row.
TEST_F(RecipeTest, WideFramesWrapIntoRowsWithinTheTextureLimit)
{
    std::string error;
    ASSERT_TRUE(Run("anim{file = 'anims/wide.anm', shape = 'token', w = 300, h = 40, frames = 4}\n",
                    mFolder.Path() / "out", error))
        << error;
    artfixture::Anm anm;
    ASSERT_TRUE(artfixture::ParseAnm(ReadFile(mFolder / "out/anims/wide.anm"), anm));
    ASSERT_EQ(anm.frames.size(), 4u);
    // Three frames take 900 of the 1024 pixels and a fourth would end at 1200, so it goes to x =
    // 0, y = 40. The image is as wide as its longest row, not as the limit.
    EXPECT_EQ(anm.frames[2].x, 600);
    EXPECT_EQ(anm.frames[2].y, 0);
    EXPECT_EQ(anm.frames[3].x, 0);
    EXPECT_EQ(anm.frames[3].y, 40);
    artfixture::Pixels strip;
    ASSERT_TRUE(artfixture::DecodePng(ReadFile(mFolder / "out/anims/wide.png"), strip));
    EXPECT_EQ(strip.width, 900);
    EXPECT_EQ(strip.height, 80);
}

// Draw functions paint pictures and each frame of an animation on a fresh
// canvas, and give the same bytes on every run.
TEST_F(RecipeTest, DrawFunctionsPaintPicturesAndFrames)
{
    // Frames count from 1 here, so the last, i = n, is filled whole. Both stops of the gradient
    // are the same blue, which exercises gradients without changing the colour across the frame.
    // The loop at the end checks random: generators with one seed agree, g(4) gives whole numbers
    // from 1 to 4, and g() gives numbers from 0 up to but not including 1. A failed assert makes
    // Run fail.
    const std::string recipe =
        "image{file = 'gfx/half.png', w = 16, h = 8, draw = function(c, w, h)\n"
        "  c:rect(0, 0, w / 2, h)\n"
        "  c:fill('token')\n"
        "end}\n"
        "anim{file = 'anims/grow.anm', w = 10, h = 10, frames = 3, regx = 0, regy = 10,\n"
        "     draw = function(c, w, h, i, n)\n"
        "  c:rect(0, 0, w * i / n, h)\n"
        "  c:fill({linear = {0, 0, w, 0}, stops = {{0, {0, 0, 255}}, {1, {0, 0, 255}}}})\n"
        "end}\n"
        "local g, again = random(3), random(3)\n"
        "for k = 1, 50 do\n"
        "  local x = g(4)\n"
        "  assert(x == again(4) and x >= 1 and x <= 4 and x == math.floor(x))\n"
        "  local y = g()\n"
        "  assert(y == again() and y >= 0 and y < 1)\n"
        "end\n";
    std::string error;
    ASSERT_TRUE(Run(recipe, mFolder.Path() / "one", error)) << error;
    ASSERT_TRUE(Run(recipe, mFolder.Path() / "two", error)) << error;
    for (const char* file : {"gfx/half.png", "anims/grow.anm", "anims/grow.png"})
        EXPECT_EQ(ReadFile(mFolder / ("one/" + std::string(file))), ReadFile(mFolder / ("two/" + std::string(file))))
            << file;

    artfixture::Pixels half;
    ASSERT_TRUE(artfixture::DecodePng(ReadFile(mFolder / "one/gfx/half.png"), half));
    ASSERT_EQ(half.width, 16);
    EXPECT_EQ((std::vector<int>(half.At(3, 3), half.At(3, 3) + 4)), (std::vector<int>{200, 160, 40, 255}));
    EXPECT_EQ(half.At(12, 3)[3], 0);

    artfixture::Anm anm;
    ASSERT_TRUE(artfixture::ParseAnm(ReadFile(mFolder / "one/anims/grow.anm"), anm));
    ASSERT_EQ(anm.frames.size(), 3u);
    EXPECT_EQ(anm.frames[2].x, 20);
    EXPECT_EQ(anm.frames[2].regY, 10);
    artfixture::Pixels strip;
    ASSERT_TRUE(artfixture::DecodePng(ReadFile(mFolder / "one/anims/grow.png"), strip));
    ASSERT_EQ(strip.width, 30);
    // Frame i of 3 is filled over i thirds of its width.
    const int filled[3] = {3, 6, 10};
    // Ten pixels times 1/3 and 2/3 end at 3.33 and 6.67. The partly covered column is not fully
    // opaque, so 3 and 6 are counted.
    for (int i = 0; i < 3; ++i) {
        int opaque = 0;
        for (int x = 0; x < 10; ++x)
            opaque += strip.At(i * 10 + x, 5)[3] == 255;
        EXPECT_EQ(opaque, filled[i]) << "frame " << i + 1;
    }
}

TEST_F(RecipeTest, AMistakeNamesTheRecipeLine)
{
    const struct {
        const char* recipe;
        const char* message;
    } kCases[] = {
        {"\n\nimage{file = 'a.png', shape = 'blob', w = 4, h = 4}\n", "area.lua:3: image: unknown shape \"blob\""},
        {"image{file = 'a.bmp', shape = 'plain', w = 4, h = 4}", "area.lua:1: image: 'file' must end in \".png\""},
        {"\nimage{file = '../a.png', shape = 'plain', w = 4, h = 4}", "area.lua:2: image:"},
        {"image{file = 'a.png', shape = 'plain', w = 0, h = 4}", "area.lua:1: image: 'w' must lie between 1 and"},
        {"image{file = 'a.png', shape = 'plain', w = 4, h = 4, colour = 'nope'}",
         "area.lua:1: image: the palette has no colour \"nope\""},
        {"image{file = 'a.png', shape = 'plain', w = 4, h = 4, colour = {1, 2}}", "area.lua:1: image: a colour"},
        {"image{file = 'a.png', shape = 'plain', w = 4, h = 4}\nimage{file = 'a.png', shape = 'plain', w = 4, h = 4}",
         "area.lua:2: image: \"a.png\" is made twice"},
        {"anim{file = 'a.anm', shape = 'token', w = 4, h = 4, frames = 0}", "area.lua:1: anim: 'frames'"},
        {"font{file = 'a.anm', layout = 'A', size = 12}", "area.lua:1: font: layout \"A\" needs the sign"},
        {"font{file = 'a.anm', layout = 'Q', size = 12}", "area.lua:1: font: unknown layout \"Q\""},
        {"sound{file = 'a.ogg', seconds = 5, {hz = 440}}", "area.lua:1: sound: 'seconds'"},
        {"sound{file = 'a.ogg', loop = true, seconds = 31, {hz = 440}}", "area.lua:1: sound: 'seconds'"},
        {"sound{file = 'a.ogg', seconds = 0.5}", "area.lua:1: sound: \"a.ogg\": a sound needs at least one voice"},
        {"sound{file = 'a.ogg', seconds = 0.5, {hz = 440, to = 20000}}",
         "area.lua:1: sound: \"a.ogg\": voice 1: a pitch lies between"},
        {"sound{file = 'a.ogg', seconds = 0.5, {hz = 440}, {noise = 1, filter = {'notch', 100}}}",
         "area.lua:1: sound: voice 2: 'filter' must be"},
        {"sound{file = 'a.ogg', seconds = 0.5, {hz = 440, partials = {{1}}}}",
         "area.lua:1: sound: voice 1: partial 1 must be a list of 2 to 3 numbers"},
        {"sound{file = 'a.ogg', seconds = 0.5, 'ping'}", "area.lua:1: sound: voice 1 must be a table"},
        {"strings{file = 's.xml', {'A', 'a'}, {'A', 'b'}}", "area.lua:1: strings: entry 2: the label \"A\""},
        {"strings{file = 's.xml', {'A'}}", "area.lua:1: strings: entry 1 must be {label, text}"},
        {"image{file = 'a.png', shape = 'plain', w = 4, h = 4, draw = function() end}",
         "area.lua:1: image: a picture takes a shape or a draw function, not both"},
        {"image{file = 'a.png', w = 4, h = 4}", "area.lua:1: image: a picture needs a shape or a draw function"},
        {"anim{file = 'a.anm', w = 4, h = 4, frames = 2, label = 'x', draw = function() end}",
         "area.lua:1: anim: a drawn picture takes no label"},
        {"image{file = 'a.png', w = 4, h = 4, draw = function(c) c:layer() end}", "area.lua:1: image: a layer is still open"},
        {"image{file = 'a.png', w = 4, h = 4,\n draw = function(c) c:restore() end}", "area.lua:2: drawing failed:"},
        {"image{file = 'a.png', w = 4, h = 4, draw = function(c)\n c:rect(0, 0, 2, 2)\n c:fill('nope') end}",
         "area.lua:3: bad argument #1 to `fill' (the palette has no colour \"nope\")"},
        {"image{file = 'a.png', w = 4, h = 4, draw = function(c)\n c:fill({linear = {0, 0, 4, 0}, stops = {{0, 'plain'}}})\n end}",
         "area.lua:2: bad argument #1 to `fill' (a gradient needs at least two stops)"},
        {"image{file = 'a.png', w = 4, h = 4, draw = function(c) c:stroke('plain', 1, {cap = 'flat'}) end}",
         "area.lua:1: stroke: unknown cap \"flat\""},
        {"local kept\nimage{file = 'a.png', w = 4, h = 4, draw = function(c) kept = c end}\nkept:rect(0, 0, 1, 1)",
         "area.lua:3: the canvas is no longer drawn on"},
        {"local g = random(1)\ng(2, 1)", "area.lua:2: bad argument #2"},
        {"image 'a.png'", "area.lua:1:"},
        {"image{file = 'a.png', shape = 'plain', w = 4, h = 4", "area.lua:1:"},
    };
    for (const auto& c : kCases) {
        std::string error;
        const std::filesystem::path out = mFolder.Path() / "out";
        EXPECT_FALSE(Run(c.recipe, out, error)) << c.recipe;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.recipe << "\n  gave: " << error;
    }
    // Nothing lands beside the output folder.
    EXPECT_FALSE(std::filesystem::exists(mFolder.Path() / "a.png"));
}

TEST_F(RecipeTest, EveryAreaMakesTheBytesTheBuildMade)
{
    // The build ran each area once into the assembled folder; a second run
    // here must give the same bytes for every file.
    const std::filesystem::path art = MQ_SOURCE_DIR "/tools/art";
    // The scripts every area runs first, as the build lists them.
    std::vector<std::string> shared;
    const std::string list = MQ_ART_SHARED;
    // Splits the list at each '|'. With no separator left, find gives npos, which min turns into
    // the end of the list; then at passes the size and the loop stops. "a.lua|b.lua" is cut at 5
    // and at 11.
    for (size_t at = 0; at <= list.size();) {
        const size_t end = std::min(list.find('|', at), list.size());
        shared.push_back(MQ_SOURCE_DIR "/" + list.substr(at, end - at));
        at = end + 1;
    }
    // The areas as the build lists them, "mq_add_art(<area> <library>...)":
    // each runs its libraries before its own recipe.
    std::ifstream lines(art / "CMakeLists.txt");
    int areas = 0, files = 0;
    for (std::string line; std::getline(lines, line);) {
        const std::string call = "mq_add_art(";
        // Only calls that start in the first column and close at the end of the same line are
        // taken. An empty line fails the first test, so back() is not reached there.
        if (line.rfind(call, 0) != 0 || line.back() != ')')
            continue;
        // Drops the call's name and the closing bracket: "mq_add_art(town base)" has 21 characters
        // and leaves 21 - 11 - 1 = 9, "town base".
        std::istringstream names(line.substr(call.size(), line.size() - call.size() - 1));
        std::vector<std::string> scripts = shared;
        std::string area, library;
        names >> area;
        while (names >> library)
            scripts.push_back((art / (library + ".lua")).string());
        // The area's own recipe comes last, so that it can use what the scripts before it have
        // defined.
        scripts.push_back((art / (area + ".lua")).string());
        ++areas;
        const std::filesystem::path out = mFolder.Path() / area;
        mkart::ArtOutput output(out);
        std::string error;
        ASSERT_TRUE(mkart::RunRecipes(scripts, output, mLettering, error)) << area << ": " << error;
        // The walk starts from what was made here, so a file in the assets folder that no recipe
        // makes is not compared.
        for (const auto& made : std::filesystem::recursive_directory_iterator(out)) {
            if (!made.is_regular_file())
                continue;
            ++files;
            const std::string relative = std::filesystem::relative(made.path(), out).string();
            EXPECT_EQ(ReadFile(made.path().string()), ReadFile(MQ_ASSETS_DIR "/" + relative)) << relative;
        }
    }
    // If the build's list could not be read or its calls changed shape, the loop would compare
    // nothing; these floors turn that into a failure.
    EXPECT_GE(areas, 3);
    EXPECT_GT(files, 100);
}

} // namespace
