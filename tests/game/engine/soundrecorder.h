#pragma once
// Writes down, in order, every sound request the game makes of the engine
// while the recorder stands: "play WASB", "loop MUS1", "stop MUS1",
// "startloop <name>", "stoploop <name>", "stopall", "stoploops". It hears
// requests whether or not the sound exists or a device plays it.
#include "game/engine/gameengine.h"
#include "game/engine/soundlistener.h"

#include <algorithm>
#include <string>
#include <vector>

class TSoundRecorder : public engine::CSoundListener {
public:
    TSoundRecorder() { engine::CGameEngine::SetSoundListener(this); }
    ~TSoundRecorder() override { engine::CGameEngine::SetSoundListener(nullptr); }
    TSoundRecorder(const TSoundRecorder&) = delete;
    TSoundRecorder& operator=(const TSoundRecorder&) = delete;

    void OnSoundRequest(TRequest request, const TString& sound) override
    {
        static constexpr const char* kWords[] = {"play", "loop", "stop", "stopall", "startloop", "stoploop",
                                                 "stoploops"};
        std::string entry = kWords[request];
        if (!sound.IsEmpty())
            entry += std::string(" ") + sound.CStr();
        mRequests.push_back(entry);
    }

    // The sounds started (once, looping or as a shared loop), in order.
    std::vector<std::string> Played() const
    {
        std::vector<std::string> played;
        for (const std::string& entry : mRequests) {
            for (const char* word : {"play ", "loop ", "startloop "}) {
                if (entry.rfind(word, 0) == 0)
                    played.push_back(entry.substr(std::string(word).size()));
            }
        }
        return played;
    }
    // How often the request was made ("play WASB").
    int Count(const std::string& entry) const
    {
        return static_cast<int>(std::count(mRequests.begin(), mRequests.end(), entry));
    }
    void Clear() { mRequests.clear(); }

    std::vector<std::string> mRequests;
};
