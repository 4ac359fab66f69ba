// How the game's buttons and pictures look: a player must see which button holds the focus
// as soon as a screen opens, a picture button must answer the mouse, and a picture box
// must show its picture around the controls on it.

#include "GameButton.h"
#include "PictureBox.h"
#include "Pictures.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTest>

namespace {

// The mean grey level of a rendering.
double Brightness(const QImage& image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qGray(image.pixel(x, y));
    return sum / (image.width() * image.height());
}

QImage Look(QWidget* button) { return button->grab().toImage().convertToFormat(QImage::Format_RGB32); }

int Threads() { return static_cast<int>(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

} // namespace

class ButtonLookTests : public QObject {
    Q_OBJECT

private slots:
    void FocusShowsBeforeAnyKey_data();
    void FocusShowsBeforeAnyKey();
    void PictureButtonLightsUpAndSinks();
    void PictureBoxDrawsAroundItsControlsOnThisThread();
};

void ButtonLookTests::FocusShowsBeforeAnyKey_data()
{
    QTest::addColumn<bool>("picture");
    QTest::newRow("text button") << false;
    QTest::newRow("picture button") << true;
}

void ButtonLookTests::FocusShowsBeforeAnyKey()
{
    QFETCH(bool, picture);
    QWidget window;
    window.resize(300, 120);
    GameButton* button = picture ? new PictureButton(pechi::pictures::Picture(QStringLiteral("KantanButtonPicture")),
                                                     QStringLiteral("かんたん"), &window)
                                 : new GameButton(QStringLiteral("はじめる"), &window);
    button->setGeometry(20, 20, 201, 49);
    auto* other = new GameButton(QStringLiteral("やめる"), &window);
    other->setGeometry(20, 70, 137, 49);
    other->setFocus();
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QImage unfocused = Look(button);

    button->setFocus();
    QVERIFY(button->hasFocus());
    QVERIFY(!window.testAttribute(Qt::WA_KeyboardFocusChange));
    QVERIFY(Look(button) != unfocused);
}

void ButtonLookTests::PictureButtonLightsUpAndSinks()
{
    PictureButton button(pechi::pictures::Picture(QStringLiteral("FutuuButtonPicture")), QStringLiteral("ふつう"), nullptr);
    button.resize(201, 49);
    const QImage plain = Look(&button);

    button.setAttribute(Qt::WA_UnderMouse);
    const QImage hovered = Look(&button);
    QVERIFY(hovered != plain);

    button.setDown(true);
    const QImage pressed = Look(&button);
    QVERIFY(pressed != hovered);
    QVERIFY2(Brightness(pressed) < Brightness(plain) - 10, "a pressed button is clearly darker");
}

QTEST_MAIN(ButtonLookTests)
#include "ButtonLookTests.moc"

// The play screen's grass around its holes. Qt's painter would share so large a drawing,
// cut by the holes, among threads it starts for it.
void ButtonLookTests::PictureBoxDrawsAroundItsControlsOnThisThread()
{
    const QPixmap grass = pechi::pictures::Picture(QStringLiteral("GrassPicture"));
    PictureBox box(grass, nullptr);
    box.resize(grass.deviceIndependentSize().toSize());
    QRegion around(box.rect());
    for (const QRect& hole : {QRect(100, 100, 140, 140), QRect(250, 30, 140, 140), QRect(40, 300, 140, 140)})
        around -= hole;
    QImage drawn(box.size(), QImage::Format_RGB32);
    drawn.fill(Qt::black);
    const int threads = Threads();
    box.render(&drawn, QPoint(), around);
    QCOMPARE(Threads(), threads);

    QImage expected(box.size(), QImage::Format_RGB32);
    expected.fill(Qt::black);
    QPainter painter(&expected);
    painter.setClipRegion(around);
    painter.drawPixmap(0, 0, grass);
    painter.end();
    QCOMPARE(drawn, expected);
}
