// Deciphers any bytes, as stored values and Base64 texts read back from a
// damaged preferences file are: the result never outgrows the input, and
// whatever comes out enciphers and deciphers back to itself.
#include "core/platform/encrypter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

TEncrypter& Encrypter()
{
    static TEncrypter* encrypter = [] {
        auto* e = new TEncrypter;
        e->SetKey("FuzzingKey12");
        return e;
    }();
    return *encrypter;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1 << 16)
        return 0;
    TEncrypter& e = Encrypter();
    const bool armour = data[0] & 1;
    const int n = static_cast<int>(size - 1);
    const uint8_t* input = data + 1;

    const int needed = e.Decrypt(input, n, nullptr, 0, armour);
    if (needed < 0 || static_cast<size_t>(needed) > size + 8)
        std::abort();
    std::vector<uint8_t> plain(static_cast<size_t>(needed));
    if (needed > 0 && e.Decrypt(input, n, plain.data(), needed, armour) != 0)
        std::abort();

    const int sealedSize = e.Encrypt(plain.data(), needed, nullptr, 0, armour);
    std::vector<uint8_t> sealed(static_cast<size_t>(sealedSize));
    if (e.Encrypt(plain.data(), needed, sealed.data(), sealedSize, armour) != 0)
        std::abort();
    const int cipherLength = armour ? sealedSize - 1 : sealedSize; // without the zero after Base64
    std::vector<uint8_t> back(plain.size() + 1);
    if (e.Decrypt(sealed.data(), cipherLength, back.data(), static_cast<int>(back.size()), armour) != 0 ||
        e.GetLastLength() != needed || !std::equal(plain.begin(), plain.end(), back.begin()))
        std::abort();
    return 0;
}
