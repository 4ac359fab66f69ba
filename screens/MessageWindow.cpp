#include "MessageWindow.h"

#include "FixedSizeHint.h"
#include "Fonts.h"
#include "GameButton.h"
#include "Pictures.h"
#include "Round.h"
#include "ScalableScreen.h"
#include "Twips.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QProxyStyle>
#include <QShowEvent>
#include <QStyleOptionButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor Field(0xc3, 0xec, 0x9b); // the grass of every picture
const QColor Frame(0x3d, 0x6b, 0x27);
const QColor Words(0, 0, 192); // as the play screen's headings

// Where the pieces lie at the layout's own size, in pixels: a picture above the words, or,
// for a level's intro, the words alone.
struct Places {
    QRect picture;
    QRect words;
    QRect ok;
    QSize size;
};
constexpr Places WithPicture{{120, 14, 180, 140}, {16, 160, 388, 72}, {141, 244, 137, 49}, {420, 310}};
constexpr Places WordsAlone{{}, {16, 16, 388, 96}, {141, 124, 137, 49}, {420, 190}};
// Twice the desktop's 9 points and more: big enough for a child to read at a glance. The
// OK's as the play screen's はじめる.
constexpr double WordsPoints = 20;
constexpr double OkPoints = 15.75;
constexpr int FramePixels = 3;

// The picture of each moment; a level's intro has none, its words stand on the field.
QString PictureFor(const QString& text)
{
    static const struct {
        const char* text;
        const char* picture;
    } pictures[] = {
        {pechi::ClearMessage, "HappyMolePicture"},
        {pechi::GameOverMessage, "DizzyMolePicture"},
        {"またね！", "WavingMolePicture"},
    };
    for (const auto& entry : pictures)
        if (text == QString::fromUtf8(entry.text))
            return QString::fromLatin1(entry.picture);
    return {};
}

// The words break only where they pause, after a comma, not inside a count of moles: their
// box is as wide as the widest part up to a comma, with a little to spare (less than any
// figure), and no wider than their place, in the middle of it.
QRect WordsBox(const QString& text, const QFont& font, QRect place)
{
    const QFontMetrics metrics(font);
    int widest = 0;
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype comma = text.indexOf(QChar(0x3001), start);
        const qsizetype end = comma < 0 ? text.size() : comma + 1;
        widest = std::max(widest, metrics.horizontalAdvance(text.mid(start, end - start)));
        start = end;
    }
    const int width = std::min(place.width(), widest + metrics.height() / 4);
    return {place.left() + (place.width() - width) / 2, place.top(), width, place.height()};
}

// A message over a screen made larger grows with it; over any other, it is drawn at the
// game's scale.
qreal ScaleOf(const QWidget* opener)
{
    const auto* screen = opener ? qobject_cast<const ScalableScreen*>(opener->window()) : nullptr;
    return screen ? screen->Scale() : LayoutScale();
}

QFont GothicAt(double points, qreal scale)
{
    QFont font = GameFont(Face::Proportional, points, true);
    font.setPointSizeF(points * scale);
    return font;
}

// The application's style for the box's row of buttons and its OK, but with no picture on
// the buttons (some desktops' styles put a tick on OK) and the OK drawn as the game's
// buttons are. Asked to take the tick off once it is on, the style would still have read
// its pictures, and Qt shows such a file to every image plugin first, loading Qt SVG.
class GameButtonStyle : public QProxyStyle {
public:
    GameButtonStyle(qreal scale, QObject* owner) : QProxyStyle(QApplication::style()->name()), scale_(scale)
    {
        setParent(owner);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (element == CE_PushButton && button && widget)
            DrawGameButton(*painter, *button, *widget, *baseStyle(), scale_);
        else
            QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    qreal scale_;
};

} // namespace

MessageWindow::MessageWindow(QWidget* opener, const QString& text)
    : QMessageBox(QMessageBox::NoIcon, QStringLiteral("ぺちころ"), text, QMessageBox::NoButton, opener),
      scale_(ScaleOf(opener))
{
    setAccessibleName(text);
    setAccessibleDescription(text);
    // Every pixel is the message's own.
    setAttribute(Qt::WA_OpaquePaintEvent);
    LayOut(text);
}

