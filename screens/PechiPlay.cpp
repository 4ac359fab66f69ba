/*
 * Connects a pechi::Round to a window. Timers, previewed keys and the start button drive the
 * round, and the window is also the round's view, whose methods change hole pictures, figures,
 * timers and buttons. The round works on one static state that outlives the window, which is how
 * the menu can set the time limit from outside and why going back has to clear the hit count.
 * Messages block in their own event loop, so they pass through ShowMessage, which holds the timers
 * meanwhile.
 */
#include "PechiPlay.h"

#include "Fonts.h"
#include "ImageControl.h"
#include "GameButton.h"
#include "Message.h"
#include "PechiMainMenu.h"
#include "PictureBox.h"
#include "Pictures.h"
#include "Program.h"
#include "ProgramFolder.h"
#include "Sound.h"
#include "Twips.h"
#include "KeyTranslation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include <chrono>
#include <random>

namespace {

// Empty until UseRandomSource fills it. The constructor takes a copy, so a source set later
// reaches only windows made after it.
pechi::RandomSource& InjectedRandom()
{
    static pechi::RandomSource source;
    return source;
}

// The engine lives inside the returned function, which is mutable because each draw advances it. A
// draw is a double from 0 up to 1 with 53 random bits.
pechi::RandomSource ClockSeededRandom()
{
    const auto seed = std::chrono::system_clock::now().time_since_epoch().count();
    return [engine = std::mt19937_64(static_cast<std::uint64_t>(seed))]() mutable {
        return std::generate_canonical<double, 53>(engine);
    };
}

// Callers give the horizontal alignment only, as the top is added here. A default QColor is
// invalid and leaves the palette's own text colour.
QLabel* FigureLabel(const QString& text, QRect geometry, const QFont& font, QWidget* parent,
                    Qt::Alignment alignment = Qt::AlignLeft, QColor colour = {})
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setFont(font);
    label->setAlignment(alignment | Qt::AlignTop);
    label->setAutoFillBackground(true);
    if (colour.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    }
    return label;
}

const QColor Navy(0, 0, 192);

// Starting a running timer begins its interval afresh; stopping an idle one does nothing.
void SetRunning(QTimer* timer, bool on)
{
    if (on)
        timer->start();
    else
        timer->stop();
}

} // namespace

// One state for the whole run, made at the first call and shared by each play window's round.
pechi::RoundState& PechiPlay::RoundStateOfRun()
{
    static pechi::RoundState state;
    return state;
}

void PechiPlay::UseRandomSource(pechi::RandomSource source) { InjectedRandom() = std::move(source); }

