#pragma once
// The story window of narrated pictures: each vignette shows one of the
// element's backgrounds with its text beneath it, or its text alone when
// the background has no picture; from the third vignette on a new picture
// opens from the band's middle row over the previous one.
#include "game/ui/between/storyvignettewindow.h"

namespace core {
class CStoryNps;
} // namespace core

namespace ui {

class CStoryNps : public CWindowClass<CStoryNps, CStoryVignetteWindow> {
public:
    static constexpr char kClassName[] = "CStoryNps";

    void PostCreate(TWindowStyle& description) override;

    virtual void SetElement(const core::CStoryNps* element, const core::CStoryVignette* previous);
    virtual void ShowVignette(int index);

protected:
    void ShowNext(int index) override { ShowVignette(index); }
    int GetVignetteCount() const override;
    const core::CStoryVignette* GetRecord(int index) const override;
    void ShowText(const core::CStoryVignette& record) override;
    void DrawVignette() override;
    void OnVignetteTimer() override;
    bool KeepsPressed(const TWindow* button) const override;

private:
    const core::CStoryNps* Element() const;

    // Children, not owned.
    TWindow* mTextUp = nullptr;
    TWindow* mTextDown = nullptr;
    TWindow* mFrame = nullptr;
};

} // namespace ui
