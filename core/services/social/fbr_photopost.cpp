// A screenshot of the game uploaded to the player's photos with a caption, and
// the screenshot it sends.
#include "core/services/social/fbr_photopost.h"

#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "core/platform/application.h"
#include "core/platform/file.h"
#include "core/services/social/facebookmanager.h"
#include "core/windows/script.h"
#include "core/windows/window.h"

#include <memory>

namespace WYFacebook {

namespace {

// Saves a window's picture to a fixed file and, separately, uploads a file as a multipart photo
// request. SaveScreenshot and PostPhoto share no state: the upload takes its file name from the
// script table, so a screenshot must be saved before a post that names it is made. The file is
// read while the request is being constructed, and later changes to it do not affect the upload.
constexpr char kScreenshotFile[] = "user:screenshot.jpg";

} // namespace

TFBR_PhotoPost::TFBR_PhotoPost(const TString& caption, TLuaTable* table)
{
    // A null table is treated like one without a file name: the part keeps its header but gets no
    // data.
    const TString fileName = table ? table->GetString("filename_to_upload", TString()) : TString();
    SetMultipart(true);
    // The service is given the same name and type whatever file is sent.
    TFacebookFilePart& part = GetFilePart(TString());
    part.mHeader = "Content-Disposition: form-data; filename=\"hollowmere.jpg\"\r\nContent-Type: image/jpg";
    TParameterMap& parameters = GetParameters();
    parameters["method"] = "Photos.upload";
    parameters["session_key"] = TFacebookManager::Instance()->GetSessionKey();
    parameters["caption"] = caption;
    std::vector<uint8_t> bytes;
    if (!fileName.IsEmpty() && FileReadAll(fileName, bytes))
        part.mData.assign(bytes.begin(), bytes.end());
}

void TFBR_PhotoPost::OnResponse() {}

int PostPhoto(TString caption, TLuaTable* table)
{
    auto request = std::make_shared<TFBR_PhotoPost>(caption, table);
    TFacebookManager::Instance()->AddRequest(request, true);
    return request->GetId();
}

bool SaveScreenshot(TWindow* window, float quality)
{
    int width = 0;
    int height = 0;
    bool fullScreen = false;
    TApplication::Instance()->GetDisplayMode(width, height, fullScreen);
    std::shared_ptr<TTexture> image = TTexture::CreateBlank(width, height, false);
    if (!image)
        return false;
    TRenderer* renderer = TRenderer::Instance();
    if (!renderer->BeginRenderTarget(image, 0))
        return false;
    // A null window is allowed and leaves the blank image as it was made, which is still saved.
    if (window)
        window->DrawTree(0);
    // Drawing into the image has to end before it is saved. The early return above skips this call
    // because no render target was begun there.
    renderer->EndRenderTarget();
    return image->Save(kScreenshotFile, quality);
}

} // namespace WYFacebook
