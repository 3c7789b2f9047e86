#pragma once
// The game's window manager over the framework's windows.

namespace ui {

class CWindowManager {
public:
    CWindowManager();
    virtual ~CWindowManager();
    CWindowManager(const CWindowManager&) = delete;
    CWindowManager& operator=(const CWindowManager&) = delete;
};

// The game's one window manager.
CWindowManager& GetWindowManager();

} // namespace ui
