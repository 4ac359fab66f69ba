#include "Fonts.h"

#include "Twips.h"

#include <QFontDatabase>
#include <QStringList>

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

QFont GameFont(const QString& family, double pointSize, bool bold, bool italic)
{
    QFont font(family);
    // Smaller with the layout, so that every line keeps to the box laid out for it.
    font.setPointSizeF(pointSize * LayoutScale());
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}
