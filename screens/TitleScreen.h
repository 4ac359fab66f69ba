#pragma once

#include "ScreenWindow.h"

class QTimer;

// The splash: the logo for one second, then the menu.
class TitleScreen : public ScreenWindow {
    Q_OBJECT
public:
    TitleScreen();

signals:
    // The second is up and the title has gone.
    void Done();

private:
    void Leave();

    QTimer* menuTimer;
};
