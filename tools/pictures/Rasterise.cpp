// Renders one of the game's SVG drawings to picture files, as the build needs them:
//
//   pechi_rasterise DRAWING.svg OUTPUT SIZE [OUTPUT SIZE ...]
//
// The suffix of each OUTPUT picks its format: .jpg (JPEG, quality 95), .png, or
// .svg for the drawing itself with its parts, as one file a desktop can read. SIZE is
// WIDTHxHEIGHT, or a ratio such as 1.25x: the drawing's own size in pixels times the
// ratio, for a screen with that many device pixels to the pixel, rounded up to whole
// pixels (the drawing's field fills the part of a pixel that is left).
#include "DrawingSource.h"
#include "JpegFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QtMath>
#include <cstdio>
#include <stdexcept>

namespace {

// High enough that flat colours and hard edges show no ringing.
constexpr int kJpegQuality = 95;

// Qt SVG only warns about what it cannot draw, such as a reference to a missing part
// or gradient, and draws the rest; for the game's artwork that is a broken build.
QtMessageHandler qtHandler = nullptr;
bool svgComplained = false;

void WatchSvgWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg && qstrncmp(context.category, "qt.svg", 6) == 0)
        svgComplained = true;
    qtHandler(type, context, message);
}

// Lettering must come out the same on every machine, so a font that is not installed
// stops the build instead of letting the font system pick a lookalike.
void RequireFonts(const QByteArray& svg) {
    // font-family="…" as an attribute, font-family: "…"; in a style sheet.
    static const QRegularExpression family(QStringLiteral("font-family\\s*[=:]\\s*[\"']?([^\"';]+)"));
    const QStringList installed = QFontDatabase::families();
    for (const QRegularExpressionMatch& match : family.globalMatch(QString::fromUtf8(svg))) {
        const QString name = match.captured(1);
        if (!installed.contains(name))
            throw std::runtime_error("font \"" + name.toStdString() +
                                     "\" is not installed (see tools/packages.txt)");
    }
}

// The size in pixels that SIZE asks for: WIDTHxHEIGHT or a ratio such as 1.25x.
QSizeF ParseSize(const QString& text, const QSizeF& own) {
    if (text.endsWith(u'x')) {
        bool ok = false;
        const double ratio = text.chopped(1).toDouble(&ok);
        if (!ok || ratio <= 0)
            throw std::runtime_error("bad ratio " + text.toStdString() + ", expected one such as 1.25x");
        return own * ratio;
    }
    const QStringList parts = text.split(u'x');
    bool okWidth = false;
    bool okHeight = false;
    const QSize size = parts.size() == 2 ? QSize(parts[0].toInt(&okWidth), parts[1].toInt(&okHeight))
                                         : QSize();
    if (!okWidth || !okHeight || size.isEmpty())
        throw std::runtime_error("bad size " + text.toStdString() + ", expected WIDTHxHEIGHT or a ratio");
    if (qAbs(own.width() * size.height() - own.height() * size.width()) > 1e-6 * own.width() * size.height())
        throw std::runtime_error("the drawing's shape does not match the size " + text.toStdString());
    return size;
}

QImage Render(QSvgRenderer& renderer, QSizeF size, bool opaque) {
    QImage image(QSize(qCeil(size.width() - 1e-9), qCeil(size.height() - 1e-9)), QImage::Format_ARGB32_Premultiplied);
    image.fill(opaque ? Qt::white : Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                           QPainter::TextAntialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
    painter.end();
    return opaque ? image.convertToFormat(QImage::Format_RGB32) : image;
}

void Write(const QImage& image, const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"jpg")
        return pechi::pictures::WriteJpeg(image, path, kJpegQuality);
    QImageWriter writer(path, suffix.toLatin1());
    if (!writer.write(image))
        throw std::runtime_error("cannot write " + path.toStdString() + ": " +
                                 writer.errorString().toStdString());
}

void WriteText(const QByteArray& text, const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");  // a build step never needs a display
    QGuiApplication app(argc, argv);
    qtHandler = qInstallMessageHandler(WatchSvgWarnings);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3 || args.size() % 2 == 0) {
        std::fputs("usage: pechi_rasterise DRAWING.svg OUTPUT SIZE [OUTPUT SIZE ...]\n", stderr);
        return 2;
    }
    try {
        const QByteArray svg = pechi::pictures::AssembleDrawing(args[0]);
        RequireFonts(svg);
        QSvgRenderer renderer(svg);
        if (!renderer.isValid())
            throw std::runtime_error("Qt SVG cannot read the drawing");
        for (qsizetype i = 1; i < args.size(); i += 2) {
            const QSizeF size = ParseSize(args[i + 1], renderer.viewBoxF().size());
            if (args[i].endsWith(u".svg")) {
                WriteText(svg, args[i]);
                continue;
            }
            const bool opaque = !args[i].endsWith(u".png");
            const QImage image = Render(renderer, size, opaque);
            if (svgComplained)
                throw std::runtime_error("Qt SVG could not draw all of it (see above)");
            Write(image, args[i]);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pechi_rasterise: %s: %s\n", qPrintable(args[0]), error.what());
        return 1;
    }
    return 0;
}
