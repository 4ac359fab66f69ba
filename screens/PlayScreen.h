#pragma once

#include "Twips.h"

#include "Round.h"
#include "ScalableScreen.h"

#include <QPixmap>

#include <array>
#include <memory>
#include <string>

class Mallet;
class PictureBox;
class QLabel;
class QPushButton;
class QTimer;

// The field with its five holes, the level, the clock, the hit count and three buttons.
// It plays the round rules on its controls: the rules decide, the screen shows. A hole is
// struck by its key, or by a press of the mouse's button or a touch on its picture, at the
// press; the pointer over the field is a mallet.
class PlayScreen : public ScalableScreen, private pechi::RoundView {
    Q_OBJECT
public:
    // The round's state outlives the screen; the play tune is read from programFolder.
    PlayScreen(pechi::RoundState& state, const std::string& programFolder, pechi::RandomSource random);
    ~PlayScreen() override;

    // Where the layout puts the window at its own size: the largest of the game's windows.
    static constexpr QRect Layout = FullSizeTwipRect(2970, 1635, 9630, 7470);

    void SetMoleInterval(int ms);
    void SetLevelName(const QString& name);
    // Holds the round's timers while the box is open, so nothing moves behind it.
    void ShowMessage(const std::string& text) override;

signals:
    // めにゅーにもどる was pressed, or the session ends: the screen has gone.
    void MenuChosen();

protected:
    void QueryUnload(CloseReason reason) override;
    void ReleasePictures() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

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

    void ShowHolePicture(int picture, const QPixmap& pixmap);
    bool FieldPressed(QEvent* event);
    void StrikeAt(QPointF inField);

    PictureBox* field;
    std::array<QLabel*, pechi::HoleCount> holes{};
    // What each hole shows, by pechi::HolePicture: drawn again at each new scale.
    std::array<int, pechi::HoleCount> holeShows{};
    // What a hole can show, by pechi::HolePicture.
    std::array<QPixmap, pechi::HolePictureCount> holePictures;
    QLabel* levelNameLabel;
    QLabel* timeLeftLabel;
    QLabel* hitCountLabel;
    QPushButton* startButton;
    QPushButton* quitButton;
    QPushButton* menuButton;
    QTimer* moleTimer;
    QTimer* clockTimer;
    Mallet* mallet = nullptr;
    std::unique_ptr<pechi::Round> round_;
};
