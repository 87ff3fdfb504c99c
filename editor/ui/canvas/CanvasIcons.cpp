/*
 * Paints the header's icons at the device resolution asked for, using coordinates in logical
 * pixels. The undo and redo arrows share one drawing that is mirrored for redo, and the history
 * icon bundles several pixel ratios for Qt to choose from.
 */
#include "editor/ui/canvas/CanvasIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace orvane::canvas {

namespace {

QPixmap arrowPixmap(bool redo, const QColor& colour, int size, qreal devicePixelRatio) {
    // Size in real pixels: 16 at a ratio of 1.5 gives 24. Setting the ratio on the pixmap before
    // painting keeps the painter's coordinates logical.
    const int device = qRound(size * devicePixelRatio);
    QPixmap pixmap(device, device);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (redo) {
        // Mirrors x to size - x. It comes before the scaling to the 16-unit drawing grid, so the
        // shift is in icon pixels; the arrow tip at 3 of 16 lands at 13.
        p.translate(size, 0);
        p.scale(-1, 1);
    }
    p.scale(size / 16.0, size / 16.0);
    QPen pen(colour, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    QPainterPath curve;
    curve.moveTo(4, 6);
    curve.lineTo(10, 6);
    curve.cubicTo(13, 6, 14.5, 8, 14.5, 10);
    curve.cubicTo(14.5, 12, 13, 14, 10, 14);
    curve.lineTo(6.5, 14);
    p.drawPath(curve);
    QPainterPath head;
    head.moveTo(6.5, 2.5);
    head.lineTo(3, 6);
    head.lineTo(6.5, 9.5);
    p.drawPath(head);
    return pixmap;
}

}  // namespace

QIcon historyArrowIcon(bool redo, const QColor& colour, int size, qreal devicePixelRatio) {
    // Drawn for the screen the button is on and for the whole ratios, so a window moved to
    // another screen still finds a drawing of its own size.
    QIcon icon;
    for (qreal ratio : {1.0, 2.0, 3.0})
        if (!qFuzzyCompare(ratio, devicePixelRatio)) icon.addPixmap(arrowPixmap(redo, colour, size, ratio));
    // The loop skips a ratio equal to this one, so the same drawing is not added twice.
    icon.addPixmap(arrowPixmap(redo, colour, size, devicePixelRatio));
    return icon;
}

QPixmap gridIcon(int size, const QColor& colour, qreal devicePixelRatio) {
    const int device = qRound(size * devicePixelRatio);
    QPixmap pixmap(device, device);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal cell = size / 3.0;
    // A quarter of each cell is left free, half on either side: at size 12 the cells are 4 wide
    // and the squares 3, starting at 0.5, 4.5 and 8.5.
    const qreal gap = cell * 0.25;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            p.fillRect(QRectF(col * cell + gap / 2, row * cell + gap / 2, cell - gap, cell - gap), colour);
    return pixmap;
}

}  // namespace orvane::canvas
