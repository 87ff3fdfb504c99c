/*
 * Strokes the inspector's symbols onto a transparent pixmap. symbolPath lays out a symbol's lines
 * in a 24-unit box; symbolPixmap scales that box to the wanted size and draws the path with one
 * round-ended pen and no fill. Coordinates therefore stay the same at every size and pixel ratio.
 */
#include "editor/ui/inspector/InspectorIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace orvane::ui::inspector {

namespace {

// An arrow head at tip, pointing along (dx, dy), drawn in a 24-unit box.
void arrowHead(QPainterPath& path, QPointF tip, QPointF back1, QPointF back2) {
    // Starts a new subpath, so the head is two open strokes meeting at the tip and leaves the
    // shaft drawn before it alone.
    path.moveTo(back1);
    path.lineTo(tip);
    path.lineTo(back2);
}

QPainterPath symbolPath(Symbol symbol) {
    QPainterPath p;
    switch (symbol) {
        case Symbol::ArrowsOutward:
            p.moveTo(10, 14);
            p.lineTo(4, 20);
            arrowHead(p, {4, 20}, {4, 14}, {10, 20});
            p.moveTo(14, 10);
            p.lineTo(20, 4);
            arrowHead(p, {20, 4}, {14, 4}, {20, 10});
            break;
        case Symbol::ArrowsInward:
            p.moveTo(3, 21);
            p.lineTo(10, 14);
            arrowHead(p, {10, 14}, {4, 14}, {10, 20});
            p.moveTo(21, 3);
            p.lineTo(14, 10);
            arrowHead(p, {14, 10}, {14, 4}, {20, 10});
            break;
        case Symbol::ArrowsLeftRight:
            p.moveTo(3, 12);
            p.lineTo(21, 12);
            arrowHead(p, {3, 12}, {8, 7}, {8, 17});
            arrowHead(p, {21, 12}, {16, 7}, {16, 17});
            break;
        case Symbol::Link:
            // Two rounded links side by side at 45 degrees, joined in the middle.
            p.addRoundedRect(QRectF(2, 8, 11, 8), 4, 4);
            p.addRoundedRect(QRectF(11, 8, 11, 8), 4, 4);
            p.moveTo(8, 12);
            p.lineTo(16, 12);
            break;
    }
    return p;
}

}  // namespace

QPixmap symbolPixmap(Symbol symbol, int size, const QColor& colour, qreal devicePixelRatio) {
    // Size 12 at ratio 2 gives 24 by 24 device pixels; the painter still works in 12 logical
    // units, so the scale below is 0.5.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's contents are undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 24.0, size / 24.0);
    if (symbol == Symbol::Link) {
        // Turns the flat links about the box's centre (12, 12); a plain rotate would swing them
        // around the top left corner.
        painter.translate(12, 12);
        painter.rotate(-45);
        painter.translate(-12, -12);
    }
    QPen pen(colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(symbolPath(symbol));
    return pixmap;
}

}  // namespace orvane::ui::inspector
