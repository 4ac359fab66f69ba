#pragma once

#include "ScreenWindow.h"

namespace pechi {
struct Level;
}

// The hub: the logo, the three levels, how to play, and quit, with the menu tune.
class PechiMainMenu : public ScreenWindow {
    Q_OBJECT
public:
    PechiMainMenu();

    void ChooseLevel(const pechi::Level& level);

protected:
    void QueryUnload(CloseReason reason) override;

private:
    void OpenAsobikata();
    void Quit();
};
