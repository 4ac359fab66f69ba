// Held keys and the keypad on the real screens, offscreen. A key held down reaches the game
// once, however its repeats come: it chooses one level, strikes one mole, toggles full
// screen once, and answers no message that opened while it was down. The keypad's cross of
// 8, 4, 5, 6 and 2 strikes the holes of its place, with NumLock on or off.

#include "Fonts.h"
#include "GameEnd.h"
#include "Level.h"
#include "MenuScreen.h"
#include "PlayScreen.h"
#include "ProgramFolder.h"
#include "ScreenDriving.h"
#include "ScreenFlow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <functional>
#include <memory>
#include <vector>

namespace {

// How a held key's repeats reach the game.
enum class Repeats {
    // X11's, as the toolkit mostly tells them: a release and a press, both marked as repeats.
    MarkedPairs,
    // X11's when the toolkit cannot tell: an unmarked release and press of the same moment.
    UnmarkedPairs,
    // A controller's held button: marked presses, with no place on a keyboard, no moment,
    // and sent to the focused control itself.
    Controller,
};

// The window that has the keyboard: the open message box, or the screen.
QWidget* KeyboardWindow()
{
    if (QWidget* box = QApplication::activeModalWidget())
        return box;
    if (QWidget* focus = QApplication::focusWidget())
        return focus->window();
    return QApplication::activeWindow() ? QApplication::activeWindow() : ScreenWindow::Current();
}

// The keyboard as the window system gives it to the game: each key with its place on the
// keyboard and its moment, to the window that has the keyboard, which hands it to its
// focused control; or, for a controller, straight to that control.
class Keyboard {
public:
    explicit Keyboard(Repeats repeats) : repeats_(repeats) {}

    void Press(Qt::Key key)
    {
        time_ += 300;
        Send(QEvent::KeyPress, key, false);
    }

    void Repeat(Qt::Key key)
    {
        time_ += 40;
        ++repeatsSent;
        switch (repeats_) {
        case Repeats::MarkedPairs:
        case Repeats::UnmarkedPairs: {
            const bool marked = repeats_ == Repeats::MarkedPairs;
            Send(QEvent::KeyRelease, key, marked);
            Send(QEvent::KeyPress, key, marked);
            break;
        }
        case Repeats::Controller: Send(QEvent::KeyPress, key, true); break;
        }
    }

    void LetGo(Qt::Key key)
    {
        time_ += 40;
        Send(QEvent::KeyRelease, key, false);
    }

    int repeatsSent = 0;

private:
    void Send(QEvent::Type type, Qt::Key key, bool repeat)
    {
        QWidget* window = KeyboardWindow();
        if (!window)
            return;
        if (repeats_ == Repeats::Controller) {
            QKeyEvent event(type, key, Qt::NoModifier, QString(), repeat);
            QWidget* focus = window->focusWidget();
            QCoreApplication::sendEvent(focus ? focus : window, &event);
            return;
        }
        const quint32 place = 9 + quint32(key & 0xff); // any place, but one of its own
        QKeyEvent event(type, key, Qt::NoModifier, place, 0, 0, QString(), repeat);
        event.setTimestamp(time_);
        if (QWindow* handle = window->windowHandle())
            QCoreApplication::sendEvent(handle, &event);
    }

    Repeats repeats_;
    quint64 time_ = 100000;
};

// A player's steps, one after another, in whichever event loop runs: a message box runs its
// own until it is answered, and the steps after the one that opened it play inside it. A
// wait is tried every few milliseconds until it holds; a step that does something is done
// once, from the event loop. Should the play stick, any box still open is closed when the limit comes, so the
// test ends and says where it stuck.
class Steps : public QObject {
public:
    void Do(std::function<void()> action)
    {
        steps_.push_back({false, [action] {
                              action();
                              return true;
                          }});
    }
    void WaitFor(std::function<bool()> condition) { steps_.push_back({true, std::move(condition)}); }
    void Expect(std::function<bool()> condition, const char* what)
    {
        Do([this, condition, what] {
            if (!condition())
                failures << QString::fromUtf8(what);
        });
    }

