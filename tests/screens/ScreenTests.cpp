// The four screens driven as a player would, offscreen, with the sound layer on SDL's
// dummy driver and the mole draws chosen by the test.

#include "Fonts.h"
#include "GameEnd.h"
#include "HowToPlayScreen.h"
#include "KeyTranslation.h"
#include "Level.h"
#include "MenuScreen.h"
#include "Pictures.h"
#include "PlayScreen.h"
#include "ProgramFolder.h"
#include "ScreenDriving.h"
#include "ScreenFlow.h"
#include "SoundProbe.h"
#include "SoundStart.h"
#include "TitleScreen.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>

using pechi::sound::EffectFolder;
using pechi::sound::OpenPath;
using pechi::sound::PlayingAlias;

namespace {

// Only ends a hung run: every wait below is for a thing to happen, never for a time.
constexpr int HangLimit = 30000;

// Looks through Linux's list of this process's threads for one named pechi-sound. The kernel ends
// each name with a newline, so it is trimmed before the comparison. A thread that ends between the
// listing and the opening is passed over, because its file no longer opens.
bool SoundThreadRuns()
{
    for (const QString& thread : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(QStringLiteral("/proc/self/task/%1/comm").arg(thread));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "pechi-sound")
            return true;
    }
    return false;
}

// The label must exist under that object name: the result of the search is used unchecked.
QString Text(QWidget* screen, const char* name)
{
    return screen->findChild<QLabel*>(QString::fromLatin1(name))->text();
}

// Null when the screen has no timer of that name.
QTimer* Timer(QWidget* screen, const char* name)
{
    return screen->findChild<QTimer*>(QString::fromLatin1(name));
}

// Runs `then` when a timer's time is up, before anything connected to its timeout.
class TimeUp : public QObject {
public:
    // An event filter sees the timer's event before the timer itself does, and the timer emits
    // timeout only on receiving it. Tick below emits the signal without an event, so it does not
    // set this off.
    TimeUp(QTimer* timer, std::function<void()> then) : then_(std::move(then)) { timer->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            then_();
        // False lets the event go on to the timer, which then times out as usual.
        return false;
    }

private:
    std::function<void()> then_;
};

// Runs the event loop as the game's own does, waiting while nothing is due, until `done`.
bool LoopUntil(const std::function<bool()>& done)
{
    // exec() blocks while no event is due, which is the state the sound start waits for. The
    // condition is therefore looked at from a timer inside the loop and not by polling around it.
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    look.start(10);
    // The loop is the shot's context, so a wait that ends early takes the shot with it, and
    // nothing later calls a loop that is gone.
    QTimer::singleShot(HangLimit, &loop, &QEventLoop::quit);
    loop.exec();
    // Asked once more, so that a loop ended by the hang limit returns false unless the thing has
    // happened after all.
    return done();
}

// Emits timeout directly: the connected slots run before this returns, whether or not the timer is
// active and with no time passing. That lets a test play a whole round at once.
void Tick(QTimer* timer) { QMetaObject::invokeMethod(timer, "timeout"); }

// Where the keyboard focus would send a key on the play screen.
void Press(PlayScreen* play, Qt::Key key)
{
    // With no widget in focus, the key goes to the play window itself.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : play, key);
}

// Compared pixel by pixel, since two pixmaps loaded separately may hold the same picture without
// sharing data.
bool SamePicture(const QPixmap& a, const QPixmap& b) { return a.toImage() == b.toImage(); }

} // namespace

// One ScreenFlow serves the whole run and keeps its round state between screens, so init() resets
// what a test may have changed and cleanup() takes away the screen and both tunes. Some tests also
// call cleanup() midway, to start again within one test.
class ScreenTests : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // Qt Test runs the slots in the order they are declared. This one needs a process whose sound
    // thread has not started, and it alone calls for the sound's start, so it must stay first.
    void TitleGoesToTheMenuAfterOneTick();
    void LevelButtonOpensThePlayScreen();
    void RoundPlayedByKeysToAClear();
    void RoundRunsOutToAGameOver();
    void MenuButtonGivesAFreshScreen();
    void HowToPlayAndBackRestartsTheMenuTune();
    void CloseBoxEndsTheGame();
    void QuitButtonsSayGoodbye();
    void MenuButtonsAreNamedForScreenReaders();
    void KeysTheRulesKnow();

