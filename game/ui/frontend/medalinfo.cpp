// The info box of the medal cabinet.
#include "game/ui/frontend/medalinfo.h"

#include "core/platform/log.h"
#include "core/windows/text.h"
#include "game/ui/frontend/medal.h"

namespace ui {

namespace {

// PostCreate matches these to mPointers by index, and the header gives that array as left, up,
// right, down: reordering one list alone would swap the pictures.
constexpr const char* kPointerNames[] = {"Bitmap_MedalInfo_Left", "Bitmap_MedalInfo_Up", "Bitmap_MedalInfo_Right",
                                         "Bitmap_MedalInfo_Down"};

} // namespace

void CMedalInfo::PostCreate(TWindowStyle& description)
{
    CInfoBox::PostCreate(description);
    for (size_t i = 0; i < mPointers.size(); ++i) {
        // A picture the layout lacks leaves a null entry and a log line; setup goes on with the
        // others.
        mPointers[i] = FindChild(kPointerNames[i], -1);
        if (!mPointers[i])
            WriteLog("Medal info: the layout has no \"%s\".", kPointerNames[i]);
    }
    mText = FindChild("Text_Medal", -1);
    if (!mText)
        WriteLog("Medal info: the layout has no \"Text_Medal\".");
}

void CMedalInfo::SetMedal(CMedal* medal)
{
    mMedal = medal;
    // With null only the remembered button is dropped; the text and the place stay as they were.
    if (!medal)
        return;
    if (auto* text = WindowCast<TText>(mText, &TText::Create))
        text->SetLabel(GetMedalText(*this, medal->GetMedal()));
    PlaceNextTo(*medal, mPointers);
}

} // namespace ui