PechiPlay::PechiPlay()
{
    setWindowTitle(QStringLiteral("ぺちころ"));
    ShowGameIcon();
    setGeometry(Scaled(Layout));

    const QRect grass = FullSizeTwipRect(120, 120, 6855, 7215);
    auto* Picture1 = new PictureBox(pechi::pictures::Picture(QStringLiteral("GrassPicture"), grass.size()), this);
    Picture1->setGeometry(Scaled(grass));
    const QPixmap empty = pechi::pictures::Picture(QStringLiteral("HoleEmptyPicture"));
    // Places are relative to the grass, not the window, in the order top, left, middle, right,
    // bottom; the index is the hole's number, so there must be one for each of HoleCount. The top
    // box ends at 2220 and the middle one starts at 2040, so they overlap by 180 twips, with the
    // later-made middle above.
    const QRect holes[] = {TwipRect(2520, 120, 2100, 2100), TwipRect(120, 2760, 2100, 2100),
                           TwipRect(2400, 2040, 2100, 2100), TwipRect(4560, 2640, 2100, 2100),
                           TwipRect(2400, 4200, 2100, 2100)};
    for (int hole = 0; hole < pechi::HoleCount; ++hole) {
        ImgPechi[hole] = ImageControl(empty, holes[hole], Picture1);
        ImgPechi[hole]->setObjectName(QStringLiteral("ImgPechi%1").arg(hole));
    }
    const char* holders[] = {"HoleEmptyPicture", "HolePeekPicture", "HoleUpPicture", "HitPicture"};
    const int holderLeft[] = {120, 2280, 4440, 5400};
    // These labels are never shown: they keep the four pictures that SetHolePicture copies, by
    // index: 0 empty, 1 peeking, 2 up, 3 hit.
    for (int picture = 0; picture < 4; ++picture) {
        ImgPechi1[picture] = ImageControl(pechi::pictures::Picture(QString::fromLatin1(holders[picture])),
                                          TwipRect(holderLeft[picture], 6600, 2100, 2100), Picture1);
        ImgPechi1[picture]->hide();
    }

    const QFont heading = GameFont(PGothic, 18, true);
    const QFont figure = GameFont(PGothic, 48, false);
    FigureLabel(QStringLiteral("れべる"), TwipRect(7080, 120, 1215, 375), heading, this, Qt::AlignLeft, Navy);
    Label7 = FigureLabel(QStringLiteral("かんたん"), TwipRect(7080, 720, 2295, 735), GameFont(PGothic, 27.75, true),
                         this, Qt::AlignHCenter, QColor(255, 128, 255));
    FigureLabel(QStringLiteral("のこりじかん"), TwipRect(7080, 1800, 2055, 375), heading, this, Qt::AlignLeft, Navy);
    Label2 = FigureLabel(QStringLiteral("0"), TwipRect(7080, 2160, 2295, 855), figure, this, Qt::AlignHCenter);
    FigureLabel(QStringLiteral("たたいたかず"), TwipRect(7080, 3360, 2295, 375), heading, this, Qt::AlignLeft, Navy);
    // Right-aligned, so the last digit keeps its place beside ひき as the count grows.
    Label4 = FigureLabel(QStringLiteral("0"), TwipRect(7200, 3840, 1335, 855), figure, this, Qt::AlignRight);
    FigureLabel(QStringLiteral("ひき"), TwipRect(8640, 4320, 855, 375), heading, this, Qt::AlignLeft, Navy);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label4->setObjectName(QStringLiteral("Label4"));

    const auto button = [this](const char* name, const QString& caption, QRect geometry, double points) {
        auto* b = new GameButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(geometry);
        b->setFont(GameFont(PGothic, points, true));
        return b;
    };
    CmdStart = button("CmdStart", QStringLiteral("はじめる"), TwipRect(7320, 4920, 2055, 735), 15.75);
    CmdEnd = button("CmdEnd", QStringLiteral("やめる"), TwipRect(7320, 5760, 2055, 735), 15.75);
    // Eight characters at 15.75 points could take 126 points, or 2520 twips, more than the
    // button's 2055; at 12 points they take at most 1920.
    CmdMenu = button("CmdMenu", QStringLiteral("めにゅーにもどる"), TwipRect(7320, 6600, 2055, 735), 12);

    Timer1 = new QTimer(this);
    Timer2 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer2->setObjectName(QStringLiteral("Timer2"));
    // Qt's default coarse timers may be off by 5 percent, 50 ms in a second.
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer2->setTimerType(Qt::PreciseTimer);
    Timer2->setInterval(1000);

    // With every button disabled during a round, keys need a home that is not a button.
    setFocusPolicy(Qt::ClickFocus);
    CmdStart->setFocus();
    // On the application rather than this window, because keys go straight to the focused control
    // and a filter on the window alone would miss them.
    qApp->installEventFilter(this);

    // Comes after the controls and timers, since the round's view methods use those pointers
    // unchecked.
    round_ = std::make_unique<pechi::Round>(RoundStateOfRun(), static_cast<pechi::RoundView&>(*this),
                                            InjectedRandom() ? InjectedRandom() : ClockSeededRandom());
    connect(Timer1, &QTimer::timeout, this, [this] { round_->MoleStep(); });
    connect(Timer2, &QTimer::timeout, this, [this] { round_->ClockTick(); });
    connect(CmdStart, &QPushButton::clicked, this, [this] { round_->StartRound(); });
    connect(CmdEnd, &QPushButton::clicked, this, &PechiPlay::Quit);
    connect(CmdMenu, &QPushButton::clicked, this, &PechiPlay::BackToMenu);

    Timer1->setInterval(1000);
    SendMci("open \"" + ProgramFolder() + "/tamau01.mid\" alias BackMidi");
}

