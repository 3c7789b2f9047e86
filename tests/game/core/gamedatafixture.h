#pragma once
// A temporary asset tree for the data-model tests: the hand-written data
// files (each optionally edited by a test) and empty stand-ins for the
// pictures, animations and sounds they name.
#include "core/platform/filesystem.h"
#include "game/core/core.h"
#include "game/core/coreparser.h"
#include "game/core/level.h"
#include "tests/support/tempfolder.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace core::test {

// An edit of one fixture file: the first occurrence of a text replaced.
struct TEdit {
    std::string mFile;
    std::string mFrom;
    std::string mTo;
};

inline std::string ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(MQ_GAME_CORE_FIXTURES) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class TGameDataFixture : public ::testing::Test {
protected:
    static inline const std::vector<std::string> kDataFiles = {
        "thequorvane.xml", "structures.xml", "story.xml", "story/intro.xml", "story/talk.xml", "levels/level1.map",
    };
    // Everything the fixtures name that exists; names ending in "gone" are
    // the missing ones.
    static inline const std::vector<std::string> kStandIns = {
        "gfx/workers/arch_p.png", "gfx/workers/arch_s.jpg", "gfx/materials/wood.png", "debug/missinganm.anm",
        "gfx/anims/step.anm", "fonts/fntp.anm", "audio/musics/level.ogg", "audio/sounds/wasb.ogg",
        "audio/sounds/step.ogg", "story/sky.png", "story/hill.png", "story/room.png", "story/anna.png",
        "story/bert.png", "gfx/flow/nobu.png", "gfx/backgrounds/hall_1_1.jpg", "gfx/backgrounds/hall_2_1.jpg",
    };

    TGameDataFixture() : mCurrent(mRoot.Path())
    {
        mParser.SetFileInfo("SIM", "0.1", "TheQuorvane");
        for (const std::string& name : kStandIns)
            mRoot.Write("assets/" + name, "");
    }
    ~TGameDataFixture() override { ClearFileIndex(); }

    // Writes the data files with the edits applied and indexes the tree.
    void WriteData(const std::vector<TEdit>& edits = {})
    {
        for (const std::string& name : kDataFiles) {
            std::string text = ReadFixture(name);
            for (const TEdit& edit : edits) {
                if (edit.mFile != name)
                    continue;
                const size_t at = text.find(edit.mFrom);
                ASSERT_NE(at, std::string::npos) << name << ": " << edit.mFrom;
                text.replace(at, edit.mFrom.size(), edit.mTo);
            }
            WriteFile(name, text);
        }
        ClearFileIndex();
        ScanAssetFolder("assets", TString());
    }

    void WriteFile(const std::string& name, const std::string& text) { mRoot.Write("assets/" + name, text); }

    // Loads the game files and runs the seven steps; the index of the first
    // step that failed, or -1.
    int LoadGameData()
    {
        if (!mParser.LoadGameFiles("thequorvane.xml", "structures.xml", "story.xml", *mCore))
            return -2;
        int failed = -1;
        for (int step = 0; step < 7;) {
            const int current = step;
            if (!mParser.LoadGameDataStep(*mCore, step) && failed < 0)
                failed = current;
        }
        return failed;
    }

    int LoadLevel(const char* file = "levels/level1.map")
    {
        if (!mParser.LoadLevelFile(file, *mLevel, *mCore))
            return -2;
        int failed = -1;
        for (int step = 0; step < 10;) {
            const int current = step;
            if (!mParser.LoadLevelStep(*mLevel, *mCore, step) && failed < 0)
                failed = current;
        }
        return failed;
    }

    TTempFolder mRoot;
    TCurrentFolder mCurrent;
    CCoreParser mParser;
    std::unique_ptr<CCore> mCore = std::make_unique<CCore>();
    std::unique_ptr<CLevel> mLevel = std::make_unique<CLevel>();
};

} // namespace core::test
