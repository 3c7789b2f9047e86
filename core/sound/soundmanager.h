#pragma once
// The sound manager's life cycle and volumes, as the framework drives them.

class TSoundManager {
public:
    TSoundManager();
    virtual ~TSoundManager();
    TSoundManager(const TSoundManager&) = delete;
    TSoundManager& operator=(const TSoundManager&) = delete;

    // Opens the device and starts the sound thread on the first call.
    void Init();
    void PauseAll(bool active);
    void IdleUpdate();
    // The master volume times the group's own.
    float GetGroupVolume(int group);
    void SetMasterVolume(float volume);

private:
    float mMasterVolume = 1.0f;
};
