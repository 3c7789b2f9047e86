#pragma once
// An image window whose picture is stretched to the size its description
// gives, never sized to the picture.
#include "core/windows/image.h"

namespace WYFacebook {

class TImageFB : public TImage {
public:
    static TWindow* Create();
    TImageFB();

    TString GetClassName() const override;
    bool IsKindOf(TWindowCreator id) const override;
    void InitFromTable(TWindowStyle& description) override;
    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
};

} // namespace WYFacebook
