// The settings.
#include "core/platform/settings.h"

#include "core/platform/application.h"
#include "core/platform/encrypter.h"
#include "core/platform/winplatform.h"

#include <map>

namespace {

std::map<TString, TString>& Settings()
{
    static std::map<TString, TString> settings;
    return settings;
}

// "cheatmode" is "1" when the cheat code is the machine identifier
// enciphered with the encryption key. Written straight into the map: it is
// an outcome, not a setting that anything reacts to.
void UpdateCheatMode()
{
    const TString code = GetConfig("cheatcode");
    const TString key = GetConfig("encryptionkey");
    if (code.IsEmpty() || key.IsEmpty())
        return;
    TEncrypter encrypter;
    encrypter.SetKey(key);
    // A code that does not decipher gives an empty text, which must not
    // match a machine identifier that is not known yet.
    const TString deciphered = encrypter.DecryptString(code);
    const bool matches = !deciphered.IsEmpty() && deciphered == GetConfig("computerid");
    Settings()["cheatmode"] = matches ? "1" : "0";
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
    if (name == TString("encryptionkey") || name == TString("cheatcode"))
        UpdateCheatMode();
    // Settings written before the application exists are only stored.
    TWinPlatform* platform = TWinPlatform::Instance();
    if (platform && TApplication::Instance())
        platform->ApplyConfig(name, value);
}

void ClearSettings()
{
    Settings().clear();
}

bool IsSecretSetting(const TString& name)
{
    TString lower = name;
    lower.ToLower();
    // The social-network application id names the deployment; it is kept
    // out of the logs with the key that goes with it. The cheat code
    // unlocks the game on this machine.
    if (lower == "facebook_app_id" || lower == "cheatcode")
        return true;
    for (const char* word : {"key", "secret", "password", "token"}) {
        if (lower.Find(word) >= 0)
            return true;
    }
    return false;
}
