#pragma once
// A particle system whose behaviour is written in script.
#include <vector>

#include "core/graphics/particlefunction.h"

class TLuaParticleSystem {
public:
    // Value function number n, or null when none is registered under it.
    TParticleFunction* GetValueFunction(int number) const
    {
        if (number < 0 || number >= static_cast<int>(mValueFunctions.size()))
            return nullptr;
        return mValueFunctions[number];
    }

    // Registered value functions; owned by whoever registered them.
    std::vector<TParticleFunction*> mValueFunctions;
};
