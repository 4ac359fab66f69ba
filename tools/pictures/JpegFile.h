#pragma once

#include <QImage>
#include <QString>

namespace pechi::pictures {

// Writes a JFIF file at the given quality with full-resolution colour (4:4:4). Qt's
// own writer halves the colour resolution, which turns thin red and white lettering
// pink and muddy. Throws std::runtime_error when the file cannot be written.
void WriteJpeg(const QImage& image, const QString& path, int quality);

}  // namespace pechi::pictures
