#pragma once
// A running tutorial whose current step refuses the game events of the given
// codes and lets every other through, the way a tutorial step vetoes what
// the player tries out of turn. The step stands in for the first tutorial's
// own steps while the object lives.
#include "game/engine/gameengine.h"
#include "game/engine/gmevent.h"
#include "game/tutorials/gmmanager.h"
#include "game/tutorials/tutorialmanager.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class TRefusingTutorial {
public:
    explicit TRefusingTutorial(std::vector<int32_t> refused)
        : mStep(std::make_unique<TRefusingStep>(std::move(refused)))
    {
        engine::CGameEngine& engine = engine::GetGameEngine();
        engine::CTutorialManager& tutorials = engine.GetTutorials();
        if (tutorials.GetTutorialCount() == 0)
            tutorials.AddTutorial(std::make_unique<engine::CTutorial>(1));
        engine.SelectTutorial(1);
        mStep->mTutorial = tutorials.GetCurrentTutorial();
        tutorials.GetGameMaster().SetCurrentStep(mStep.get());
    }
    ~TRefusingTutorial()
    {
        gamemaster::GMManager& master = engine::GetGameEngine().GetTutorials().GetGameMaster();
        if (master.GetCurrentStep() == mStep.get())
            master.ClearCurrentStep();
    }
    TRefusingTutorial(const TRefusingTutorial&) = delete;
    TRefusingTutorial& operator=(const TRefusingTutorial&) = delete;

private:
    class TRefusingStep : public engine::CTutorialStep {
    public:
        explicit TRefusingStep(std::vector<int32_t> refused) : CTutorialStep(0x7F00), mRefused(std::move(refused)) {}

        int OnEvent(const gamemaster::GMEvent& event) override
        {
            SetEventResult(std::find(mRefused.begin(), mRefused.end(), event.mCode) == mRefused.end(), false);
            return 1;
        }

    private:
        std::vector<int32_t> mRefused;
    };

    std::unique_ptr<TRefusingStep> mStep;
};
