/*
 * Shows the menu at a fixed size with its tune, and opens the next screen itself. Choosing a level
 * unloads the menu, makes a PechiPlay and hands the level over piece by piece: the mole interval
 * and name through setters, the time limit through the round state that play windows share, and
 * the intro as a message over the new window. The pictures are made in the constructor, each
 * before the control that shows it.
 */
#include "PechiMainMenu.h"

#include "GameButton.h"
#include "ImageControl.h"
#include "Level.h"
#include "Message.h"
#include "PechiAsobikata.h"
#include "PechiPlay.h"
#include "Pictures.h"
#include "Program.h"
#include "ProgramFolder.h"
#include "Sound.h"
#include "Twips.h"

#include <QLabel>

using pechi::sound::SendMci;

PechiMainMenu::PechiMainMenu()
    : ScreenWindow(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("ぺちころ"));
    ShowGameIcon();
    setGeometry(TwipRect(3615, 1620, 6705, 7455));
    // Has to come after setGeometry, whose size it freezes.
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
    auto* CmdKantan = button("CmdKantan", "KantanButtonPicture", QStringLiteral("かんたん"), TwipRect(840, 1800, 3015, 735));
    auto* CmdFutuu = button("CmdFutuu", "FutuuButtonPicture", QStringLiteral("ふつう"), TwipRect(3120, 2640, 3015, 735));
    auto* CmdTaihen = button("CmdTaihen", "TaihenButtonPicture", QStringLiteral("たいへん"), TwipRect(840, 3480, 3015, 735));
    auto* CmdEnd = button("CmdEnd", "OwariButtonPicture", QStringLiteral("おわり"), TwipRect(840, 5160, 3015, 735));
    // Last in the tab order, although it is placed above CmdEnd.
    auto* Command1 = button("Command1", "AsobikataButtonPicture", QStringLiteral("あそびかた"), TwipRect(3120, 4320, 3015, 735));

    connect(CmdKantan, &QPushButton::clicked, this, [this] { ChooseLevel(pechi::Kantan); });
    connect(CmdFutuu, &QPushButton::clicked, this, [this] { ChooseLevel(pechi::Futuu); });
    connect(CmdTaihen, &QPushButton::clicked, this, [this] { ChooseLevel(pechi::Taihen); });
    connect(CmdEnd, &QPushButton::clicked, this, &PechiMainMenu::Quit);
    connect(Command1, &QPushButton::clicked, this, &PechiMainMenu::OpenAsobikata);
    CmdKantan->setFocus();

    const std::string dir = ProgramFolder();
    SendMci("open \"" + dir + "/tam-n08.mid\" alias MainMidi");
    SendMci("play MainMidi from 0");
}

// The order counts: ShowMessage blocks until the intro is answered, so the interval, name and time
// limit are set before it. No round is running yet, so both timers are idle, stay idle after the
// message, and play waits for はじめる.
void PechiMainMenu::ChooseLevel(const pechi::Level& level)
{
    SendMci("close MainMidi");
    pechi::sound::PlayEffect("ose_a1.wav");
    Unload();
    auto* play = new PechiPlay;
    play->SetMoleInterval(level.MoleIntervalMs);
    // Name is UTF-8 and its length is passed in bytes, so the conversion needs no terminating
    // null.
    play->SetLevelName(QString::fromUtf8(level.Name.data(), qsizetype(level.Name.size())));
    play->show();
    PechiPlay::RoundStateOfRun().TimeLeft = level.TimeLimit;
    play->ShowMessage(std::string(level.IntroMessage));
}

// MainMidi is not closed here, so the tune goes on under the next screen.
void PechiMainMenu::OpenAsobikata()
{
    Unload();
    (new PechiAsobikata)->show();
}

// The goodbye needs this window as its opener, so it comes before Unload. Its text is also the key
// by which MessageWindow finds the waving mole, so the two must stay equal.
void PechiMainMenu::Quit()
{
    SendMci("close MainMidi");
    ShowGameMessage(this, QStringLiteral("またね！"));
    Unload();
    Program::EndAtOnce();
}

void PechiMainMenu::QueryUnload(CloseReason reason)
{
    switch (reason) {
    // Unlike Quit, closing the window by hand shows no goodbye.
    case CloseReason::User:
        SendMci("close MainMidi");
        Program::EndAtOnce();
        break;
    case CloseReason::SessionEnding:
        SendMci("close BackMidi");
        Unload();
        break;
    default: break;
    }
}
