/*
 * Synthesises sine tones, encodes them in memory as Ogg Vorbis and moves byte vectors to and from
 * disk. MakeTone's interleaved samples go to EncodeOgg, which feeds them to the encoder in chunks
 * and passes its packets to libogg. Finished pages are collected through AppendPage, which can
 * also rewrite the last page's position.
 */
#include "tests/core/sound/oggfixture.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

// Channel c carries (c + 1) times the base frequency, so swapped channels can be told apart. The
// frame count is rounded: 8000 Hz for 0.3 s gives 2400. The amplitude must not exceed 32767, or
// the samples don't fit.
std::vector<int16_t> MakeTone(int rate, int channels, double seconds, double frequency, int amplitude)
{
    const auto frames = static_cast<size_t>(std::lround(rate * seconds));
    std::vector<int16_t> samples(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[i * channels + c] =
                static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * frequency * (c + 1) * i / rate)));
    return samples;
}

namespace {

void AppendPage(std::vector<uint8_t>& out, ogg_page& page, int64_t lastGranule)
{
    // Only the page flagged as end of stream is altered.
    if (lastGranule >= 0 && ogg_page_eos(&page)) {
        // The granule position is the little-endian field in header bytes 6 to 13: 1000 is stored
        // as E8 03 and six zeros.
        for (int i = 0; i < 8; ++i)
            page.header[6 + i] = static_cast<unsigned char>((static_cast<uint64_t>(lastGranule) >> (8 * i)) & 0xFF);
        // The checksum covers the header, so a reader would reject the changed page without this.
        ogg_page_checksum_set(&page);
    }
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& samples, int rate, int channels, int64_t lastGranule)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.3f) != 0)
        throw std::runtime_error("vorbis encoder set-up failed");
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1234);

    std::vector<uint8_t> out;
    ogg_packet header, commentPacket, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    // Flushing closes the header pages early, as Vorbis wants audio to begin on a fresh page.
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page, lastGranule);

    const size_t frames = samples.size() / static_cast<size_t>(channels);
    size_t done = 0;
    bool finished = false;
    while (!finished) {
        const size_t chunk = std::min<size_t>(4096, frames - done);
        if (chunk == 0) {
            // Zero frames tell the encoder that the input has ended; only then does it flag a last
            // packet, which ends the outer loop. 10000 frames go in as 4096, 4096, 1808 and 0.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(chunk));
            for (size_t i = 0; i < chunk; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(done + i) * channels + c] / 32768.0f;
            vorbis_analysis_wrote(&dsp, static_cast<int>(chunk));
            done += chunk;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    AppendPage(out, page, lastGranule);
                    if (ogg_page_eos(&page))
                        finished = true;
                }
            }
        }
    }

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    // A path that can't be opened gives an empty vector.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
