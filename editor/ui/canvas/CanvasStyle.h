#pragma once

// Colours, pens and fonts of the canvas, in scene units.

#include "editor/widgets/Theme.h"

#include <QBrush>
#include <QColor>
#include <QPen>
#include <QStringList>

namespace orvane::canvas::style {

inline const QStringList kLabelFamilies{"ui-monospace", "SFMono-Regular", "Menlo", "monospace"};
inline constexpr int kNameFontSize = 13;
inline constexpr int kSourceFontSize = 22;
inline constexpr double kBoxStroke = 3;

inline QColor background() { return QColor(0x0c, 0x15, 0x1d); }

inline QBrush boxFill(int box) {
    QColor c = ui::boxColour(box);
    c.setAlphaF(0.18f);
    return c;
}

inline QPen boxStroke(int box) {
    QPen pen(ui::boxColour(box), kBoxStroke);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

inline QPen gridPen() { return QPen(QColor(0x1c, 0x33, 0x41), 1); }

inline QPen guidePen() {
    QPen pen(QColor(0xfb, 0xbf, 0x24), 1);
    pen.setDashPattern({6, 4});  // in pen widths: 6 on, 4 off
    return pen;
}

inline QPen selectionPen() {
    QPen pen(QColor(0xfb, 0xbf, 0x24), 1);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

inline QBrush handleFill() { return QColor(0xfb, 0xbf, 0x24); }
inline QPen handlePen() { return QPen(QColor(0x17, 0x20, 0x33), 1); }

// The art has no picture here: a tint over the whole canvas behind the boxes, or a frame
// round it in front of them, labelled with its fill source.
inline QBrush artFill() { return QColor(0x38, 0xbd, 0xf8, 26); }
inline constexpr double kArtFrameWidth = 8;
inline QPen artFramePen() {
    QPen pen(QColor(0x38, 0xbd, 0xf8, 150), kArtFrameWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}
inline QColor artLabelColour() { return QColor(0x7d, 0xd3, 0xfc); }
inline constexpr int kArtFontSize = 13;

inline QColor nameColour() { return QColor(0x9d, 0xb1, 0xc0); }
inline QColor sourceColour() { return QColor(0xf8, 0xfa, 0xfc); }

}  // namespace orvane::canvas::style
