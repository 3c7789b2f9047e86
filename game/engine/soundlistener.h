#pragma once
// Hears every sound request the screens make of the engine, before the
// sound is looked up: it hears them whether or not a sound file or a sound
// device is there. Sounds asked for by id come as their four characters
// ("WASB"), sounds asked for by name as the name.
#include "core/platform/string.h"

namespace engine {

class CSoundListener {
public:
    enum TRequest {
        kPlay,       // once
        kLoop,       // looping, by id or name
        kStop,       // every instance of the id
        kStopAll,    // every sound of every group
        kStartLoop,  // takes a hold on a shared loop sound
        kStopLoop,   // lets a hold go
        kStopLoops,  // frees every shared loop sound
    };

    virtual ~CSoundListener() = default;
    // The sound is empty for the requests on every sound.
    virtual void OnSoundRequest(TRequest request, const TString& sound) = 0;
};

} // namespace engine
