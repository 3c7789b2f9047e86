// Opens any bytes as the preferences database ("prefsdb.dat", an SQLite
// file) as the game starts on it, and reads back what the game reads from
// it: the profiles and their values, the volumes and screen mode of the
// current profile or of every player, each profile's social-network
// session, whether the game was completed and the checkpoint's level
// name; then a won level's result is stored, as the end of a level stores
// it. A damaged or hostile file must be logged and left, and the game must
// run on.
#include "core/platform/settings.h"
#include "core/services/social/facebookmanager.h"
#include "fuzz/support/fuzzapplication.h"
#include "fuzz/support/scratchfolder.h"
#include "game/engine/gameengine.h"
#include "game/ui/shell/gamemain.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kLevels = 36;
constexpr int kTips = 40;
constexpr int kMedals = 30;

// The previous input's game: the social module first, as it holds the
// database the engine closes.
void CloseGame()
{
    WYFacebook::TFacebookManager::Shutdown();
    engine::GetGameEngine().Shutdown();
}

void ReadProfile(engine::CProfile& profile)
{
    (void)profile.GetName();
    (void)profile.GetReachedLevel();
    (void)profile.GetCareerScore();
    for (int level = 1; level <= kLevels; ++level) {
        int score = 0;
        int time = 0;
        bool quality = false;
        profile.GetLevelRecord(level, score, time, quality);
    }
    for (int tip = 0; tip < kTips; ++tip)
        (void)profile.IsTipShown(tip);
    for (int medal = 0; medal < kMedals; ++medal)
        (void)profile.HasMedal(medal);
    for (const char* key : {"gamecompleted", "checkpoint", "tutsenabled", "tipsenabled"})
        (void)profile.GetInt(key, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path folder = [] {
        FuzzApplication();
        // The install the seeds were stored under.
        SetConfig("installkey", "/Games/Wickyard");
        std::atexit(CloseGame);
        return std::filesystem::path(UseScratchDataFolders());
    }();
    CloseGame();
    // A journal left by the previous input would be read into this one.
    for (const char* name : {"prefsdb.dat", "prefsdb.dat-wal", "prefsdb.dat-shm", "prefsdb.dat-journal"})
        std::filesystem::remove(folder / name);
    std::ofstream(folder / "prefsdb.dat", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));

    engine::ResetGameEngine();
    InitGameEngineAndOptions();
    WYFacebook::TFacebookManager::Instance()->Init(GetConfig("facebook_app_id"), GetConfig("facebook_api_key"),
                                                    TString(), engine::CGameEngine::GetPrefsDB(), 23);
    engine::CGameEngine& game = engine::GetGameEngine();
    engine::CProfiles& profiles = game.GetProfiles();
    engine::CProfile* const current = profiles.GetCurrentProfile();
    (void)game.IsCheckpointOfLoadedLevel();
    for (int index = 0; index < profiles.GetProfileCount() && index < engine::CProfiles::kMaxProfiles; ++index) {
        engine::CProfile& profile = *profiles.GetProfile(index);
        ReadProfile(profile);
        // Choosing a profile takes up its session and options.
        profiles.SetCurrentProfile(&profile);
        game.ApplyProfileOptions(profile);
    }
    if (current) {
        profiles.SetCurrentProfile(current);
        current->SaveLevelRecord(1, 5000, 300, true);
    }
    return 0;
}
