// Reads any bytes as a timer file and as a diagnostics capture; the capture
// reader must give one value per field whenever the document has elements,
// and a name only for fields it found.
#include "core/platform/xmlnode.h"
#include "core/services/metricsfile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint32_t total = 0;
    if (DecodeTimeFile(data, size, total) != (size >= 4))
        __builtin_trap();

    TXmlNode document;
    document.ParseText(reinterpret_cast<const char*>(data), static_cast<unsigned>(size));
    std::vector<TString> names;
    std::vector<TString> values;
    ReadCaptureFields(document, names, values);
    const size_t fields = document.HasChildren() ? 30 : 0;
    if (values.size() != fields || names.size() > values.size())
        __builtin_trap();
    return 0;
}
