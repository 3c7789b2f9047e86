#pragma once
// A window whose children are grouped into layers, of which one is shown.
#include "core/windows/window.h"

#include <list>
#include <vector>

class TLayeredWindow : public TWindow {
public:
    explicit TLayeredWindow(unsigned layerCount);
    static TWindow* TypeTag();

    TString GetClassName() const override;
    bool IsKindOf(TWindowCreator id) const override;
    // A child joins the current layer, or every layer while none is chosen.
    bool AddChild(TWindow* child, bool activate) override;
    void RemoveChild(TWindow* child) override;

    // Shows the children of one layer and hides the others; -1 shows
    // layer 0 and leaves no layer chosen.
    void SelectLayer(int index);
    int GetCurrentLayer() const { return mCurrentLayer; }

private:
    int mCurrentLayer = 0;
    unsigned mLayerCount;
    // Not owning: the children belong to the window's child list.
    std::vector<std::list<TWindow*>> mLayers;
};
