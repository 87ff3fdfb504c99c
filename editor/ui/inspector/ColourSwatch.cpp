/*
 * Paints the swatch and repaints it only when its colour changes.
 */
#include "editor/ui/inspector/ColourSwatch.h"

#include <QPainter>

namespace orvane::ui::inspector {

ColourSwatch::ColourSwatch(QWidget* parent) : QWidget(parent) { setFixedSize(36, 20); }

// Text and colour are compared separately: at zero saturation a new hue changes the words but not
// the colour.
void ColourSwatch::setColour(const QColor& colour, const QString& description) {
    if (toolTip() != description) {
        setToolTip(description);
        setAccessibleDescription(description);
    }
    if (colour == colour_) return;
    colour_ = colour;
    update();
}

void ColourSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QColor(0x3a, 0x51, 0x60));
    painter.setBrush(colour_);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
}

}  // namespace orvane::ui::inspector
