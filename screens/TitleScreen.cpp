#include "TitleScreen.h"

#include "Fonts.h"
#include "ImageControl.h"
#include "Pictures.h"
#include "Twips.h"

#include <QLabel>
#include <QTimer>

#include <algorithm>

TitleScreen::TitleScreen()
    : ScreenWindow(Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("ぺちころ"));
    setGeometry(TwipRect(3975, 3045, 6000, 4410));
    setFixedSize(size());
    SetBackground(pechi::pictures::Picture(QStringLiteral("TitleBackPicture")));

    ImageControl(pechi::pictures::Picture(QStringLiteral("LogoPicture")), TwipRect(840, 240, 4500, 1500), this);

    auto* creditLabel = new QLabel(QStringLiteral("Presented by zuppo"), this);
    creditLabel->setGeometry(TwipRect(720, 1800, 4695, 615));
    creditLabel->setFont(GameFont(Face::Proportional, 26.25, true, true));
    creditLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Our gothic runs a little wider than the one the title was laid out in: never cut the line.
    creditLabel->resize(std::max(creditLabel->width(), creditLabel->sizeHint().width()), creditLabel->height());

    menuTimer = new QTimer(this);
    menuTimer->setObjectName(QStringLiteral("menuTimer"));
    menuTimer->setInterval(1000);
    connect(menuTimer, &QTimer::timeout, this, &TitleScreen::Leave);
    menuTimer->start();
}

void TitleScreen::Leave()
{
    menuTimer->stop();
    Unload();
    emit Done();
}
