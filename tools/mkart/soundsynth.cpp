#include "tools/mkart/soundsynth.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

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

constexpr double kNyquist = kSampleRate / 2.0;
// Partials and cutoffs this close to the Nyquist frequency would fold back.
constexpr double kHighest = 0.45 * kSampleRate;

// A sine read from a table: the tones of a long piece of music call it
// millions of times, and the table's error lies some 130 dB down.
class SineTable {
public:
    SineTable()
    {
        for (int i = 0; i <= kSize; ++i)
            mValues[static_cast<size_t>(i)] = std::sin(2 * kPi * i / kSize);
    }

    // The sine of a phase in [0, 2 pi).
    double operator()(double phase) const
    {
        const double at = phase * (kSize / (2 * kPi));
        const int i = std::min(static_cast<int>(at), kSize - 1);
        const double a = mValues[static_cast<size_t>(i)], b = mValues[static_cast<size_t>(i) + 1];
        return a + (b - a) * (at - i);
    }

private:
    static constexpr int kSize = 4096;
    std::array<double, kSize + 1> mValues;
};

const SineTable kSine;

int Samples(double seconds)
{
    return static_cast<int>(std::lround(seconds * kSampleRate));
}

// A rate rounded to a whole number of cycles, at least one, over a loop.
double WholeCycles(double hz, double loopSeconds)
{
    return hz > 0 ? std::max(1.0, std::round(hz * loopSeconds)) / loopSeconds : 0.0;
}

// Where a glide or sweep from one value to another stands at the fraction t
// of its time; equal steps in pitch, not in hertz. A bed's goes there and
// back once per loop.
double Sweep(double from, double to, double t, bool bed)
{
    if (to <= 0)
        return from;
    const double x = bed ? 0.5 - 0.5 * std::cos(2 * kPi * t) : std::min(t, 1.0);
    return from * std::pow(to / from, x);
}

// A state-variable filter in its trapezoidal form: stable at every cutoff,
// so a sweep cannot blow it up.
class Filter {
public:
    Filter(FilterKind kind, double q) : mKind(kind), mDamping(1.0 / q) {}

    void SetCutoff(double hz)
    {
        const double g = std::tan(kPi * std::min(hz, kHighest) / kSampleRate);
        mA1 = 1.0 / (1.0 + g * (g + mDamping));
        mA2 = g * mA1;
        mA3 = g * mA2;
    }

    double Run(double x)
    {
        const double v3 = x - mIc2;
        const double v1 = mA1 * mIc1 + mA2 * v3;
        const double v2 = mIc2 + mA2 * mIc1 + mA3 * v3;
        mIc1 = 2 * v1 - mIc1;
        mIc2 = 2 * v2 - mIc2;
        switch (mKind) {
        case FilterKind::LowPass: return v2;
        case FilterKind::HighPass: return x - mDamping * v1 - v2;
        case FilterKind::BandPass: return mDamping * v1; // unity gain at the centre
        case FilterKind::None: break;
        }
        return x;
    }

private:
    FilterKind mKind;
    double mDamping;
    double mA1 = 0, mA2 = 0, mA3 = 0, mIc1 = 0, mIc2 = 0;
};

void Check(bool ok, size_t voice, const std::string& message)
{
    if (!ok)
        throw std::runtime_error("voice " + std::to_string(voice + 1) + ": " + message);
}

void CheckVoice(const Voice& v, size_t index, const SoundSpec& spec)
{
    auto pitch = [](double hz) { return hz == 0 || (hz > 0 && hz < kNyquist); };
    Check(v.at >= 0 && v.at < spec.seconds, index, "'at' lies within the sound");
    Check(v.length >= 0 && v.length <= 30, index, "'length' lies between 0 and 30 seconds");
    Check(v.amplitude >= 0 && v.amplitude <= 10, index, "'amp' lies between 0 and 10");
    Check(pitch(v.hz) && pitch(v.toHz), index, "a pitch lies between 0 and 11025 Hz");
    Check(v.hz > 0 || v.toHz == 0, index, "a glide needs a pitch to start from");
    Check(v.hz > 0 || v.noise > 0, index, "a voice needs a pitch or noise");
    Check(v.glide >= 0 && v.noise >= 0 && v.noise <= 10, index, "'glide' and 'noise' are not negative");
    for (const Partial& p : v.partials)
        Check(p.ratio > 0 && p.ratio <= 64 && p.amplitude >= 0 && p.amplitude <= 10 && p.fade >= 0 && p.fade <= 100,
              index, "a partial is {ratio, amplitude[, fade]} with a positive ratio");
    Check(v.vibratoHz >= 0 && v.vibratoHz <= 50 && std::abs(v.vibratoSemitones) <= 12, index,
          "a vibrato is {hz up to 50, semitones up to 12}");
    if (v.filter != FilterKind::None) {
        Check(v.cutoffHz > 0 && pitch(v.cutoffHz) && pitch(v.toCutoffHz), index,
              "a cutoff lies between 0 and 11025 Hz");
        Check(v.q >= 0.1 && v.q <= 50, index, "'q' lies between 0.1 and 50");
    }
    Check(v.attack >= 0 && v.halfLife >= 0 && v.release >= 0, index, "envelope times are not negative");
    Check(v.throbHz >= 0 && v.throbHz <= 1000 && v.throbDepth >= 0 && v.throbDepth <= 1, index,
          "a throb is {hz up to 1000, depth 0 to 1}");
}