    // Plays the steps to their end, or to the limit.
    void Play()
    {
        deadline_ = QDeadlineTimer(30000);
        connect(&timer_, &QTimer::timeout, this, &Steps::Go);
        timer_.start(2);
        QTRY_VERIFY_WITH_TIMEOUT((next_ == steps_.size() && !actionDue_) || deadline_.hasExpired(), 40000);
        timer_.stop();
        if (next_ != steps_.size())
            failures << QStringLiteral("stuck at step %1 of %2").arg(next_ + 1).arg(steps_.size());
    }

    QStringList failures;

private:
    struct Step {
        bool wait;
        std::function<bool()> run;
    };

    void Go()
    {
        if (deadline_.hasExpired()) {
            if (QWidget* box = QApplication::activeModalWidget())
                box->close();
            return;
        }
        while (next_ < steps_.size() && !actionDue_) {
            Step& step = steps_[next_];
            if (step.wait) {
                if (!step.run())
                    return;
                ++next_;
            } else {
                // Outside this timer's call, which never comes again while a message box
                // that the action opens waits inside it; the steps after it play in the box.
                ++next_;
                actionDue_ = true;
                QMetaObject::invokeMethod(
                    this,
                    [this, run = step.run] {
                        actionDue_ = false;
                        run();
                    },
                    Qt::QueuedConnection);
            }
        }
    }

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    bool actionDue_ = false;
    QTimer timer_;
    QDeadlineTimer deadline_;
};

// Counts a window's going in and out of full screen.
class FullScreenToggles : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange) {
            const auto* change = static_cast<QWindowStateChangeEvent*>(event);
            if ((change->oldState() ^ static_cast<QWidget*>(watched)->windowState()) & Qt::WindowFullScreen)
                ++count;
        }
        return false;
    }
};

QMessageBox* OpenBox()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box && box->isVisible() ? box : nullptr;
}

QString BoxText()
{
    const QMessageBox* box = OpenBox();
    return box ? box->text() : QString();
}

QString Text(QWidget* screen, const char* name)
{
    return screen->findChild<QLabel*>(QString::fromLatin1(name))->text();
}

QTimer* Timer(QWidget* screen, const char* name) { return screen->findChild<QTimer*>(QString::fromLatin1(name)); }

void Tick(QTimer* timer) { QMetaObject::invokeMethod(timer, "timeout"); }

// The draw that puts a mole up in the hole (0 top, 1 left, 2 centre, 3 right, 4 bottom)
// and none in the others but the one that peeks.
double DrawForHoleUp(int hole)
{
    const int firstRow[] = {25, 0, 10, 15, 20};
    return (firstRow[hole] + 0.5) / 40;
}

void AddRepeatForms()
{
    QTest::addColumn<Repeats>("repeats");
    QTest::newRow("marked pairs") << Repeats::MarkedPairs;
    QTest::newRow("unmarked pairs") << Repeats::UnmarkedPairs;
    QTest::newRow("controller") << Repeats::Controller;
}

} // namespace

Q_DECLARE_METATYPE(Repeats)

class HeldKeyTests : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void HeldOnTheMenuChoosesOnceAndLeavesTheIntroUnanswered_data() { AddRepeatForms(); }
    void HeldOnTheMenuChoosesOnceAndLeavesTheIntroUnanswered();
    void HeldOnPastTheIntroPressesNoButton_data() { AddRepeatForms(); }
    void HeldOnPastTheIntroPressesNoButton();
    void HeldInARoundStrikesOnce_data() { AddRepeatForms(); }
    void HeldInARoundStrikesOnce();
    void MessageOpenedUnderAHeldKeyWaitsForANewPress_data();
    void MessageOpenedUnderAHeldKeyWaitsForANewPress();
    void HeldF11TogglesFullScreenOnce_data() { AddRepeatForms(); }
    void HeldF11TogglesFullScreenOnce();
    void APressActsAfterAReleaseTheGameNeverSaw();
    void KeypadStrikesTheHoleOfItsPlace_data();
    void KeypadStrikesTheHoleOfItsPlace();

