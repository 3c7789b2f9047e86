#pragma once
// Facts that identify this machine, and fresh unique identifiers.
#include <cstdint>

// The hardware address of the first non-loopback network interface (by
// name), zero-filled to eight bytes; false when there is none.
bool ReadHardwareAddress(uint8_t address[8]);

// Sixteen random bytes from the system's generator.
void NewGuidBytes(uint8_t guid[16]);
