/*
 * Strokes the panel's symbols from vector paths laid out in a 24-unit box. drawSymbol maps that
 * box onto the target rectangle and is used directly by painting code, while symbolIcon goes
 * through symbolPixmap to render a normal and a faded pixmap for an icon. A new symbol needs a
 * case in symbolPath, or an empty path is drawn.
 */
#include "editor/presets/LibraryIcons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace orvane::ui::library {

namespace {

// Each symbol in a 24-unit box, drawn with a 2-unit round stroke.
QPainterPath symbolPath(LibrarySymbol symbol) {
    // Points stay between 3 and 21, so the stroke, reaching 1 unit to either side, ends at 2 and
    // 22 and is not cut off by the box.
    QPainterPath p;
    switch (symbol) {
        case LibrarySymbol::PagePlus:
            p.moveTo(14, 3);
            p.lineTo(6, 3);
            p.lineTo(6, 21);
            p.lineTo(18, 21);
            p.lineTo(18, 7);
            p.closeSubpath();
            // moveTo starts a separate subpath, so the plus is not joined to the page outline.
            p.moveTo(12, 10);
            p.lineTo(12, 17);
            p.moveTo(8.5, 13.5);
            p.lineTo(15.5, 13.5);
            break;
        case LibrarySymbol::Camera:
            p.addRoundedRect(QRectF(3, 7, 18, 13), 2, 2);
            p.moveTo(8, 7);
            p.lineTo(10, 4);
            p.lineTo(14, 4);
            p.lineTo(16, 7);
            p.addEllipse(QPointF(12, 13.5), 3.5, 3.5);
            break;
        case LibrarySymbol::TrayArrowUp:
            p.moveTo(4, 14);
            p.lineTo(4, 20);
            p.lineTo(20, 20);
            p.lineTo(20, 14);
            p.moveTo(12, 16);
            p.lineTo(12, 4);
            p.moveTo(7, 9);
            p.lineTo(12, 4);
            p.lineTo(17, 9);
            break;
        case LibrarySymbol::Floppy:
            p.moveTo(4, 4);
            p.lineTo(17, 4);
            p.lineTo(20, 7);
            p.lineTo(20, 20);
            p.lineTo(4, 20);
            p.closeSubpath();
            p.addRect(QRectF(8, 4, 8, 5));
            p.addRect(QRectF(7, 13, 10, 7));
            break;
        case LibrarySymbol::BoxArrowOut:
            p.moveTo(11, 4);
            p.lineTo(4, 4);
            p.lineTo(4, 20);
            p.lineTo(20, 20);
            p.lineTo(20, 13);
            p.moveTo(12, 12);
            p.lineTo(20, 4);
            p.moveTo(14, 4);
            p.lineTo(20, 4);
            p.lineTo(20, 10);
            break;
        case LibrarySymbol::Pencil:
            p.moveTo(4, 20);
            p.lineTo(5, 15);
            p.lineTo(16, 4);
            p.lineTo(20, 8);
            p.lineTo(9, 19);
            p.closeSubpath();
            p.moveTo(13.5, 6.5);
            p.lineTo(17.5, 10.5);
            break;
        case LibrarySymbol::Cross:
            p.moveTo(6, 6);
            p.lineTo(18, 18);
            p.moveTo(18, 6);
            p.lineTo(6, 18);
            break;
        case LibrarySymbol::Check:
            p.moveTo(5, 12.5);
            p.lineTo(10, 17.5);
            p.lineTo(19, 6.5);
            break;
    }
    return p;
}

QPixmap symbolPixmap(LibrarySymbol symbol, int size, const QColor& colour, qreal ratio) {
    // Size is in logical pixels: 16 at a ratio of 2 allocates 32 x 32 device pixels.
    QPixmap pixmap(QSize(size, size) * ratio);
    // Set before the painter opens, so that drawing uses logical coordinates and the 0 to size
    // rectangle fills the whole pixmap.
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap holds undefined pixels until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    drawSymbol(painter, symbol, QRectF(0, 0, size, size), colour);
    return pixmap;
}

}  // namespace

void drawSymbol(QPainter& painter, LibrarySymbol symbol, const QRectF& rect, const QColor& colour) {
    // Paired with restore(), so the caller's transform, pen, brush and hints come back unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.topLeft());
    // The stroke scales along with the shape: in a 14 px rectangle the factor is about 0.58 and
    // the 2-unit line is about 1.2 px wide. A rectangle that is not square stretches the symbol.
    painter.scale(rect.width() / 24.0, rect.height() / 24.0);
    QPen pen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(symbolPath(symbol));
    painter.restore();
}

QIcon symbolIcon(LibrarySymbol symbol, int size, const QColor& colour) {
    // qGuiApp is null until the application object exists; the ratio is then 1.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QIcon icon;
    icon.addPixmap(symbolPixmap(symbol, size, colour, ratio), QIcon::Normal);
    QColor faded = colour;
    // Replaces the alpha of the given colour and does not multiply it.
    faded.setAlphaF(0.45f);
    icon.addPixmap(symbolPixmap(symbol, size, faded, ratio), QIcon::Disabled);
    return icon;
}

}  // namespace orvane::ui::library