private:
    // Opens the menu, presses the named level button and returns the play screen with its intro
    // answered, or null if another screen is up.
    PlayScreen* OpenLevel(const char* button, MessageWatcher& watcher);
    MenuScreen* OpenMenu();
};

// Outlives the game's lock, which is let go at the very end of the run.
QTemporaryDir runtimeDir;
ScreenFlow* flow;

void ScreenTests::initTestCase()
{
    // Our own lock folder, so a game running elsewhere on this machine does not count.
    qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    // A runtime folder is meant to be open to its owner alone, which is what these three
    // permissions give (0700).
    QFile::setPermissions(runtimeDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    UseGameFonts();
    flow = new ScreenFlow(ProgramFolder());
}

void ScreenTests::cleanupTestCase() { delete flow; }

void ScreenTests::init()
{
    // The end of the game is remembered outside the screens, so one test's ending would otherwise
    // still count in the next.
    ForgetGameEnd();
    flow->UseRandomSource([] { return 0.0; }); // the top mole peeks, the left one is up
    flow->KeptRoundState() = {};
}

void ScreenTests::cleanup()
{
    // There may be no current screen, as when a test has already called cleanup() itself.
    if (auto* screen = ScreenWindow::Current())
        screen->Unload();
    // Widgets given to deleteLater() go only when the event loop gets to them. Sending those
    // events here destroys them now, so that the next test finds no leftover window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pechi::sound::SendMci("close MainMidi");
    pechi::sound::SendMci("close BackMidi");
}

MenuScreen* ScreenTests::OpenMenu()
{
    flow->ShowMenu();
    return Shown<MenuScreen>();
}

PlayScreen* ScreenTests::OpenLevel(const char* button, MessageWatcher& watcher)
{
    // The level's intro message comes up during this click, so the watcher must already exist to
    // press its OK.
    QTest::mouseClick(Button(OpenMenu(), button), Qt::LeftButton);
    // Destroys the menu just left, before the test looks at windows or focus.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* play = Shown<PlayScreen>();
    if (play) {
        // Keyboard focus needs an active window; without one Press would find no focused button to
        // send its key to.
        QApplication::setActiveWindow(play);
        play->activateWindow();
    }
    // Drops the intro's text, so that the caller's comparisons see only the messages that come
    // later.
    watcher.texts.clear();
    return play;
}

void ScreenTests::TitleGoesToTheMenuAfterOneTick()
{
    flow->ShowTitle();
    StartSoundOnceTheTitleIsDrawn(); // as the game does
    auto* title = Shown<TitleScreen>();
    QVERIFY(title);
    QVERIFY(title->isVisible());
    QVERIFY(title->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(title->size(), QSize(400, 294));
    // The logo stays for one second of the title's own timer, and the title leaves on it;
    // by then the sound has started, as soon as the loop first waited.
    QTimer* second = Timer(title, "menuTimer");
    QVERIFY(second && second->isActive());
    QCOMPARE(second->interval(), 1000);
    QStringList events;
    // Notes, at the moment the second is up, whether the sound has set its effect folder yet. It
    // must be in place before the timer fires, and it writes its entry ahead of the one from Done.
    const TimeUp secondIsUp(second, [&] { events << (EffectFolder().empty() ? "second" : "second, sound started"); });
    connect(title, &TitleScreen::Done, title, [&] { events << "title done"; });
    // The title shows itself at once, running the event loop before its first frame; the
    // sound starts only once the loop waits, so that it takes no core from that frame.
    QVERIFY(!SoundThreadRuns());
    // Needs a loop that really waits, hence LoopUntil and not one of Qt Test's own polling waits.
    QVERIFY(LoopUntil(SoundThreadRuns));

    QTRY_VERIFY_WITH_TIMEOUT(Shown<MenuScreen>(), HangLimit);
    // One entry each, in this order: the timer fired once with the sound ready, and the title left
    // once, on that tick.
    QCOMPARE(events, (QStringList{"second, sound started", "title done"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Only the menu is left, which shows that the title was destroyed and not merely hidden.
    QCOMPARE(QApplication::topLevelWidgets().count(), 1);
    // Exactly one slash at the end: "x/" passes, while "x" and "x//" fail.
    QVERIFY(EffectFolder().ends_with('/') && !EffectFolder().ends_with("//"));
    QCOMPARE(QString::fromStdString(OpenPath("MainMidi").value_or("")),
             QCoreApplication::applicationDirPath() + "/tam-n08.mid");
    QCOMPARE(PlayingAlias(), std::string("MainMidi"));
}

void ScreenTests::LevelButtonOpensThePlayScreen()
{
    const struct { const char* button; const pechi::Level& level; } levels[] = {
        {"kantanButton", pechi::Kantan}, {"futuuButton", pechi::Futuu}, {"taihenButton", pechi::Taihen}};
    for (const auto& row : levels) {
        MessageWatcher watcher;
        bool musicOffBehindTheIntro = false;
        // Looks while the intro is still open: the menu tune must be closed and nothing playing by
        // then, not merely once the box has gone.
        watcher.whileOpen = [&] { musicOffBehindTheIntro = !OpenPath("MainMidi") && PlayingAlias().empty(); };
        auto* menu = OpenMenu();
        QTest::mouseClick(Button(menu, row.button), Qt::LeftButton);

        auto* play = Shown<PlayScreen>();
        QVERIFY(play);
        QVERIFY(!menu->isVisible());
        QCOMPARE(watcher.texts, QStringList{QString::fromUtf8(row.level.IntroMessage.data())});
        QVERIFY(musicOffBehindTheIntro);
        QCOMPARE(Text(play, "levelNameLabel"), QString::fromUtf8(row.level.Name.data()));
        // The figure stays at 0 until the first clock tick, although the round state already holds
        // the level's full time, as checked below.
        QCOMPARE(Text(play, "timeLeftLabel"), "0");
        QCOMPARE(Text(play, "hitCountLabel"), "0");
        QCOMPARE(flow->KeptRoundState().TimeLeft, row.level.TimeLimit);
        QCOMPARE(Timer(play, "moleTimer")->interval(), row.level.MoleIntervalMs);
        QVERIFY(!Timer(play, "moleTimer")->isActive() && !Timer(play, "clockTimer")->isActive());
        for (int hole = 0; hole < 5; ++hole)
            QVERIFY(SamePicture(play->findChild<QLabel*>(QStringLiteral("hole%1").arg(hole))->pixmap(),
                                pechi::pictures::Picture("HoleEmptyPicture")));
        QVERIFY(OpenPath("BackMidi"));
        QVERIFY2(PlayingAlias().empty(), "the play tune waits for はじめる");
        // Offscreen the window may not be active, and then nothing has the focus; a focus on some
        // other widget would still fail.
        QVERIFY(Button(play, "startButton")->hasFocus() || QApplication::focusWidget() == nullptr);
        // Clears the screen and the tunes away, so that the next level starts from a new menu.
        cleanup();
    }
}

void ScreenTests::RoundPlayedByKeysToAClear()
{
    MessageWatcher watcher;
    auto* play = OpenLevel("kantanButton", watcher);
    QVERIFY(play);
    Button(play, "startButton")->setFocus();
    Press(play, Qt::Key_Return); // Enter on the focused はじめる starts the round
    QTRY_VERIFY_WITH_TIMEOUT(Timer(play, "moleTimer")->isActive() && Timer(play, "clockTimer")->isActive(), HangLimit);
    for (const char* name : {"startButton", "quitButton", "menuButton"})
        QVERIFY(!Button(play, name)->isEnabled());
    QCOMPARE(PlayingAlias(), std::string("BackMidi"));

    // The draw of 0.0 puts the left mole up at every mole tick, and a strike empties its hole. The
    // mole tick must therefore come before each key, or the second Left would find nothing to hit.
    // The thirtieth hit clears the level.
    for (int hit = 1; hit <= 30; ++hit) {
        Tick(Timer(play, "clockTimer"));
        Tick(Timer(play, "moleTimer"));
        Press(play, Qt::Key_Left);
    }
    QCOMPARE(watcher.texts, QStringList{"くりあ！"});
    QCOMPARE(Text(play, "hitCountLabel"), "30");
    // The clock shows the time left and then takes one off: the first tick shows 100, the second
    // 99 and the thirtieth 71.
    QCOMPARE(Text(play, "timeLeftLabel"), "71");
    QVERIFY(!Timer(play, "moleTimer")->isActive() && !Timer(play, "clockTimer")->isActive());
    QVERIFY(!Button(play, "startButton")->isEnabled());
    QVERIFY(Button(play, "quitButton")->isEnabled() && Button(play, "menuButton")->isEnabled());
    QVERIFY(!OpenPath("BackMidi"));
    QVERIFY2(!qobject_cast<QPushButton*>(QApplication::focusWidget()), "Enter must not press a button");

    // A second Enter after the clear must bring no new message and must not end the game.
    Press(play, Qt::Key_Return);
    QVERIFY(watcher.texts.size() == 1 && !GameEnded());
}

void ScreenTests::RoundRunsOutToAGameOver()
{
    MessageWatcher watcher;
    bool timersHeld = false;
    auto* play = OpenLevel("taihenButton", watcher);
    QVERIFY(play);
    // Set only after the intro has been answered, so that it looks at the game-over box alone.
    // Timers still running behind an open box would go on stepping the round.
    watcher.whileOpen = [&] { timersHeld = !Timer(play, "moleTimer")->isActive() && !Timer(play, "clockTimer")->isActive(); };
    QTest::mouseClick(Button(play, "startButton"), Qt::LeftButton);

    // From 30 seconds, tick 1 shows 30 and tick 30 shows 1, with no message yet. Tick 31 shows 0,
    // takes the time left to -1 and ends the round.
    for (int tick = 1; tick <= 30; ++tick)
        Tick(Timer(play, "clockTimer"));
    QVERIFY(watcher.texts.isEmpty());
    QCOMPARE(Text(play, "timeLeftLabel"), "1");
    Tick(Timer(play, "clockTimer"));
    QCOMPARE(watcher.texts, QStringList{"げーむおーばー！"});
    QVERIFY(timersHeld);
    QCOMPARE(Text(play, "timeLeftLabel"), "0");
    QCOMPARE(flow->KeptRoundState().TimeLeft, -1);
    QVERIFY(!Timer(play, "moleTimer")->isActive() && !Timer(play, "clockTimer")->isActive());
    QVERIFY(Button(play, "quitButton")->isEnabled() && Button(play, "menuButton")->isEnabled());
    QVERIFY(!Button(play, "startButton")->isEnabled());
}

void ScreenTests::MenuButtonGivesAFreshScreen()
{
    MessageWatcher watcher;
    auto* play = OpenLevel("futuuButton", watcher);
    QTest::mouseClick(Button(play, "startButton"), Qt::LeftButton);
    // Brings the left mole up for one hit; the second mole tick then puts the moles out again, so
    // that hole states are left over when the round ends.
    Tick(Timer(play, "moleTimer"));
    Press(play, Qt::Key_Left);
    Tick(Timer(play, "moleTimer"));
    // Runs 51 ticks, from 0 to 50, to use up the level's time: the menu button is disabled while a
    // round runs.
    for (int tick = 0; tick <= 50; ++tick)
        Tick(Timer(play, "clockTimer"));
    QCOMPARE(flow->KeptRoundState().HitCount, 1);

    QTest::mouseClick(Button(play, "menuButton"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(Shown<MenuScreen>());
    QCOMPARE(QApplication::topLevelWidgets().count(), 1);
    QCOMPARE(flow->KeptRoundState().HitCount, 0);
    QCOMPARE(PlayingAlias(), std::string("MainMidi"));

    QTest::mouseClick(Button(Shown<MenuScreen>(), "kantanButton"), Qt::LeftButton);
    play = Shown<PlayScreen>();
    QCOMPARE(Text(play, "hitCountLabel"), "0");
    QCOMPARE(Text(play, "timeLeftLabel"), "0");
    for (const char* name : {"startButton", "quitButton", "menuButton"})
        QVERIFY(Button(play, name)->isEnabled());
    // The hit count starts again, but the holes keep the states of the last mole tick: 1 for the
    // top mole peeking, 2 for the left one up.
    QCOMPARE(flow->KeptRoundState().HoleState, (pechi::HoleStates{1, 2, 0, 0, 0}));
}

void ScreenTests::HowToPlayAndBackRestartsTheMenuTune()
{
    QTest::mouseClick(Button(OpenMenu(), "howToPlayButton"), Qt::LeftButton);
    auto* howto = Shown<HowToPlayScreen>();
    QVERIFY(howto);
    QCOMPARE(howto->windowTitle(), "あそびかた");
    QCOMPARE(PlayingAlias(), std::string("MainMidi")); // the menu tune plays on

    QTest::mouseClick(Button(howto, "backButton"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(Shown<MenuScreen>());
    QCOMPARE(QApplication::topLevelWidgets().count(), 1);
    QCOMPARE(PlayingAlias(), std::string("MainMidi"));
}

void ScreenTests::CloseBoxEndsTheGame()
{
    const std::string folder = ProgramFolder();
    // Functions and not ready-made screens, so that each is built only at its turn, after the one
    // before has been cleaned away. They are built without the flow, to test the close box of each
    // screen alone.
    const std::function<ScreenWindow*()> screens[] = {
        [&] { return new MenuScreen(folder); },
        [] { return new HowToPlayScreen; },
        [&] { return new PlayScreen(flow->KeptRoundState(), folder, [] { return 0.0; }); },
    };
    for (const auto& make : screens) {
        // Forgotten before each screen, or the first one's ending would pass for all three.
        ForgetGameEnd();
        ScreenWindow* screen = make();
        screen->show();
        screen->close();
        QVERIFY(GameEnded());
        cleanup();
    }
    QVERIFY(!OpenPath("BackMidi"));
}

void ScreenTests::QuitButtonsSayGoodbye()
{
    MessageWatcher watcher;
    auto* play = OpenLevel("kantanButton", watcher);
    QTest::mouseClick(Button(play, "quitButton"), Qt::LeftButton);
    QCOMPARE(watcher.texts, QStringList{"またね！"});
    QVERIFY(GameEnded());
    // Takes the play screen away before the menu's own quit button is tried. The ending and the
    // texts are then cleared as well, so that the checks below can be met only by the second
    // goodbye.
    cleanup();

    ForgetGameEnd();
    watcher.texts.clear();
    QTest::mouseClick(Button(OpenMenu(), "quitButton"), Qt::LeftButton);
    QCOMPARE(watcher.texts, QStringList{"またね！"});
    QVERIFY(!OpenPath("MainMidi"));
    QVERIFY(GameEnded());
}

void ScreenTests::MenuButtonsAreNamedForScreenReaders()
{
    // Never shown, so the places read below are those of the layout at its own size.
    auto* menu = new MenuScreen(ProgramFolder());
    const struct { const char* button; const char* name; QRect geometry; } buttons[] = {
        {"kantanButton", "かんたん", {56, 120, 201, 49}},   {"futuuButton", "ふつう", {208, 176, 201, 49}},
        {"taihenButton", "たいへん", {56, 232, 201, 49}},   {"quitButton", "おわり", {56, 344, 201, 49}},
        {"howToPlayButton", "あそびかた", {208, 288, 201, 49}},
    };
    for (const auto& b : buttons) {
        QCOMPARE(Button(menu, b.button)->accessibleName(), QString::fromUtf8(b.name));
        QCOMPARE(Button(menu, b.button)->geometry(), b.geometry);
    }
}

void ScreenTests::KeysTheRulesKnow()
{
    using pechi::GameKey;
    // Qt tells the main Return key from the keypad's Enter, and both must give the game's Enter.
    // The keys in the last two rows must all come out as Other.
    const struct { Qt::Key key; GameKey game; } keys[] = {
        {Qt::Key_Up, GameKey::Up},         {Qt::Key_Left, GameKey::Left},    {Qt::Key_Return, GameKey::Enter},
        {Qt::Key_Enter, GameKey::Enter},   {Qt::Key_Right, GameKey::Right},  {Qt::Key_Down, GameKey::Down},
        {Qt::Key_Space, GameKey::Other},   {Qt::Key_Shift, GameKey::Other},  {Qt::Key_A, GameKey::Other},
        {Qt::Key_Escape, GameKey::Other},  {Qt::Key_Home, GameKey::Other},   {Qt::Key_8, GameKey::Other},
    };
    for (const auto& k : keys) {
        // The event is made by hand and given straight to the translation, so no window or focus
        // takes part.
        const QKeyEvent event(QEvent::KeyPress, k.key, Qt::NoModifier);
        QVERIFY2(GameKeyFor(event) == k.game, qPrintable(QKeySequence(k.key).toString()));
    }
}

// Makes the QApplication that the screens need and runs the slots. The moc file is included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(ScreenTests)
#include "ScreenTests.moc"
