#pragma once

#include "Level.h"
#include "ScalableScreen.h"

#include <string>

// The hub: the logo, the three levels, how to play, and quit, with the menu tune read from
// the game's folder.
class MenuScreen : public ScalableScreen {
    Q_OBJECT
public:
    explicit MenuScreen(const std::string& programFolder);

signals:
    // The screen has gone, its tune closed, for the level's play screen.
    void LevelChosen(const pechi::Level& level);
    // The screen has gone, its tune still playing, for how to play.
    void HowToPlayChosen();

protected:
    void QueryUnload(CloseReason reason) override;

private:
    void ChooseLevel(const pechi::Level& level);
    void Quit();
};
