#pragma once

#include "Round.h"
#include "ScreenWindow.h"

#include <QObject>

#include <string>

namespace pechi {
struct Level;
}

// Which screen follows which: the title leads to the menu, the menu to a level's play screen
// or to how to play, and each of those back to the menu. Every screen is made here when it
// is to be shown; the screens only say what the player chose. Holds what outlives the play
// screen: the round's state.
class ScreenFlow : public QObject {
    Q_OBJECT
public:
    // The tunes are read from programFolder. With a rule for the layout's scale on a screen,
    // every screen fits itself again by it whenever its screen changes under it.
    explicit ScreenFlow(std::string programFolder, LayoutScaleRule layoutScaleRule = {});

    void ShowTitle();
    void ShowMenu();
    void ShowHowToPlay();
    void PlayLevel(const pechi::Level& level);

    pechi::RoundState& KeptRoundState() { return round_; }
    // Every later play screen draws from a copy of this instead of a clock-seeded generator.
    void UseRandomSource(pechi::RandomSource source) { random_ = std::move(source); }

private:
    void Show(ScreenWindow* screen);

    std::string programFolder_;
    LayoutScaleRule layoutScaleRule_;
    pechi::RoundState round_;
    pechi::RandomSource random_;
};
