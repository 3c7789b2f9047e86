#include "core/sound/soundmanager.h"

TSoundManager::TSoundManager() = default;

TSoundManager::~TSoundManager() = default;

void TSoundManager::Init() {}

void TSoundManager::PauseAll(bool) {}

void TSoundManager::IdleUpdate() {}

float TSoundManager::GetGroupVolume(int)
{
    return mMasterVolume;
}

void TSoundManager::SetMasterVolume(float volume)
{
    mMasterVolume = volume;
}
