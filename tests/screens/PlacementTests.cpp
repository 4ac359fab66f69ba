// Where windows and message boxes go on the screen, offscreen: a window that fits stays where
// its layout puts it, one that does not is moved until it does; a message box is centred
// over the window that opened it and its OK button carries no picture, whatever the style.
// On a screen too small for the game, every screen is its full-size self drawn smaller; the
// play and how-to-play windows made larger are their full-size selves drawn larger,
// centred, whatever sizes the window system reports on the way, and F11 and Escape take
// them to full screen and back.

#include "Fonts.h"
#include "Message.h"
#include "HowToPlayScreen.h"
#include "MenuScreen.h"
#include "PictureBox.h"
#include "PlayScreen.h"
#include "ScreenWindow.h"
#include "Sound.h"
#include "TitleScreen.h"
#include "Twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A style that puts pictures on the buttons of dialogs, as some desktops' styles do.
class StyleWithButtonIcons : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// What a message box looked like once shown; it is then answered.
struct SeenBox {
    QRect frame;
    bool okHasIcon = true;
};

class BoxWatcher : public QObject {
public:
    SeenBox seen;

    BoxWatcher() { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* box = qobject_cast<QMessageBox*>(watched); box && event->type() == QEvent::Show) {
            // Looked at once the box has placed itself, which it does as it shows.
            QTimer::singleShot(0, box, [this, box] {
                seen = {box->frameGeometry(), !box->button(QMessageBox::Ok)->icon().isNull()};
                box->accept();
            });
        }
        return false;
    }
};

// Draws the layout at a scale for as long as it lives.
struct DrawnAt {
    explicit DrawnAt(qreal scale) { SetLayoutScale(scale); }
    ~DrawnAt() { SetLayoutScale(1); }
};

// One piece of a screen (the window itself first): where it is, and what it shows.
struct Piece {
    QRect geometry;
    QString text;
    QFont font;
    QSize pictureSize;
    bool textFits = true;
};

using MakeScreen = std::function<ScreenWindow*()>;

bool TextFits(const QString& text, const QFont& font, QSize box)
{
    const QFontMetrics metrics(font);
    return text.isEmpty() || (metrics.horizontalAdvance(text) <= box.width() && metrics.height() <= box.height());
}

Piece PieceOf(const QWidget* widget)
{
    Piece piece;
    piece.geometry = widget->geometry();
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        piece.text = label->text();
        piece.pictureSize = label->pixmap().deviceIndependentSize().toSize();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        piece.text = button->text();
    }
    piece.font = widget->font();
    piece.textFits = TextFits(piece.text, piece.font, piece.geometry.size());
    return piece;
}

// The pieces of a screen made at the layout scale given, in the order it made them.
std::vector<Piece> PiecesAtScale(const MakeScreen& make, qreal scale)
{
    std::unique_ptr<ScreenWindow> screen;
    {
        const DrawnAt drawn(scale);
        screen.reset(make());
    }
    std::vector<Piece> pieces{PieceOf(screen.get())};
    for (const QWidget* child : screen->findChildren<QWidget*>())
        pieces.push_back(PieceOf(child));
    pechi::sound::SendMci("close MainMidi");
    pechi::sound::SendMci("close BackMidi");
    return pieces;
}

// Whether every box of a screen shows the picture made for the scale its layout is drawn at,
// not one stretched from another scale.
bool PicturesMadeForTheScale(const ScreenWindow* screen)
{
    const QList<PictureBox*> boxes = screen->findChildren<PictureBox*>();
    return std::all_of(boxes.begin(), boxes.end(), [&](const PictureBox* box) {
        const auto& parts = box->Parts();
        return !parts.empty() && std::all_of(parts.begin(), parts.end(), [&](const pechi::pictures::PicturePart& part) {
            return part.pixmap.devicePixelRatio() == screen->devicePixelRatio();
        });
    });
}

// Outlives the game's lock, which the title takes and keeps for the rest of the run.
QTemporaryDir runtimeDir;

} // namespace

