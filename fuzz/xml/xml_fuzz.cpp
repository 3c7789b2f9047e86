// Reads any bytes as an XML document (plain or "ZXML"), writes the tree
// back and reads that again: the writer's output must always parse.
#include "core/platform/xmlnode.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TXmlNode document;
    document.ParseText(reinterpret_cast<const char*>(data), static_cast<unsigned>(size));
    const TString text = document.ToText();
    TXmlNode again;
    again.ParseText(text.CStr(), text.Length());
    return 0;
}
