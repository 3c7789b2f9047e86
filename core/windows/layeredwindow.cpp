// A window whose children are grouped into layers, of which one is shown.
#include "core/windows/layeredwindow.h"

#include "core/windows/windowmanager.h"

TLayeredWindow::TLayeredWindow(unsigned layerCount)
    : mLayerCount(layerCount), mLayers(layerCount)
{
}

TWindow* TLayeredWindow::TypeTag()
{
    return reinterpret_cast<TWindow*>(&TLayeredWindow::TypeTag);
}

TString TLayeredWindow::GetClassName() const
{
    return "TLayeredWindow";
}

bool TLayeredWindow::IsKindOf(TWindowCreator id) const
{
    return id == &TLayeredWindow::TypeTag || TWindow::IsKindOf(id);
}

bool TLayeredWindow::AddChild(TWindow* child, bool activate)
{
    // The base class decides first: when it refuses the child, the layer lists stay untouched and
    // hold no window outside the child list.
    if (!TWindow::AddChild(child, activate))
        return false;
    if (mCurrentLayer == -1) {
        for (std::list<TWindow*>& layer : mLayers)
            layer.push_front(child);
    } else if (static_cast<unsigned>(mCurrentLayer) < mLayerCount) {
        mLayers[static_cast<unsigned>(mCurrentLayer)].push_front(child);
    }
    return true;
}

void TLayeredWindow::RemoveChild(TWindow* child)
{
    TWindow::RemoveChild(child);
    // Every list is swept because a child added while no layer was chosen sits in all of them; a
    // list without the child is left unchanged.
    for (std::list<TWindow*>& layer : mLayers)
        layer.remove(child);
}

void TLayeredWindow::SelectLayer(int index)
{
    if (index == mCurrentLayer)
        return;
    mCurrentLayer = index;
    TWindowClearFlags hide(~kWindowVisible, false);
    // Hiding comes before showing, so a child that also belongs to the new layer ends up visible.
    VisitChildren(hide, false);
    // -1 shows layer 0. Another negative index, such as -2, becomes a huge unsigned number, fails
    // the bound below and shows no layer.
    const unsigned shown = index == -1 ? 0 : static_cast<unsigned>(index);
    if (shown < mLayerCount) {
        for (TWindow* child : mLayers[shown])
            child->SetFlags(child->GetFlags() | kWindowVisible);
    }
    if (TWindowManager* manager = GetWindowManager())
        manager->Invalidate();
}
