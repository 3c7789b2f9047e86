#include "tools/mkart/soundsynth.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace mkart {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kStreamSerial = 0x4D4B4152;
constexpr float kQuality = 0.1f;

// A small linear congruential generator: the noise must not depend on the
// C library.
struct Noise {
    uint32_t state;
    double Next()
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / double(1u << 24) * 2.0 - 1.0;
    }
};

} // namespace

std::vector<int16_t> Synthesise(const SoundSpec& spec)
{
    if (!(spec.seconds > 0.0) || spec.seconds > 30.0)
        throw std::runtime_error("a sound lasts more than 0 and at most 30 seconds");
    const int count = static_cast<int>(std::lround(spec.seconds * kSampleRate));
    const double length = count / double(kSampleRate);
    std::vector<double> mix(static_cast<size_t>(count), 0.0);

    for (const ToneSpec& tone : spec.tones) {
        if (tone.startHz <= 0 || tone.endHz <= 0 || tone.startHz >= kSampleRate / 2.0 || tone.endHz >= kSampleRate / 2.0)
            throw std::runtime_error("a tone's frequencies lie between 0 and 11025 Hz");
        double phase = 0.0;
        if (spec.loop) {
            // The frequency swings from the start to the end and back once
            // per loop; both are scaled so the loop holds whole cycles.
            const double cycles = length * (tone.startHz + tone.endHz) / 2.0;
            const double scale = std::max(1.0, std::round(cycles)) / cycles;
            const double start = tone.startHz * scale * length, swing = (tone.endHz - tone.startHz) * scale * length;
            for (int i = 0; i < count; ++i) {
                const double t = i / double(count);
                phase = 2 * kPi * (start * t + swing * (t / 2 - std::sin(2 * kPi * t) / (4 * kPi)));
                mix[static_cast<size_t>(i)] += tone.amplitude * std::sin(phase);
            }
        } else {
            for (int i = 0; i < count; ++i) {
                const double t = i / double(count);
                const double hz = tone.startHz + (tone.endHz - tone.startHz) * t;
                phase += 2 * kPi * hz / kSampleRate;
                mix[static_cast<size_t>(i)] += tone.amplitude * std::sin(phase);
            }
        }
    }

    if (spec.noise > 0) {
        Noise noise{spec.seed * 2654435761u + 1};
        std::vector<double> raw(static_cast<size_t>(count));
        for (double& v : raw)
            v = noise.Next();
        const double keep = std::clamp(spec.brightness, 0.01, 1.0);
        double state = 0.0;
        // A loop runs the filter twice round the circle so its state at the
        // start is the one it has at the end.
        const int passes = spec.loop ? 2 : 1;
        for (int pass = 0; pass < passes; ++pass)
            for (int i = 0; i < count; ++i) {
                state += keep * (raw[static_cast<size_t>(i)] - state);
                if (pass == passes - 1)
                    mix[static_cast<size_t>(i)] += spec.noise * state / std::sqrt(keep);
            }
    }

    std::vector<int16_t> out(static_cast<size_t>(count));
    const int fade = kSampleRate / 200;
    for (int i = 0; i < count; ++i) {
        const double t = i / double(count);
        double level = 1.0;
        if (spec.loop) {
            if (spec.pulses > 0)
                level = 0.75 + 0.25 * std::cos(2 * kPi * spec.pulses * t);
        } else {
            level = 1.0 - std::clamp(spec.decay, 0.0, 1.0) * t;
            level *= std::min(1.0, i / double(fade));
            level *= std::min(1.0, (count - i) / double(fade));
        }
        const double v = std::clamp(mix[static_cast<size_t>(i)] * level, -1.0, 1.0);
        out[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(v * 32767.0));
    }
    return out;
}

std::vector<uint8_t> EncodeOggVorbis(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, kSampleRate, kQuality) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("the Vorbis encoder refuses its settings");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kStreamSerial);

    auto append = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, commentPacket, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page))
        append(page);

    auto drain = [&] {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page))
                    append(page);
            }
        }
    };
    constexpr size_t kChunk = 1024;
    for (size_t at = 0; at < samples.size(); at += kChunk) {
        const size_t n = std::min(kChunk, samples.size() - at);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
        for (size_t i = 0; i < n; ++i)
            buffer[0][i] = samples[at + i] / 32768.0f;
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        drain();
    }
    // The end of the stream: its last page carries the exact sample count.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page))
        append(page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

} // namespace mkart
