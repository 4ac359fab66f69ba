// The game played with a controller: SDL's virtual pads, found and read by the game's own
// Pads as a player's pad would be, drive the real screens offscreen. The folder of input
// devices is a scratch folder here, where the test makes the node a new pad would bring;
// the first pad's node is emulated in the process (PadNode.h), as a player's pad has one.

#include "Fonts.h"
#include "GameEnd.h"
#include "HowToPlayScreen.h"
#include "Level.h"
#include "MenuScreen.h"
#include "PadNode.h"
#include "Pads.h"
#include "Pictures.h"
#include "PlayScreen.h"
#include "ProgramFolder.h"
#include "ScreenDriving.h"
#include "ScreenFlow.h"
#include "Sound.h"
#include "SoundStart.h"
#include "VirtualPad.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <linux/input.h>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Only ends a hung run: every wait below is for a thing to happen, never for a time.
constexpr auto HangLimit = 30s;

qsizetype ThreadCount() { return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); }

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds bound = HangLimit)
{
    const QDeadlineTimer deadline(bound);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(2);
    }
    return true;
}

// Counts the key events the application delivers (a key passed on to a parent counts again).
class KeySpy : public QObject {
public:
    KeySpy() { qApp->installEventFilter(this); }
    int Count(QEvent::Type type, int key) const { return counts_.value({type, key}); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            ++counts_[{event->type(), static_cast<QKeyEvent*>(event)->key()}];
        return false;
    }

private:
    QMap<QPair<QEvent::Type, int>, int> counts_;
};

// A moment the test waits for, `after` from when it is made (on a precise timer), with what
// is to happen then. It comes only once every event posted before it was due has been
// delivered: a key the game sent before that moment is always taken before it comes, even
// on a machine so busy that both are late.
class Moment : public QObject {
public:
    bool come = false;

    Moment(std::chrono::milliseconds after, std::function<void()> then = {})
    {
        QTimer::singleShot(after, Qt::PreciseTimer, this, [this, then = std::move(then)] {
            QMetaObject::invokeMethod(
                this,
                [this, then] {
                    come = true;
                    if (then)
                        then();
                },
                Qt::QueuedConnection);
        });
    }
};

// A window of its own that takes every key and notes, in their order, each press ("press",
// or "repeat" for a held key's), each release, and the moments the test marks among them.
class KeyTaker : public QWidget {
public:
    QStringList events;

    KeyTaker() { setFocusPolicy(Qt::StrongFocus); }
    qsizetype Count(const QString& event) const { return events.count(event); }

protected:
    void keyPressEvent(QKeyEvent* event) override { events << (event->isAutoRepeat() ? "repeat" : "press"); }
    void keyReleaseEvent(QKeyEvent*) override { events << "release"; }
};

// Answers each of the game's message boxes as it shows, with what `answer` does, and notes
// its text; once it goes, gives the keyboard back to the window under it, as a desktop does.
class MessageAnswers : public QObject {
public:
    QStringList texts;
    std::function<void()> answer;

    MessageAnswers() { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* box = qobject_cast<QMessageBox*>(watched); box && event->type() == QEvent::Show) {
            texts << box->text();
            QTimer::singleShot(0, box, answer);
        }
        if (auto* box = qobject_cast<QMessageBox*>(watched); box && event->type() == QEvent::Hide && box->parentWidget())
            QApplication::setActiveWindow(box->parentWidget()->window());
        return false;
    }
};

QPushButton* Focused() { return qobject_cast<QPushButton*>(QApplication::focusWidget()); }

QString Text(QWidget* screen, const char* name) { return screen->findChild<QLabel*>(QString::fromLatin1(name))->text(); }

QTimer* Timer(QObject* owner, const char* name) { return owner->findChild<QTimer*>(QString::fromLatin1(name)); }

bool SamePicture(const QPixmap& a, const QPixmap& b) { return a.toImage() == b.toImage(); }

} // namespace

class PadTests : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void PadWithANodeReadWhenItsNodeHasNews();
    void MenuWalkedByDpadAndA();
    void RoundPlayedByDpadAndAToTheClear();
    void PadPluggedInAndPulledOutMidRound();
    void StickHeldHalfWayPressesOnce();

