/*
 * Builds a fixed-size, frameless splash whose pictures and credit line the base class lays out at
 * the game's scale. A timer started in the constructor calls Leave, which closes the window and
 * reports it gone.
 */
#include "TitleScreen.h"

#include "Fonts.h"
#include "ImageControl.h"
#include "PictureBox.h"
#include "Twips.h"

#include <QLabel>
#include <QTimer>

#include <algorithm>

namespace {

// Where the layout puts the window at its own size.
constexpr QRect Layout = FullSizeTwipRect(3975, 3045, 6000, 4410);

} // namespace

TitleScreen::TitleScreen()
    : ScalableScreen(Layout, Sizing::Fixed, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("ぺちころ"));
    setGeometry(Scaled(Layout));
    setFixedSize(size());
    // Made first, so that it lies beneath the logo and label: Qt stacks later siblings on top.
    auto* background = new PictureBox(QPixmap(), this);
    Place(background, QRect(QPoint(), Layout.size()));
    ShowPicture(QStringLiteral("TitleBackPicture"), QSize(), background);

    QLabel* logo = ImageControl(QPixmap(), QRect(), this);
    Place(logo, FullSizeTwipRect(840, 240, 4500, 1500));
    ShowPicture(QStringLiteral("LogoPicture"), QSize(), [logo](const QPixmap& picture) { logo->setPixmap(picture); });

    creditLabel = new QLabel(QStringLiteral("Presented by zuppo"), this);
    creditLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Place(creditLabel, FullSizeTwipRect(720, 1800, 4695, 615), GameFont(Face::Proportional, 26.25, true, true));
    LaidOut();

    menuTimer = new QTimer(this);
    menuTimer->setObjectName(QStringLiteral("menuTimer"));
    menuTimer->setInterval(1000);
    connect(menuTimer, &QTimer::timeout, this, &TitleScreen::Leave);
    menuTimer->start();
}

void TitleScreen::LaidOut()
{
    // Our gothic runs a little wider than the one the title was laid out in: never cut the line.
    creditLabel->resize(std::max(creditLabel->width(), creditLabel->sizeHint().width()), creditLabel->height());
}

void TitleScreen::Leave()
{
    // The timer repeats, and the window's deletion may be held up past the next timeout; left
    // running, it would emit Done again.
    menuTimer->stop();
    Unload();
    // Emitted last, so the next screen is made only after this one has let go of its pictures.
    emit Done();
}
