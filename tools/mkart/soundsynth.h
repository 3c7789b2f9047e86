#pragma once
// Short sounds made from tones and noise, encoded as Ogg Vorbis.
//
// A tone glides from its start to its end frequency; noise is white noise
// from a fixed seed, smoothed by a one-pole low-pass. An effect fades in
// over 5 ms and decays with its envelope; a loop keeps a steady level and
// joins its end to its start without a click: every tone is rounded to a
// whole number of cycles over the loop (a glide becomes a warble that
// returns to its start) and the noise is smoothed around the circle.
#include <cstdint>
#include <string>
#include <vector>

namespace mkart {

struct ToneSpec {
    double startHz = 440.0;
    double endHz = 440.0;
    double amplitude = 0.3;
};

struct SoundSpec {
    double seconds = 0.25;
    bool loop = false;
    std::vector<ToneSpec> tones;
    double noise = 0.0;      // amplitude of the noise
    double brightness = 0.5; // 0..1: how much of the noise's treble stays
    double decay = 0.0;      // effects: fraction of the level lost by the end (0..1)
    // Loops: a beat that swells the level this many times per loop (0: none).
    int pulses = 0;
    uint32_t seed = 1;
};

constexpr int kSampleRate = 22050;

// Mono samples at kSampleRate; throws on values out of range.
std::vector<int16_t> Synthesise(const SoundSpec& spec);

// An Ogg Vorbis file of mono samples at kSampleRate, with a fixed stream
// serial so that the same samples give the same bytes.
std::vector<uint8_t> EncodeOggVorbis(const std::vector<int16_t>& samples);

} // namespace mkart
