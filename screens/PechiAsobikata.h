#pragma once

#include "ScreenWindow.h"

// How to play: the rules in four steps and the key of each hole, and a way back.
class PechiAsobikata : public ScreenWindow {
    Q_OBJECT
public:
    PechiAsobikata();

private:
    void BackToMenu();
};
