#pragma once
// One material a site's step takes, inside a heads-up display: the
// material's alert picture and the amount, with the alert's badge while the
// stock lacks it. A step that takes two kinds of workers shows the second
// in a material's place, as a worker alert shows it.
#include "game/ui/widgets/window.h"

#include <memory>

class TImage;
class TText;
class TTexture;

namespace core {
class CCost;
class CImageContainer;
}

namespace engine {
class CStructure;
}

namespace ui {

// The children an alert binds: its picture, named by the alert, and the
// units' picture and text, which both alerts share.
struct TAlertChildren {
    void Find(TWindow& alert, const char* pictureName);
    // The entry's worker or material: its alert picture, and beside it one
    // worker or the material's amount.
    void Show(const core::CCost& entry);
    void SetAlpha(float alpha);
    // The badge marks what the site still waits for.
    void SetMissing(bool missing);

    TImage* mPicture = nullptr;
    TImage* mUnitsBitmap = nullptr;
    TText* mUnitsText = nullptr;
};

class CLevelMaterialAlert : public CWindowClass<CLevelMaterialAlert, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelMaterialAlert";

    void PostCreate(TWindowStyle& description) override;
    void SetSubtreeAlpha(float alpha) override;
    bool IsHitTarget() override { return false; }

    virtual void SetRequirement(const core::CCost* entry, engine::CStructure* entity);
    void SetMissing(bool missing) { mChildren.SetMissing(missing); }

private:
    TAlertChildren mChildren;
    const core::CCost* mEntry = nullptr;
    engine::CStructure* mEntity = nullptr;
};

// The texture of the image with the id in the table; the asset manager's
// fallback picture when the table has none.
std::shared_ptr<TTexture> FindAlertImage(const core::CImageContainer& images);

} // namespace ui
