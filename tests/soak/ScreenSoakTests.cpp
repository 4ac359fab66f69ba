// Fifty trips menu → level → a round of random keys at full speed → menu, on the real
// screens offscreen with the sound layer on SDL's dummy driver. After the first trips have
// filled Qt's caches, the trips that follow leave no more live objects or heap behind.

#include "ScreenDriving.h"
#include "Fonts.h"
#include "GameEnd.h"
#include "MenuScreen.h"
#include "PlayScreen.h"
#include "ScreenFlow.h"
#include "SoundProbe.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <random>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime; GCC ships no header for it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

// Qt's hook table for tools that follow every QObject (QtCore exports it for debuggers).
extern Q_DECL_IMPORT quintptr qtHookData[];

namespace {

constexpr int HookAddQObject = 3;
constexpr int HookRemoveQObject = 4;
std::atomic<long> liveObjects{0};

void CountLiveObjects()
{
    qtHookData[HookAddQObject] = reinterpret_cast<quintptr>(+[](QObject*) { ++liveObjects; });
    qtHookData[HookRemoveQObject] = reinterpret_cast<quintptr>(+[](QObject*) { --liveObjects; });
}

long LiveHeapBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
    return static_cast<long>(mallinfo2().uordblks);
#endif
}

// The heap once the sound thread has carried out every command given so far: an effect it
// is still decoding, or the tune it is still cutting, would count as left behind.
long SettledHeapBytes()
{
    pechi::sound::DeviceOpen();
    return LiveHeapBytes();
}

} // namespace

class ScreenSoakTests : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void FiftyTripsThroughARoundLeaveNothingBehind();
};

void ScreenSoakTests::initTestCase()
{
    UseGameFonts();
    CountLiveObjects();
}

void ScreenSoakTests::FiftyTripsThroughARoundLeaveNothingBehind()
{
    constexpr int Trips = 50;
    constexpr int WarmUpTrips = 10;
    std::mt19937 random(20261213);
    ScreenFlow flow(QCoreApplication::applicationDirPath().toStdString());
    flow.UseRandomSource([&] { return std::generate_canonical<double, 53>(random); });
    MessageWatcher answerer;
    const char* const levelButtons[] = {"kantanButton", "futuuButton", "taihenButton"};
    // Every key of the game and a few it ignores.
    const Qt::Key keys[] = {Qt::Key_Up, Qt::Key_Left, Qt::Key_Return, Qt::Key_Right, Qt::Key_Down,
                            Qt::Key_Space, Qt::Key_A, Qt::Key_Escape, Qt::Key_Tab, Qt::Key_F1};
    long objectsAfterWarmUp = 0;
    long heapAfterWarmUp = 0;

    flow.ShowMenu();
    for (int trip = 1; trip <= Trips; ++trip) {
        auto* menu = Shown<MenuScreen>();
        QVERIFY(menu);
        QTest::mouseClick(Button(menu, levelButtons[trip % 3]), Qt::LeftButton);
        auto* play = Shown<PlayScreen>();
        QVERIFY(play);
        // A round in a moment: the clock ticks every 4 ms, the moles every 1 ms.
        play->findChild<QTimer*>(QStringLiteral("moleTimer"))->setInterval(1);
        play->findChild<QTimer*>(QStringLiteral("clockTimer"))->setInterval(4);
        QTest::mouseClick(Button(play, "startButton"), Qt::LeftButton);
        QCOMPARE(pechi::sound::PlayingAlias(), std::string("BackMidi"));
        // Every fourth player presses only keys that strike no hole, and loses.
        std::uniform_int_distribution<int> key(trip % 4 == 0 ? 5 : 0, std::size(keys) - 1);
        while (!Button(play, "menuButton")->isEnabled()) {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : play, keys[key(random)]);
            QCoreApplication::processEvents();
        }
        QVERIFY(flow.KeptRoundState().HitCount <= 30);
        QTest::mouseClick(Button(play, "menuButton"), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(QApplication::topLevelWidgets().size(), 1);
        QVERIFY(!GameEnded());

        if (trip == WarmUpTrips) {
            objectsAfterWarmUp = liveObjects;
            heapAfterWarmUp = SettledHeapBytes();
        }
        if (trip % 10 == 0 || trip == WarmUpTrips)
            qInfo("trip %d: %ld live objects, %ld heap bytes", trip, long(liveObjects), LiveHeapBytes());
    }
    const qsizetype clears = answerer.texts.count(QStringLiteral("くりあ！"));
    const qsizetype gameOvers = answerer.texts.count(QStringLiteral("げーむおーばー！"));
    qInfo("%lld rounds cleared, %lld lost", clears, gameOvers);
    QCOMPARE(clears + gameOvers, qsizetype{Trips});
    QVERIFY(clears > 0 && gameOvers > 0);
    QVERIFY2(liveObjects <= objectsAfterWarmUp, "the trips leave objects behind");
    // The heap moves by up to some 300 KB from trip to trip (trips 10 to 50:
    // 5.50, 5.81, 5.68, 5.83, 5.70 MB), with what the allocator and the synthesiser keep
    // for reuse; the margin takes that, anything more is left behind.
    QVERIFY2(SettledHeapBytes() - heapAfterWarmUp < 512 * 1024, "the trips leave heap behind");
}

QTEST_MAIN(ScreenSoakTests)
#include "ScreenSoakTests.moc"
