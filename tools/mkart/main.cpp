// Makes the game's generated art, sounds and texts from recipe scripts.
//
//   mkart --out FOLDER --font FONT.ttf SCRIPT...
//
// The scripts run in order in one state (a shared palette first, then an
// area's recipe); recipe.h describes what they can call. Exit status 1 when
// a script fails, with its file and line on standard error.
#include "tools/mkart/artoutput.h"
#include "tools/mkart/lettering.h"
#include "tools/mkart/recipe.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::string out, font;
    std::vector<std::string> scripts;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            out = argv[++i];
        else if (std::strcmp(argv[i], "--font") == 0 && i + 1 < argc)
            font = argv[++i];
        else
            scripts.emplace_back(argv[i]);
    }
    if (out.empty() || font.empty() || scripts.empty()) {
        std::fprintf(stderr, "usage: mkart --out FOLDER --font FONT.ttf SCRIPT...\n");
        return 2;
    }
    try {
        mkart::Lettering lettering(font);
        mkart::ArtOutput output(out);
        std::string error;
        if (!mkart::RunRecipes(scripts, output, lettering, error)) {
            std::fprintf(stderr, "mkart: %s\n", error.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkart: %s\n", e.what());
        return 1;
    }
    return 0;
}