private:
    // Opens the menu and, from it, the level's play screen; the intro is answered by a new
    // press of Enter.
    void OpenRound(Steps& steps, Keyboard& keyboard);
    // Puts a mole up in the hole and strikes at it by a key's new press, let go at once.
    void StrikeAnew(Steps& steps, Keyboard& keyboard, Qt::Key key);
    // Holds a key while a box is open until it has repeated there a few times; it is still
    // open when the key is let go, and a new press of Enter answers it.
    void HeldThroughTheBox(Steps& steps, Keyboard& keyboard, Qt::Key key, const char* text);

    PlayScreen* Play() const { return Shown<PlayScreen>(); }
    int Hits() const { return Play() ? Text(Play(), "hitCountLabel").toInt() : -1; }

    QTemporaryDir runtimeDir_; // outlives the game's lock, let go at the very end of the run
    ScreenFlow* flow_ = nullptr;
    double draw_ = 0;
};

void HeldKeyTests::initTestCase()
{
    qputenv("XDG_RUNTIME_DIR", runtimeDir_.path().toLocal8Bit());
    QFile::setPermissions(runtimeDir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    UseGameFonts();
    flow_ = new ScreenFlow(ProgramFolder());
    flow_->UseRandomSource([this] { return draw_; });
}

void HeldKeyTests::cleanupTestCase() { delete flow_; }

void HeldKeyTests::init()
{
    ForgetGameEnd();
    draw_ = DrawForHoleUp(1);
    flow_->KeptRoundState() = {};
}

void HeldKeyTests::cleanup()
{
    if (QWidget* box = QApplication::activeModalWidget())
        box->close();
    // A test that failed with a key down leaves none down for the next.
    for (Repeats repeats : {Repeats::MarkedPairs, Repeats::Controller})
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Left, Qt::Key_F11})
            Keyboard(repeats).LetGo(key);
    if (auto* screen = ScreenWindow::Current())
        screen->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void HeldKeyTests::OpenRound(Steps& steps, Keyboard& keyboard)
{
    steps.Do([this] {
        flow_->ShowMenu();
        QTest::mouseClick(Button(ScreenWindow::Current(), "kantanButton"), Qt::LeftButton);
    });
    steps.WaitFor([] { return OpenBox() != nullptr; });
    steps.Do([&keyboard] { keyboard.Press(Qt::Key_Return); });
    steps.WaitFor([] { return !OpenBox(); });
    steps.Do([this, &keyboard] {
        keyboard.LetGo(Qt::Key_Return);
        QApplication::setActiveWindow(Play());
    });
}

void HeldKeyTests::StrikeAnew(Steps& steps, Keyboard& keyboard, Qt::Key key)
{
    steps.Do([this, &keyboard, key] {
        Tick(Timer(Play(), "moleTimer"));
        keyboard.Press(key);
        keyboard.LetGo(key);
    });
}

void HeldKeyTests::HeldThroughTheBox(Steps& steps, Keyboard& keyboard, Qt::Key key, const char* text)
{
    steps.WaitFor([&keyboard, key, start = std::make_shared<int>(-1)] {
        if (!OpenBox())
            return false;
        if (*start < 0)
            *start = keyboard.repeatsSent;
        keyboard.Repeat(key);
        return keyboard.repeatsSent - *start >= 5;
    });
    steps.Expect([text] { return BoxText() == QString::fromUtf8(text); }, "the box is open under the held key");
    steps.Do([&keyboard, key] { keyboard.LetGo(key); });
    steps.Expect([text] { return BoxText() == QString::fromUtf8(text); }, "the box is open once the key is let go");
    steps.Do([&keyboard] { keyboard.Press(Qt::Key_Return); });
    steps.WaitFor([] { return !OpenBox(); });
    steps.Do([&keyboard] { keyboard.LetGo(Qt::Key_Return); });
}

