#pragma once
// The settings: one map from setting name to text, filled from code
// defaults, then "::assets/settings.xml", then the command line. Names are
// not case-folded.
#include "core/platform/string.h"

// The stored value, else the default.
TString GetConfig(const TString& name, const TString& defaultValue = TString());

// True once the name has been set, whatever its value.
bool HasConfig(const TString& name);

// The value read as a decimal integer is not 0.
bool IsEnabled(const TString& name);

// Stores the value; once the application object exists the platform sees
// the change as well.
void SetConfig(const TString& name, const TString& value);

// Empties the map (shutdown).
void ClearSettings();

// Settings whose values are never shown: keys, secrets and passwords.
bool IsSecretSetting(const TString& name);
