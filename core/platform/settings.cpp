#include "core/platform/settings.h"

#include <map>

namespace {

std::map<TString, TString>& Settings()
{
    static std::map<TString, TString> settings;
    return settings;
}

} // namespace

TString GetConfig(const TString& name, const TString& defaultValue)
{
    const auto& settings = Settings();
    const auto found = settings.find(name);
    return found != settings.end() ? found->second : defaultValue;
}

bool HasConfig(const TString& name)
{
    return Settings().count(name) != 0;
}

bool IsEnabled(const TString& name)
{
    return GetConfig(name).ToInt() != 0;
}

void SetConfig(const TString& name, const TString& value)
{
    Settings()[name] = value;
}

void ClearSettings()
{
    Settings().clear();
}
