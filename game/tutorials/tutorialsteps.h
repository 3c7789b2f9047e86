#pragma once
// The steps of the four tutorials, one class per step: a step is named
// after its tutorial, its instruction and the phase of that instruction.
#include "game/tutorials/tutorialmanager.h"

namespace tutorials {

class CTutorial1Step01_0 final : public engine::CTutorialStep {};
class CTutorial1Step02_0 final : public engine::CTutorialStep {};
class CTutorial1Step03_0 final : public engine::CTutorialStep {};
class CTutorial1Step04_0 final : public engine::CTutorialStep {};
class CTutorial1Step04_1 final : public engine::CTutorialStep {};
class CTutorial1Step05_0 final : public engine::CTutorialStep {};
class CTutorial1Step06_0 final : public engine::CTutorialStep {};
class CTutorial1Step07_0 final : public engine::CTutorialStep {};
class CTutorial1Step08_0 final : public engine::CTutorialStep {};
class CTutorial1Step08_1 final : public engine::CTutorialStep {};
class CTutorial1Step09_0 final : public engine::CTutorialStep {};
class CTutorial1Step09_1 final : public engine::CTutorialStep {};
class CTutorial1Step09_2 final : public engine::CTutorialStep {};
class CTutorial1Step10_0 final : public engine::CTutorialStep {};
class CTutorial1Step11_0 final : public engine::CTutorialStep {};

class CTutorial2Step01_0 final : public engine::CTutorialStep {};
class CTutorial2Step02_0 final : public engine::CTutorialStep {};
class CTutorial2Step03_0 final : public engine::CTutorialStep {};
class CTutorial2Step03_1 final : public engine::CTutorialStep {};
class CTutorial2Step04_0 final : public engine::CTutorialStep {};
class CTutorial2Step05_0 final : public engine::CTutorialStep {};
class CTutorial2Step06_0 final : public engine::CTutorialStep {};
class CTutorial2Step07_0 final : public engine::CTutorialStep {};
class CTutorial2Step08_0 final : public engine::CTutorialStep {};
class CTutorial2Step09_0 final : public engine::CTutorialStep {};
class CTutorial2Step09_1 final : public engine::CTutorialStep {};
class CTutorial2Step09_2 final : public engine::CTutorialStep {};
class CTutorial2Step10_0 final : public engine::CTutorialStep {};
class CTutorial2Step11_0 final : public engine::CTutorialStep {};
class CTutorial2Step12_0 final : public engine::CTutorialStep {};
class CTutorial2Step13_0 final : public engine::CTutorialStep {};
class CTutorial2Step13_1 final : public engine::CTutorialStep {};
class CTutorial2Step13_2 final : public engine::CTutorialStep {};
class CTutorial2Step14_0 final : public engine::CTutorialStep {};
class CTutorial2Step14_1 final : public engine::CTutorialStep {};
class CTutorial2Step15_0 final : public engine::CTutorialStep {};

class CTutorial3Step01_0 final : public engine::CTutorialStep {};
class CTutorial3Step02_0 final : public engine::CTutorialStep {};
class CTutorial3Step03_0 final : public engine::CTutorialStep {};
class CTutorial3Step03_1 final : public engine::CTutorialStep {};
class CTutorial3Step04_0 final : public engine::CTutorialStep {};
class CTutorial3Step05_0 final : public engine::CTutorialStep {};
class CTutorial3Step06_0 final : public engine::CTutorialStep {};
class CTutorial3Step07_0 final : public engine::CTutorialStep {};
class CTutorial3Step07_1 final : public engine::CTutorialStep {};
class CTutorial3Step08_0 final : public engine::CTutorialStep {};

class CTutorial4Step01_0 final : public engine::CTutorialStep {};
class CTutorial4Step02_0 final : public engine::CTutorialStep {};
class CTutorial4Step02_1 final : public engine::CTutorialStep {};
class CTutorial4Step03_0 final : public engine::CTutorialStep {};
class CTutorial4Step04_0 final : public engine::CTutorialStep {};
class CTutorial4Step04_1 final : public engine::CTutorialStep {};
class CTutorial4Step05_0 final : public engine::CTutorialStep {};

} // namespace tutorials
