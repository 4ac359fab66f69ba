#pragma once

#include "ScalableScreen.h"

class QLabel;
class QTimer;

// The splash: the logo for one second, then the menu.
class TitleScreen : public ScalableScreen {
    Q_OBJECT
public:
    TitleScreen();

signals:
    // The second is up and the title has gone.
    void Done();

protected:
    void LaidOut() override;

private:
    void Leave();

    QLabel* creditLabel = nullptr;
    QTimer* menuTimer;
};
