#pragma once
// A text entry showing a prompt that clears on the first click or edit,
// playing a typing sound for every character typed, and showing a window
// (such as a Post button) only while the text is not empty.
#include "core/platform/assetmap.h"
#include "core/platform/random.h"
#include "core/windows/textedit.h"

namespace WYFacebook {

class TTextEditFB : public TTextEdit {
public:
    static TWindow* Create();
    TTextEditFB();

    TString GetClassName() const override;
    bool IsKindOf(TWindowCreator id) const override;
    // "clearinitial": the text is a prompt; "enablewindow": the window
    // shown only while there is text.
    void InitFromTable(TWindowStyle& description) override;
    void PostCreate(TWindowStyle& description) override;
    bool OnMouseUp(const TPoint& point) override;
    bool AllowEdit(int kind, int character) override;

    // Shows the enable window exactly when the text's length plus the
    // change is not 0.
    void UpdateEnableWindow(int delta);

private:
    void ClearPrompt();

    TAssetMap mSounds;
    TRandom mRandom;
    bool mPromptCleared = true;
    TString mEnableWindow;
};

} // namespace WYFacebook
