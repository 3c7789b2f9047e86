#pragma once
// A message box; on closing it tells its owner.
#include "game/ui/window.h"

namespace ui {

class CMessagebox : public CWindowClass<CMessagebox, CWindow> {
public:
    static constexpr char kClassName[] = "CMessagebox";

    virtual void SetTitle(const TString& title);
    virtual void SetMessage(const TString& message);
    // Told when the box closes; not owned.
    virtual void SetOwner(IWindow* owner);
    virtual void SetKind(int kind);

    const TString& GetTitleText() const { return mTitle; }
    const TString& GetMessageText() const { return mMessage; }
    IWindow* GetOwner() const { return mOwner; }
    int GetKind() const { return mKind; }

private:
    TString mTitle;
    TString mMessage;
    IWindow* mOwner = nullptr;
    int mKind = 0;
};

} // namespace ui
