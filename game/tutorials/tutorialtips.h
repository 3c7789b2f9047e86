#pragma once
// The twenty-one context tips, one class per tip.
#include "game/tutorials/tutorialtipmanager.h"

namespace tutorials {

class CTutorialTip01 final : public engine::CTutorialTip {};
class CTutorialTip02 final : public engine::CTutorialTip {};
class CTutorialTip03 final : public engine::CTutorialTip {};
class CTutorialTip04 final : public engine::CTutorialTip {};
class CTutorialTip05 final : public engine::CTutorialTip {};
class CTutorialTip06 final : public engine::CTutorialTip {};
class CTutorialTip07 final : public engine::CTutorialTip {};
class CTutorialTip08 final : public engine::CTutorialTip {};
class CTutorialTip09 final : public engine::CTutorialTip {};
class CTutorialTip10 final : public engine::CTutorialTip {};
class CTutorialTip11 final : public engine::CTutorialTip {};
class CTutorialTip12 final : public engine::CTutorialTip {};
class CTutorialTip13 final : public engine::CTutorialTip {};
class CTutorialTip14 final : public engine::CTutorialTip {};
class CTutorialTip15 final : public engine::CTutorialTip {};
class CTutorialTip16 final : public engine::CTutorialTip {};
class CTutorialTip17 final : public engine::CTutorialTip {};
class CTutorialTip18 final : public engine::CTutorialTip {};
class CTutorialTip19 final : public engine::CTutorialTip {};
class CTutorialTip20 final : public engine::CTutorialTip {};
class CTutorialTip21 final : public engine::CTutorialTip {};

} // namespace tutorials
