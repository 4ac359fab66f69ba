/*
 * Chains the screens by signals: each method makes a parentless screen, connects the player's
 * choice to the method that opens the next, and shows it. No pointer is kept here, because a
 * screen deletes itself when it closes.
 */
#include "ScreenFlow.h"

#include "HowToPlayScreen.h"
#include "Level.h"
#include "MenuScreen.h"
#include "PlayScreen.h"
#include "TitleScreen.h"

#include <chrono>
#include <random>
#include <utility>

namespace {

pechi::RandomSource ClockSeededRandom()
{
    const auto seed = std::chrono::system_clock::now().time_since_epoch().count();
    return [engine = std::mt19937_64(static_cast<std::uint64_t>(seed))]() mutable {
        return std::generate_canonical<double, 53>(engine);
    };
}

} // namespace

ScreenFlow::ScreenFlow(std::string programFolder, LayoutScaleRule layoutScaleRule)
    : programFolder_(std::move(programFolder)), layoutScaleRule_(std::move(layoutScaleRule))
{
}

void ScreenFlow::Show(ScreenWindow* screen)
{
    // The rule must be in place before show(), since the first show event reads it to start
    // following the screen; an empty rule is skipped.
    if (layoutScaleRule_)
        screen->FitToScreenBy(layoutScaleRule_);
    screen->show();
}

void ScreenFlow::ShowTitle()
{
    auto* title = new TitleScreen;
    connect(title, &TitleScreen::Done, this, &ScreenFlow::ShowMenu);
    Show(title);
}

void ScreenFlow::ShowMenu()
{
    auto* menu = new MenuScreen(programFolder_);
    connect(menu, &MenuScreen::LevelChosen, this, &ScreenFlow::PlayLevel);
    connect(menu, &MenuScreen::HowToPlayChosen, this, &ScreenFlow::ShowHowToPlay);
    Show(menu);
}

void ScreenFlow::ShowHowToPlay()
{
    auto* howToPlay = new HowToPlayScreen;
    connect(howToPlay, &HowToPlayScreen::BackChosen, this, &ScreenFlow::ShowMenu);
    Show(howToPlay);
}

void ScreenFlow::PlayLevel(const pechi::Level& level)
{
    // An empty random_ tests false, and the screen then gets a freshly seeded generator.
    auto* play = new PlayScreen(round_, programFolder_, random_ ? random_ : ClockSeededRandom());
    connect(play, &PlayScreen::MenuChosen, this, [this] {
        // round_ outlives the play screen, so the hits are cleared here on the way back to the
        // menu.
        round_.HitCount = 0;
        ShowMenu();
    });
    play->SetMoleInterval(level.MoleIntervalMs);
    play->SetLevelName(QString::fromUtf8(level.Name.data(), qsizetype(level.Name.size())));
    Show(play);
    round_.TimeLeft = level.TimeLimit;
    play->ShowMessage(std::string(level.IntroMessage));
}
