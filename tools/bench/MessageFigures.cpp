// The messages' figures, on the real screens in an X server, the sound layer playing to
// whatever device SDL is given: rounds of かんたん, each its intro answered with Enter and
// the round started with Enter again the moment the play screen has the keyboard back, then
// 29 moles hit at once and, after a quiet moment, the 30th hit by a key of the server's
// keyboard. Prints, as they happen (seconds as tools/bench/MapWatch.cpp's, which starts
// this program and notes when the clear's message is first wholly drawn):
//   enter <seconds>   Enter pressed on the intro
//   clock <seconds>   the round's clock started
//   hit <seconds>     the 30th hit's key pressed
// Keys that are timed go through the server (XTEST), as a player's do. Run by
// tools/bench/messages.sh.
//   pechi_message_figures [rounds, 10]

#include "Fonts.h"
#include "PlayScreen.h"
#include "ProgramFolder.h"
#include "ScreenFlow.h"
#include "ScreenWindow.h"
#include "ServerKeyboard.h"
#include "Sound.h"
#include "SoundStart.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>

namespace {

double Now()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void Note(const char* what) { std::printf("%s %.6f\n", what, Now()); }

// Long enough for the last frame drawn and the X server to be done with it.
constexpr int QuietMs = 700;

template <typename Screen> Screen* Shown() { return qobject_cast<Screen*>(ScreenWindow::Current()); }

QPushButton* Button(const char* name)
{
    return ScreenWindow::Current()->findChild<QPushButton*>(QString::fromLatin1(name));
}

class MessageRounds : public QObject {
public:
    MessageRounds(ScreenFlow& flow, ServerKeyboard& keyboard, int rounds)
        : flow_(flow), keyboard_(keyboard), rounds_(rounds)
    {
        qApp->installEventFilter(this);
    }

    void Start()
    {
        flow_.ShowMenu();
        // The sound thread has loaded its libraries by then.
        After(3000, [this] { OpenLevel(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box && event->type() == QEvent::Show && step_ == Step::Intro)
            After(QuietMs, [this, shown = QPointer<QMessageBox>(box)] { AnswerIntro(shown); });
        else if (box && event->type() == QEvent::Show && step_ == Step::Clear)
            After(QuietMs, [this, shown = QPointer<QMessageBox>(box)] { AnswerClear(shown); });
        else if (step_ == Step::Keyboard && event->type() == QEvent::WindowActivate && qobject_cast<PlayScreen*>(watched))
            StartRound();
        else if (step_ == Step::Clock && event->type() == QEvent::EnabledChange &&
                 watched->objectName() == QLatin1String("startButton") && !static_cast<QWidget*>(watched)->isEnabled())
            ClockStarted();
        return false;
    }

private:
    enum class Step { Menu, Intro, Keyboard, Clock, Hitting, Clear };

    void After(int ms, std::function<void()> then) { QTimer::singleShot(ms, this, std::move(then)); }

    void OpenLevel()
    {
        step_ = Step::Intro;
        Button("kantanButton")->click();
    }

    void AnswerIntro(QMessageBox* box)
    {
        if (!box)
            return;
        if (!box->isActiveWindow()) {
            After(50, [this, shown = QPointer<QMessageBox>(box)] { AnswerIntro(shown); });
            return;
        }
        step_ = Step::Keyboard;
        Note("enter");
        keyboard_.Strike("Return");
        PressAgainUntilTheClockStarts();
    }

    // Should the play screen never be told it has the keyboard back, or the second Enter be
    // lost, Enter is pressed again every two seconds, and the figure shows it.
    void PressAgainUntilTheClockStarts()
    {
        After(2000, [this] {
            if (step_ != Step::Keyboard && step_ != Step::Clock)
                return;
            std::fprintf(stderr, "pechi_message_figures: Enter pressed again\n");
            StartRound();
            PressAgainUntilTheClockStarts();
        });
    }

    // The play screen has the keyboard back: はじめる has the focus.
    void StartRound()
    {
        step_ = Step::Clock;
        keyboard_.Strike("Return");
    }

    void ClockStarted()
    {
        Note("clock");
        step_ = Step::Hitting;
        After(QuietMs, [this] { HitTo(29); });
    }

    int Hits() const { return Shown<PlayScreen>()->findChild<QLabel*>(QStringLiteral("hitCountLabel"))->text().toInt(); }

    // The left mole is up after every step: it is struck from here, not through the server.
    void HitTo(int hits)
    {
        PlayScreen* play = Shown<PlayScreen>();
        while (Hits() < hits) {
            QMetaObject::invokeMethod(play->findChild<QTimer*>(QStringLiteral("moleTimer")), "timeout");
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : play;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier);
            QCoreApplication::sendEvent(focus, &press);
            QCoreApplication::sendEvent(focus, &release);
        }
        After(QuietMs, [this] { HitThirtieth(); });
    }

    void HitThirtieth()
    {
        QMetaObject::invokeMethod(Shown<PlayScreen>()->findChild<QTimer*>(QStringLiteral("moleTimer")), "timeout");
        step_ = Step::Clear;
        Note("hit");
        keyboard_.Strike("Left");
    }

    void AnswerClear(QMessageBox* box)
    {
        if (!box)
            return;
        step_ = Step::Menu;
        box->accept();
        // The 30th hit's key was let go while the message was opening, to the play screen it
        // had already blocked: the game never heard of it, and would take the key's next
        // press for a repeat. Pressed and let go once more, where it strikes nothing, it is
        // known to be up.
        After(QuietMs, [this] {
            keyboard_.Strike("Left");
            After(QuietMs, [this] { BackToMenu(); });
        });
    }

    void BackToMenu()
    {
        Button("menuButton")->click();
        if (++round_ < rounds_) {
            After(QuietMs, [this] { OpenLevel(); });
            return;
        }
        std::fflush(stdout);
        ScreenWindow::Current()->Unload();
        QCoreApplication::exit(0);
    }

    ScreenFlow& flow_;
    ServerKeyboard& keyboard_;
    int rounds_;
    int round_ = 0;
    Step step_ = Step::Menu;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
    ServerKeyboard keyboard;
    if (!keyboard.Ready()) {
        std::fprintf(stderr, "pechi_message_figures: no X server with XTEST\n");
        return 2;
    }
    UseGameFonts();
    pechi::sound::Start(SoundFolder());
    ScreenFlow flow(ProgramFolder());
    flow.UseRandomSource([] { return 0.0; });
    MessageRounds messageRounds(flow, keyboard, rounds);
    messageRounds.Start();
    const int status = QApplication::exec();
    pechi::sound::Shutdown();
    return status;
}