// One voice's samples; a bed's n is the loop's length and its end joins
// its start.
std::vector<double> RenderVoice(const Voice& v, int n, bool bed, uint32_t seed)
{
    std::vector<double> out(static_cast<size_t>(n), 0.0);
    const double seconds = n / double(kSampleRate);
    // Per-sample decay of the whole voice; partials add their own share.
    const double decay = v.halfLife > 0 && !bed ? std::log(2.0) / (v.halfLife * kSampleRate) : 0.0;
    if (v.hz > 0) {
        std::vector<double> hz(static_cast<size_t>(n));
        const double glideSamples = v.glide > 0 && !bed ? v.glide * kSampleRate : n;
        const double vibrato = bed ? WholeCycles(v.vibratoHz, seconds) : v.vibratoHz;
        double cycles = 0;
        for (int i = 0; i < n; ++i) {
            double f = Sweep(v.hz, v.toHz, i / glideSamples, bed);
            if (vibrato > 0)
                f *= std::pow(2.0, v.vibratoSemitones / 12.0 * std::sin(2 * kPi * vibrato * i / kSampleRate));
            hz[static_cast<size_t>(i)] = f;
            cycles += f / kSampleRate;
        }
        const std::vector<Partial> partials = v.partials.empty() ? std::vector<Partial>{Partial{}} : v.partials;
        for (const Partial& p : partials) {
            // A bed's partial turns a whole number of times per loop.
            const double scale = bed ? std::max(1.0, std::round(p.ratio * cycles)) / (p.ratio * cycles) : 1.0;
            const double step = std::exp(-decay * (p.fade - 1.0));
            double phase = 0, level = p.amplitude;
            for (int i = 0; i < n; ++i) {
                const double f = hz[static_cast<size_t>(i)] * p.ratio * scale;
                if (f < kHighest)
                    out[static_cast<size_t>(i)] += level * kSine(phase);
                phase += 2 * kPi * f / kSampleRate;
                if (phase >= 2 * kPi)
                    phase -= 2 * kPi;
                level *= step;
            }
        }
    }
    if (v.noise > 0) {
        Noise noise{seed};
        for (double& s : out)
            s += v.noise * noise.Next();
    }
    if (v.filter != FilterKind::None) {
        // A bed runs the filter twice round the circle so that its state at
        // the start is the one it has at the end. A sweep moves the cutoff
        // every few samples: finer steps are not heard, and each costs a
        // tangent.
        constexpr int kSweepStep = 16;
        const std::vector<double> in = out;
        Filter filter(v.filter, v.q);
        filter.SetCutoff(v.cutoffHz);
        for (int pass = bed ? 2 : 1; pass > 0; --pass)
            for (int i = 0; i < n; ++i) {
                if (v.toCutoffHz > 0 && i % kSweepStep == 0)
                    filter.SetCutoff(Sweep(v.cutoffHz, v.toCutoffHz, i / double(n), bed));
                out[static_cast<size_t>(i)] = filter.Run(in[static_cast<size_t>(i)]);
            }
    }
    const double attack = std::max(1.0, v.attack * kSampleRate), release = std::max(1.0, v.release * kSampleRate);
    const double throb = bed ? WholeCycles(v.throbHz, seconds) : v.throbHz;
    const double step = std::exp(-decay);
    double level = v.amplitude;
    for (int i = 0; i < n; ++i) {
        double envelope = level;
        if (!bed)
            envelope *= std::min(1.0, (i + 1) / attack) * std::min(1.0, (n - i) / release);
        if (throb > 0)
            envelope *= 1.0 - v.throbDepth * (0.5 - 0.5 * std::cos(2 * kPi * throb * i / kSampleRate));
        out[static_cast<size_t>(i)] *= envelope;
        level *= step;
    }
    return out;
}

} // namespace

std::vector<int16_t> Synthesise(const SoundSpec& spec)
{
    if (!(spec.seconds > 0.0) || spec.seconds > 30.0)
        throw std::runtime_error("a sound lasts more than 0 and at most 30 seconds");
    if (!(spec.level > 0.0 && spec.level <= 1.0))
        throw std::runtime_error("a sound's level lies above 0 and at most 1");
    if (spec.voices.empty())
        throw std::runtime_error("a sound needs at least one voice");
    const int count = Samples(spec.seconds);
    std::vector<double> mix(static_cast<size_t>(count), 0.0);
    for (size_t k = 0; k < spec.voices.size(); ++k) {
        const Voice& v = spec.voices[k];
        CheckVoice(v, k, spec);
        const bool bed = spec.loop && v.length == 0;
        const int start = Samples(v.at);
        const int n = bed ? count : std::max(1, Samples(v.length > 0 ? v.length : spec.seconds - v.at));
        const uint32_t seed = spec.seed * 2654435761u + static_cast<uint32_t>(k) * 40503u + v.seed * 97u + 1u;
        const std::vector<double> samples = RenderVoice(v, n, bed, seed);
        for (int i = 0; i < n; ++i) {
            int at = start + i;
            if (spec.loop)
                at %= count;
            else if (at >= count)
                break;
            mix[static_cast<size_t>(at)] += samples[static_cast<size_t>(i)];
        }
    }
    double peak = 0;
    for (double s : mix)
        peak = std::max(peak, std::abs(s));
    if (!(peak > 0))
        throw std::runtime_error("the sound is silent");
    const double gain = spec.level / peak;
    // An effect's voices may be cut at its end: the last 5 ms fade out.
    const int fade = spec.loop ? 0 : std::min(count, kSampleRate / 200);
    std::vector<int16_t> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        double v = mix[static_cast<size_t>(i)] * gain;
        if (count - i <= fade)
            v *= (count - i - 1) / double(fade);
        out[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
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
