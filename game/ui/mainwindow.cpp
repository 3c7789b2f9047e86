#include "game/ui/mainwindow.h"

namespace ui {

namespace {

CMainWindow* gMainWindow = nullptr;

} // namespace

CMainWindow::CMainWindow()
{
    gMainWindow = this;
}

CMainWindow::~CMainWindow()
{
    if (gMainWindow == this)
        gMainWindow = nullptr;
}

CMainWindow* GetMainWindow()
{
    return gMainWindow;
}

} // namespace ui