// Round is a complete type here, as destroying round_ requires.
PechiPlay::~PechiPlay() = default;

// On an idle timer this only stores the interval; on a running one it also restarts the wait.
void PechiPlay::SetMoleInterval(int ms) { Timer1->setInterval(ms); }

void PechiPlay::SetLevelName(const QString& name) { Label7->setText(name); }

bool PechiPlay::eventFilter(QObject* watched, QEvent* event)
{
    // Key preview: the window sees each key once, before the control that has the focus,
    // and leaves it to that control as well.
    if (event->type() == QEvent::KeyPress) {
        QWidget* focus = QApplication::focusWidget();
        // An ignored key travels on from the focused control to its parents and passes this filter
        // each time, so only the first receiver counts. With CmdStart focused, the strike is taken
        // at CmdStart and not again at the window. While a message has the focus, first is null
        // and no key strikes.
        const QObject* first = focus && (focus == this || isAncestorOf(focus)) ? focus : nullptr;
        if (watched == first || (!focus && watched == this))
            round_->KeyStrike(GameKeyFor(*static_cast<QKeyEvent*>(event)));
    }
    return false;
}

void PechiPlay::Quit()
{
    ShowMessage("またね！");
    Program::EndAtOnce();
}

// The static state survives this window, so without the reset the next one would begin with the
// old hits.
void PechiPlay::BackToMenu()
{
    Unload();
    RoundStateOfRun().HitCount = 0;
    (new PechiMainMenu)->show();
}

void PechiPlay::QueryUnload(CloseReason reason)
{
    switch (reason) {
    case CloseReason::User:
        SendMci("close BackMidi");
        Program::EndAtOnce();
        break;
    case CloseReason::SessionEnding:
        SendMci("close BackMidi");
        BackToMenu();
        break;
    default: break;
    }
}

// Neither index is checked: hole must be below HoleCount and picture from 0 to 3.
void PechiPlay::SetHolePicture(int hole, int picture)
{
    ImgPechi[hole]->setPixmap(ImgPechi1[picture]->pixmap());
}

void PechiPlay::ShowTimeLeft(const std::string& text) { Label2->setText(QString::fromStdString(text)); }

void PechiPlay::ShowHitCount(const std::string& text) { Label4->setText(QString::fromStdString(text)); }

void PechiPlay::SetTimers(bool on)
{
    SetRunning(Timer1, on);
    SetRunning(Timer2, on);
}

void PechiPlay::SetButtonEnabled(pechi::RoundButton button, bool on)
{
    QPushButton* target = button == pechi::RoundButton::Start  ? CmdStart
                          : button == pechi::RoundButton::Quit ? CmdEnd
                                                               : CmdMenu;
    // Done before disabling, because Qt moves the focus on by itself when the control holding it
    // is disabled.
    if (!on && target->hasFocus())
        setFocus(); // the next button must not take it: an Enter for the centre hole would press it
    target->setEnabled(on);
}

// The message's event loop would let the timers fire, so moles and clock would run on behind it.
// Only those that were running start again, each with a full interval: stopped 700 ms into a
// second, the clock next ticks 1000 ms after the answer, not 300.
void PechiPlay::ShowMessage(const std::string& text)
{
    const bool moles = Timer1->isActive();
    const bool clock = Timer2->isActive();
    Timer1->stop();
    Timer2->stop();
    ShowGameMessage(this, QString::fromStdString(text));
    SetRunning(Timer1, moles);
    SetRunning(Timer2, clock);
}

void PechiPlay::SendMci(const std::string& command) { pechi::sound::SendMci(command); }

void PechiPlay::PlayEffect(const std::string& fileName) { pechi::sound::PlayEffect(fileName); }
