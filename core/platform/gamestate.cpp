#include "core/platform/gamestate.h"

#include "core/platform/application.h"
#include "port/system/pluginlibrary.h"

namespace {

TGameState* gGameState = nullptr;

} // namespace

TGameState* TGameState::Instance()
{
    if (!gGameState && TApplication::Instance())
        gGameState = new TGameState;
    return gGameState;
}

void TGameState::Shutdown()
{
    delete gGameState;
    gGameState = nullptr;
}

TGameState::~TGameState()
{
    for (auto& handler : mHandlers)
        handler->Close();
    mHandlers.clear();
}

void TGameState::SetState(const TString& key, const TString& value)
{
    mValues[key] = value;
    for (auto& handler : mHandlers) {
        if (handler->SetState(key, value))
            break;
    }
}

TString TGameState::GetState(const TString& key) const
{
    const auto found = mValues.find(key);
    return found != mValues.end() ? found->second : TString();
}

void TGameState::AddHandler(TGameStateHandler* handler)
{
    mHandlers.emplace_back(handler);
}

TDllGameState::TDllGameState() = default;

TDllGameState::~TDllGameState()
{
    if (mDestroy && mHandler)
        mDestroy(mHandler);
}

bool TDllGameState::Load(const TString& name)
{
    // Only the file name counts: modules come from the program folder.
    const int slash = name.FindChar('/', TString::kBackward);
    const int colon = name.FindChar(':', TString::kBackward);
    const int cut = slash > colon ? slash : colon;
    const TString fileName = cut >= 0 ? name.Substring(static_cast<unsigned>(cut) + 1) : name;
    std::unique_ptr<TPluginLibrary> module = TPluginLibrary::LoadFromProgramFolder(fileName.CStr());
    if (!module)
        return false;
    auto create = reinterpret_cast<CreateFunction>(module->FindSymbol("CreateHandler"));
    auto destroy = reinterpret_cast<DestroyFunction>(module->FindSymbol("DestroyHandler"));
    if (!create || !destroy)
        return false;
    void* handler = create();
    if (!handler)
        return false;
    mModule = std::move(module);
    mDestroy = destroy;
    mHandler = handler;
    return true;
}

bool TDllGameState::SetState(const TString&, const TString&)
{
    return false;
}
