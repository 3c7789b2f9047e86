#pragma once
// Where the browser and movie controls come from. The system's source is the
// one of this platform, which has neither control; tests install their own.
#include "port/host/browsercontrol.h"
#include "port/host/moviecontrol.h"

#include <memory>
#include <string>

// The area the controls cover: the main window's client area.
struct THostArea {
    int width = 0;
    int height = 0;
    // A popup takes the player's input itself; otherwise a blocker window
    // beneath the control keeps the game's window from getting any.
    bool popup = false;
};

class THostControls {
public:
    virtual ~THostControls() = default;
    // A browser showing the address, or null when none can be created; why
    // then tells the reason when it is news (empty when told before).
    virtual std::unique_ptr<TBrowserControl> CreateBrowser(const THostArea& area, const std::string& address,
                                                           std::string& why) = 0;
    // A movie player with no movie yet, or null as for the browser.
    virtual std::unique_ptr<TMovieControl> CreateMovie(const THostArea& area, std::string& why) = 0;
};

// This platform's source: neither control exists. Each kind's absence is
// told once per source.
class TSystemHostControls : public THostControls {
public:
    std::unique_ptr<TBrowserControl> CreateBrowser(const THostArea& area, const std::string& address,
                                                   std::string& why) override;
    std::unique_ptr<TMovieControl> CreateMovie(const THostArea& area, std::string& why) override;

private:
    bool mBrowserReported = false;
    bool mMovieReported = false;
};

// The source in use: the system's, unless one was installed.
THostControls& GetHostControls();
// Installs a source (not owned); null returns to the system's.
void SetHostControls(THostControls* controls);
