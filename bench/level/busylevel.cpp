#include "bench/level/busylevel.h"

#include "core/graphics/dxcontext.h"
#include "core/graphics/platform.h"
#include "core/graphics/renderer.h"
#include "core/platform/application.h"
#include "core/platform/filesystem.h"
#include "core/platform/platformevent.h"
#include "core/platform/prefsdb.h"
#include "core/platform/settings.h"
#include "core/platform/stringtable.h"
#include "core/platform/winplatform.h"
#include "core/services/social/facebookmanager.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "game/core/level.h"
#include "game/engine/gameengine.h"
#include "game/engine/level.h"
#include "game/engine/levelmap.h"
#include "game/engine/levelmapprocessing.h"
#include "game/engine/levelmapsupport.h"
#include "game/ui/shell/gamemain.h"
#include "game/ui/shell/mainwindow.h"
#include "game/ui/shell/windowmanager.h"
#include "game/ui/widgets/cursor.h"
#include "port/system/systemtime.h"
#include "tests/support/supplysite.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kStartTime = 1000000;

engine::CGameEngine& Engine()
{
    return engine::GetGameEngine();
}

engine::CLevel& Level()
{
    return *engine::CGameEngine::GetLevel();
}

void BringEveryHazard(core::CLevel& data)
{
    data.mRain.mProbability = 100;
    data.mRain.mMinDelay = 1;
    data.mRain.mMaxOccurrences = 100;
    data.mRain.mMinDuration = data.mRain.mMaxDuration = 10000;
    data.mSkunk.mProbability = 100;
    data.mSkunk.mMinDelay = 1;
    data.mSkunk.mMinAppeal = 0;
    data.mSkunk.mMaxOccurrences = 100;
    data.mPlague.mProbability = 100;
    data.mPlague.mMinDelay = 1;
    data.mPlague.mMaxOccurrences = 100;
}

} // namespace

TBusyLevel::TBusyLevel(const TOptions& options) : mOptions(options)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (mOptions.mPlayerData.empty()) {
        char folder[] = "/tmp/mqbench-level-XXXXXX";
        mFolder = fs::path(mkdtemp(folder)) / "user";
        mOwnsFolder = true;
    } else {
        mFolder = mOptions.mPlayerData;
    }
    SetManualTime(kStartTime);
    SetConfig("encryptionkey", "QuorvaneBldr");
    SetConfig("encryptionkeysuffix", "Mq7");
    // Instant completion builds the estate before the frames are timed.
    SetConfig("cheatmode", "1");
    mPlatform = new TWinPlatform("--multiple", 1, true);
    mApplication = new TApplication(mPlatform);
    // The application starts with the program's folder as the player's;
    // the level's data goes to its own folder instead.
    const fs::path others = mFolder.parent_path();
    SetDataFolders(mFolder.c_str(), (others / "common").c_str(), (others / "desktop").c_str());
    if (!mOwnsFolder)
        ApplySettingsFile(TString("::" MQ_ASSETS_DIR "/settings.xml"));
    if (!mOptions.mInstallKey.empty())
        SetConfig("installkey", mOptions.mInstallKey.c_str());
    mPlatform->CreateMainWindow();
    TRenderer::Instance();
    mApplication->SetDisplay(800, 600, false);
    mWindows = mApplication->GetWindowManager();
    fs::current_path(fs::path(MQ_ASSETS_DIR).parent_path());
    ScanAssetFolder("assets", TString());
    mApplication->GetStringTable()->LoadFile(TString("::" MQ_ASSETS_DIR "/strings.xml"));
    for (const TGameWindowType& type : GetGameWindowTypes())
        mWindows->AddWindowType(type.mName, type.mFactory);
    engine::ResetGameEngine();
    Engine().Init();
    // The main window as the screen script builds it, with its frame timer.
    mWindows->RunLuaString(
        mWindows->GetTopModal(), "CMainWindow{ name = 'MainWindow', x = 0, y = 0, w = 800, h = 600 }()");
    ui::GetWindowManager().SetTutorialsSkipped(true);
    Engine().GetProfiles().CreateProfile("Ann");
    Load();
    ui::GetWindowManager().OpenLevelScreen();
    MakeBusy();
}

TBusyLevel::~TBusyLevel()
{
    ui::GetWindowManager().ClearCache();
    Engine().Shutdown();
    engine::ResetGameEngine();
    WYFacebook::TFacebookManager::Shutdown();
    delete mApplication;
    ClearFileIndex();
    ClearSettings();
    UseRealTime();
    if (mOwnsFolder) {
        std::error_code ignored;
        fs::remove_all(mFolder.parent_path(), ignored);
    }
}

