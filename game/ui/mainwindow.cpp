/*
 * Keeps the pointer to the live main window for the rest of the interface: the constructor
 * publishes it, and the destructor withdraws it only if it still points at that same window.
 */
#include "game/ui/mainwindow.h"

namespace ui {

namespace {

CMainWindow* gMainWindow = nullptr;
bool gMainWindowCreated = false;
int gPendingFullScreen = -1;

} // namespace

CMainWindow::CMainWindow()
{
    gMainWindow = this;
    gMainWindowCreated = true;
}

CMainWindow::~CMainWindow()
{
    if (gMainWindow == this)
        gMainWindow = nullptr;
    gMainWindowCreated = false;
}

void CMainWindow::DropWaitingPress()
{
}

CMainWindow* GetMainWindow()
{
    return gMainWindow;
}

bool IsMainWindowCreated()
{
    return gMainWindowCreated;
}

void SetPendingFullScreen(int state)
{
    gPendingFullScreen = state;
}

} // namespace ui
