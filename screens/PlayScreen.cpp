/*
 * Builds the play window, feeds the player's input and two timers to a pechi::Round, and carries
 * out what the Round asks for through the RoundView overrides. Keys and presses on the field reach
 * it by way of eventFilter, as KeyStrike and HoleStrike; the timers call MoleStep and ClockTick.
 * The base class delivers the hole pictures anew at each scale while the Round chooses which one a
 * hole shows, so both are stored and either can change without the other. The Round is made after
 * the labels, buttons and timers its calls act on.
 */
#include "PlayScreen.h"

#include "Fonts.h"
#include "GameButton.h"
#include "GameEnd.h"
#include "ImageControl.h"
#include "KeyTranslation.h"
#include "Mallet.h"
#include "Message.h"
#include "PictureBox.h"
#include "Pictures.h"
#include "Sound.h"
#include "Twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QTouchEvent>

namespace {

// An invalid colour, the default, leaves the palette's own text colour in place.
QLabel* FigureLabel(const QString& text, QWidget* parent, Qt::Alignment alignment = Qt::AlignLeft, QColor colour = {})
{
    auto* label = new QLabel(text, parent);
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

// Starting a timer that already runs begins its interval again from zero.
void SetRunning(QTimer* timer, bool on)
{
    if (on)
        timer->start();
    else
        timer->stop();
}

} // namespace

PlayScreen::PlayScreen(pechi::RoundState& state, const std::string& programFolder, pechi::RandomSource random)
    : ScalableScreen(Layout)
{
    setWindowTitle(QStringLiteral("ぺちころ"));
    ShowGameIcon();
    setGeometry(Scaled(Layout));

    const QRect grass = FullSizeTwipRect(120, 120, 6855, 7215);
    field = new PictureBox(QPixmap(), this);
    Place(field, grass);
    // The field takes the presses and touches on its holes, whose pictures it knows by place.
    field->setAttribute(Qt::WA_AcceptTouchEvents);
    // Places inside the field, listed by hole number from 0 to 4. Hole 0 reaches down to 120 +
    // 2100 = 2220 twips and hole 2 begins at 2040, so they share a strip 180 twips high, which
    // StrikeAt has to settle.
    const std::vector<QRect> holePlaces = {FullSizeTwipRect(2520, 120, 2100, 2100), FullSizeTwipRect(120, 2760, 2100, 2100),
                                           FullSizeTwipRect(2400, 2040, 2100, 2100), FullSizeTwipRect(4560, 2640, 2100, 2100),
                                           FullSizeTwipRect(2400, 4200, 2100, 2100)};
    // The holes' pictures cover the grass under them.
    ShowPicture(QStringLiteral("GrassPicture"), grass.size(), field, holePlaces);
    for (int hole = 0; hole < pechi::HoleCount; ++hole) {
        holes[hole] = ImageControl(QPixmap(), QRect(), field);
        holes[hole]->setObjectName(QStringLiteral("hole%1").arg(hole));
        // Mouse presses pass through the labels to the field, the only control whose presses
        // eventFilter acts on.
        holes[hole]->setAttribute(Qt::WA_TransparentForMouseEvents);
        Place(holes[hole], holePlaces[hole]);
    }
    // Set before the pictures are asked for: each arrives during its ShowPicture call, and
    // ShowHolePicture hands it only to the holes whose entry matches.
    holeShows.fill(pechi::HoleEmptyPicture);
    // A name's position here becomes its index in holePictures and the number compared with
    // holeShows, so the order must follow pechi::HolePicture.
    const char* pictureNames[] = {"HoleEmptyPicture", "HolePeekPicture", "HoleUpPicture", "HitPicture"};
    for (int picture = 0; picture < pechi::HolePictureCount; ++picture)
        ShowPicture(QString::fromLatin1(pictureNames[picture]), QSize(),
                    [this, picture](const QPixmap& pixmap) { ShowHolePicture(picture, pixmap); });

    const QFont heading = GameFont(Face::Proportional, 18, true);
    const QFont figure = GameFont(Face::Proportional, 48, false);
    Place(FigureLabel(QStringLiteral("れべる"), this, Qt::AlignLeft, Navy), FullSizeTwipRect(7080, 120, 1215, 375), heading);
    levelNameLabel = FigureLabel(QStringLiteral("かんたん"), this, Qt::AlignHCenter, QColor(255, 128, 255));
    Place(levelNameLabel, FullSizeTwipRect(7080, 720, 2295, 735), GameFont(Face::Proportional, 27.75, true));
    Place(FigureLabel(QStringLiteral("のこりじかん"), this, Qt::AlignLeft, Navy), FullSizeTwipRect(7080, 1800, 2055, 375),
          heading);
    timeLeftLabel = FigureLabel(QStringLiteral("0"), this, Qt::AlignHCenter);
    Place(timeLeftLabel, FullSizeTwipRect(7080, 2160, 2295, 855), figure);
    Place(FigureLabel(QStringLiteral("たたいたかず"), this, Qt::AlignLeft, Navy), FullSizeTwipRect(7080, 3360, 2295, 375),
          heading);
    hitCountLabel = FigureLabel(QStringLiteral("0"), this, Qt::AlignRight);
    Place(hitCountLabel, FullSizeTwipRect(7200, 3840, 1335, 855), figure);
    Place(FigureLabel(QStringLiteral("ひき"), this, Qt::AlignLeft, Navy), FullSizeTwipRect(8640, 4320, 855, 375), heading);
    levelNameLabel->setObjectName(QStringLiteral("levelNameLabel"));
    timeLeftLabel->setObjectName(QStringLiteral("timeLeftLabel"));
    hitCountLabel->setObjectName(QStringLiteral("hitCountLabel"));

    const auto button = [this](const char* name, const QString& caption, QRect place, double points) {
        auto* b = new GameButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        Place(b, place, GameFont(Face::Proportional, points, true));
        return b;
    };
    startButton = button("startButton", QStringLiteral("はじめる"), FullSizeTwipRect(7320, 4920, 2055, 735), 15.75);
    quitButton = button("quitButton", QStringLiteral("やめる"), FullSizeTwipRect(7320, 5760, 2055, 735), 15.75);
    menuButton = button("menuButton", QStringLiteral("めにゅーにもどる"), FullSizeTwipRect(7320, 6600, 2055, 735), 12);

    moleTimer = new QTimer(this);
    clockTimer = new QTimer(this);
    moleTimer->setObjectName(QStringLiteral("moleTimer"));
    clockTimer->setObjectName(QStringLiteral("clockTimer"));
    // Qt's default coarse timers may be off by 5 percent, which would be 50 ms in a step of 1000
    // ms.
    moleTimer->setTimerType(Qt::PreciseTimer);
    clockTimer->setTimerType(Qt::PreciseTimer);
    clockTimer->setInterval(1000);

    // With every button disabled during a round, keys need a home that is not a button.
    setFocusPolicy(Qt::ClickFocus);
    startButton->setFocus();
    // Whichever of the window and its controls has the focus gets the key first.
    installEventFilter(this);
    // The search goes through the whole tree, so the controls inside the field are included. A
    // control created after this loop gets no filter unless it is given one.
    for (QWidget* control : findChildren<QWidget*>())
        control->installEventFilter(this);
    mallet = new Mallet(field);
    mallet->SetScale(Scale());

    // RoundView is a private base, so the conversion has to be made here, inside the class;
    // make_unique could not do it.
    round_ = std::make_unique<pechi::Round>(state, static_cast<pechi::RoundView&>(*this), std::move(random));
    connect(moleTimer, &QTimer::timeout, this, [this] { round_->MoleStep(); });
    connect(clockTimer, &QTimer::timeout, this, [this] { round_->ClockTick(); });
    connect(startButton, &QPushButton::clicked, this, [this] { round_->StartRound(); });
    connect(quitButton, &QPushButton::clicked, this, &PlayScreen::Quit);
    connect(menuButton, &QPushButton::clicked, this, &PlayScreen::BackToMenu);

    moleTimer->setInterval(1000);
    // The quotes keep a folder name with spaces in one piece. The alias is the name by which
    // QueryUnload closes the tune.
    SendMci("open \"" + programFolder + "/tamau01.mid\" alias BackMidi");
}

PlayScreen::~PlayScreen() = default;

void PlayScreen::SetMoleInterval(int ms) { moleTimer->setInterval(ms); }

void PlayScreen::SetLevelName(const QString& name) { levelNameLabel->setText(name); }

bool PlayScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Key preview: the window sees each key once, before the control that has the focus,
    // and leaves it to that control as well. A key the control passes on to the window is
    // not seen again.
    if (event->type() == QEvent::KeyPress) {
        QWidget* focus = QApplication::focusWidget();
        // A key the focused control ignores travels on to its parents, which carry this filter
        // too; comparing with the first receiver keeps one press from striking twice. If the focus
        // is in another window, nothing matches and the key is no strike; with no focus at all,
        // the window's own event counts.
        const QObject* first = focus && (focus == this || isAncestorOf(focus)) ? focus : nullptr;
        if (watched == first || (!focus && watched == this))
            round_->KeyStrike(GameKeyFor(*static_cast<QKeyEvent*>(event)));
    } else if (watched == field) {
        return FieldPressed(event);
    }
    return false;
}

