// How the game's buttons look: a player must see which button holds the focus as soon
// as a screen opens, and a picture button must answer the mouse.

#include "GameButton.h"
#include "Pictures.h"

#include <QApplication>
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

} // namespace

class ButtonLookTests : public QObject {
    Q_OBJECT

private slots:
    void FocusShowsBeforeAnyKey_data();
    void FocusShowsBeforeAnyKey();
    void PictureButtonLightsUpAndSinks();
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
