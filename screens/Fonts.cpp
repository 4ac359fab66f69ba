#include "Fonts.h"

#include "Twips.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringList>

namespace {

// The installed family that each of the two faces is drawn in. A face asked for by the
// layout's own name would be looked up through fontconfig's aliases for each font made.
struct InstalledFaces {
    QString proportional = PGothic;
    QString fixed = Gothic;
};

InstalledFaces& Installed()
{
    static InstalledFaces faces;
    return faces;
}

// The first of the preferred families that this system has; any installed Japanese font
// is better than boxes.
QString FirstInstalled(const QStringList& preferred, const QStringList& japanese, const QString& none)
{
    for (const QString& family : preferred)
        if (japanese.contains(family))
            return family;
    return japanese.isEmpty() ? none : japanese.first();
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
    Installed().proportional =
        FirstInstalled({"IPAPGothic", "IPA Pゴシック", "Noto Sans CJK JP", "VL PGothic"}, japanese, PGothic);
    Installed().fixed = FirstInstalled({"IPAGothic", "IPAゴシック", "Noto Sans Mono CJK JP", "VL Gothic"}, japanese, Gothic);
    UseProportionalGothicByDefault();
}

QFont GameFont(const QString& family, double pointSize, bool bold, bool italic)
{
    QFont font(family == PGothic ? Installed().proportional : family == Gothic ? Installed().fixed : family);
    // Smaller with the layout, so that every line keeps to the box laid out for it.
    font.setPointSizeF(pointSize * LayoutScale());
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}
