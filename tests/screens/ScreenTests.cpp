// The four screens driven as a player would, offscreen, with the sound layer on SDL's
// dummy driver and the mole draws chosen by the test.

#include "Fonts.h"
#include "ScreenDriving.h"
#include "Level.h"
#include "PechiAsobikata.h"
#include "PechiMainMenu.h"
#include "PechiPlay.h"
#include "PechiTitleLogo.h"
#include "Pictures.h"
#include "Program.h"
#include "SoundProbe.h"
#include "SoundStart.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using pechi::sound::EffectFolder;
using pechi::sound::OpenPath;
using pechi::sound::PlayingAlias;

namespace {

bool SoundThreadRuns()
{
    for (const QString& thread : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(QStringLiteral("/proc/self/task/%1/comm").arg(thread));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "pechi-sound")
            return true;
    }
    return false;
}

QString Text(QWidget* screen, const char* name)
{
    return screen->findChild<QLabel*>(QString::fromLatin1(name))->text();
}

QTimer* Timer(QWidget* screen, const char* name)
{
    return screen->findChild<QTimer*>(QString::fromLatin1(name));
}

void Tick(QTimer* timer) { QMetaObject::invokeMethod(timer, "timeout"); }

// Where the keyboard focus would send a key on the play screen.
void Press(PechiPlay* play, Qt::Key key)
{
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : play, key);
}

bool SamePicture(const QPixmap& a, const QPixmap& b) { return a.toImage() == b.toImage(); }

} // namespace

class ScreenTests : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void TitleGoesToTheMenuAfterOneTick();
    void LevelButtonOpensThePlayScreen();
    void RoundPlayedByKeysToAClear();
    void RoundRunsOutToAGameOver();
    void MenuButtonGivesAFreshScreen();
    void HowToPlayAndBackRestartsTheMenuTune();
    void CloseBoxEndsTheGame();
    void QuitButtonsSayGoodbye();
    void MenuButtonsAreNamedForScreenReaders();

private:
    PechiPlay* OpenLevel(const char* button, MessageWatcher& watcher);
};

// Outlives the game's lock, which is let go at the very end of the run.
QTemporaryDir runtimeDir;

