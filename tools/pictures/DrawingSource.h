#pragma once

#include <QByteArray>
#include <QString>

namespace pechi::pictures {

// The text of an SVG drawing ready for Qt SVG. The shared artwork (the field, the mole,
// the lettering styles) lives in the drawings of the `parts` folder beside the drawing,
// which refers to it as `xlink:href="parts/mole.svg#id"` or `url(parts/mole.svg#id)`.
// Qt SVG only follows references inside one document, so the <defs> of every part,
// with their style sheets, are copied to the top of the drawing and the references
// are pointed at the copies. Throws std::runtime_error.
QByteArray AssembleDrawing(const QString& svgPath);

}  // namespace pechi::pictures