bool TBusyLevel::IsReady() const
{
    return ui::IsMainWindowCreated() && engine::CGameEngine::GetLevel() && mBuilt > 0;
}

void TBusyLevel::Update()
{
    // The next frame comes as the last one's flip completes, at the
    // display's next refresh; a period on when none is pending.
    const unsigned flip = TPlatform::Instance()->GetFlipWait();
    AdvanceManualTime(flip > 0 ? flip : (1000 + kRefreshRate - 1) / kRefreshRate);
    // Every event the pump hands over first deletes the windows closed
    // since the last one; this one does nothing more.
    TPlatformEvent flush;
    flush.type = kEventActivation;
    mWindows->HandleEvent(flush);
    mWindows->GetTopModal()->RunTasks(kIdlePass);
    mWindows->DeliverMessages();
}

void TBusyLevel::Draw()
{
    mWindows->FrameStep();
}

int TBusyLevel::GetDrawnFrames() const
{
    return TPlatform::Instance()->GetData()->mWorkingCount;
}

void TBusyLevel::PresentAgain()
{
    TPlatform::Instance()->GetContext()->PresentFrame();
}

bool TBusyLevel::StoreCheckpoint(bool fullScreen)
{
    engine::CProfile* profile = Engine().GetProfiles().GetCurrentProfile();
    TPrefsDB* prefs = engine::CGameEngine::GetPrefsDB();
    if (!profile || !prefs || !Engine().SaveCheckpoint())
        return false;
    profile->SetInt("checkpoint", 1);
    profile->SetInt("checklevel", 0);
    profile->SetInt("reached", mOptions.mLevel);
    prefs->SetInt("fullscreen", fullScreen ? 1 : 0, profile->GetRow(), true);
    prefs->SetInt("fullscreen", fullScreen ? 1 : 0, -1, true);
    return true;
}

void TBusyLevel::Load()
{
    Engine().LoadCommonAssets();
    Engine().LoadGameData("thequorvane.xml", "structures.xml", "story.xml");
    for (int progress = 0, calls = 0; !engine::CGameEngine::GetCore()->IsLoaded() && calls < 20; ++calls)
        Engine().LoadGameDataStep(progress);
    for (int progress = 0, calls = 0; calls < 1000 && !Engine().GetAssets().AreGameAssetsLoaded(); ++calls)
        Engine().LoadGameAssetsStep(progress);
    const std::string file = "levels/level" + std::to_string(mOptions.mLevel) + ".map";
    Engine().LoadLevel(file.c_str(), mOptions.mLevel, false);
    for (int progress = 0, calls = 0; !Engine().IsLevelDataLoaded() && calls < 20; ++calls)
        Engine().LoadLevelStep(progress);
    if (mOptions.mHazards)
        BringEveryHazard(*engine::CGameEngine::GetLevelData());
    for (int progress = 0, calls = 0; !Engine().GetAssets().AreLevelAssetsLoaded() && calls < 1000; ++calls)
        Engine().LoadLevelAssetsStep(progress, false);
}

void TBusyLevel::Frames(int count)
{
    for (int i = 0; i < count; ++i) {
        Update();
        Draw();
    }
}