void ScreenTests::initTestCase()
{
    // Our own lock folder, so a game running elsewhere on this machine does not count.
    qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    QFile::setPermissions(runtimeDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    UseGameFonts();
}

void ScreenTests::init()
{
    Program::ResetEnded();
    PechiPlay::UseRandomSource([] { return 0.0; }); // the top mole peeks, the left one is up
    PechiPlay::RoundStateOfRun() = {};
}

void ScreenTests::cleanup()
{
    if (auto* screen = ScreenWindow::Current())
        screen->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pechi::sound::SendMci("close MainMidi");
    pechi::sound::SendMci("close BackMidi");
}

PechiPlay* ScreenTests::OpenLevel(const char* button, MessageWatcher& watcher)
{
    auto* menu = new PechiMainMenu;
    menu->show();
    QTest::mouseClick(Button(menu, button), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* play = Shown<PechiPlay>();
    if (play) {
        QApplication::setActiveWindow(play);
        play->activateWindow();
    }
    watcher.texts.clear();
    return play;
}

void ScreenTests::TitleGoesToTheMenuAfterOneTick()
{
    ShowTitle();
    StartSoundOnceTheTitleIsDrawn(); // as the game does
    auto* title = Shown<PechiTitleLogo>();
    QVERIFY(title);
    QVERIFY(title->isVisible());
    QVERIFY(title->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(title->size(), QSize(400, 294));
    // The title shows itself at once, running the event loop before its first frame; the
    // sound thread starts only once the loop waits, so that it takes no core from that frame.
    QVERIFY(!SoundThreadRuns());
    QEventLoop waiting;
    QTimer::singleShot(50, &waiting, &QEventLoop::quit);
    waiting.exec();
    QVERIFY(SoundThreadRuns());

    QTRY_VERIFY_WITH_TIMEOUT(Shown<PechiMainMenu>(), 3000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(QApplication::topLevelWidgets().count(), 1);
    QVERIFY(EffectFolder().ends_with('/') && !EffectFolder().ends_with("//"));
    QCOMPARE(QString::fromStdString(OpenPath("MainMidi").value_or("")),
             QCoreApplication::applicationDirPath() + "/tam-n08.mid");
    QCOMPARE(PlayingAlias(), std::string("MainMidi"));
}

void ScreenTests::LevelButtonOpensThePlayScreen()
{
    const struct { const char* button; const pechi::Level& level; } levels[] = {
        {"CmdKantan", pechi::Kantan}, {"CmdFutuu", pechi::Futuu}, {"CmdTaihen", pechi::Taihen}};
    for (const auto& row : levels) {
        MessageWatcher watcher;
        bool musicOffBehindTheIntro = false;
        watcher.whileOpen = [&] { musicOffBehindTheIntro = !OpenPath("MainMidi") && PlayingAlias().empty(); };
        auto* menu = new PechiMainMenu;
        menu->show();
        QTest::mouseClick(Button(menu, row.button), Qt::LeftButton);

        auto* play = Shown<PechiPlay>();
        QVERIFY(play);
        QVERIFY(!menu->isVisible());
        QCOMPARE(watcher.texts, QStringList{QString::fromUtf8(row.level.IntroMessage.data())});
        QVERIFY(musicOffBehindTheIntro);
        QCOMPARE(Text(play, "Label7"), QString::fromUtf8(row.level.Name.data()));
        QCOMPARE(Text(play, "Label2"), "0");
        QCOMPARE(Text(play, "Label4"), "0");
        QCOMPARE(PechiPlay::RoundStateOfRun().TimeLeft, row.level.TimeLimit);
        QCOMPARE(Timer(play, "Timer1")->interval(), row.level.MoleIntervalMs);
        QVERIFY(!Timer(play, "Timer1")->isActive() && !Timer(play, "Timer2")->isActive());
        for (int hole = 0; hole < 5; ++hole)
            QVERIFY(SamePicture(play->findChild<QLabel*>(QStringLiteral("ImgPechi%1").arg(hole))->pixmap(),
                                pechi::pictures::Picture("HoleEmptyPicture")));
        QVERIFY(OpenPath("BackMidi"));
        QVERIFY2(PlayingAlias().empty(), "the play tune waits for はじめる");
        QVERIFY(Button(play, "CmdStart")->hasFocus() || QApplication::focusWidget() == nullptr);
        cleanup();
    }
}

void ScreenTests::RoundPlayedByKeysToAClear()
{
    MessageWatcher watcher;
    auto* play = OpenLevel("CmdKantan", watcher);
    QVERIFY(play);
    Button(play, "CmdStart")->setFocus();
    Press(play, Qt::Key_Return); // Enter on the focused はじめる starts the round
    QTRY_VERIFY(Timer(play, "Timer1")->isActive() && Timer(play, "Timer2")->isActive());
    for (const char* name : {"CmdStart", "CmdEnd", "CmdMenu"})
        QVERIFY(!Button(play, name)->isEnabled());
    QCOMPARE(PlayingAlias(), std::string("BackMidi"));

    for (int hit = 1; hit <= 30; ++hit) {
        Tick(Timer(play, "Timer2"));
        Tick(Timer(play, "Timer1"));
        Press(play, Qt::Key_Left);
    }
    QCOMPARE(watcher.texts, QStringList{"くりあ！"});
    QCOMPARE(Text(play, "Label4"), "30");
    QCOMPARE(Text(play, "Label2"), "71");
    QVERIFY(!Timer(play, "Timer1")->isActive() && !Timer(play, "Timer2")->isActive());
    QVERIFY(!Button(play, "CmdStart")->isEnabled());
    QVERIFY(Button(play, "CmdEnd")->isEnabled() && Button(play, "CmdMenu")->isEnabled());
    QVERIFY(!OpenPath("BackMidi"));
    QVERIFY2(!qobject_cast<QPushButton*>(QApplication::focusWidget()), "Enter must not press a button");

    Press(play, Qt::Key_Return);
    QVERIFY(watcher.texts.size() == 1 && !Program::Ended());
}

void ScreenTests::RoundRunsOutToAGameOver()
{
    MessageWatcher watcher;
    bool timersHeld = false;
    auto* play = OpenLevel("CmdTaihen", watcher);
    QVERIFY(play);
    watcher.whileOpen = [&] { timersHeld = !Timer(play, "Timer1")->isActive() && !Timer(play, "Timer2")->isActive(); };
    QTest::mouseClick(Button(play, "CmdStart"), Qt::LeftButton);

    for (int tick = 1; tick <= 30; ++tick)
        Tick(Timer(play, "Timer2"));
    QVERIFY(watcher.texts.isEmpty());
    QCOMPARE(Text(play, "Label2"), "1");
    Tick(Timer(play, "Timer2"));
    QCOMPARE(watcher.texts, QStringList{"げーむおーばー！"});
    QVERIFY(timersHeld);
    QCOMPARE(Text(play, "Label2"), "0");
    QCOMPARE(PechiPlay::RoundStateOfRun().TimeLeft, -1);
    QVERIFY(!Timer(play, "Timer1")->isActive() && !Timer(play, "Timer2")->isActive());
    QVERIFY(Button(play, "CmdEnd")->isEnabled() && Button(play, "CmdMenu")->isEnabled());
    QVERIFY(!Button(play, "CmdStart")->isEnabled());
}

void ScreenTests::MenuButtonGivesAFreshScreen()
{
    MessageWatcher watcher;
    auto* play = OpenLevel("CmdFutuu", watcher);
    QTest::mouseClick(Button(play, "CmdStart"), Qt::LeftButton);
    Tick(Timer(play, "Timer1"));
    Press(play, Qt::Key_Left);
    Tick(Timer(play, "Timer1"));
    for (int tick = 0; tick <= 50; ++tick)
        Tick(Timer(play, "Timer2"));
    QCOMPARE(PechiPlay::RoundStateOfRun().HitCount, 1);

    QTest::mouseClick(Button(play, "CmdMenu"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(Shown<PechiMainMenu>());
    QCOMPARE(QApplication::topLevelWidgets().count(), 1);
    QCOMPARE(PechiPlay::RoundStateOfRun().HitCount, 0);
    QCOMPARE(PlayingAlias(), std::string("MainMidi"));

    QTest::mouseClick(Button(Shown<PechiMainMenu>(), "CmdKantan"), Qt::LeftButton);
    play = Shown<PechiPlay>();
    QCOMPARE(Text(play, "Label4"), "0");
    QCOMPARE(Text(play, "Label2"), "0");
    for (const char* name : {"CmdStart", "CmdEnd", "CmdMenu"})
        QVERIFY(Button(play, name)->isEnabled());
    QCOMPARE(PechiPlay::RoundStateOfRun().HoleState, (pechi::HoleStates{1, 2, 0, 0, 0}));
}

void ScreenTests::HowToPlayAndBackRestartsTheMenuTune()
{
    auto* menu = new PechiMainMenu;
    menu->show();
    QTest::mouseClick(Button(menu, "Command1"), Qt::LeftButton);
    auto* howto = Shown<PechiAsobikata>();
    QVERIFY(howto);
    QCOMPARE(howto->windowTitle(), "あそびかた");
    QCOMPARE(PlayingAlias(), std::string("MainMidi")); // the menu tune plays on

    QTest::mouseClick(Button(howto, "Command1"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(Shown<PechiMainMenu>());
    QCOMPARE(QApplication::topLevelWidgets().count(), 1);
    QCOMPARE(PlayingAlias(), std::string("MainMidi"));
}

void ScreenTests::CloseBoxEndsTheGame()
{
    const std::function<ScreenWindow*()> screens[] = {
        [] { return new PechiMainMenu; },
        [] { return new PechiAsobikata; },
        [] { return new PechiPlay; },
    };
    for (const auto& make : screens) {
        Program::ResetEnded();
        ScreenWindow* screen = make();
        screen->show();
        screen->close();
        QVERIFY(Program::Ended());
        cleanup();
    }
    QVERIFY(!OpenPath("BackMidi"));
}

void ScreenTests::QuitButtonsSayGoodbye()
{
    MessageWatcher watcher;
    auto* play = OpenLevel("CmdKantan", watcher);
    QTest::mouseClick(Button(play, "CmdEnd"), Qt::LeftButton);
    QCOMPARE(watcher.texts, QStringList{"またね！"});
    QVERIFY(Program::Ended());
    cleanup();

    Program::ResetEnded();
    watcher.texts.clear();
    auto* menu = new PechiMainMenu;
    menu->show();
    QTest::mouseClick(Button(menu, "CmdEnd"), Qt::LeftButton);
    QCOMPARE(watcher.texts, QStringList{"またね！"});
    QVERIFY(!OpenPath("MainMidi"));
    QVERIFY(Program::Ended());
}

void ScreenTests::MenuButtonsAreNamedForScreenReaders()
{
    auto* menu = new PechiMainMenu;
    const struct { const char* button; const char* name; QRect geometry; } buttons[] = {
        {"CmdKantan", "かんたん", {56, 120, 201, 49}},   {"CmdFutuu", "ふつう", {208, 176, 201, 49}},
        {"CmdTaihen", "たいへん", {56, 232, 201, 49}},   {"CmdEnd", "おわり", {56, 344, 201, 49}},
        {"Command1", "あそびかた", {208, 288, 201, 49}},
    };
    for (const auto& b : buttons) {
        QCOMPARE(Button(menu, b.button)->accessibleName(), QString::fromUtf8(b.name));
        QCOMPARE(Button(menu, b.button)->geometry(), b.geometry);
    }
}

QTEST_MAIN(ScreenTests)
#include "ScreenTests.moc"
