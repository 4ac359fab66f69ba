#pragma once

#include "Round.h"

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
    // The tunes are read from programFolder.
    explicit ScreenFlow(std::string programFolder);

    void ShowTitle();
    void ShowMenu();
    void ShowHowToPlay();
    void PlayLevel(const pechi::Level& level);

    pechi::RoundState& KeptRoundState() { return round_; }
    // Every later play screen draws from a copy of this instead of a clock-seeded generator.
    void UseRandomSource(pechi::RandomSource source) { random_ = std::move(source); }

private:
    std::string programFolder_;
    pechi::RoundState round_;
    pechi::RandomSource random_;
};
