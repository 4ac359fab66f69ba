// Renders one of the game's SVG drawings to picture files, as the build needs them:
//
//   pechi_rasterise DRAWING.svg OUTPUT WIDTHxHEIGHT [OUTPUT WIDTHxHEIGHT ...]
//
// The suffix of each OUTPUT picks its format: .jpg (JPEG, quality 95), .png or .ico.
#include "DrawingSource.h"
#include "JpegFile.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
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

QSize ParseSize(const QString& text) {
    const QStringList parts = text.split(u'x');
    bool okWidth = false;
    bool okHeight = false;
    const QSize size = parts.size() == 2 ? QSize(parts[0].toInt(&okWidth), parts[1].toInt(&okHeight))
                                         : QSize();
    if (!okWidth || !okHeight || size.isEmpty())
        throw std::runtime_error("bad size " + text.toStdString() + ", expected WIDTHxHEIGHT");
    return size;
}

QImage Render(QSvgRenderer& renderer, QSize size, bool opaque) {
    const QSizeF box = renderer.viewBoxF().size();
    if (qAbs(box.width() * size.height() - box.height() * size.width()) > 1e-6 * box.width() * size.height())
        throw std::runtime_error("the drawing's shape does not match the size asked for");
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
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

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");  // a build step never needs a display
    QGuiApplication app(argc, argv);
    qtHandler = qInstallMessageHandler(WatchSvgWarnings);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3 || args.size() % 2 == 0) {
        std::fputs("usage: pechi_rasterise DRAWING.svg OUTPUT WIDTHxHEIGHT [OUTPUT WIDTHxHEIGHT ...]\n",
                   stderr);
        return 2;
    }
    try {
        const QByteArray svg = pechi::pictures::AssembleDrawing(args[0]);
        RequireFonts(svg);
        QSvgRenderer renderer(svg);
        if (!renderer.isValid())
            throw std::runtime_error("Qt SVG cannot read the drawing");
        for (qsizetype i = 1; i < args.size(); i += 2) {
            const bool opaque = !args[i].endsWith(u".png") && !args[i].endsWith(u".ico");
            const QImage image = Render(renderer, ParseSize(args[i + 1]), opaque);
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
