#include "MenuScreen.h"

#include "GameButton.h"
#include "GameEnd.h"
#include "ImageControl.h"
#include "Message.h"
#include "Pictures.h"
#include "Sound.h"
#include "Twips.h"

#include <QLabel>

using pechi::sound::SendMci;

MenuScreen::MenuScreen(const std::string& programFolder)
    : ScreenWindow(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("ぺちころ"));
    ShowGameIcon();
    setGeometry(TwipRect(3615, 1620, 6705, 7455));
    setFixedSize(size());
    SetBackground(pechi::pictures::Picture(QStringLiteral("MenuBackPicture")));

    ImageControl(pechi::pictures::Picture(QStringLiteral("LogoPicture")), TwipRect(1320, 120, 4500, 1500), this);

    // Made in their tab order.
    const auto button = [this](const char* name, const char* picture, const QString& word, QRect geometry) {
        auto* b = new PictureButton(pechi::pictures::Picture(QString::fromLatin1(picture)), word, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(geometry);
        return b;
    };
    auto* kantanButton = button("kantanButton", "KantanButtonPicture", QStringLiteral("かんたん"), TwipRect(840, 1800, 3015, 735));
    auto* futuuButton = button("futuuButton", "FutuuButtonPicture", QStringLiteral("ふつう"), TwipRect(3120, 2640, 3015, 735));
    auto* taihenButton = button("taihenButton", "TaihenButtonPicture", QStringLiteral("たいへん"), TwipRect(840, 3480, 3015, 735));
    auto* quitButton = button("quitButton", "OwariButtonPicture", QStringLiteral("おわり"), TwipRect(840, 5160, 3015, 735));
    auto* howToPlayButton =
        button("howToPlayButton", "AsobikataButtonPicture", QStringLiteral("あそびかた"), TwipRect(3120, 4320, 3015, 735));

    connect(kantanButton, &QPushButton::clicked, this, [this] { ChooseLevel(pechi::Kantan); });
    connect(futuuButton, &QPushButton::clicked, this, [this] { ChooseLevel(pechi::Futuu); });
    connect(taihenButton, &QPushButton::clicked, this, [this] { ChooseLevel(pechi::Taihen); });
    connect(quitButton, &QPushButton::clicked, this, &MenuScreen::Quit);
    connect(howToPlayButton, &QPushButton::clicked, this, [this] {
        Unload();
        emit HowToPlayChosen();
    });
    kantanButton->setFocus();

    SendMci("open \"" + programFolder + "/tam-n08.mid\" alias MainMidi");
    SendMci("play MainMidi from 0");
}

void MenuScreen::ChooseLevel(const pechi::Level& level)
{
    SendMci("close MainMidi");
    pechi::sound::PlayEffect("ose_a1.wav");
    Unload();
    emit LevelChosen(level);
}

void MenuScreen::Quit()
{
    SendMci("close MainMidi");
    ShowGameMessage(this, QStringLiteral("またね！"));
    Unload();
    EndGameAtOnce();
}

void MenuScreen::QueryUnload(CloseReason reason)
{
    switch (reason) {
    case CloseReason::User:
        SendMci("close MainMidi");
        EndGameAtOnce();
        break;
    case CloseReason::SessionEnding:
        SendMci("close MainMidi");
        break;
    default: break;
    }
}
