/*
 * Merges an SVG drawing and the artwork of its parts into one document in memory. The parts'
 * contents are collected first, then the references in the drawing's own text are rewritten, and
 * only then are the parts inserted, so their text goes in unchanged.
 */
#include "DrawingSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <stdexcept>

namespace pechi::pictures {
namespace {

QString ReadText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return QString::fromUtf8(file.readAll());
}

QString DefsOf(const QString& partPath) {
    // The greedy match runs from the first opening tag to the last closing one, across line
    // breaks, so anything between two blocks is taken too.
    static const QRegularExpression defs(QStringLiteral("<defs[^>]*>(.*)</defs>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = defs.match(ReadText(partPath));
    if (!match.hasMatch())
        throw std::runtime_error(partPath.toStdString() + " has no <defs>");
    return match.captured(1);
}

}  // namespace

QByteArray AssembleDrawing(const QString& svgPath) {
    // The file part of a reference: the quote of xlink:href="…" or the bracket of url(…)
    // stays, "parts/mole.svg" goes.
    static const QRegularExpression fileOfReference(QStringLiteral("([\"(])[\\w./-]+\\.svg#"));
    static const QRegularExpression rootTag(QStringLiteral("<svg\\b[^>]*>"));

    QString text = ReadText(svgPath);
    const QDir parts(QFileInfo(svgPath).dir().filePath(QStringLiteral("parts")));
    QString shared;
    // Sorting by name keeps the output the same on every run; with no parts the inserted block is
    // simply empty.
    for (const QString& part : parts.entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name))
        shared += DefsOf(parts.filePath(part));
    text.replace(fileOfReference, QStringLiteral("\\1#"));

    // Matched after the replacement, which shifts positions in the text.
    const QRegularExpressionMatch root = rootTag.match(text);
    if (!root.hasMatch())
        throw std::runtime_error(svgPath.toStdString() + " has no <svg> element");
    text.insert(root.capturedEnd(), QStringLiteral("<defs>") + shared + QStringLiteral("</defs>"));
    return text.toUtf8();
}

}  // namespace pechi::pictures
