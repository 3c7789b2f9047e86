#pragma once
// The MD5 message digest (RFC 1321), used to sign social-network calls.
#include <cstddef>
#include <cstdint>

struct MD5Context {
    uint32_t state[4];
    uint64_t length;  // bytes hashed so far
    uint8_t buffer[64];
};

void MD5Init(MD5Context* context);
void MD5Update(MD5Context* context, const void* data, size_t length);
void MD5Final(uint8_t digest[16], MD5Context* context);