void HeldKeyTests::HeldOnTheMenuChoosesOnceAndLeavesTheIntroUnanswered()
{
    QFETCH(Repeats, repeats);
    Keyboard keyboard(repeats);
    Steps steps;
    int levelsChosen = 0;
    steps.Do([this, &levelsChosen] {
        flow_->ShowMenu();
        auto* menu = Shown<MenuScreen>();
        connect(menu, &MenuScreen::LevelChosen, this, [&levelsChosen] { ++levelsChosen; });
        QApplication::setActiveWindow(menu);
    });
    steps.Do([&keyboard] { keyboard.Press(Qt::Key_Return); }); // on かんたん, which has the focus
    steps.WaitFor([&keyboard] {
        keyboard.Repeat(Qt::Key_Return);
        return OpenBox() != nullptr;
    });
    HeldThroughTheBox(steps, keyboard, Qt::Key_Return, pechi::Kantan.IntroMessage.data());
    steps.Play();

    QVERIFY2(steps.failures.isEmpty(), qPrintable(steps.failures.join(QStringLiteral("; "))));
    QCOMPARE(levelsChosen, 1);
    QVERIFY(Play());
    QVERIFY2(!Timer(Play(), "moleTimer")->isActive(), "the round waits for はじめる");
}

void HeldKeyTests::HeldOnPastTheIntroPressesNoButton()
{
    QFETCH(Repeats, repeats);
    Keyboard keyboard(repeats);
    Steps steps;
    steps.Do([this] {
        flow_->ShowMenu();
        QTest::mouseClick(Button(ScreenWindow::Current(), "kantanButton"), Qt::LeftButton);
    });
    steps.WaitFor([] { return OpenBox() != nullptr; });
    steps.Do([&keyboard] { keyboard.Press(Qt::Key_Return); }); // answers the intro
    // Held on, onto はじめる, which has the focus once the box has gone.
    steps.WaitFor([&keyboard, start = std::make_shared<int>(-1)] {
        keyboard.Repeat(Qt::Key_Return);
        if (OpenBox())
            return false;
        if (*start < 0)
            *start = keyboard.repeatsSent;
        return keyboard.repeatsSent - *start >= 5;
    });
    steps.Do([&keyboard] { keyboard.LetGo(Qt::Key_Return); });
    steps.Play();

    QVERIFY2(steps.failures.isEmpty(), qPrintable(steps.failures.join(QStringLiteral("; "))));
    QVERIFY(Play());
    QCOMPARE(Play()->focusWidget(), Button(Play(), "startButton"));
    // A button pressed by Enter is clicked once its press has been shown.
    QTRY_VERIFY(!Button(Play(), "startButton")->isDown());
    QVERIFY2(!Timer(Play(), "moleTimer")->isActive(), "the round waits for a new press");
    QVERIFY(Button(Play(), "startButton")->isEnabled());
}

void HeldKeyTests::HeldInARoundStrikesOnce()
{
    QFETCH(Repeats, repeats);
    Keyboard keyboard(repeats);
    Steps steps;
    OpenRound(steps, keyboard);
    steps.Do([this] { QTest::mouseClick(Button(Play(), "startButton"), Qt::LeftButton); });
    steps.Do([this, &keyboard] {
        Tick(Timer(Play(), "moleTimer")); // the left mole is up
        keyboard.Press(Qt::Key_Left);
    });
    // Held on, while the left mole rises again and again.
    steps.WaitFor([this, &keyboard] {
        Tick(Timer(Play(), "moleTimer"));
        keyboard.Repeat(Qt::Key_Left);
        return keyboard.repeatsSent >= 5;
    });
    steps.Expect([this] { return Hits() == 1; }, "one hit for one press");
    steps.Do([&keyboard] { keyboard.LetGo(Qt::Key_Left); });
    StrikeAnew(steps, keyboard, Qt::Key_Left);
    steps.Play();

    QVERIFY2(steps.failures.isEmpty(), qPrintable(steps.failures.join(QStringLiteral("; "))));
    QCOMPARE(Hits(), 2); // and a new press strikes again
}