// The sites the level file leaves waiting and each structure the level
// offers, placed on the first free spot of the map, and every support
// and processing building it offers that does not stand yet, ordered;
// all but the last few built at once, their materials and workers given
// as the shop would.
void TBusyLevel::MakeBusy()
{
    // The briefing accepted once the screen has faded in; time runs, the
    // skunk may come.
    Frames(80);
    ClickOn("Button_Accept");
    Frames(30);
    Level().mSkunk.mArmed = true;
    Level().mBudget.AddMoney(1000000);
    Frames(1);
    engine::CLevelMap& map = Level().mMap;
    std::vector<engine::CStructure*> sites;
    // The sites the level file leaves waiting off the map, as the
    // objectives offer them in the shop.
    std::vector<engine::CLevelMapStructure*> waiting;
    map.GetStructures(&waiting, true);
    for (engine::CLevelMapStructure* structure : waiting) {
        if (!structure->IsActive() && !structure->IsComplete() && Place(structure))
            sites.push_back(structure);
    }
    // Supports and processing buildings start when ordered: those the
    // level file placed waiting, then those it offers that do not stand
    // yet, each prepared in the next free slot as it is ordered.
    std::vector<engine::CLevelMapSupport*> supports;
    map.GetSupports(&supports, true);
    for (engine::CLevelMapSupport* support : supports) {
        if (!support->IsComplete() && Level().BuildSupport(support) == engine::CLevel::kDone)
            sites.push_back(support);
    }
    std::vector<const core::CSupport*> supportsOffered;
    map.GetEnabledSupports(&supportsOffered, true);
    for (const core::CSupport* definition : supportsOffered) {
        engine::CLevelMapSupport* support = map.PrepareSupport(definition->mType);
        if (support && Level().BuildSupport(support) == engine::CLevel::kDone)
            sites.push_back(support);
    }
    std::vector<engine::CLevelMapProcessing*> processings;
    map.GetProcessings(&processings, true);
    for (engine::CLevelMapProcessing* processing : processings) {
        if (!processing->IsComplete() && Level().BuildProcessing(processing) == engine::CLevel::kDone)
            sites.push_back(processing);
    }
    std::vector<const core::CProcessing*> processingsOffered;
    map.GetEnabledProcessings(&processingsOffered, true);
    for (const core::CProcessing* definition : processingsOffered) {
        engine::CLevelMapProcessing* processing = map.PrepareProcessing(definition->mType);
        if (processing && Level().BuildProcessing(processing) == engine::CLevel::kDone)
            sites.push_back(processing);
    }
    std::vector<const core::CStructure*> offered;
    map.GetEnabledLivingQuarters(&offered, false);
    map.GetEnabledDecoratives(&offered, false);
    map.GetEnabledEntertainments(&offered, false);
    map.GetEnabledOrnaments(&offered, false);
    for (const core::CStructure* definition : offered) {
        engine::CLevelMapStructure* structure = map.PrepareStructure(definition->mType);
        if (structure && Place(structure))
            sites.push_back(structure);
    }
    mSites = static_cast<int>(sites.size());
    const size_t unfinished = static_cast<size_t>(mOptions.mUnfinished);
    const size_t built = mOptions.mBuilt >= 0 ? std::min(static_cast<size_t>(mOptions.mBuilt), sites.size())
                                              : sites.size() - std::min(unfinished, sites.size());
    for (size_t i = 0; i < sites.size() && i < built + unfinished; ++i) {
        if (i < built)
            Build(*sites[i]);
        else
            SupplySite(Engine(), *sites[i]);
    }
    // Rain, skunk and plague arrive within these seconds of game time.
    Frames(60);
}

// A left click in the middle of the level panel's button, as the player
// makes it.
void TBusyLevel::ClickOn(const char* name)
{
    TWindow* flow = ui::GetWindowManager().GetCached(ui::CWindowManager::Slot::LevelFlow);
    TWindow* button = flow ? flow->FindChild(name, -1) : nullptr;
    if (!button)
        return;
    const TRect rect = button->GetRect();
    TPoint middle{(rect.mRight - rect.mLeft) / 2, (rect.mBottom - rect.mTop) / 2};
    button->ClientToScreen(middle);
    ui::GetCursor().OnMouseMove(middle.x, middle.y);
    for (int type : {kEventMouseMove, kEventLeftDown, kEventLeftUp})
        ui::GetWindowManager().DispatchMouse(middle, type, 0);
}

// Puts the structure on the first free spot of the map, as a click
// there would.
bool TBusyLevel::Place(engine::CLevelMapStructure* structure)
{
    const core::CLevel& data = *engine::CGameEngine::GetLevelData();
    for (int y = 100; y < data.mMapHeight - 60; y += 24) {
        for (int x = 60; x < data.mMapWidth - 60; x += 24) {
            if (Level().TryPlaceStructure(structure, TPoint{x, y}) == engine::CLevel::kDone)
                return true;
        }
    }
    return false;
}

void TBusyLevel::Build(engine::CStructure& structure)
{
    Engine().SetInstantCompletion(true);
    // Instant completion finishes each phase once its workers are there;
    // they still walk, so this takes up to a minute of game time.
    for (int frame = 0; frame < 4000 && !structure.IsComplete(); ++frame) {
        if (frame % 50 == 0)
            SupplySite(Engine(), structure);
        Update();
    }
    Engine().SetInstantCompletion(false);
    if (structure.IsComplete())
        ++mBuilt;
}
