// Medal definitions.
#include "game/core/medals.h"

namespace core {

// A medal takes its slot even when its description fails to read, so the medals after it keep
// their numbers.
bool CMedals::Parse(const char* file, TXmlNode* root, CCoreParser& parser)
{
    parser.AcceptElement(file, root);
    if (!parser.HasGroup(file, root, "medals", "medal"))
        return false;
    bool result = true;
    int slot = 0;
    for (TXmlNode* medal : ChildrenNamed(parser.FindFirstChild(root, "medals"), "medal")) {
        if (slot >= kCount) {
            result = false;
            break;
        }
        result = parser.ReadText(file, medal, "description", 1, kMaxDescription, mDescriptions[slot]) && result;
        int32_t parameter = 0;
        // A parameter that cannot be read becomes -1 and does not fail the file.
        mParameters[slot] = parser.ReadInt(file, medal, "parameter", 1, 100, parameter) ? parameter : -1;
        ++slot;
    }
    return result;
}

} // namespace core