// A press of the mouse's primary button strikes where it lands, and so does each finger
// that touches the field, at once. While a message is up the window takes neither.
bool PlayScreen::FieldPressed(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (auto* press = static_cast<QMouseEvent*>(event); press->button() == Qt::LeftButton)
            StrikeAt(press->position());
        return false;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
        // An update lists every finger on the field, also those that only moved or rest. Just the
        // newly pressed ones strike, so holding one finger down while tapping with a second gives
        // one strike for each.
        for (const QEventPoint& point : static_cast<QTouchEvent*>(event)->points())
            if (point.state() == QEventPoint::Pressed)
                StrikeAt(point.position());
        [[fallthrough]];
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        // Taken here, a touch is made into no mouse press as well, which would strike again.
        event->accept();
        return true;
    default: return false;
    }
}

void PlayScreen::StrikeAt(QPointF inField)
{
    // Where two holes meet, the later one's picture lies over the earlier's: the centre's
    // over the top's.
    for (int hole = pechi::HoleCount - 1; hole >= 0; --hole) {
        // Geometry and position are both relative to the field, so they compare directly. The
        // hole's whole rectangle counts, and a press outside all five strikes nothing.
        if (QRectF(holes[hole]->geometry()).contains(inField)) {
            round_->HoleStrike(hole);
            return;
        }
    }
}

