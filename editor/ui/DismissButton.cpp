/*
 * Paints a small square button by hand, a rounded border with a cross inside, and carries its
 * label as accessible name and tooltip because no text is drawn.
 */
#include "editor/ui/DismissButton.h"

#include <QPainter>

namespace orvane::ui {

DismissButton::DismissButton(const QString& label, QWidget* parent) : QPushButton(parent) {
    setAccessibleName(label);
    setToolTip(label);
    setFixedSize(24, 24);
    setCursor(Qt::PointingHandCursor);
    // Hover tracking repaints the button as the pointer enters or leaves, which keeps the colour
    // chosen from underMouse() current.
    setAttribute(Qt::WA_Hover);
}

void DismissButton::paintEvent(QPaintEvent*) {
    const bool lit = underMouse() || hasFocus();
    const QColor colour = lit ? QColor(Qt::white) : QColor(0xaf, 0xaf, 0xaf);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 1));
    p.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), 3, 3);
    // A cross 14 across inside the border and the 4 pixel inner margin.
    p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::FlatCap));
    const QRectF cross(5, 5, 14, 14);
    p.drawLine(cross.topLeft(), cross.bottomRight());
    p.drawLine(cross.topRight(), cross.bottomLeft());
}

}  // namespace orvane::ui
