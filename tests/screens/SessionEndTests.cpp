// The desktop logging off or shutting down while each screen is open, offscreen: the request
// comes the way Qt passes on the session manager's, every tune the screen opened is closed,
// no screen or message follows, nothing new sounds, and the game ends.

#include "Fonts.h"
#include "GameEnd.h"
#include "Level.h"
#include "ProgramFolder.h"
#include "ScreenDriving.h"
#include "ScreenFlow.h"
#include "SoundProbe.h"

#include <QtGui/private/qguiapplication_p.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using pechi::sound::OpenPath;
using pechi::sound::PlayingAlias;
using pechi::sound::PlayingEffect;

namespace {

// What Qt does when the session manager asks the game to save its state before the end.
void SessionEnds() { QGuiApplicationPrivate::instance()->commitData(); }

int VisibleWindows()
{
    int visible = 0;
    for (const QWidget* window : QApplication::topLevelWidgets())
        visible += window->isVisible();
    return visible;
}

} // namespace

class SessionEndTests : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void EveryScreenEndsSilently_data();
    void EveryScreenEndsSilently();
};

// Outlives the game's lock, which is let go at the very end of the run.
QTemporaryDir runtimeDir;
ScreenFlow* flow;

void SessionEndTests::initTestCase()
{
    qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    QFile::setPermissions(runtimeDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    UseGameFonts();
    flow = new ScreenFlow(ProgramFolder());
    flow->UseRandomSource([] { return 0.0; });
}

void SessionEndTests::cleanupTestCase() { delete flow; }

// A row that failed leaves nothing open for the next.
void SessionEndTests::cleanup()
{
    if (auto* screen = ScreenWindow::Current())
        screen->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pechi::sound::SendMci("close MainMidi");
    pechi::sound::SendMci("close BackMidi");
}

// How far the player got before the session ended.
enum class Moment { Title, Menu, HowToPlay, PlayBeforeTheRound, IntroUp, RoundRunning };
Q_DECLARE_METATYPE(Moment)

void SessionEndTests::EveryScreenEndsSilently_data()
{
    QTest::addColumn<Moment>("moment");
    QTest::newRow("title") << Moment::Title;
    QTest::newRow("menu, its tune playing") << Moment::Menu;
    QTest::newRow("how to play") << Moment::HowToPlay;
    QTest::newRow("play screen, its tune open") << Moment::PlayBeforeTheRound;
    QTest::newRow("play screen, the level's intro up") << Moment::IntroUp;
    QTest::newRow("play screen, a round running") << Moment::RoundRunning;
}

void SessionEndTests::EveryScreenEndsSilently()
{
    QFETCH(Moment, moment);
    ForgetGameEnd();
    flow->KeptRoundState() = {};
    MessageWatcher watcher;
    bool ended = false;
    switch (moment) {
    case Moment::Title: flow->ShowTitle(); break;
    case Moment::Menu: flow->ShowMenu(); break;
    case Moment::HowToPlay: flow->ShowHowToPlay(); break;
    case Moment::PlayBeforeTheRound: flow->PlayLevel(pechi::Kantan); break;
    case Moment::IntroUp:
        watcher.whileOpen = [&] {
            SessionEnds();
            ended = true;
        };
        flow->PlayLevel(pechi::Kantan);
        break;
    case Moment::RoundRunning:
        flow->PlayLevel(pechi::Kantan);
        QTest::mouseClick(Button(ScreenWindow::Current(), "startButton"), Qt::LeftButton);
        break;
    }
    if (moment == Moment::Menu)
        QCOMPARE(PlayingAlias(), std::string("MainMidi"));
    if (moment == Moment::RoundRunning)
        QCOMPARE(PlayingAlias(), std::string("BackMidi"));
    QVERIFY(ended || ScreenWindow::Current());

    const qsizetype messagesBefore = watcher.texts.size();
    if (!ended)
        SessionEnds();

    QVERIFY(!OpenPath("MainMidi"));
    QVERIFY(!OpenPath("BackMidi"));
    QCOMPARE(PlayingAlias(), std::string());
    QCOMPARE(PlayingEffect(), std::string());
    QCOMPARE(watcher.texts.size(), messagesBefore);
    QCOMPARE(VisibleWindows(), 0);
    QVERIFY(GameEnded());
    // Whatever the round or a timer still had queued finds no screen to open.
    ForgetGameEnd();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!ScreenWindow::Current());
    QCOMPARE(VisibleWindows(), 0);
    QCOMPARE(PlayingAlias(), std::string());
}

QTEST_MAIN(SessionEndTests)
#include "SessionEndTests.moc"
