#pragma once
// A picture downloaded from an address and drawn to cover the window. The
// image windows of the program download one at a time, each into a file of
// its own, and fetch their pictures again after every display restore.
#include "core/platform/tasklist.h"
#include "core/windows/window.h"

#include <memory>

class TSimpleHttp;
class TTexture;

namespace WYFacebook {

class TFBUI_Image;

// Reloads its window after a restore of the display.
class TFBUI_ImageRefreshListener : public TTask {
public:
    explicit TFBUI_ImageRefreshListener(TFBUI_Image* window) : mWindow(window) {}
    bool IsReady(int passKind) override;
    bool Run() override;

private:
    TFBUI_Image* mWindow;
};

class TFBUI_Image : public TWindow {
public:
    static TWindow* Create();
    TFBUI_Image();
    ~TFBUI_Image() override;

    TString GetClassName() const override;
    bool IsKindOf(TWindowCreator id) const override;
    // "url": the picture's address.
    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    bool OnTimer() override;

    // Drops the picture and queues a new download.
    void Reload();

    const std::shared_ptr<TTexture>& GetPicture() const { return mPicture; }

    static constexpr int kPollPeriod = 50;

private:
    // Forgets the download, and the busy mark when it was this window's.
    void DropDownload();

    std::unique_ptr<TSimpleHttp> mDownload;
    TString mUrl;
    TFBUI_ImageRefreshListener* mRefreshListener;
    std::shared_ptr<TTexture> mPicture;

    // The one download running among all image windows, and the number of
    // the next picture file.
    static inline TSimpleHttp* sBusyDownload = nullptr;
    static inline unsigned sPictureCounter = 0;
};

} // namespace WYFacebook
