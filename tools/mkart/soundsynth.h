#pragma once
// Sounds made from voices, encoded as Ogg Vorbis.
//
// A voice is a tone of partials (a sine, harmonics, or the inharmonic
// partials of a bell or a coin), white noise, or both, passed through an
// optional filter and shaped by an envelope: a linear attack, a decay that
// halves the level every so many seconds (upper partials may fade faster),
// a linear release at the voice's end, and an optional throb (tremolo). A
// tone may glide to another pitch and may wobble (vibrato); a filter's
// cutoff may sweep. A sound adds its voices up and is scaled so that its
// loudest sample reaches its level: sounds never clip, and a recipe sets
// how loud each one is.
//
// An effect plays once: a voice that runs past the end is cut there, and
// the last 5 ms fade out. A loop joins its end to its start without a
// click: a voice that runs past the end goes on at the start, and a voice
// that lasts the whole loop (a bed: wind, rain, a drone) is made periodic:
// its pitches, wobbles and throbs are rounded to whole cycles per loop, its
// noise and filter run round the circle, and its glides and sweeps go there
// and back.
#include <cstdint>
#include <string>
#include <vector>

namespace mkart {

struct Partial {
    double ratio = 1.0;     // of the voice's pitch
    double amplitude = 1.0;
    double fade = 1.0;      // how many times faster than the voice it decays
};

enum class FilterKind { None, LowPass, HighPass, BandPass };

struct Voice {
    double at = 0.0;        // start, seconds
    double length = 0.0;    // seconds; 0: until the sound's end (a loop's bed)
    double amplitude = 1.0;
    double hz = 0.0;        // pitch; 0: no tone
    double toHz = 0.0;      // pitch the tone glides to; 0: none
    double glide = 0.0;     // seconds the glide takes; 0: the voice's length
    std::vector<Partial> partials; // empty: one sine
    double vibratoHz = 0.0;
    double vibratoSemitones = 0.0;
    double noise = 0.0;     // amplitude of the white noise
    FilterKind filter = FilterKind::None;
    double cutoffHz = 1000.0;
    double toCutoffHz = 0.0; // the cutoff swept to over the voice; 0: none
    double q = 0.707;
    double attack = 0.002;  // seconds
    double halfLife = 0.0;  // seconds per halving of the level; 0: no decay
    double release = 0.01;  // seconds
    double throbHz = 0.0;
    double throbDepth = 0.0; // 0..1: how far the level dips
    uint32_t seed = 0;       // varies the noise between voices of one sound
};

struct SoundSpec {
    double seconds = 0.25;
    bool loop = false;
    double level = 0.8;     // the loudest sample, of full scale
    uint32_t seed = 1;
    std::vector<Voice> voices;
};

constexpr int kSampleRate = 22050;

// Mono samples at kSampleRate; throws on values out of range.
std::vector<int16_t> Synthesise(const SoundSpec& spec);

// An Ogg Vorbis file of mono samples at kSampleRate, with a fixed stream
// serial so that the same samples give the same bytes.
std::vector<uint8_t> EncodeOggVorbis(const std::vector<int16_t>& samples);

} // namespace mkart
