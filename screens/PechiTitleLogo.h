#pragma once

#include "ScreenWindow.h"

class QTimer;

// The splash: the logo for one second, then the main menu. Refuses a second game.
class PechiTitleLogo : public ScreenWindow {
    Q_OBJECT
public:
    PechiTitleLogo();

private:
    void GoToMenu();

    QTimer* Timer1;
};

// The game's start-up routine: shows the title, unless another game already runs.
void ShowTitle();
