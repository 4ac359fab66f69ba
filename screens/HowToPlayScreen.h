#pragma once

#include "ScalableScreen.h"

// How to play: the rules in four steps and the key of each hole, and a way back.
class HowToPlayScreen : public ScalableScreen {
    Q_OBJECT
public:
    HowToPlayScreen();

signals:
    // もどる was pressed and the screen has gone.
    void BackChosen();
};
