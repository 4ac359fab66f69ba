// The game copied into a folder with an odd name (spaces, Japanese and a double quote; bytes
// that are not UTF-8): every tune and effect is found there and plays. Run by
// RunFromOddFolder.sh, which makes the folder and names it in GAME_FOLDER as bytes; the
// screens run offscreen with SDL's dummy driver.

#include "Fonts.h"
#include "PlayScreen.h"
#include "ProgramFolder.h"
#include "ScreenFlow.h"
#include "SoundProbe.h"
#include "SoundStart.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

using namespace pechi::sound;

class FolderTests : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void MusicAndEffectsPlayFromTheGamesFolder();

private:
    // What sounds at the moment each message box shows; the box is then answered.
    bool eventFilter(QObject* watched, QEvent* event) override;
    std::vector<std::string> effectsUnderBoxes_;
    std::string folder_;
    ScreenFlow flow_{ProgramFolder()};
};

void FolderTests::initTestCase()
{
    folder_ = qgetenv("GAME_FOLDER").toStdString();
    QVERIFY2(!folder_.empty(), "not run from an odd folder");
    UseGameFonts();
    Start(SoundFolder());
    flow_.UseRandomSource([] { return 0.0; }); // the left mole is up after each step
    qApp->installEventFilter(this);
}

bool FolderTests::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* box = qobject_cast<QMessageBox*>(watched); box && event->type() == QEvent::Show) {
        effectsUnderBoxes_.push_back(PlayingEffect());
        QTimer::singleShot(0, box, &QMessageBox::accept);
    }
    return false;
}

void FolderTests::MusicAndEffectsPlayFromTheGamesFolder()
{
    const std::string& dir = folder_;
    flow_.ShowMenu();
    auto* menu = ScreenWindow::Current();
    QVERIFY(DeviceOpen());
    QCOMPARE(EffectFolder(), dir + "/");
    QCOMPARE(OpenPath("MainMidi").value_or(""), dir + "/tam-n08.mid");
    QCOMPARE(PlayingAlias(), std::string("MainMidi"));

    QTest::mouseClick(menu->findChild<QPushButton*>(QStringLiteral("kantanButton")), Qt::LeftButton);
    auto* play = qobject_cast<PlayScreen*>(ScreenWindow::Current());
    QVERIFY(play);
    QCOMPARE(effectsUnderBoxes_, std::vector<std::string>{dir + "/ose_a1.wav"});
    QCOMPARE(OpenPath("BackMidi").value_or(""), dir + "/tamau01.mid");

    QTest::mouseClick(play->findChild<QPushButton*>(QStringLiteral("startButton")), Qt::LeftButton);
    QCOMPARE(PlayingAlias(), std::string("BackMidi"));
    auto* moles = play->findChild<QTimer*>(QStringLiteral("moleTimer"));
    QMetaObject::invokeMethod(moles, "timeout");
    QTest::keyClick(play, Qt::Key_Left);
    QCOMPARE(PlayingEffect(), dir + "/bse_b4.wav");

    for (int hit = 2; hit <= 30; ++hit) {
        QMetaObject::invokeMethod(moles, "timeout");
        QTest::keyClick(play, Qt::Key_Left);
    }
    QCOMPARE(effectsUnderBoxes_.back(), dir + "/ose_b1.wav");
}

QTEST_MAIN(FolderTests)
#include "FolderTests.moc"
