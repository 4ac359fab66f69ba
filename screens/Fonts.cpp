#include "Fonts.h"

#include "Twips.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringList>

namespace {

void InsertFontSubstitutes()
{
    QStringList proportional{"IPAPGothic", "IPA Pゴシック", "Noto Sans CJK JP", "VL PGothic"};
    QStringList fixed{"IPAGothic", "IPAゴシック", "Noto Sans Mono CJK JP", "VL Gothic"};
    // Any installed Japanese font is better than boxes.
    for (const QString& family : QFontDatabase::families(QFontDatabase::Japanese)) {
        proportional << family;
        fixed << family;
    }
    QFont::insertSubstitutions(PGothic, proportional);
    QFont::insertSubstitutions(Gothic, fixed);
}

// The message boxes are the only text the screens give no face of their own; they, and
// the title they measure to size themselves, keep the desktop's size in the face the
// screens have loaded already. The desktop's default face seldom has kana: the one that
// fontconfig then picks for them is the fixed-width gothic, a second large face loaded
// for the boxes alone, which sets every kana and figure a full square apart.
void UseProportionalGothicByDefault()
{
    QFont face = QApplication::font();
    face.setFamily(PGothic);
    QApplication::setFont(face);
}

} // namespace

void UseGameFonts()
{
    InsertFontSubstitutes();
    UseProportionalGothicByDefault();
}

QFont GameFont(const QString& family, double pointSize, bool bold, bool italic)
{
    QFont font(family);
    // Smaller with the layout, so that every line keeps to the box laid out for it.
    font.setPointSizeF(pointSize * LayoutScale());
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}