void HeldKeyTests::MessageOpenedUnderAHeldKeyWaitsForANewPress_data()
{
    QTest::addColumn<Repeats>("repeats");
    QTest::addColumn<bool>("clear"); // the round's 30th hit, or else its time running out
    const struct { const char* name; Repeats repeats; } forms[] = {{"marked pairs", Repeats::MarkedPairs},
                                                                   {"unmarked pairs", Repeats::UnmarkedPairs},
                                                                   {"controller", Repeats::Controller}};
    for (const auto& form : forms) {
        QTest::addRow("clear, %s", form.name) << form.repeats << true;
        QTest::addRow("game over, %s", form.name) << form.repeats << false;
    }
}

void HeldKeyTests::MessageOpenedUnderAHeldKeyWaitsForANewPress()
{
    QFETCH(Repeats, repeats);
    QFETCH(bool, clear);
    Keyboard keyboard(repeats);
    Steps steps;
    OpenRound(steps, keyboard);
    steps.Do([this] { QTest::mouseClick(Button(Play(), "startButton"), Qt::LeftButton); });
    if (clear) {
        for (int hit = 1; hit < 30; ++hit)
            StrikeAnew(steps, keyboard, Qt::Key_Left);
        steps.Expect([this] { return Hits() == 29; }, "29 hits by new presses");
        steps.Do([this, &keyboard] {
            Tick(Timer(Play(), "moleTimer"));
            keyboard.Press(Qt::Key_Left); // the 30th hit, and the key stays down
        });
        HeldThroughTheBox(steps, keyboard, Qt::Key_Left, "くりあ！");
    } else {
        steps.Do([this, &keyboard] {
            keyboard.Press(Qt::Key_Return); // the key stays down
            while (Timer(Play(), "clockTimer")->isActive())
                Tick(Timer(Play(), "clockTimer"));
        });
        HeldThroughTheBox(steps, keyboard, Qt::Key_Return, "げーむおーばー！");
    }
    steps.Play();

    QVERIFY2(steps.failures.isEmpty(), qPrintable(steps.failures.join(QStringLiteral("; "))));
    QVERIFY(!OpenBox());
    QCOMPARE(Hits(), clear ? 30 : 0);
    QVERIFY(!GameEnded());
}

void HeldKeyTests::HeldF11TogglesFullScreenOnce()
{
    QFETCH(Repeats, repeats);
    Keyboard keyboard(repeats);
    Steps steps;
    FullScreenToggles toggles;
    OpenRound(steps, keyboard);
    steps.Do([this, &toggles] { Play()->installEventFilter(&toggles); });
    steps.Do([&keyboard] { keyboard.Press(Qt::Key_F11); });
    steps.WaitFor([&keyboard] {
        keyboard.Repeat(Qt::Key_F11);
        return keyboard.repeatsSent >= 5;
    });
    steps.Expect([this] { return Play()->isFullScreen(); }, "full screen under the held F11");
    steps.Do([&keyboard] {
        keyboard.LetGo(Qt::Key_F11);
        keyboard.Press(Qt::Key_F11);
        keyboard.LetGo(Qt::Key_F11);
    });
    steps.Expect([this] { return !Play()->isFullScreen(); }, "out of full screen at the next press");
    steps.Play();

    QVERIFY2(steps.failures.isEmpty(), qPrintable(steps.failures.join(QStringLiteral("; "))));
    QCOMPARE(toggles.count, 2);
}

