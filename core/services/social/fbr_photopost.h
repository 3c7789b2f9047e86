#pragma once
// A screenshot of the game uploaded to the player's photos with a caption,
// and the screenshot it sends.
#include "core/services/social/facebookrequest.h"

class TLuaTable;
class TWindow;

namespace WYFacebook {

class TFBR_PhotoPost : public TFacebookRequestClass<TFBR_PhotoPost> {
public:
    static constexpr char kClassName[] = "TFBR_PhotoPost";

    // The file named by the table's "filename_to_upload" is read whole into
    // the request; a file that cannot be read leaves the part empty and the
    // request is still sent.
    TFBR_PhotoPost(const TString& caption, TLuaTable* table);
    void OnResponse() override;
};

// Queues a photo post and keeps it; answers its id.
int PostPhoto(TString caption, TLuaTable* table);

// Draws the window and its children into an image of the display's size
// and writes it as "user:screenshot.jpg" at the quality (0 to 1); false
// when the image could not be made, drawn into or written.
bool SaveScreenshot(TWindow* window, float quality);

} // namespace WYFacebook
