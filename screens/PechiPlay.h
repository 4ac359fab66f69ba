#pragma once

#include "Twips.h"

#include "Round.h"
#include "ScreenWindow.h"

#include <array>
#include <memory>

class QLabel;
class QPushButton;
class QTimer;

// The field with its five holes, the level, the clock, the hit count and three buttons.
// It plays the round rules on its controls: the rules decide, the screen shows.
class PechiPlay : public ScreenWindow, private pechi::RoundView {
    Q_OBJECT
public:
    PechiPlay();
    ~PechiPlay() override;

    // Where the layout puts the window at its own size: the largest of the game's windows.
    static constexpr QRect Layout = FullSizeTwipRect(2970, 1635, 9630, 7470);

    void SetMoleInterval(int ms);
    void SetLevelName(const QString& name);
    // Holds the round's timers while the box is open, so nothing moves behind it.
    void ShowMessage(const std::string& text) override;

    // What the screen keeps for the whole run, across each closing of its window.
    static pechi::RoundState& RoundStateOfRun();
    // Every later opening of the screen draws from this instead of a clock-seeded generator.
    static void UseRandomSource(pechi::RandomSource source);

protected:
    void QueryUnload(CloseReason reason) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Quit();
    void BackToMenu();

    void SetHolePicture(int hole, int picture) override;
    void ShowTimeLeft(const std::string& text) override;
    void ShowHitCount(const std::string& text) override;
    void SetTimers(bool on) override;
    void SetButtonEnabled(pechi::RoundButton button, bool on) override;
    void SendMci(const std::string& command) override;
    void PlayEffect(const std::string& fileName) override;

    std::array<QLabel*, pechi::HoleCount> ImgPechi{};
    std::array<QLabel*, 4> ImgPechi1{};
    QLabel* Label7;
    QLabel* Label2;
    QLabel* Label4;
    QPushButton* CmdStart;
    QPushButton* CmdEnd;
    QPushButton* CmdMenu;
    QTimer* Timer1;
    QTimer* Timer2;
    std::unique_ptr<pechi::Round> round_;
};
