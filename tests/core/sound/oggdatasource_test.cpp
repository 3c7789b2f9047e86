/*
 * Decodes Ogg Vorbis data through TOggDataSource and compares the PCM bytes with recorded
 * reference output, a live reference decoder or the samples that were encoded. Drain is the common
 * path: it pulls a source to its end by byte position, so a test can compare whole buffers. The
 * builder tests look instead at which kind of source comes back, a decoded one in memory or a
 * streaming one. Those tests share the keepogguncompressed setting and put it back to "0" when
 * done.
 */
#include "core/sound/oggdatasource.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/platform/settings.h"
#include "core/sound/memdatasource.h"
#include "tests/core/sound/oggfixture.h"
#include "tests/support/tempfolder.h"

namespace {

// MQ_SOURCE_DIR must expand to a string literal, since it is joined to its neighbour at compile
// time. The final slash is needed because file names are appended directly.
const std::string kData = MQ_SOURCE_DIR "/tests/core/sound/data/";

// Reads the whole source in awkward chunk sizes.
std::vector<uint8_t> Drain(TSoundDataSource& source, int chunk)
{
    std::vector<uint8_t> out;
    std::vector<uint8_t> buffer(static_cast<size_t>(chunk));
    for (;;) {
        // The bytes gathered so far are also the next read position, so a short read is simply
        // continued from where it ended. Zero or a negative result ends the loop.
        const int got = source.Read(buffer.data(), static_cast<int64_t>(out.size()), chunk);
        if (got <= 0)
            break;
        out.insert(out.end(), buffer.begin(), buffer.begin() + got);
    }
    return out;
}

// The fixtures were decoded with `oggdec -b 16 -e 0 -s 1 -R` when they were
// made (see make_fixtures.sh).
struct TFixture {
    // Base name of a pair: the .ogg to decode and the .raw with its expected PCM.
    const char* name;
    int rate;
    int channels;
};
const TFixture kFixtures[] = {{"tone_stereo", 44100, 2}, {"chirp_mono", 22050, 1}};

TEST(OggDataSource, DecodesExactlyWhatTheReferenceDecoderGives)
{
    for (const TFixture& fixture : kFixtures) {
        const std::vector<uint8_t> expected = ReadBytes(kData + fixture.name + ".raw");
        // An empty reference would equal the output of a source that decodes nothing.
        ASSERT_FALSE(expected.empty()) << fixture.name;
        for (const bool stream : {false, true}) {
            TOggDataSource source;
            ASSERT_TRUE(source.Open(TString::Format("::%s%s.ogg", kData.c_str(), fixture.name), stream));
            EXPECT_EQ(source.GetSampleRate(), fixture.rate);
            EXPECT_EQ(source.GetChannels(), fixture.channels);
            EXPECT_EQ(source.GetLength(), static_cast<int64_t>(expected.size()));
            // Two bytes per sample and channel: 44100 Hz stereo takes 176400 bytes a second.
            EXPECT_NEAR(source.GetDuration(), double(expected.size()) / (2 * fixture.channels * fixture.rate), 1e-6);
            // 4099 is no multiple of the 4-byte stereo frame or the 2-byte mono one, so reads
            // begin and end inside a sample.
            EXPECT_TRUE(Drain(source, 4099) == expected) << fixture.name << (stream ? " streamed" : " in memory");

            // Reading out of order seeks.
            std::vector<uint8_t> part(1000);
            // Rounds down to a multiple of 4, a frame start for stereo and mono alike: 1002
            // becomes 1000.
            const int64_t position = static_cast<int64_t>(expected.size() / 2) & ~int64_t{3};
            // Drain has left the source at its end, so this read and the one at 0 both jump
            // backwards.
            ASSERT_EQ(source.Read(part.data(), position, 1000), 1000);
            EXPECT_TRUE(std::equal(part.begin(), part.end(), expected.begin() + position));
            ASSERT_EQ(source.Read(part.data(), 0, 1000), 1000);
            EXPECT_TRUE(std::equal(part.begin(), part.end(), expected.begin()));
        }
    }
}

TEST(OggDataSource, NameWithoutExtensionOpensWithOggAppended)
{
    TOggDataSource source;
    EXPECT_TRUE(source.Open(TString::Format("::%stone_stereo", kData.c_str()), false));
    TOggDataSource missing;
    EXPECT_FALSE(missing.Open(TString::Format("::%snot_there", kData.c_str()), false));
}

TEST(OggDataSource, RefusesDataThatIsNotVorbis)
{
    const std::vector<uint8_t> whole = ReadBytes(kData + "tone_stereo.ogg");
    const std::vector<std::vector<uint8_t>> cases = {
        {},
        {'O', 'g', 'g', 'S'},
        std::vector<uint8_t>(5000, 0x5A),
        // A real file cut short inside its headers.
        std::vector<uint8_t>(whole.begin(), whole.begin() + 200),
    };
    for (const auto& bytes : cases) {
        TOggDataSource source;
        EXPECT_FALSE(source.OpenMemory(bytes)) << bytes.size();
        std::vector<uint8_t> out(16);
        // After a failed open, a read gives 0 bytes rather than an error.
        EXPECT_EQ(source.Read(out.data(), 0, 16), 0);
    }
}

TEST(OggDataSource, EncodedToneRoundTripsCloseToItsSamples)
{
    const std::vector<int16_t> tone = MakeTone(44100, 2, 0.5, 500.0, 10000);
    TOggDataSource source;
    ASSERT_TRUE(source.OpenMemory(EncodeOgg(tone, 44100, 2)));
    ASSERT_EQ(source.GetLength(), static_cast<int64_t>(tone.size() * 2));
    const std::vector<uint8_t> bytes = Drain(source, 8192);
    ASSERT_EQ(bytes.size(), tone.size() * 2);
    double error = 0;
    for (size_t i = 0; i < tone.size(); ++i) {
        // Low byte first; the cast restores the sign, so FF FF becomes 65535 and then -1.
        const auto s = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        error += std::abs(s - tone[i]);
    }
    // Vorbis is lossy, so only the mean absolute difference per sample is bounded.
    EXPECT_LT(error / double(tone.size()), 300.0);
}

// Runs the reference decoder when it is installed, on a file made here.
TEST(OggDataSource, MatchesTheReferenceDecoderOnAFreshFile)
{
    if (std::system("oggdec --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "oggdec is not installed";
    TTempFolder folder;
    const std::string ogg = folder / "fresh.ogg";
    const std::string raw = folder / "fresh.raw";
    WriteBytes(ogg, EncodeOgg(MakeTone(32000, 1, 0.7, 300.0, 20000), 32000, 1));
    // The options must give headerless signed 16-bit little-endian PCM, or the byte comparison
    // below cannot hold.
    const std::string command = "oggdec -Q -b 16 -e 0 -s 1 -R -o '" + raw + "' '" + ogg + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    TOggDataSource source;
    ASSERT_TRUE(source.Open(TString::Format("::%s", ogg.c_str()), true));
    EXPECT_TRUE(Drain(source, 3001) == ReadBytes(raw));
}

TEST(OggDataSourceBuilder, KeepsShortSoundsInMemoryAndStreamsLongOnes)
{
    TTempFolder folder;
    const std::string shortFile = folder / "short.ogg";
    const std::string longFile = folder / "long.ogg";
    WriteBytes(shortFile, EncodeOgg(MakeTone(22050, 1, 1.5, 400.0, 8000), 22050, 1));
    // Differs from the short file only in 1.5 against 2.5, so the builder's limit lies somewhere
    // between them.
    WriteBytes(longFile, EncodeOgg(MakeTone(22050, 1, 2.5, 400.0, 8000), 22050, 1));
    const TString shortName = TString::Format("::%s", shortFile.c_str());
    const TString longName = TString::Format("::%s", longFile.c_str());
    TOggDataSourceBuilder builder;

    const struct {
        // Refers to the two names above, which outlive the table.
        const TString& name;
        bool stream;
        const char* keep;
        bool inMemory;
    } cases[] = {
        {shortName, false, "0", true},
        {shortName, true, "0", false},
        {longName, false, "0", false},
        {longName, false, "1", true},
        {longName, true, "1", false},
    };
    for (const auto& c : cases) {
        // Set anew for each case; a stream request wins even when the setting is "1".
        SetConfig("keepogguncompressed", c.keep);
        const std::shared_ptr<TSoundDataSource> source = builder.Build(c.name, c.stream);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(dynamic_cast<TMemDataSource*>(source.get()) != nullptr, c.inMemory)
            << c.name.CStr() << " stream " << c.stream << " keep " << c.keep;
    }
    SetConfig("keepogguncompressed", "0");
    EXPECT_EQ(builder.Build(TString::Format("::%s/none.ogg", folder.Path().c_str()), false), nullptr);
}

TEST(OggDataSourceBuilder, StreamsAFileWhoseDecodedSizeIsTooLargeToKeep)
{
    TTempFolder folder;
    const std::string file = folder / "huge.ogg";
    // The last page claims 2^40 samples: 4 TiB of PCM. The first audio page
    // keeps its true position, so the claim counts.
    WriteBytes(file, EncodeOgg(MakeTone(44100, 2, 1.5, 400.0, 8000), 44100, 2, int64_t{1} << 40));
    // With keeping switched on and no stream requested, only the size limit can still lead to
    // streaming.
    SetConfig("keepogguncompressed", "1");
    const std::shared_ptr<TSoundDataSource> source =
        TOggDataSourceBuilder().Build(TString::Format("::%s", file.c_str()), false);
    // Reset ahead of the assertions, so a failing one cannot leave the setting on for later tests.
    SetConfig("keepogguncompressed", "0");
    ASSERT_NE(source, nullptr);
    EXPECT_NE(dynamic_cast<TOggDataSource*>(source.get()), nullptr);
    EXPECT_GT(source->GetLength(), TOggDataSourceBuilder::kMaxDecodedBytes);
}

}  // namespace
