// Where the browser and movie controls come from.
#include "port/host/hostcontrols.h"

namespace {

// Chooses the source of host controls: the installed one if set, else a static system source built
// on first use. The system source creates nothing and keeps a flag per control kind so that its
// reason is given just once.
THostControls* gInstalled = nullptr;

} // namespace

std::unique_ptr<TBrowserControl> TSystemHostControls::CreateBrowser(const THostArea&, const std::string&,
                                                                    std::string& why)
{
    why = mBrowserReported ? "" : "no web browser control is available on this system";
    mBrowserReported = true;
    return nullptr;
}

std::unique_ptr<TMovieControl> TSystemHostControls::CreateMovie(const THostArea&, std::string& why)
{
    why = mMovieReported ? "" : "no movie control is available on this system";
    mMovieReported = true;
    return nullptr;
}

THostControls& GetHostControls()
{
    static TSystemHostControls system;
    return gInstalled ? *gInstalled : system;
}

void SetHostControls(THostControls* controls)
{
    // Only the pointer is kept, so the object must stay alive while it is installed.
    gInstalled = controls;
}
