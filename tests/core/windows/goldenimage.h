#pragma once
// The window tests' golden images: a rectangle of the back buffer against
// tests/core/windows/images/<name>.png, differences written to the current
// folder.
#include "tests/support/goldenimage.h"

#include <filesystem>
#include <string>

inline void ExpectGoldenImage(const std::string& name, int left, int top, int width, int height, int tolerance = 2)
{
    ExpectGoldenImage("tests/core/windows/images/" + name + ".png", ReadBackBuffer(left, top, width, height), width,
                      height, tolerance, std::filesystem::current_path());
}
