#pragma once
// The level's main side panel: the Build and Menu buttons, the level number
// and the row of worker panels. It also watches the engine's change record
// for what concerns the whole level: its end, the random-event letters, the
// noble's requests and the plague sounds.
#include "core/sound/sound.h"
#include "game/engine/observer.h"
#include "game/ui/panels/panelbackground.h"
#include "game/ui/widgets/cursor.h"
#include "game/ui/widgets/window.h"

#include <cstdint>
#include <memory>

namespace engine {
class CGameEngine;
class CLevelMapSupport;
} // namespace engine

namespace ui {

class CButton;
class CMainPanelBuildings;

class CPanelSupport : public CWindowClass<CPanelSupport, CWindow>,
                      public patterns::IObserver,
                      public ICursorWorkerPanels {
public:
    static constexpr char kClassName[] = "CPanelSupport";

    // Keeps the plague loop going: each time the loop sound ends it is
    // queued again on the same instance.
    class CPlagueAudio : public TSoundCallBack {
    public:
        // A worker type fell sick: the loop starts unless it plays already;
        // the onset sound plays every time.
        void OnPlague();
        // A worker type recovered: the loop stops once no type is sick; the
        // recovery sound plays every time.
        void OnPlagueEased();
        // Stops the loop for good.
        void Stop();
        void OnSoundFinished(const std::shared_ptr<TSoundInstance>& instance,
                             const std::shared_ptr<TSound>& followUp) override;

        bool mLooping = false;
        engine::CGameEngine* mEngine = nullptr;
        std::shared_ptr<TSoundInstance> mLoop;
    };

    CPanelSupport();
    ~CPanelSupport() override;

    void PostCreate(TWindowStyle& description) override;
    bool OnTimer() override;
    // The background's screen rectangle, right and bottom edges excluded.
    bool ContainsPoint(TPoint point, bool flag) override;
    // Buys the support building through the level and shows it on its
    // worker panel once started; answers the level's code.
    virtual int BuildSupport(engine::CLevelMapSupport* entity);
    void SetReservedWorkers(uint32_t workerType, int value) override;

    void Show() override;
    void Hide() override;
    void OnAction(TWindow* button) override;
    void OnMessageBoxClosed(CMessagebox* box) override;
    bool OnMouseDown(TPoint point) override;
    bool OnMouseUp(TPoint point) override;
    bool OnRightMouseDown(TPoint point) override;
    bool OnRightMouseUp(TPoint point) override;
    bool OnMouseMove(TPoint point) override;

    void Notify(const engine::CGameEngineChanges& changes) override;

    const CPlagueAudio& GetPlagueAudio() const { return mPlagueAudio; }
    bool IsLevelOver() const { return mLevelOver; }

private:
    void EndLevelSounds();

    // Children, not owned.
    CMainPanelBuildings* mBuildings = nullptr;
    CButton* mBuild = nullptr;
    CPlagueAudio mPlagueAudio;
    bool mLevelOver = false;
    CPanelBackground mBackground;
};

} // namespace ui