// Enter answers the intro, and its release goes to the message's window, gone by then: the
// game never sees it. The next press of Enter, on はじめる, starts the round.
void HeldKeyTests::APressActsAfterAReleaseTheGameNeverSaw()
{
    Keyboard keyboard(Repeats::UnmarkedPairs);
    Steps steps;
    steps.Do([this] {
        flow_->ShowMenu();
        QTest::mouseClick(Button(ScreenWindow::Current(), "kantanButton"), Qt::LeftButton);
    });
    steps.WaitFor([] { return OpenBox() != nullptr; });
    steps.Do([&keyboard] { keyboard.Press(Qt::Key_Return); });
    steps.WaitFor([] { return !OpenBox(); });
    steps.Do([this, &keyboard] {
        QApplication::setActiveWindow(Play());
        keyboard.Press(Qt::Key_Return);
        keyboard.LetGo(Qt::Key_Return);
    });
    steps.Play();

    QVERIFY2(steps.failures.isEmpty(), qPrintable(steps.failures.join(QStringLiteral("; "))));
    QVERIFY(Play());
    QTRY_VERIFY2(Timer(Play(), "moleTimer")->isActive(), "はじめる starts the round");
}

void HeldKeyTests::KeypadStrikesTheHoleOfItsPlace_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("hole");     // the hole its mole is up in
    QTest::addColumn<bool>("strikes"); // the key strikes it
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    QTest::newRow("NumLock on, 8") << Qt::Key_8 << keypad << 0 << true;
    QTest::newRow("NumLock on, 4") << Qt::Key_4 << keypad << 1 << true;
    QTest::newRow("NumLock on, 5") << Qt::Key_5 << keypad << 2 << true;
    QTest::newRow("NumLock on, 6") << Qt::Key_6 << keypad << 3 << true;
    QTest::newRow("NumLock on, 2") << Qt::Key_2 << keypad << 4 << true;
    QTest::newRow("NumLock off, 8") << Qt::Key_Up << keypad << 0 << true;
    QTest::newRow("NumLock off, 4") << Qt::Key_Left << keypad << 1 << true;
    QTest::newRow("NumLock off, 5") << Qt::Key_Clear << keypad << 2 << true;
    QTest::newRow("NumLock off, 6") << Qt::Key_Right << keypad << 3 << true;
    QTest::newRow("NumLock off, 2") << Qt::Key_Down << keypad << 4 << true;
    QTest::newRow("keypad Enter") << Qt::Key_Enter << keypad << 2 << true;
    // The main keyboard's digits, and a Clear key of its own, strike nothing.
    QTest::newRow("main 8") << Qt::Key_8 << Qt::KeyboardModifiers() << 0 << false;
    QTest::newRow("main 5") << Qt::Key_5 << Qt::KeyboardModifiers() << 2 << false;
    QTest::newRow("main 2") << Qt::Key_2 << Qt::KeyboardModifiers() << 4 << false;
    QTest::newRow("Clear") << Qt::Key_Clear << Qt::KeyboardModifiers() << 2 << false;
}

void HeldKeyTests::KeypadStrikesTheHoleOfItsPlace()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, hole);
    QFETCH(bool, strikes);
    MessageWatcher watcher; // answers the intro
    flow_->ShowMenu();
    QTest::mouseClick(Button(ScreenWindow::Current(), "kantanButton"), Qt::LeftButton);
    QCOMPARE(watcher.texts.size(), 1);
    QVERIFY(Play());
    QTest::mouseClick(Button(Play(), "startButton"), Qt::LeftButton);
    draw_ = DrawForHoleUp(hole);
    Tick(Timer(Play(), "moleTimer"));

    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : Play(), key, modifiers);
    QCOMPARE(Hits(), strikes ? 1 : 0);
}

QTEST_MAIN(HeldKeyTests)
#include "HeldKeyTests.moc"
