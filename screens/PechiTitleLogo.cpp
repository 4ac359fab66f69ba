/*
 * Builds the splash window and hands over to the main menu when its one-second timer fires.
 * ShowTitle creates the window on the heap, and the constructor itself looks for another running
 * game; if there is one, it ends the program and returns before the timer starts. A constructor
 * has no result to report that with, so ShowTitle asks Program::Ended() afterwards and deletes the
 * window instead of showing it.
 */
#include "PechiTitleLogo.h"

#include "Fonts.h"
#include "ImageControl.h"
#include "PechiMainMenu.h"
#include "Pictures.h"
#include "Program.h"
#include "SingleInstance.h"
#include "Twips.h"

#include <QLabel>
#include <QTimer>

#include <algorithm>

PechiTitleLogo::PechiTitleLogo()
    : ScreenWindow(Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("Form1"));
    setGeometry(TwipRect(3975, 3045, 6000, 4410));
    setFixedSize(size());
    SetBackground(pechi::pictures::Picture(QStringLiteral("TitleBackPicture")));

    ImageControl(pechi::pictures::Picture(QStringLiteral("LogoPicture")), TwipRect(840, 240, 4500, 1500), this);

    auto* Label1 = new QLabel(QStringLiteral("Presented by zuppo"), this);
    Label1->setGeometry(TwipRect(720, 1800, 4695, 615));
    Label1->setFont(GameFont(PGothic, 26.25, true, true));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Our gothic runs a little wider than the one the title was laid out in: never cut the line.
    Label1->resize(std::max(Label1->width(), Label1->sizeHint().width()), Label1->height());

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &PechiTitleLogo::GoToMenu);

    if (AnotherInstanceRuns()) {
        Program::EndAtOnce();
        return;
    }
    Timer1->start();
}

void PechiTitleLogo::GoToMenu()
{
    // A QTimer repeats until stopped, and another timeout would open another menu.
    Timer1->stop();
    Unload();
    (new PechiMainMenu)->show();
}

void ShowTitle()
{
    auto* title = new PechiTitleLogo;
    if (Program::Ended())
        delete title;
    else
        title->show();
}