class PlacementTests : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void WindowsAreMovedOnlyAsFarAsTheScreenNeeds_data();
    void WindowsAreMovedOnlyAsFarAsTheScreenNeeds();
    void MessageBoxesAreCentredOverTheirWindowWithAPlainOk_data();
    void MessageBoxesAreCentredOverTheirWindowWithAPlainOk();
    void ScreensDrawnSmallerAreTheirFullSizeSelvesScaled_data();
    void ScreensDrawnSmallerAreTheirFullSizeSelvesScaled();
    void PiecesThatMeetStillMeetWhenScaled_data();
    void PiecesThatMeetStillMeetWhenScaled();
    void WindowsMadeLargerDrawTheirLayoutLargerAndCentred_data();
    void WindowsMadeLargerDrawTheirLayoutLargerAndCentred();
    void WindowsFollowTheLastOfSizesReportedTogether_data();
    void WindowsFollowTheLastOfSizesReportedTogether();
    void F11AndEscapeTakeTheWindowToFullScreenAndBack_data();
    void F11AndEscapeTakeTheWindowToFullScreenAndBack();

private:
    QRect area_;
};

void PlacementTests::initTestCase()
{
    // Our own lock folder, so a game running elsewhere on this machine does not count.
    qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    QFile::setPermissions(runtimeDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    UseGameFonts();
    QApplication::setStyle(new StyleWithButtonIcons);
    area_ = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(area_.width() >= 640 && area_.height() >= 480);
}

void PlacementTests::WindowsAreMovedOnlyAsFarAsTheScreenNeeds_data()
{
    QTest::addColumn<QRect>("layout");
    QTest::addColumn<QPoint>("placed");
    const int right = area_.left() + area_.width(), bottom = area_.top() + area_.height();
    const QPoint corner = area_.topLeft();
    QTest::newRow("fits") << QRect(corner + QPoint(100, 80), QSize(300, 200)) << corner + QPoint(100, 80);
    QTest::newRow("touches the far corner") << QRect(QPoint(right - 300, bottom - 200), QSize(300, 200))
                                            << QPoint(right - 300, bottom - 200);
    QTest::newRow("past the right") << QRect(QPoint(right - 100, 80), QSize(300, 200)) << QPoint(right - 300, 80);
    QTest::newRow("past the bottom") << QRect(QPoint(100, bottom - 50), QSize(300, 200)) << QPoint(100, bottom - 200);
    QTest::newRow("before the left and top") << QRect(corner - QPoint(40, 30), QSize(300, 200)) << corner;
    QTest::newRow("wider than the screen") << QRect(corner + QPoint(100, 80), QSize(area_.width() + 2, 200))
                                           << QPoint(corner.x(), corner.y() + 80);
    QTest::newRow("larger than the screen") << QRect(corner + QPoint(100, 80), area_.size() + QSize(2, 18)) << corner;
}

void PlacementTests::WindowsAreMovedOnlyAsFarAsTheScreenNeeds()
{
    QFETCH(QRect, layout);
    QFETCH(QPoint, placed);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setGeometry(layout);
    PlaceOnScreen(&window);
    QCOMPARE(window.pos(), placed);
    QCOMPARE(window.size(), layout.size());
}

void PlacementTests::MessageBoxesAreCentredOverTheirWindowWithAPlainOk_data()
{
    QTest::addColumn<QRect>("opener");
    QTest::addColumn<bool>("centred");
    QTest::newRow("a window in the middle") << QRect(area_.center() - QPoint(200, 150), QSize(400, 300)) << true;
    QTest::newRow("a window at the corner") << QRect(area_.topLeft(), QSize(120, 40)) << false;
}

void PlacementTests::MessageBoxesAreCentredOverTheirWindowWithAPlainOk()
{
    QFETCH(QRect, opener);
    QFETCH(bool, centred);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setGeometry(opener);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    BoxWatcher watcher;
    ShowGameMessage(&window, QStringLiteral("またね！"));

    QVERIFY(!watcher.seen.okHasIcon);
    QVERIFY2(area_.contains(watcher.seen.frame), "the box is not wholly on the screen");
    if (centred) {
        const QPoint offset = watcher.seen.frame.center() - window.frameGeometry().center();
        QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2 off centre").arg(offset.x()).arg(offset.y())));
    }
}

namespace {

ScreenWindow* MakePlayScreen()
{
    static pechi::RoundState round;
    return new PlayScreen(round, QCoreApplication::applicationDirPath().toStdString(), [] { return 0.0; });
}

} // namespace

void PlacementTests::ScreensDrawnSmallerAreTheirFullSizeSelvesScaled_data()
{
    QTest::addColumn<MakeScreen>("make");
    QTest::addColumn<qreal>("scale");
    const struct {
        const char* name;
        MakeScreen make;
    } screens[] = {
        {"title", [] { return new TitleScreen; }},
        {"menu", [] { return new MenuScreen(QCoreApplication::applicationDirPath().toStdString()); }},
        {"how to play", [] { return new HowToPlayScreen; }},
        {"play", MakePlayScreen},
    };
    // 640 x 480 whole, and with a panel; the smallest the game draws at.
    for (const auto& screen : screens)
        for (const qreal scale : {0.95, 0.8, 0.5})
            QTest::addRow("%s at %g", screen.name, scale) << screen.make << scale;
}

// Every piece at its scaled place, every picture the size of its box scaled, every font
// scaled, and no line cut that shows whole at full size. Only a line of text may take the
// width it needs, at either size (the title's does).
void PlacementTests::ScreensDrawnSmallerAreTheirFullSizeSelvesScaled()
{
    QFETCH(MakeScreen, make);
    QFETCH(qreal, scale);
    const std::vector<Piece> fullSize = PiecesAtScale(make, 1);
    const std::vector<Piece> scaled = PiecesAtScale(make, scale);
    QCOMPARE(scaled.size(), fullSize.size());
    const DrawnAt drawn(scale);
    for (size_t i = 0; i < scaled.size(); ++i) {
        const Piece& full = fullSize[i];
        const Piece& small = scaled[i];
        const QRect expected = Scaled(full.geometry);
        const QString what = QStringLiteral("piece %1 \"%2\" at %3,%4 %5x%6, laid out at %7,%8 %9x%10")
                                 .arg(i).arg(small.text).arg(small.geometry.x()).arg(small.geometry.y())
                                 .arg(small.geometry.width()).arg(small.geometry.height())
                                 .arg(expected.x()).arg(expected.y()).arg(expected.width()).arg(expected.height());
        const bool sizedToText = !small.text.isEmpty() && small.geometry.width() != expected.width();
        QVERIFY2(small.geometry == expected || (sizedToText && small.geometry.topLeft() == expected.topLeft()
                                                && small.geometry.height() == expected.height()),
                 qPrintable(what));
        if (!full.pictureSize.isEmpty())
            QCOMPARE(small.pictureSize, Scaled(QRect(QPoint(), full.pictureSize)).size());
        if (!full.text.isEmpty())
            QCOMPARE(small.font.pointSizeF(), full.font.pointSizeF() * scale);
        QVERIFY2(small.textFits || !full.textFits, qPrintable(what + QStringLiteral(" cuts its text")));
    }
}

void PlacementTests::PiecesThatMeetStillMeetWhenScaled_data()
{
    QTest::addColumn<qreal>("scale");
    for (const qreal scale : {1.0, 0.95, 0.9, 0.85, 0.8, 0.75, 0.7, 0.65, 0.6, 0.55, 0.5})
        QTest::addRow("%g", scale) << scale;
}

// Pieces side by side at full size (a hole box's odd width, the play screen's) are side by
// side scaled, whatever the rounding; at a scale of 1 nothing moves.
void PlacementTests::PiecesThatMeetStillMeetWhenScaled()
{
    QFETCH(qreal, scale);
    const DrawnAt drawn(scale);
    for (const int left : {0, 7, 8, 140, 168, 198, 457}) {
        for (const int width : {1, 49, 133, 137, 140, 457, 642}) {
            const QRect first = TwipRect(left * TwipsPerPixel, 0, width * TwipsPerPixel, 10 * TwipsPerPixel);
            const QRect next = TwipRect((left + width) * TwipsPerPixel, 0, 3 * TwipsPerPixel, 10 * TwipsPerPixel);
            QCOMPARE(first.right() + 1, next.left());
            QVERIFY(std::abs(first.width() - width * scale) < 1);
            if (scale == 1)
                QCOMPARE(first, QRect(left, 0, width, 10));
        }
    }
}

void PlacementTests::WindowsMadeLargerDrawTheirLayoutLargerAndCentred_data()
{
    QTest::addColumn<MakeScreen>("make");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QPoint>("origin");
    const MakeScreen howToPlay = [] { return new HowToPlayScreen; };
    // The play screen's layout is 642 x 498, how to play's 447 x 496.
    QTest::newRow("play, maximised on 1280 x 1024") << MakeScreen(MakePlayScreen) << QSize(1280, 1005)
                                                     << 1280 / 642.0 << QPoint(0, 6);
    QTest::newRow("play, full screen on 1920 x 1080") << MakeScreen(MakePlayScreen) << QSize(1920, 1080)
                                                       << 1080 / 498.0 << QPoint(264, 0);
    QTest::newRow("play, taller") << MakeScreen(MakePlayScreen) << QSize(700, 900) << 700 / 642.0 << QPoint(0, 179);
    QTest::newRow("play, wider only") << MakeScreen(MakePlayScreen) << QSize(900, 498) << 1.0 << QPoint(129, 0);
    QTest::newRow("play, smaller") << MakeScreen(MakePlayScreen) << QSize(500, 400) << 1.0 << QPoint(0, 0);
    QTest::newRow("how to play, full screen on 1920 x 1080") << howToPlay << QSize(1920, 1080) << 1080 / 496.0
                                                              << QPoint(473, 0);
    QTest::newRow("how to play, taller") << howToPlay << QSize(894, 1500) << 2.0 << QPoint(0, 254);
}

// Every piece at its full-size place scaled, moved with the layout's corner if it is the
// window's own, its font and picture scaled with it; and the window put back to its
// layout's size is its layout-size self again.
void PlacementTests::WindowsMadeLargerDrawTheirLayoutLargerAndCentred()
{
    QFETCH(MakeScreen, make);
    QFETCH(QSize, window);
    QFETCH(qreal, scale);
    QFETCH(QPoint, origin);
    const std::vector<Piece> fullSize = PiecesAtScale(make, 1);
    std::unique_ptr<ScreenWindow> screen(make());
    const QList<QWidget*> controls = screen->findChildren<QWidget*>();
    screen->resize(window);
    screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    QCOMPARE(qobject_cast<ScalableScreen*>(screen.get())->Scale(), scale);
    // A box's first frame at the new scale stretches its picture of the layout's size; the
    // one made for the scale follows that frame.
    QTRY_VERIFY(PicturesMadeForTheScale(screen.get()));
    for (int i = 0; i < controls.size(); ++i) {
        const Piece& full = fullSize[i + 1];
        const Piece large = PieceOf(controls[i]);
        const QPoint moved = controls[i]->parentWidget() == screen.get() ? origin : QPoint();
        QCOMPARE(large.geometry, Scaled(full.geometry, scale).translated(moved));
        if (!full.pictureSize.isEmpty())
            QCOMPARE(large.pictureSize, Scaled(QRect(QPoint(), full.pictureSize), scale).size());
        if (!full.text.isEmpty())
            QCOMPARE(large.font.pointSizeF(), full.font.pointSizeF() * scale);
    }

    screen->resize(fullSize[0].geometry.size());
    QCoreApplication::processEvents();
    for (int i = 0; i < controls.size(); ++i) {
        const Piece back = PieceOf(controls[i]);
        QCOMPARE(back.geometry, fullSize[i + 1].geometry);
        QCOMPARE(back.pictureSize, fullSize[i + 1].pictureSize);
        QCOMPARE(back.font, fullSize[i + 1].font);
    }
    pechi::sound::SendMci("close MainMidi");
    pechi::sound::SendMci("close BackMidi");
}

void PlacementTests::WindowsFollowTheLastOfSizesReportedTogether_data()
{
    QTest::addColumn<MakeScreen>("make");
    QTest::addColumn<QSize>("from");
    QTest::addColumn<QList<QSize>>("reported");
    QTest::addColumn<qreal>("scale");
    const MakeScreen howToPlay = [] { return new HowToPlayScreen; };
    // F11 on a maximised window: Qt has openbox take it out of maximised (to its layout's
    // size), maximise it again and make it full screen, and a busy game reads all three
    // sizes at once.
    QTest::newRow("how to play, maximised to full screen by way of its layout's size")
        << howToPlay << QSize(1280, 1005) << QList<QSize>{{447, 496}, {1280, 1005}, {1280, 1024}} << 1024 / 496.0;
    QTest::newRow("play, maximised to full screen by way of its layout's size")
        << MakeScreen(MakePlayScreen) << QSize(1280, 1005) << QList<QSize>{{642, 498}, {1280, 1024}} << 1280 / 642.0;
    QTest::newRow("play, full screen back to maximised by way of its layout's size")
        << MakeScreen(MakePlayScreen) << QSize(1280, 1024) << QList<QSize>{{642, 498}, {1280, 1005}} << 1280 / 642.0;
    QTest::newRow("how to play, dragged larger") << howToPlay << QSize(447, 496)
                                                 << QList<QSize>{{700, 600}, {900, 1000}} << 900 / 447.0;
    QTest::newRow("play, dragged back to its layout's size")
        << MakeScreen(MakePlayScreen) << QSize(1280, 1024) << QList<QSize>{{900, 700}, {642, 498}} << 1.0;
}

// The window takes the last of the sizes at once but hears only of the first: its layout is
// still drawn as for the size it has, as that of a window given that size alone.
void PlacementTests::WindowsFollowTheLastOfSizesReportedTogether()
{
    QFETCH(MakeScreen, make);
    QFETCH(QSize, from);
    QFETCH(QList<QSize>, reported);
    QFETCH(qreal, scale);
    const auto shownAt = [&](QSize size) {
        std::unique_ptr<ScreenWindow> screen(make());
        screen->resize(size);
        screen->show();
        return screen;
    };
    std::vector<Piece> resizedOnce;
    {
        const std::unique_ptr<ScreenWindow> screen = shownAt(reported.last());
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        QTRY_VERIFY(PicturesMadeForTheScale(screen.get()));
        for (const QWidget* control : screen->findChildren<QWidget*>())
            resizedOnce.push_back(PieceOf(control));
    }

    const std::unique_ptr<ScreenWindow> screen = shownAt(from);
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    QCoreApplication::processEvents();
    // Each size reaches the native window before the game has read any.
    for (const QSize size : reported)
        screen->windowHandle()->resize(size);
    QTRY_COMPARE(screen->size(), reported.last());
    // Every size reported is read before the layout is looked at.
    QCoreApplication::processEvents();
    QCOMPARE(qobject_cast<ScalableScreen*>(screen.get())->Scale(), scale);
    QTRY_VERIFY(PicturesMadeForTheScale(screen.get()));
    const QList<QWidget*> controls = screen->findChildren<QWidget*>();
    QCOMPARE(size_t(controls.size()), resizedOnce.size());
    for (int i = 0; i < controls.size(); ++i) {
        const Piece piece = PieceOf(controls[i]);
        QCOMPARE(piece.geometry, resizedOnce[i].geometry);
        QCOMPARE(piece.pictureSize, resizedOnce[i].pictureSize);
        QCOMPARE(piece.font, resizedOnce[i].font);
    }
    pechi::sound::SendMci("close MainMidi");
    pechi::sound::SendMci("close BackMidi");
}

void PlacementTests::F11AndEscapeTakeTheWindowToFullScreenAndBack_data()
{
    QTest::addColumn<MakeScreen>("make");
    QTest::newRow("play") << MakeScreen(MakePlayScreen);
    QTest::newRow("how to play") << MakeScreen([] { return new HowToPlayScreen; });
}

void PlacementTests::F11AndEscapeTakeTheWindowToFullScreenAndBack()
{
    QFETCH(MakeScreen, make);
    std::unique_ptr<ScreenWindow> screen(make());
    screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    const QSize layoutSize = screen->size();
    // Keys go to the focused button first, which has no use for them.
    const auto press = [&](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    QVERIFY(QApplication::focusWidget() && screen->isAncestorOf(QApplication::focusWidget()));

    press(Qt::Key_Escape);
    QVERIFY2(!screen->isFullScreen() && screen->isVisible(), "Escape did something on a window at its layout's size");
    press(Qt::Key_F11);
    QVERIFY(screen->isFullScreen());
    QTRY_COMPARE(screen->size(), screen->screen()->geometry().size());
    QVERIFY(qobject_cast<ScalableScreen*>(screen.get())->Scale() > 1);
    press(Qt::Key_F11);
    QVERIFY(!screen->isFullScreen());
    QTRY_COMPARE(screen->size(), layoutSize);
    press(Qt::Key_F11);
    QVERIFY(screen->isFullScreen());
    press(Qt::Key_Escape);
    QVERIFY(!screen->isFullScreen());
    QTRY_COMPARE(screen->size(), layoutSize);
    QCOMPARE(qobject_cast<ScalableScreen*>(screen.get())->Scale(), 1.0);
    pechi::sound::SendMci("close MainMidi");
    pechi::sound::SendMci("close BackMidi");
}

QTEST_MAIN(PlacementTests)
#include "PlacementTests.moc"