private:
    std::unique_ptr<VirtualPad> PlugIn();
    bool PadsRead() { return Timer(pads, "readTimer")->isActive(); }
    // Presses a button of `pad` until the game has had the key, then lets go until it has
    // had its release.
    bool Tap(VirtualPad& pad, SDL_GameControllerButton button, Qt::Key key);
    // Answers each of the game's message boxes with a button of `pad`, noting its text.
    void AnswerMessagesWith(VirtualPad& pad, SDL_GameControllerButton button, Qt::Key key);
    PlayScreen* StartRound(VirtualPad& pad);

    QTemporaryDir runtimeDir;
    QTemporaryDir inputFolder; // stands for /dev/input
    QString padNode;
    int nodes = 0;
    ScreenFlow* flow = nullptr;
    Pads* pads = nullptr;
    KeySpy spy;
    std::unique_ptr<MessageAnswers> messages;
};

void PadTests::initTestCase()
{
    qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    QFile::setPermissions(runtimeDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    UseGameFonts();
    flow = new ScreenFlow(ProgramFolder());

    // SDL's controller support and a pad read start no thread: only the sound layer does.
    const qsizetype threads = ThreadCount();
    pads = new Pads(inputFolder.path());
    pads->Start();
    // SDL's controller support, which costs memory, waits for a device the game may read.
    QVERIFY(!SDL_WasInit(SDL_INIT_GAMECONTROLLER));
    // The first device is a pad with a node, which SDL is told of by name as it starts, as
    // there is no udev here to tell it.
    padNode = inputFolder.filePath(QStringLiteral("event0"));
    QFile(padNode).open(QIODevice::WriteOnly);
    qputenv("SDL_JOYSTICK_DEVICE", QFile::encodeName(padNode));
    padnode::Plug(QFile::encodeName(padNode).constData());
    QVERIFY(WaitFor([] { return SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0; }));
    {
        auto pad = PlugIn();
        QVERIFY(WaitFor([&] { return PadsRead(); }));
        auto* taker = new KeyTaker;
        taker->show();
        QApplication::setActiveWindow(taker);
        taker->setFocus();
        QVERIFY(Tap(*pad, SDL_CONTROLLER_BUTTON_A, Qt::Key_Return));
        QCOMPARE(ThreadCount(), threads);
        delete taker;
    }
    QVERIFY(WaitFor([&] { return !PadsRead(); }));
    pechi::sound::Start(SoundFolder()); // its thread starts SDL's audio beside the controllers
}

void PadTests::cleanupTestCase()
{
    delete pads;
    delete flow;
}

void PadTests::init()
{
    ForgetGameEnd();
    flow->KeptRoundState() = {};
}

void PadTests::cleanup()
{
    messages.reset();
    if (auto* screen = ScreenWindow::Current())
        screen->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pechi::sound::SendMci("close MainMidi");
    pechi::sound::SendMci("close BackMidi");
    QVERIFY(WaitFor([&] { return !PadsRead(); }));
}

std::unique_ptr<VirtualPad> PadTests::PlugIn()
{
    auto pad = std::make_unique<VirtualPad>();
    // The node the system makes for a new pad.
    QFile node(inputFolder.filePath(QStringLiteral("event%1").arg(++nodes)));
    node.open(QIODevice::WriteOnly);
    return pad;
}

bool PadTests::Tap(VirtualPad& pad, SDL_GameControllerButton button, Qt::Key key)
{
    const int presses = spy.Count(QEvent::KeyPress, key);
    pad.Set(button, true);
    const bool pressed = WaitFor([&] { return spy.Count(QEvent::KeyPress, key) > presses; });
    const int releases = spy.Count(QEvent::KeyRelease, key);
    pad.Set(button, false);
    return pressed && WaitFor([&] { return spy.Count(QEvent::KeyRelease, key) > releases; });
}

void PadTests::AnswerMessagesWith(VirtualPad& pad, SDL_GameControllerButton button, Qt::Key key)
{
    messages = std::make_unique<MessageAnswers>();
    messages->answer = [this, &pad, button, key] { Tap(pad, button, key); };
}

PlayScreen* PadTests::StartRound(VirtualPad& pad)
{
    flow->ShowMenu();
    if (!WaitFor([&] { return PadsRead(); }) || !Tap(pad, SDL_CONTROLLER_BUTTON_A, Qt::Key_Return)) // on かんたん
        return nullptr;
    if (!WaitFor([] { return Shown<PlayScreen>() && !qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }))
        return nullptr;
    auto* play = Shown<PlayScreen>();
    QApplication::setActiveWindow(play);
    if (Focused() != Button(play, "startButton") || !Tap(pad, SDL_CONTROLLER_BUTTON_A, Qt::Key_Return))
        return nullptr;
    return WaitFor([&] { return Timer(play, "moleTimer")->isActive(); }) ? play : nullptr;
}

// A player's pad: read when its node has news, and by nothing else while it rests.
void PadTests::PadWithANodeReadWhenItsNodeHasNews()
{
    QVERIFY(WaitFor([] { return padnode::OpenFiles() == 2; })); // SDL's and the game's
    // The looks after the last device came have ended: no timer reads the pads.
    const auto resting = [this] { return !PadsRead() && !Timer(pads, "lookTimer")->isActive(); };
    QVERIFY(WaitFor(resting));
    KeyTaker taker;
    taker.show();
    QApplication::setActiveWindow(&taker);
    taker.setFocus();
    // The d-pad is a hat on this pad.
    const struct { int type; int code; int down; Qt::Key key; } inputs[] = {
        {EV_ABS, ABS_HAT0X, -1, Qt::Key_Left},
        {EV_ABS, ABS_HAT0Y, 1, Qt::Key_Down},
        {EV_KEY, BTN_A, 1, Qt::Key_Return},
    };
    for (const auto& input : inputs) {
        const int presses = spy.Count(QEvent::KeyPress, input.key);
        padnode::Send(input.type, input.code, input.down);
        QVERIFY(WaitFor([&] { return spy.Count(QEvent::KeyPress, input.key) > presses; }));
        const int releases = spy.Count(QEvent::KeyRelease, input.key);
        padnode::Send(input.type, input.code, 0);
        QVERIFY(WaitFor([&] { return spy.Count(QEvent::KeyRelease, input.key) > releases; }));
        QVERIFY(resting());
    }

    // Pulled out while it holds A: the key is let go, and SDL and the game close the node.
    const int presses = spy.Count(QEvent::KeyPress, Qt::Key_Return);
    padnode::Send(EV_KEY, BTN_A, 1);
    QVERIFY(WaitFor([&] { return spy.Count(QEvent::KeyPress, Qt::Key_Return) > presses; }));
    const int releases = spy.Count(QEvent::KeyRelease, Qt::Key_Return);
    padnode::Unplug();
    QFile::remove(padNode);
    QVERIFY(WaitFor([&] { return spy.Count(QEvent::KeyRelease, Qt::Key_Return) > releases; }));
    QVERIFY(WaitFor([] { return padnode::OpenFiles() == 0; }));
    QVERIFY(WaitFor([&] { return !PadsRead(); }));
}

void PadTests::MenuWalkedByDpadAndA()
{
    auto pad = PlugIn();
    AnswerMessagesWith(*pad, SDL_CONTROLLER_BUTTON_B, Qt::Key_Escape);
    flow->ShowMenu();
    QVERIFY(WaitFor([&] { return PadsRead(); }));
    QCOMPARE(Focused(), Button(Shown<MenuScreen>(), "kantanButton"));

    // Left and right walk the buttons in their tab order, as the arrows do.
    const struct { SDL_GameControllerButton button; Qt::Key key; const char* focus; } walk[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Qt::Key_Right, "futuuButton"},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Qt::Key_Right, "taihenButton"},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Qt::Key_Left, "futuuButton"},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Qt::Key_Right, "taihenButton"},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Qt::Key_Right, "quitButton"},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Qt::Key_Right, "howToPlayButton"},
    };
    for (const auto& step : walk) {
        QVERIFY(Tap(*pad, step.button, step.key));
        QCOMPARE(Focused(), Button(Shown<MenuScreen>(), step.focus));
    }
    // A presses the focused button; on the how-to-play screen, もどる has the focus.
    QVERIFY(Tap(*pad, SDL_CONTROLLER_BUTTON_A, Qt::Key_Return));
    QVERIFY(WaitFor([] { return Shown<HowToPlayScreen>() != nullptr; }));
    QVERIFY(Tap(*pad, SDL_CONTROLLER_BUTTON_A, Qt::Key_Return));
    QVERIFY(WaitFor([] { return Shown<MenuScreen>() != nullptr; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Start presses it too; the level's message is answered with the east button (Escape).
    QVERIFY(Tap(*pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Qt::Key_Right));
    QCOMPARE(Focused(), Button(Shown<MenuScreen>(), "futuuButton"));
    QVERIFY(Tap(*pad, SDL_CONTROLLER_BUTTON_START, Qt::Key_Return));
    QVERIFY(WaitFor([] { return Shown<PlayScreen>() && !QApplication::activeModalWidget(); }));
    QCOMPARE(messages->texts, QStringList{QString::fromUtf8(pechi::Futuu.IntroMessage.data())});
    QCOMPARE(Text(Shown<PlayScreen>(), "levelNameLabel"), QString::fromUtf8(pechi::Futuu.Name.data()));
}

void PadTests::RoundPlayedByDpadAndAToTheClear()
{
    // The mole draw that puts a mole up in each hole, and the pad's button for that hole.
    const struct { double draw; int hole; SDL_GameControllerButton button; Qt::Key key; } holes[] = {
        {0.0, 1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, Qt::Key_Left},
        {0.25, 2, SDL_CONTROLLER_BUTTON_A, Qt::Key_Return},
        {0.375, 3, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Qt::Key_Right},
        {0.5, 4, SDL_CONTROLLER_BUTTON_DPAD_DOWN, Qt::Key_Down},
        {0.625, 0, SDL_CONTROLLER_BUTTON_DPAD_UP, Qt::Key_Up},
    };
    double draw = 0;
    flow->UseRandomSource([&draw] { return draw; });
    auto pad = PlugIn();
    AnswerMessagesWith(*pad, SDL_CONTROLLER_BUTTON_A, Qt::Key_Return);
    auto* play = StartRound(*pad);
    QVERIFY(play);
    const QPixmap hit = pechi::pictures::Picture(QStringLiteral("HitPicture"));

    for (int hits = 1; hits <= 30; ++hits) {
        const auto& hole = holes[hits % 5];
        draw = hole.draw;
        QMetaObject::invokeMethod(Timer(play, "moleTimer"), "timeout");
        QVERIFY2(Tap(*pad, hole.button, hole.key), qPrintable(QStringLiteral("hit %1").arg(hits)));
        QCOMPARE(Text(play, "hitCountLabel"), QString::number(hits));
        if (hits < 30)
            QVERIFY(SamePicture(play->findChild<QLabel*>(QStringLiteral("hole%1").arg(hole.hole))->pixmap(), hit));
    }
    QCOMPARE(messages->texts, (QStringList{QString::fromUtf8(pechi::Kantan.IntroMessage.data()), "くりあ！"}));
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!Timer(play, "moleTimer")->isActive() && !Timer(play, "clockTimer")->isActive());
    QVERIFY(Button(play, "quitButton")->isEnabled() && Button(play, "menuButton")->isEnabled());
    QVERIFY(!GameEnded());
}

void PadTests::PadPluggedInAndPulledOutMidRound()
{
    flow->UseRandomSource([] { return 0.0; }); // the left mole is up after every step
    auto first = PlugIn();
    AnswerMessagesWith(*first, SDL_CONTROLLER_BUTTON_A, Qt::Key_Return);
    auto* play = StartRound(*first);
    QVERIFY(play);
    QMetaObject::invokeMethod(Timer(play, "moleTimer"), "timeout");
    QVERIFY(Tap(*first, SDL_CONTROLLER_BUTTON_DPAD_LEFT, Qt::Key_Left));
    QCOMPARE(Text(play, "hitCountLabel"), "1");

    // Pulled out while it holds the d-pad: the key is let go, and repeats no more, not even
    // past the moment the held key would have repeated (660 ms after its press, or 5 %
    // sooner on a coarse timer).
    QMetaObject::invokeMethod(Timer(play, "moleTimer"), "timeout");
    first->Set(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    QVERIFY(WaitFor([&] { return Text(play, "hitCountLabel") == "2"; }));
    const Moment pastARepeat(700ms);
    const int releases = spy.Count(QEvent::KeyRelease, Qt::Key_Left);
    first.reset();
    QVERIFY(WaitFor([&] { return spy.Count(QEvent::KeyRelease, Qt::Key_Left) > releases; }));
    QVERIFY(WaitFor([&] { return !PadsRead(); }));
    const int presses = spy.Count(QEvent::KeyPress, Qt::Key_Left);
    QVERIFY(WaitFor([&] { return pastARepeat.come; }));
    QCOMPARE(spy.Count(QEvent::KeyPress, Qt::Key_Left), presses);

    // The round runs on for the keyboard.
    QVERIFY(Timer(play, "moleTimer")->isActive() && Timer(play, "clockTimer")->isActive());
    const int before = Text(play, "hitCountLabel").toInt();
    QMetaObject::invokeMethod(Timer(play, "moleTimer"), "timeout");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QCOMPARE(Text(play, "hitCountLabel").toInt(), before + 1);

    // A pad plugged in now plays: its node wakes the game, which looks at the pads for a
    // second (ten looks, 100 ms apart), and takes the pad in that time, for nothing reads
    // the pads after it.
    QTimer* lookTimer = Timer(pads, "lookTimer");
    QVERIFY(WaitFor([&] { return !lookTimer->isActive(); }));
    int looks = 0;
    const auto look = connect(lookTimer, &QTimer::timeout, this, [&] { ++looks; });
    auto second = PlugIn();
    QVERIFY(WaitFor([&] { return PadsRead(); }));
    QVERIFY(WaitFor([&] { return !lookTimer->isActive(); }));
    disconnect(look);
    QCOMPARE(lookTimer->interval(), 100);
    QCOMPARE(looks, 10);
    QMetaObject::invokeMethod(Timer(play, "moleTimer"), "timeout");
    QVERIFY(Tap(*second, SDL_CONTROLLER_BUTTON_DPAD_LEFT, Qt::Key_Left));
    QCOMPARE(Text(play, "hitCountLabel").toInt(), before + 2);
}

void PadTests::StickHeldHalfWayPressesOnce()
{
    // A held key reaches the game once; so does a pad's stick held at half way by a small
    // hand, trembling either side of it: one press, however long it is held, none for each
    // tremble, and one release back in the middle.
    KeyTaker taker;
    taker.show();
    QApplication::setActiveWindow(&taker);
    taker.setFocus();
    auto pad = PlugIn();
    QVERIFY(WaitFor([&] { return PadsRead(); }));

    bool further = true;
    QTimer tremble;
    QObject::connect(&tremble, &QTimer::timeout, [&] {
        further = !further;
        pad->Tilt(SDL_CONTROLLER_AXIS_LEFTX, further ? -17500 : -15500);
    });
    pad->Tilt(SDL_CONTROLLER_AXIS_LEFTX, -17500);
    tremble.start(7);
    QVERIFY(WaitFor([&] { return taker.Count("press") > 0; }));
    // Longer than a held key takes to repeat on any desktop.
    const Moment aSecond(1000ms, [&] { taker.events << "1 s"; });
    QVERIFY(WaitFor([&] { return aSecond.come; }, 30s));
    tremble.stop();
    pad->Tilt(SDL_CONTROLLER_AXIS_LEFTX, 0);
    QVERIFY(WaitFor([&] { return taker.Count("release") > 0; }, 30s));
    QCOMPARE(taker.events, (QStringList{"press", "1 s", "release"}));
}

QTEST_MAIN(PadTests)
#include "PadTests.moc"
