#pragma once

// Small icons of the canvas header, drawn rather than loaded so they follow the device
// pixel ratio and need no image plugin.

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace orvane::canvas {

// A curved arrow pointing left (undo) or, mirrored, right (redo), size pixels square.
QIcon historyArrowIcon(bool redo, const QColor& colour, int size, qreal devicePixelRatio);
// Three by three small squares.
QPixmap gridIcon(int size, const QColor& colour, qreal devicePixelRatio);

}  // namespace orvane::canvas
