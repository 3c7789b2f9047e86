#pragma once
// SDL keys as the virtual-key numbers the framework's key handling expects:
// letters 65-90, digits 48-57, function keys from 112, numeric pad 96-111,
// punctuation on the numbers of a US keyboard.

// The virtual-key number of an SDL key (0 for keys without one). extended
// is set for the keys of the extended block: arrows, the navigation block,
// the right-hand Control and Alt, the pad's Enter and divide key.
int VirtualKeyFromSdl(int sdlKeycode, int sdlScancode, bool& extended);

// Virtual keys the window layer itself looks at.
enum TVirtualKey : int {
    kVkBack = 8,
    kVkTab = 9,
    kVkReturn = 13,
    kVkShift = 16,
    kVkControl = 17,
    kVkMenu = 18,
    kVkEscape = 27,
    kVkPrior = 33,
    kVkNext = 34,
    kVkLeft = 37,
    kVkUp = 38,
    kVkRight = 39,
    kVkDown = 40,
    kVkInsert = 45,
    kVkDelete = 46,
    kVkA = 65,
    kVkZ = 90,
    kVkNumpad0 = 96,
    kVkF1 = 112,
    kVkF10 = 121,
};