void PlayScreen::Quit()
{
    ShowMessage("またね！");
    EndGameAtOnce();
}

void PlayScreen::BackToMenu()
{
    // The signal goes out only after the unload, so its receivers can open the menu without this
    // window still showing.
    Unload();
    emit MenuChosen();
}

void PlayScreen::QueryUnload(CloseReason reason)
{
    // When the player closes the window the whole game ends, not just this screen; when the
    // session ends, only the tune is closed here.
    switch (reason) {
    case CloseReason::User:
        SendMci("close BackMidi");
        EndGameAtOnce();
        break;
    case CloseReason::SessionEnding:
        SendMci("close BackMidi");
        break;
    default: break;
    }
}

void PlayScreen::ReleasePictures()
{
    ScalableScreen::ReleasePictures();
    // A pixmap's pixels live as long as any copy of it, so the copies kept here have to go along
    // with those the base class drops.
    holePictures = {};
    mallet->Release();
}

void PlayScreen::resizeEvent(QResizeEvent* event)
{
    // The base class works out the new scale in this call; read before it, Scale() would give the
    // mallet the old one.
    ScalableScreen::resizeEvent(event);
    mallet->SetScale(Scale());
}

// Called by the base class with each new pixmap, and with a null one when the old is to be let go.
// Passing the null on to the labels matters: only when no copy is left elsewhere can the base
// class change the pixmap's ratio without duplicating its pixels.
void PlayScreen::ShowHolePicture(int picture, const QPixmap& pixmap)
{
    holePictures[picture] = pixmap;
    for (int hole = 0; hole < pechi::HoleCount; ++hole)
        if (holeShows[hole] == picture)
            holes[hole]->setPixmap(pixmap);
}

void PlayScreen::SetHolePicture(int hole, int picture)
{
    // Remembered so that ShowHolePicture can find this hole when the picture comes again at
    // another scale. Both arguments serve as array indexes without a range check, so the Round
    // must keep them below HoleCount and HolePictureCount.
    holeShows[hole] = picture;
    holes[hole]->setPixmap(holePictures[picture]);
}

void PlayScreen::ShowTimeLeft(const std::string& text) { timeLeftLabel->setText(QString::fromStdString(text)); }

void PlayScreen::ShowHitCount(const std::string& text) { hitCountLabel->setText(QString::fromStdString(text)); }

void PlayScreen::SetTimers(bool on)
{
    SetRunning(moleTimer, on);
    SetRunning(clockTimer, on);
}

void PlayScreen::SetButtonEnabled(pechi::RoundButton button, bool on)
{
    QPushButton* target = button == pechi::RoundButton::Start  ? startButton
                          : button == pechi::RoundButton::Quit ? quitButton
                                                               : menuButton;
    if (!on && target->hasFocus())
        setFocus(); // the next button must not take it: an Enter for the centre hole would press it
    target->setEnabled(on);
}

void PlayScreen::ShowMessage(const std::string& text)
{
    // Noted one by one, because a message can also come while the timers are stopped and must not
    // set them going. A resumed timer starts a full interval: a clock held 400 ms into its second
    // ticks 1000 ms after the box closes, not 600.
    const bool moles = moleTimer->isActive();
    const bool clock = clockTimer->isActive();
    moleTimer->stop();
    clockTimer->stop();
    ShowGameMessage(this, QString::fromStdString(text));
    SetRunning(moleTimer, moles);
    SetRunning(clockTimer, clock);
}

void PlayScreen::SendMci(const std::string& command) { pechi::sound::SendMci(command); }

void PlayScreen::PlayEffect(const std::string& fileName) { pechi::sound::PlayEffect(fileName); }
