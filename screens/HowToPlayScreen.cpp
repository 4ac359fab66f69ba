/*
 * Lays out the whole window in its constructor: two pictures, a table of rule lines, a red heading
 * and one button. Places and font sizes are given for the layout's own size and handed to Place,
 * while the pictures arrive through ShowPicture, so the controls for them start out empty. After
 * that the button's click unloads the screen and then signals whoever opens the next one.
 */
#include "HowToPlayScreen.h"

#include "Fonts.h"
#include "GameButton.h"
#include "ImageControl.h"
#include "PictureBox.h"
#include "Twips.h"

#include <QLabel>

namespace {

struct TextLine {
    QRect layout; // at the layout's own size
    const char* text;
};

constexpr TextLine Rules[] = {
    {FullSizeTwipRect(240, 1680, 5655, 255), "（１）かんたん・ふつう・たいへんからやりたいものをえらぶ。"},
    {FullSizeTwipRect(240, 2040, 5655, 255), "（２）はじめるのぼたんをくりっくする。"},
    {FullSizeTwipRect(240, 2400, 5655, 255), "（３）きーぼーどの↑・←・Enter・↓・→をおして"},
    {FullSizeTwipRect(240, 2640, 5655, 255), "　　　せいげんじかんいないにもぐらをたたく。"},
    {FullSizeTwipRect(240, 3000, 5655, 255), "（４）せいげんじかんいないに３０ひきのもぐらをたたくと"},
    {FullSizeTwipRect(240, 3240, 5655, 255), "　　　くりあ！！"},
    {FullSizeTwipRect(480, 4200, 3495, 255), "うえのもぐらをたたく　　・・・　↑"},
    {FullSizeTwipRect(480, 4560, 3495, 255), "ひだりのもぐらをたたく　・・・　←"},
    {FullSizeTwipRect(480, 4920, 4095, 255), "まんなかのもぐらをたたく・・・　Enter"},
    {FullSizeTwipRect(480, 5280, 3495, 255), "みぎのもぐらをたたく　　・・・　→"},
    {FullSizeTwipRect(480, 5640, 3495, 255), "したのもぐらをたたく　　・・・　↓"},
};

QLabel* TextLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// Where the layout puts the window at its own size.
constexpr QRect Layout = FullSizeTwipRect(3615, 1575, 6705, 7440);

} // namespace

HowToPlayScreen::HowToPlayScreen() : ScalableScreen(Layout)
{
    setWindowTitle(QStringLiteral("あそびかた"));
    ShowGameIcon();
    setGeometry(Scaled(Layout));
    // The menu's background, drawn from the layout's top-left corner and cut at its edges.
    auto* background = new PictureBox(QPixmap(), this);
    Place(background, QRect(QPoint(), Layout.size()));
    ShowPicture(QStringLiteral("MenuBackPicture"), QSize(), background);

    QLabel* heading = ImageControl(QPixmap(), QRect(), this);
    Place(heading, FullSizeTwipRect(720, 120, 5250, 1500));
    ShowPicture(QStringLiteral("HowtoHeadPicture"), QSize(), [heading](const QPixmap& picture) { heading->setPixmap(picture); });

    const QFont small = GameFont(Face::Fixed, 9, true);
    // The literals are read as UTF-8, so the compiler must store them in that encoding.
    for (const TextLine& line : Rules)
        Place(TextLabel(QString::fromUtf8(line.text), this), line.layout, small);
    auto* keysHeading = TextLabel(QStringLiteral("～もぐらのたたきかた～"), this);
    Place(keysHeading, FullSizeTwipRect(1200, 3600, 4215, 375), GameFont(Face::Fixed, 18, true));
    QPalette red = keysHeading->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    keysHeading->setPalette(red);

    auto* backButton = new GameButton(QStringLiteral("もどる"), this);
    backButton->setObjectName(QStringLiteral("backButton"));
    Place(backButton, FullSizeTwipRect(4560, 4560, 1935, 735), GameFont(Face::Proportional, 15.75, true));
    backButton->setFocus();
    // The signal is sent from this object after Unload, so Unload must leave the object alive
    // until the lambda returns.
    connect(backButton, &QPushButton::clicked, this, [this] {
        Unload();
        emit BackChosen();
    });
}
