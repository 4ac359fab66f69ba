#include "Fonts.h"

#include "Twips.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringList>

namespace {

const QStringList ProportionalFamilies = {"IPAPGothic", "IPA Pゴシック", "Noto Sans CJK JP", "VL PGothic"};
const QStringList FixedFamilies = {"IPAGothic", "IPAゴシック", "Noto Sans Mono CJK JP", "VL Gothic"};

// The installed family that each of the two faces is drawn in, found once: a family that
// is not installed would be looked up through fontconfig's aliases for each font made.
struct InstalledFaces {
    QString proportional = ProportionalFamilies.first();
    QString fixed = FixedFamilies.first();
};

InstalledFaces& Installed()
{
    static InstalledFaces faces;
    return faces;
}

// The first of the preferred families that this system has; any installed Japanese font
// is better than boxes. With none, the first preferred is left to fontconfig.
QString FirstInstalled(const QStringList& preferred, const QStringList& japanese)
{
    for (const QString& family : preferred)
        if (japanese.contains(family))
            return family;
    return japanese.isEmpty() ? preferred.first() : japanese.first();
}

// The message boxes are the only text the screens give no face of their own; they, and
// the title they measure to size themselves, keep the desktop's size in the face the
// screens have loaded already. The desktop's default face seldom has kana: the one that
// fontconfig then picks for them is the fixed-width gothic, a second large face loaded
// for the boxes alone, which sets every kana and figure a full square apart.
void UseProportionalGothicByDefault()
{
    QFont face = QApplication::font();
    face.setFamily(Installed().proportional);
    QApplication::setFont(face);
}

} // namespace

void UseGameFonts()
{
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    Installed().proportional = FirstInstalled(ProportionalFamilies, japanese);
    Installed().fixed = FirstInstalled(FixedFamilies, japanese);
    UseProportionalGothicByDefault();
}

QFont GameFont(Face face, double pointSize, bool bold, bool italic)
{
    QFont font(face == Face::Proportional ? Installed().proportional : Installed().fixed);
    // Smaller with the layout, so that every line keeps to the box laid out for it.
    font.setPointSizeF(pointSize * LayoutScale());
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}