void MessageWindow::LayOut(const QString& text)
{
    const QString picture = PictureFor(text);
    const Places& places = picture.isEmpty() ? WordsAlone : WithPicture;
    size_ = Scaled(QRect(QPoint(), places.size), scale_).size();
    if (!picture.isEmpty()) {
        picture_ = pechi::pictures::Picture(picture, QSize(), scale_);
        picturePlace_ = Scaled(places.picture, scale_);
    }

    // Only the row asks whether its buttons carry pictures, as it makes them.
    auto* buttons = findChild<QDialogButtonBox*>();
    auto* style = new GameButtonStyle(scale_, this);
    buttons->setStyle(style);
    setStandardButtons(QMessageBox::Ok);
    setDefaultButton(QMessageBox::Ok);

    // Qt's own text and icon make way for the message's pieces, laid out at their places.
    // The box takes its size from its layout as it shows: one space of the message's size.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child != buttons)
            child->hide();
    delete layout();
    auto* space = new QVBoxLayout(this);
    space->setContentsMargins(0, 0, 0, 0);
    space->addItem(new QSpacerItem(size_.width(), size_.height(), QSizePolicy::Fixed, QSizePolicy::Fixed));
    setFixedSize(size_);

    auto* words = new QLabel(text, this);
    words->setObjectName(QStringLiteral("messageText"));
    words->setTextFormat(Qt::PlainText);
    words->setWordWrap(true);
    words->setAlignment(Qt::AlignCenter);
    words->setFont(GothicAt(WordsPoints, scale_));
    QPalette palette = words->palette();
    palette.setColor(QPalette::WindowText, Words);
    words->setPalette(palette);
    words->setGeometry(WordsBox(text, words->font(), Scaled(places.words, scale_)));

    const QRect ok = Scaled(places.ok, scale_);
    QAbstractButton* okButton = button(QMessageBox::Ok);
    okButton->setStyle(style);
    okButton->setFont(GothicAt(OkPoints, scale_));
    okButton->setFixedSize(ok.size());
    buttons->setCenterButtons(true);
    buttons->setGeometry(ok);
}

void MessageWindow::showEvent(QShowEvent* event)
{
    // QMessageBox sizes itself here by its layout, no wider than a part of the screen; this
    // one has the size of its layout at its scale. Qt has placed it by the size it had before.
    QMessageBox::showEvent(event);
    if (event->spontaneous())
        return;
    setFixedSize(size_);
    if (QWidget* opener = parentWidget()) {
        QRect frame = frameGeometry();
        frame.moveCenter(opener->window()->frameGeometry().center());
        move(frame.topLeft());
    }
    PlaceOnScreen(this);
    AdvertiseFixedSize(windowHandle());
    // A compositing X11 desktop shows a new window at once, black until it is drawn;
    // the message stays see-through until its first picture has gone out.
    hiddenUntilDrawn_ = QGuiApplication::platformName() == QLatin1String("xcb");
    if (hiddenUntilDrawn_)
        setWindowOpacity(0.0);
}

void MessageWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Field);
    if (!picture_.isNull())
        painter.drawPixmap(picturePlace_.topLeft(), picture_);
    const int edge = ScaledPixels(FramePixels, scale_);
    const QRect all = rect();
    painter.fillRect(QRect(all.left(), all.top(), all.width(), edge), Frame);
    painter.fillRect(QRect(all.left(), all.bottom() - edge + 1, all.width(), edge), Frame);
    painter.fillRect(QRect(all.left(), all.top(), edge, all.height()), Frame);
    painter.fillRect(QRect(all.right() - edge + 1, all.top(), edge, all.height()), Frame);
    if (!hiddenUntilDrawn_)
        return;
    hiddenUntilDrawn_ = false;
    // Queued, so it comes after this picture has been handed to the X server.
    QTimer::singleShot(0, this, [this] { setWindowOpacity(1.0); });
}
