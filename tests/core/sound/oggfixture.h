#pragma once
// Test sounds made on the spot with the Vorbis encoder.
#include <cstdint>
#include <string>
#include <vector>

// Interleaved 16-bit samples.
std::vector<int16_t> MakeTone(int rate, int channels, double seconds, double frequency, int amplitude);

// Encodes the samples as Ogg Vorbis. A non-negative `lastGranule` replaces
// the final page's granule position, so the file claims that many samples.
std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& samples, int rate, int channels,
                               int64_t lastGranule = -1);

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const std::string& path);
