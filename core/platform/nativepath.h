#pragma once
// Native paths, the data folders, the machine identifier and GUIDs. Native
// paths are UTF-8 text; the UTF-16 conversions serve wide text.
#include "core/platform/string.h"

#include <cstdint>
#include <string>

TString Utf16ToUtf8(const char16_t* text);
std::u16string Utf8ToUtf16(const TString& text);

// The absolute form of a path; "" when the current folder is unknown.
TString GetFullPath(const TString& path);

// The user's (or, with common, the shared) data folder of a game inside the
// publisher's folder ("publisher" setting, default "Moonquill"), created when
// missing; "" when the system has no data folder.
TString GetPublisherDataFolder(bool common, const TString& gameName);

// The desktop folder; "" when unknown.
TString GetDesktopFolder();

// Sixteen printable characters derived from the machine's hardware address
// (a random value for this run when there is none).
TString ComputeComputerId();
// The same from a given 8-byte source.
TString ComputeComputerIdFrom(const uint8_t source[8]);

void NewGuid(uint8_t guid[16]);
