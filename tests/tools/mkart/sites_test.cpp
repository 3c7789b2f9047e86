// The structures' pictures tell the structures apart: every type's finished
// look differs clearly from every other's, each step of a structure from
// its other steps, and each frame of an animation from the others.
#include "tests/tools/mkart/artfixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

using artfixture::ReadFile;

const std::string kAssets = MQ_ASSETS_DIR "/";
constexpr int kSide = 64;

// A frame laid over mid grey, so that what is left transparent counts as
// such, and scaled to 64 x 64 by averaging the pixels each cell covers:
// kSide * kSide RGB values.
using Thumbnail = std::vector<double>;

Thumbnail Shrink(const artfixture::Pixels& strip, const artfixture::AnmFrame& f)
{
    Thumbnail out(kSide * kSide * 3, 0.0);
    std::vector<double> weight(kSide * kSide, 0.0);
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            const uint8_t* p = strip.At(f.x + x, f.y + y);
            const int cell = (y * kSide / f.h) * kSide + x * kSide / f.w;
            const double a = p[3] / 255.0;
            for (int k = 0; k < 3; ++k)
                out[cell * 3 + k] += p[k] * a + 128.0 * (1.0 - a);
            weight[cell] += 1.0;
        }
    for (int cell = 0; cell < kSide * kSide; ++cell)
        for (int k = 0; k < 3; ++k)
            out[cell * 3 + k] /= std::max(weight[cell], 1.0);
    return out;
}

double MeanDifference(const Thumbnail& a, const Thumbnail& b)
{
    double sum = 0;
    for (size_t k = 0; k < a.size(); ++k)
        sum += std::fabs(a[k] - b[k]);
    return sum / static_cast<double>(a.size());
}

// Every frame of the animation, shrunk; empty (with a failure) when it
// does not read.
std::vector<Thumbnail> Frames(const std::string& name)
{
    artfixture::Anm anm;
    if (!artfixture::ParseAnm(ReadFile(kAssets + name + ".anm"), anm)) {
        ADD_FAILURE() << name << " does not parse";
        return {};
    }
    const std::string folder = name.substr(0, name.rfind('/') + 1);
    artfixture::Pixels strip;
    if (!artfixture::DecodePng(ReadFile(kAssets + folder + anm.image), strip)) {
        ADD_FAILURE() << name << ": no image";
        return {};
    }
    std::vector<Thumbnail> frames;
    for (const artfixture::AnmFrame& f : anm.frames)
        frames.push_back(Shrink(strip, f));
    return frames;
}

// Each structure type of the shipped data with the animations of its steps,
// in order.
std::map<std::string, std::vector<std::string>> StructureSteps()
{
    const std::vector<uint8_t> bytes = ReadFile(kAssets + "structures.xml");
    const std::string text(bytes.begin(), bytes.end());
    const size_t begin = text.find("<structures>"), end = text.find("</structures>");
    if (begin == std::string::npos || end == std::string::npos)
        return {};
    const std::string section = text.substr(begin, end - begin);
    std::map<std::string, std::vector<std::string>> out;
    const std::regex structure("<structure id=\"[^\"]+\" type=\"([^\"]+)\"[\\s\\S]*?</structure>");
    const std::regex anim("anim=\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(section.begin(), section.end(), structure); it != std::sregex_iterator(); ++it) {
        const std::string body = it->str();
        std::vector<std::string>& steps = out[(*it)[1]];
        for (auto a = std::sregex_iterator(body.begin(), body.end(), anim); a != std::sregex_iterator(); ++a)
            steps.push_back((*a)[1]);
    }
    return out;
}

TEST(SitesTest, EveryStructureTypeLooksClearlyItsOwnWhenFinished)
{
    const auto structures = StructureSteps();
    ASSERT_EQ(structures.size(), 27u);
    std::map<std::string, Thumbnail> finished;
    for (const auto& [type, steps] : structures) {
        ASSERT_FALSE(steps.empty()) << type;
        const std::vector<Thumbnail> frames = Frames(steps.back());
        ASSERT_FALSE(frames.empty()) << type;
        finished[type] = frames.back();
    }
    for (auto a = finished.begin(); a != finished.end(); ++a)
        for (auto b = std::next(a); b != finished.end(); ++b)
            EXPECT_GE(MeanDifference(a->second, b->second), 12.0) << a->first << " and " << b->first;
}

TEST(SitesTest, StepsShowTheWorkAdvancingAndEveryFrameMovesSomething)
{
    const auto structures = StructureSteps();
    ASSERT_FALSE(structures.empty());
    for (const auto& [type, steps] : structures) {
        std::vector<Thumbnail> firsts;
        for (const std::string& step : steps) {
            const std::vector<Thumbnail> frames = Frames(step);
            ASSERT_EQ(frames.size(), 4u) << step;
            for (size_t a = 0; a < frames.size(); ++a)
                for (size_t b = a + 1; b < frames.size(); ++b)
                    EXPECT_GT(MeanDifference(frames[a], frames[b]), 0.02) << step << " frames " << a << " and " << b;
            firsts.push_back(frames.front());
        }
        for (size_t a = 0; a < firsts.size(); ++a)
            for (size_t b = a + 1; b < firsts.size(); ++b)
                EXPECT_GE(MeanDifference(firsts[a], firsts[b]), 4.0) << type << " steps " << a + 1 << " and " << b + 1;
    }
}

} // namespace
