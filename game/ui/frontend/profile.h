#pragma once
// One row of the profile list: the profile's name, marked while it is the
// list's selection and while the mouse is over the row; a press selects it.
#include "game/ui/widgets/window.h"

namespace engine {
class CProfile;
}

namespace ui {

class CProfiles;

class CProfile : public CWindowClass<CProfile, CWindow> {
public:
    static constexpr char kClassName[] = "CProfile";

    void PostCreate(TWindowStyle& description) override;
    // Fills the row from the profile and the list it belongs to.
    virtual void SetProfile(engine::CProfile* profile);
    bool OnMouseDown(TPoint point) override;

    engine::CProfile* GetProfile() const { return mProfile; }

private:
    CProfiles* List();

    engine::CProfile* mProfile = nullptr;
    TWindow* mName = nullptr;
    TWindow* mSelected = nullptr;
    TWindow* mOver = nullptr;
};

} // namespace ui
