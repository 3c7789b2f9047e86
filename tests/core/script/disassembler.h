// Listings of compiled functions, so code-generation tests read as code.
#pragma once

#include <string>

#include "core/script/object.h"

// One line per instruction: "[pc] NAME operands", then after " ; " the
// constants an operand names or a jump's target.
std::string Disassemble(const Proto* f);

// A constant as the listing shows it: numbers in %.14g, strings quoted,
// wide strings with an L prefix, nil as nil.
std::string ConstantText(const TObject* k);
