#pragma once

#include "ScreenWindow.h"

// How to play: the rules in four steps and the key of each hole, and a way back.
class HowToPlayScreen : public ScreenWindow {
    Q_OBJECT
public:
    HowToPlayScreen();

signals:
    // もどる was pressed and the screen has gone.
    void BackChosen();
};
