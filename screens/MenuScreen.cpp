/*
 * Builds the menu window at a fixed size, starts its tune and turns each button into a way out.
 * The screen opens no other screen itself: it unloads and then emits a signal, and the listener
 * decides what follows. The tune is tied to the alias MainMidi, opened in the constructor and
 * closed on the ways out, except the one to how to play, which leaves it sounding.
 */
#include "MenuScreen.h"

#include "GameButton.h"
#include "GameEnd.h"
#include "ImageControl.h"
#include "Message.h"
#include "PictureBox.h"
#include "Sound.h"
#include "Twips.h"

#include <QLabel>

using pechi::sound::SendMci;

namespace {

// Where the layout puts the window at its own size.
constexpr QRect Layout = FullSizeTwipRect(3615, 1620, 6705, 7455);

} // namespace

MenuScreen::MenuScreen(const std::string& programFolder)
    : ScalableScreen(Layout, Sizing::Fixed,
                     Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("ぺちころ"));
    ShowGameIcon();
    setGeometry(Scaled(Layout));
    // Must follow setGeometry: size() is then the scaled layout, and that is what gets fixed.
    setFixedSize(size());
    auto* background = new PictureBox(QPixmap(), this);
    Place(background, QRect(QPoint(), Layout.size()));
    ShowPicture(QStringLiteral("MenuBackPicture"), QSize(), background);

    QLabel* logo = ImageControl(QPixmap(), QRect(), this);
    Place(logo, FullSizeTwipRect(1320, 120, 4500, 1500));
    ShowPicture(QStringLiteral("LogoPicture"), QSize(), [logo](const QPixmap& picture) { logo->setPixmap(picture); });

    // Made in their tab order.
    const auto button = [this](const char* name, const char* picture, const QString& word, QRect fullSize) {
        auto* b = new PictureButton(QPixmap(), word, this);
        b->setObjectName(QString::fromLatin1(name));
        Place(b, fullSize);
        ShowPicture(QString::fromLatin1(picture), QSize(), [b](const QPixmap& shown) { b->SetPicture(shown); });
        return b;
    };
    auto* kantanButton =
        button("kantanButton", "KantanButtonPicture", QStringLiteral("かんたん"), FullSizeTwipRect(840, 1800, 3015, 735));
    auto* futuuButton =
        button("futuuButton", "FutuuButtonPicture", QStringLiteral("ふつう"), FullSizeTwipRect(3120, 2640, 3015, 735));
    auto* taihenButton =
        button("taihenButton", "TaihenButtonPicture", QStringLiteral("たいへん"), FullSizeTwipRect(840, 3480, 3015, 735));
    auto* quitButton =
        button("quitButton", "OwariButtonPicture", QStringLiteral("おわり"), FullSizeTwipRect(840, 5160, 3015, 735));
    // Made last though it stands above おわり (top 4320 against 5160), so the Tab key reaches it
    // after that button.
    auto* howToPlayButton = button("howToPlayButton", "AsobikataButtonPicture", QStringLiteral("あそびかた"),
                                   FullSizeTwipRect(3120, 4320, 3015, 735));

    connect(kantanButton, &QPushButton::clicked, this, [this] { ChooseLevel(pechi::Kantan); });
    connect(futuuButton, &QPushButton::clicked, this, [this] { ChooseLevel(pechi::Futuu); });
    connect(taihenButton, &QPushButton::clicked, this, [this] { ChooseLevel(pechi::Taihen); });
    connect(quitButton, &QPushButton::clicked, this, &MenuScreen::Quit);
    connect(howToPlayButton, &QPushButton::clicked, this, [this] {
        Unload();
        emit HowToPlayChosen();
    });
    kantanButton->setFocus();

    // The quotes keep a folder name with spaces in one piece; later commands name only the alias.
    SendMci("open \"" + programFolder + "/tam-n08.mid\" alias MainMidi");
    SendMci("play MainMidi from 0");
}

// The tune is closed before the effect plays, and the signal comes last so that the listener finds
// this window already unloaded.
void MenuScreen::ChooseLevel(const pechi::Level& level)
{
    SendMci("close MainMidi");
    pechi::sound::PlayEffect("ose_a1.wav");
    Unload();
    emit LevelChosen(level);
}

// The message blocks until it is answered and has this window as its opener, so Unload has to wait
// for it. MessageWindow picks its picture by comparing the whole text: any change to またね！ there or
// here loses the waving mole.
void MenuScreen::Quit()
{
    SendMci("close MainMidi");
    ShowGameMessage(this, QStringLiteral("またね！"));
    Unload();
    EndGameAtOnce();
}

// A close by the player ends the game with no goodbye message; at a session's end only the tune is
// closed. Other reasons need nothing here.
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
