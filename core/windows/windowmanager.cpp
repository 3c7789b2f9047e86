#include "core/windows/windowmanager.h"

#include "core/platform/winplatform.h"
#include "core/windows/windowscript.h"

TWindowManager::TWindowManager() = default;

TWindowManager::~TWindowManager() = default;

void TWindowManager::Invalidate()
{
    mRedraw = true;
}

void TWindowManager::FrameStep() {}

void TWindowManager::AttachScript(TWindowScript* script)
{
    mScript.reset(script);
}

bool TWindowManager::SetScriptFlag(bool loaded)
{
    const bool previous = mStringsLoaded;
    mStringsLoaded = loaded;
    return previous;
}

TWindowManager* GetWindowManager()
{
    TWinPlatform* platform = TWinPlatform::Instance();
    return platform ? platform->mWindowManager : nullptr;
}
