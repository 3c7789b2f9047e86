// A picture downloaded from an address and drawn to cover the window.
#include "core/services/social/fbui_image.h"

#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "core/platform/application.h"
#include "core/platform/filesystem.h"
#include "core/services/simplehttp.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowstyle.h"

#include <algorithm>

namespace WYFacebook {

// Fetches a picture into a file, turns it into a texture and draws it large enough to cover the
// window. Reload only prepares a download; the timer then waits until no image window holds the
// shared busy mark, takes the mark, starts the transfer and polls it to its end. The listener
// takes the same path again by calling Reload when the application runs it.
bool TFBUI_ImageRefreshListener::IsReady(int)
{
    return true;
}

bool TFBUI_ImageRefreshListener::Run()
{
    mWindow->Reload();
    return true;
}

TWindow* TFBUI_Image::Create()
{
    return new TFBUI_Image;
}

TFBUI_Image::TFBUI_Image() : mRefreshListener(new TFBUI_ImageRefreshListener(this))
{
    TApplication::Instance()->AddRestoreListener(mRefreshListener);
}

TFBUI_Image::~TFBUI_Image()
{
    TApplication* application = TApplication::Instance();
    // The listener is deleted only when the application confirms it was still on its list.
    if (application && application->RemoveRestoreListener(mRefreshListener))
        delete mRefreshListener;
    DropDownload();
}

TString TFBUI_Image::GetClassName() const
{
    return "TFBUI_Image";
}

bool TFBUI_Image::IsKindOf(TWindowCreator id) const
{
    return id == &TFBUI_Image::Create || TWindow::IsKindOf(id);
}

void TFBUI_Image::PostCreate(TWindowStyle& description)
{
    TWindow::PostCreate(description);
    mUrl = description.GetString("url", TString());
    Reload();
}

void TFBUI_Image::DropDownload()
{
    // A mark left behind would point at a destroyed download and keep the other image windows
    // waiting. Another window's mark must stay.
    if (mDownload && sBusyDownload == mDownload.get())
        sBusyDownload = nullptr;
    mDownload.reset();
}

void TFBUI_Image::Reload()
{
    mPicture.reset();
    DropDownload();
    mDownload = std::make_unique<TSimpleHttp>();
    // Set anew each time, as OnTimer ends the polling with false once a download is over.
    SetTimer(kPollPeriod, kTimerRepeat, kTimerFromNow, kTimerSkipMissed);
}

bool TFBUI_Image::OnTimer()
{
    if (!mDownload)
        return true;
    // The counter moves only when the window holding the mark takes up its picture, so this gives
    // the same name at the start and at the end of one download. After a failure the number is
    // used again.
    const TString fileName = TString::Format("user:facebookimage%u.jpg", sPictureCounter);
    if (sBusyDownload == mDownload.get()) {
        const int status = mDownload->GetStatus();
        if (status == TSimpleHttp::kRunning)
            return true;
        // Destroys the download, which is why its status was read beforehand, and lets the next
        // window begin.
        DropDownload();
        if (status == TSimpleHttp::kDone) {
            mPicture = TTexture::Get(fileName);
            // The texture keeps the pixels.
            FileDelete(fileName);
            ++sPictureCounter;
            if (TWindowManager* windows = GetWindowManager())
                windows->Invalidate();
        }
        return false;
    }
    if (sBusyDownload)
        return true;
    if (mUrl.IsEmpty())
        return false;
    sBusyDownload = mDownload.get();
    mDownload->SetRequest(mUrl, false, fileName.CStr());
    mDownload->Start(0);
    return true;
}

void TFBUI_Image::Draw()
{
    const int width = GetWidth();
    const int height = GetHeight();
    if (!mPicture || width == 0 || height == 0 || mPicture->GetWidth() == 0 || mPicture->GetHeight() == 0)
        return;
    TRenderer* renderer = TRenderer::Instance();
    const bool began = !renderer->IsIn2d() && renderer->Begin2d();
    // The larger ratio leaves no gap: a 100x100 picture in a 200x100 window has ratios 2 and 1, is
    // drawn at 200x200 and overhangs in height.
    const float scale = std::max(static_cast<float>(width) / static_cast<float>(mPicture->GetWidth()),
                                 static_cast<float>(height) / static_cast<float>(mPicture->GetHeight()));
    mPicture->DrawAt(width / 2.0f, height / 2.0f, 1.0f, scale);
    if (began)
        renderer->End2d();
}

} // namespace WYFacebook
