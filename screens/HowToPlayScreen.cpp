#include "HowToPlayScreen.h"

#include "Fonts.h"
#include "ImageControl.h"
#include "GameButton.h"
#include "Pictures.h"
#include "Twips.h"

#include <QLabel>

namespace {

struct TextLine {
    QRect layout; // at the layout's own size: the scale is chosen after this table is made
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

QLabel* TextLabel(const QString& text, QRect geometry, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

HowToPlayScreen::HowToPlayScreen()
{
    setWindowTitle(QStringLiteral("あそびかた"));
    ShowGameIcon();
    setGeometry(TwipRect(3615, 1575, 6705, 7440));
    SetBackground(pechi::pictures::Picture(QStringLiteral("MenuBackPicture")));

    ImageControl(pechi::pictures::Picture(QStringLiteral("HowtoHeadPicture")), TwipRect(720, 120, 5250, 1500), this);

    const QFont small = GameFont(Gothic, 9, true);
    for (const TextLine& line : Rules)
        TextLabel(QString::fromUtf8(line.text), Scaled(line.layout), small, this);
    auto* keysHeading = TextLabel(QStringLiteral("～もぐらのたたきかた～"), TwipRect(1200, 3600, 4215, 375),
                                  GameFont(Gothic, 18, true), this);
    QPalette red = keysHeading->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    keysHeading->setPalette(red);

    auto* backButton = new GameButton(QStringLiteral("もどる"), this);
    backButton->setObjectName(QStringLiteral("backButton"));
    backButton->setGeometry(TwipRect(4560, 4560, 1935, 735));
    backButton->setFont(GameFont(PGothic, 15.75, true));
    backButton->setFocus();
    connect(backButton, &QPushButton::clicked, this, [this] {
        Unload();
        emit BackChosen();
    });
}
